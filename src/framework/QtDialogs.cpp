#include "framework/QtDialogs.h"

#include "framework/Fonts.h"

#include "framework/SystemColors.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace quorliner {

namespace {

QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> chosenPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

// The stored font as the dialog can find it: the family and the style the
// desktop matched it with (the dialog looks both up by name; a substituted
// face is not in its list, and a family whose upright style is not called
// "Normal" would start on another style).
QFont startFont(const FontDescription& description)
{
    QFont font = makeFont(description);
    const QFontInfo shown(font);
    font.setFamily(shown.family());
    if (!shown.styleName().isEmpty())
        font.setStyleName(shown.styleName());
    return font;
}

} // namespace

DialogAnswer QtDialogs::messageBox(QWidget* parent, const std::string& text, MessageButtons buttons)
{
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::Warning;
    switch (buttons) {
    case MessageButtons::Ok:
        break;
    case MessageButtons::OkCancel:
        shown = QMessageBox::Ok | QMessageBox::Cancel;
        icon = QMessageBox::Question;
        break;
    case MessageButtons::YesNo:
        shown = QMessageBox::Yes | QMessageBox::No;
        icon = QMessageBox::Question;
        break;
    case MessageButtons::YesNoCancel:
        shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        icon = QMessageBox::Question;
        break;
    }
    QMessageBox box(icon, fromText(applicationTitle()), fromText(text), shown, parent);
    // Texts are the program's own, never markup.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return DialogAnswer::Yes;
    case QMessageBox::No:
        return DialogAnswer::No;
    case QMessageBox::Ok:
        return DialogAnswer::Ok;
    default:
        // Escape or the close box: Cancel where there is one, else the
        // one way out of the box.
        return buttons == MessageButtons::Ok ? DialogAnswer::Ok
            : buttons == MessageButtons::YesNo ? DialogAnswer::No
                                                : DialogAnswer::Cancel;
    }
}

std::optional<std::string> QtDialogs::saveFileName(QWidget* parent, const std::string& title,
                                                   const std::string& initialPath, const std::string& filter)
{
    return chosenPath(QFileDialog::getSaveFileName(parent, fromText(title), fromText(initialPath), fromText(filter),
                                                   nullptr, QFileDialog::DontConfirmOverwrite));
}

std::optional<std::string> QtDialogs::openFileName(QWidget* parent, const std::string& title,
                                                   const std::string& initialPath, const std::string& filter)
{
    return chosenPath(QFileDialog::getOpenFileName(parent, fromText(title), fromText(initialPath), fromText(filter)));
}

std::optional<FontDescription> QtDialogs::chooseFont(QWidget* parent, const FontDescription& initial)
{
    // Qt's own dialog, so that its effects can be left out: the lists and
    // the view draw their own marks, an underlined list font would only
    // blur them.
    QFontDialog dialog(startFont(initial), parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    QGroupBox* effects = nullptr;
    QGroupBox* sample = nullptr;
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        (group->findChildren<QCheckBox*>().isEmpty() ? sample : effects) = group;
    if (effects != nullptr) {
        // The sample shared its row with the effects: it keeps the height.
        if (sample != nullptr)
            sample->setMinimumHeight(effects->sizeHint().height());
        effects->hide();
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QFont font = dialog.selectedFont();
    font.setUnderline(initial.underline != 0);
    font.setStrikeOut(initial.strikeOut != 0);
    return describeFont(font, initial);
}

std::optional<RgbColor> QtDialogs::chooseColor(QWidget* parent, RgbColor initial)
{
    const QColor color = QColorDialog::getColor(toQColor(initial), parent);
    if (!color.isValid())
        return std::nullopt;
    return RgbColor::fromColorRef(colorRefOf(color));
}

std::optional<std::string> QtDialogs::chooseDirectory(QWidget* parent, const std::string& title, const std::string& start)
{
    return chosenPath(QFileDialog::getExistingDirectory(parent, fromText(title), fromText(start)));
}

bool QtDialogs::setUpPrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    // Reports are printed whole: there is no selection or page range to
    // choose; printing to a PDF file stays open on a machine without queues.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize
                      | QAbstractPrintDialog::PrintCollateCopies);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace quorliner
