#pragma once

// The file view's caret and its stream selection: from the anchor (where a
// drag or Shift began) to the caret. Positions count lines from 0 and byte
// columns of the raw line; a column may lie past the line's end.

#include <compare>
#include <utility>

namespace quorliner {

struct TextPosition {
    int line = 0;
    int column = 0;

    friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

struct TextSelection {
    TextPosition caret;
    TextPosition anchor;
    // A drag or Shift is under way: the selection follows the caret.
    bool selecting = false;
    // A finished selection; it stays until a click, a move or a new file.
    bool committed = false;

    bool shown() const { return selecting || committed; }
    bool oneLine() const { return anchor.line == caret.line; }
    // Anchor and caret in text order.
    std::pair<TextPosition, TextPosition> ordered() const
    {
        return anchor <= caret ? std::pair{anchor, caret} : std::pair{caret, anchor};
    }

    // The caret stands at `position` and a new selection may start there.
    void placeAt(TextPosition position)
    {
        caret = position;
        anchor = position;
    }
    // Ends a drag or Shift: what lies between anchor and caret stays
    // selected.
    void commit()
    {
        selecting = false;
        if (caret != anchor)
            committed = true;
    }
    void clear()
    {
        selecting = false;
        committed = false;
    }
};

} // namespace quorliner
