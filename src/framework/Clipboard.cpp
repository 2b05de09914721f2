#include "framework/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace quorliner {

bool writeClipboardText(const std::string& bytes, const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QStringLiteral("text/plain"), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    mime->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
    clipboard->setMimeData(mime.release());
    return true;
}

} // namespace quorliner
