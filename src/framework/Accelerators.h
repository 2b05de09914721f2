#pragma once

// Keyboard accelerators: keys bound to command numbers, translated before the
// focused control sees the key, so that a key takes the same path as the
// button or menu item with its number.

#include <Qt>

#include <initializer_list>
#include <optional>
#include <vector>

class QKeyEvent;

namespace quorliner {

struct Accelerator {
    enum class Kind { Key, Character };

    Kind kind = Kind::Key;
    int key = 0;                                       // Qt::Key, for Kind::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;  // exactly these, for Kind::Key
    char16_t character = 0;                            // the typed character, for Kind::Character
    int command = 0;

    // A virtual key with exactly these modifiers (Alt+D, Ctrl+Tab, F1).
    static Accelerator keyCode(int key, Qt::KeyboardModifiers modifiers, int command)
    {
        return {Kind::Key, key, modifiers, 0, command};
    }
    // A typed character without Ctrl or Alt ("m", "1"): Shift+M types "M"
    // and is another character.
    static Accelerator typed(char16_t character, int command) { return {Kind::Character, 0, Qt::NoModifier, character, command}; }
};

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    AcceleratorTable(std::initializer_list<Accelerator> entries) : m_entries(entries) {}

    void add(const Accelerator& entry) { m_entries.push_back(entry); }
    bool empty() const { return m_entries.empty(); }

    // The command of the first entry the key matches.
    std::optional<int> commandFor(const QKeyEvent& event) const;

private:
    std::vector<Accelerator> m_entries;
};

namespace detail {
// Installs the one application-wide key filter that hands accelerator keys
// to the window holding the focus. Idempotent.
void installAcceleratorFilter();
} // namespace detail

} // namespace quorliner
