#pragma once

// One paint of the file view: the lines near the update rectangle, each
// token in its role's colours, the selection in role 14 and the hits in
// roles 6 and 7 on top. Everything is drawn at its unscrolled x under an
// origin moved by the horizontal offset. The painter draws from a value of
// what the view shows and never sees the view itself.

#include "common/CommentRange.h"
#include "fileview/TextSelection.h"

#include <QFont>
#include <QRect>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

class QPainter;

namespace quorliner {

class CQvConfig;
class DisplayLine;
class FoundFile;
class LinePainter;
class LongLines;
class TextLines;

// What the file view shows, for one paint.
struct FileViewPicture {
    explicit FileViewPicture(const CQvConfig& settings) : config(settings) {}

    const CQvConfig& config;
    QFont font;
    int lineHeight = 16;
    // The loaded text of `file`; null while none is loaded.
    const char* text = nullptr;
    std::int64_t textLength = 0;
    // Its lines, and the block comments known so far.
    const TextLines* lines = nullptr;
    std::span<const CommentRange> comments;
    // Where long lines keep their marks.
    const LongLines* longLines = nullptr;
    const FoundFile* file = nullptr;
    int topLine = 0;
    int horizontalOffset = 0;
    int viewportHeight = 0;
    // The 1-based hit shown in role 7; the others are in role 6.
    int currentHit = -1;
    // The view has the focus and the settings colour a focused control.
    bool focus = false;
    // Anchor and caret in text order, while a selection is shown.
    std::optional<std::pair<TextPosition, TextPosition>> selection;
};

class ShowTextPainter {
public:
    ShowTextPainter(const FileViewPicture& picture, QPainter& painter, const QRect& update);

    // Paints and returns the widest line width met.
    int paint();

private:
    // The part of a line in view: its bytes from `column` on, drawn from
    // x0. A line shorter than `kLongLineBytes` is shown whole.
    struct Part {
        std::int64_t column = 0;
        qreal x0 = 0;
    };
    void drawHits(LinePainter& lines, const DisplayLine& shown, const Part& part, std::int64_t lineNumber,
                  std::int64_t start, std::int64_t length, qreal y, int& nextHit);
    // The selected columns of a line: [from, to), both past its end when
    // it has none.
    std::pair<int, int> selectionOn(std::int64_t line) const;
    int firstHitFrom(std::int64_t line) const;

    const FileViewPicture& m_picture;
    QPainter& m_painter;
    QRect m_update;
};

} // namespace quorliner
