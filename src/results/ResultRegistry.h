#pragma once

// The search dialog's list of open results windows, positions 1 to 9 in the
// order they were opened, with the short title and the active flag of each
// position. The registry never owns the windows.

#include "common/PtrList.h"

#include <array>
#include <string>
#include <string_view>

namespace quorliner {

class ResultWindow;

class ResultRegistry {
public:
    static constexpr int kMaxWindows = 9;
    // Titles are cut to this many bytes, never inside a character.
    static constexpr std::size_t kTitleLength = 78;

    int count() const { return m_windows.count(); }
    bool isFull() const { return count() >= kMaxWindows; }
    // Null for a position that holds no window.
    ResultWindow* windowAt(int position) const { return m_windows.at(position); }
    // count() + 1 when the window is not registered.
    int positionOf(const ResultWindow* window) const { return m_windows.positionOf(window); }

    // Appends the window and stores its title; returns its position, or 0
    // when nine windows are registered already.
    int registerWindow(ResultWindow& window);
    // Removes the window and closes the gap: the titles and active flags of
    // all later positions move down by one. A window that is not registered
    // changes nothing.
    void unregisterWindow(const ResultWindow* window);

    // Registers a window made for a new search, makes and shows it with its
    // request's summary as caption, and redraws every window's buttons;
    // false (nothing done) when nine windows are registered already.
    bool openWindow(ResultWindow& window);
    // Stops and destroys every window, position 1 first.
    void closeAll();

    // Empty and 0 outside 1 ... 9.
    const std::string& titleAt(int position) const;
    int activeFlag(int position) const;
    void setActiveFlag(int position, int value);

    // The free positions lose their active flags, then every window, in
    // position order, redraws its window buttons.
    void refreshWindowButtons(bool withTips);
    // Every window takes over changed settings.
    void applySettings();

    void clearTitlesAndFlags();

    // A blank, the search text, " | ", then the path text and " | " and
    // then the pattern text, each only while the title is shorter than 80
    // bytes; cut to 78 bytes.
    static std::string composeTitle(std::string_view searchText, std::string_view pathText,
                                    std::string_view patternText);

private:
    static bool validPosition(int position) { return position >= 1 && position <= kMaxWindows; }

    PtrList<ResultWindow> m_windows;
    std::array<std::string, kMaxWindows> m_titles;
    std::array<int, kMaxWindows> m_activeFlags{};
};

} // namespace quorliner
