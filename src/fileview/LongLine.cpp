#include "fileview/LongLine.h"

#include "fileview/ViewMetrics.h"
#include "platform/TextCoding.h"

#include <algorithm>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorliner {

namespace {

constexpr std::int64_t kMarkSpacing = 64 << 10;
// More than a screen of lines.
constexpr std::size_t kRememberedLines = 160;

// Whether all 16 bytes are printable ASCII or tabs (shown as blanks).
bool plainAscii(const unsigned char* bytes)
{
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    // Signed: bytes from 0x80 on are below 0x20.
    const __m128i printable =
        _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(block, _mm_set1_epi8(0x7F)));
    const __m128i plain = _mm_or_si128(printable, _mm_cmpeq_epi8(block, _mm_set1_epi8('\t')));
    return _mm_movemask_epi8(plain) == 0xFFFF;
#else
    for (int i = 0; i < 16; ++i) {
        if ((bytes[i] < 0x20 || bytes[i] >= 0x7F) && bytes[i] != '\t')
            return false;
    }
    return true;
#endif
}

// The end of the run of 16-byte blocks of plain ASCII from `from`.
std::int64_t plainAsciiEnd(const unsigned char* bytes, std::int64_t from, std::int64_t length)
{
    while (from + 64 <= length && plainAscii(bytes + from) && plainAscii(bytes + from + 16)
           && plainAscii(bytes + from + 32) && plainAscii(bytes + from + 48))
        from += 64;
    while (from + 16 <= length && plainAscii(bytes + from))
        from += 16;
    return from;
}

} // namespace

LongLine::LongLine(std::string_view raw, bool dosText, const ViewMetrics& metrics)
    : m_raw(raw), m_dosText(dosText), m_metrics(metrics)
{
    m_marks.push_back({});
    Mark at;
    const std::int64_t length = this->length();
    const std::optional<qreal> ascii = metrics.asciiAdvance();
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    while (at.column < length) {
        // Plain ASCII in a font whose ASCII characters are all one width is
        // counted a run at a time, with marks put into it.
        if (ascii) {
            const std::int64_t end = plainAsciiEnd(bytes, at.column, length);
            while (at.column < end) {
                const std::int64_t next = std::min(end, m_marks.back().column + kMarkSpacing);
                const std::int64_t count = next - at.column;
                at = {next, at.chars + count, at.x + static_cast<qreal>(count) * *ascii};
                if (at.column - m_marks.back().column >= kMarkSpacing)
                    m_marks.push_back(at);
            }
            if (at.column >= length)
                break;
        }
        at = step(at);
        if (at.column - m_marks.back().column >= kMarkSpacing)
            m_marks.push_back(at);
    }
    if (m_marks.back().column != at.column)
        m_marks.push_back(at);
}

LongLine::Mark LongLine::step(const Mark& mark) const
{
    const platform::ShownChar shown =
        platform::shownCharAt(m_raw, static_cast<std::size_t>(mark.column), m_dosText);
    return {mark.column + static_cast<std::int64_t>(shown.length), mark.chars + (shown.codePoint > 0xFFFF ? 2 : 1),
            mark.x + m_metrics.advanceOf(shown.codePoint)};
}

template <typename Before>
LongLine::Mark LongLine::walk(Before before) const
{
    // The last mark that comes before the place, then character by
    // character up to it.
    auto next = std::partition_point(m_marks.begin() + 1, m_marks.end(), before);
    Mark at = *(next - 1);
    const std::optional<qreal> ascii = m_metrics.asciiAdvance();
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_raw.data());
    while (ascii && at.column + 16 <= length() && plainAscii(bytes + at.column)) {
        const Mark after{at.column + 16, at.chars + 16, at.x + 16 * *ascii};
        if (!before(after))
            break;
        at = after;
    }
    while (at.column < length()) {
        const Mark after = step(at);
        if (!before(after))
            break;
        at = after;
    }
    return at;
}

std::int64_t LongLine::charStart(std::int64_t column) const
{
    if (column >= length())
        return length();
    return walk([column](const Mark& mark) { return mark.column <= column; }).column;
}

qreal LongLine::xOf(std::int64_t column) const
{
    if (column >= length())
        return width();
    return walk([column](const Mark& mark) { return mark.column <= column; }).x;
}

std::int64_t LongLine::columnAt(qreal x) const
{
    if (x >= width())
        return length();
    return walk([x](const Mark& mark) { return mark.x <= x; }).column;
}

std::int64_t LongLine::charOf(std::int64_t column) const
{
    if (column >= length())
        return charCount();
    return walk([column](const Mark& mark) { return mark.column <= column; }).chars;
}

std::int64_t LongLine::columnOfChar(std::int64_t character) const
{
    if (character >= charCount())
        return length();
    return walk([character](const Mark& mark) { return mark.chars <= character; }).column;
}

std::int64_t LongLine::nextColumn(std::int64_t column) const
{
    if (column < 0)
        return 0;
    if (column >= length())
        return column + 1;
    const std::int64_t start = charStart(column);
    return step({start, 0, 0}).column;
}

std::int64_t LongLine::previousColumn(std::int64_t column) const
{
    if (column <= 0)
        return 0;
    if (column > length())
        return column - 1;
    return charStart(column - 1);
}

const LongLine& LongLines::of(const char* line, std::int64_t length, bool dosText, const ViewMetrics& metrics) const
{
    const std::string_view raw(line, static_cast<std::size_t>(length));
    for (const std::unique_ptr<LongLine>& known : m_lines) {
        if (known->raw().data() == raw.data() && known->raw().size() == raw.size() && known->dosText() == dosText
            && &known->metrics() == &metrics)
            return *known;
    }
    if (m_lines.size() >= kRememberedLines)
        m_lines.erase(m_lines.begin());
    m_lines.push_back(std::make_unique<LongLine>(raw, dosText, metrics));
    return *m_lines.back();
}

} // namespace quorliner
