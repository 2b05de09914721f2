#include "results/ResultRegistry.h"

#include "results/ResultWindow.h"
#include "search/SearchRequest.h"

#include <QString>
#include <QWidget>
#include "common/TextLimit.h"

namespace quorliner {

namespace {

constexpr std::size_t kTitleCheckLength = 80;
constexpr std::string_view kTitleSeparator = " | ";

} // namespace

std::string ResultRegistry::composeTitle(std::string_view searchText, std::string_view pathText,
                                         std::string_view patternText)
{
    std::string title = " ";
    title += searchText;
    title += kTitleSeparator;
    if (title.size() < kTitleCheckLength) {
        title += pathText;
        title += kTitleSeparator;
    }
    if (title.size() < kTitleCheckLength)
        title += patternText;
    return std::string(utf8Prefix(title, kTitleLength));
}

int ResultRegistry::registerWindow(ResultWindow& window)
{
    if (isFull())
        return 0;
    m_windows.addTail(&window);
    const int position = count();
    const SearchRequest& request = window.request();
    m_titles[position - 1] = composeTitle(request.searchText(), request.pathText(), request.patternText());
    return position;
}

void ResultRegistry::unregisterWindow(const ResultWindow* window)
{
    const int position = positionOf(window);
    if (position > count())
        return;
    m_windows.remove(window);
    for (int later = position; later < kMaxWindows; ++later) {
        m_titles[later - 1] = std::move(m_titles[later]);
        m_activeFlags[later - 1] = m_activeFlags[later];
    }
    m_titles[kMaxWindows - 1].clear();
    m_activeFlags[kMaxWindows - 1] = 0;
}

bool ResultRegistry::openWindow(ResultWindow& window)
{
    if (registerWindow(window) == 0)
        return false;
    window.createResultWindow();
    if (QWidget* widget = window.resultWidget())
        widget->setWindowTitle(QString::fromStdString(window.request().summaryText()));
    refreshWindowButtons(true);
    return true;
}

void ResultRegistry::closeAll()
{
    while (ResultWindow* window = windowAt(1)) {
        window->stopSearch();
        window->closeResultWindow();
        // A window that failed to leave the registry must not stop the loop.
        unregisterWindow(window);
    }
}

const std::string& ResultRegistry::titleAt(int position) const
{
    static const std::string none;
    return validPosition(position) ? m_titles[position - 1] : none;
}

int ResultRegistry::activeFlag(int position) const
{
    return validPosition(position) ? m_activeFlags[position - 1] : 0;
}

void ResultRegistry::setActiveFlag(int position, int value)
{
    if (validPosition(position))
        m_activeFlags[position - 1] = value;
}

void ResultRegistry::refreshWindowButtons(bool withTips)
{
    for (int position = count() + 1; position <= kMaxWindows; ++position)
        m_activeFlags[position - 1] = 0;
    for (int position = 1; position <= count(); ++position)
        windowAt(position)->UpdateWindowButtons(withTips);
}

void ResultRegistry::applySettings()
{
    for (int position = 1; position <= count(); ++position)
        windowAt(position)->ApplySettings();
}

void ResultRegistry::clearTitlesAndFlags()
{
    for (std::string& title : m_titles)
        title.clear();
    m_activeFlags.fill(0);
}

} // namespace quorliner
