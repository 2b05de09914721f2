#include "results/FoundCounts.h"

#include "language/LanguageTable.h"
#include "results/ResultIds.h"

#include <QLocale>

namespace quorliner {

namespace {

QString codeText(int item)
{
    const char* text = LookupText(kCodeTextGroup, item);
    return QString::fromUtf8(text != nullptr ? text : "");
}

} // namespace

QString foundCountsText(std::int64_t files, std::int64_t hits)
{
    const QLocale locale(CurrentLanguage() == LanguageGerman ? QLocale::German : QLocale::English);
    const auto count = [&locale](std::int64_t n, int one, int many) {
        return locale.toString(static_cast<qlonglong>(n)) + codeText(n == 1 ? one : many);
    };
    return QStringLiteral(" \u2014 ") + count(files, kOneFileText, kFilesText) + QStringLiteral(", ")
           + count(hits, kOneHitText, kHitsText);
}

} // namespace quorliner
