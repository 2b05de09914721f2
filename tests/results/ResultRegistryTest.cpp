#include "results/ResultRegistry.h"
#include "results/ResultWindow.h"
#include "search/SearchRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorliner {
namespace {

class StubWindow final : public ResultWindow {
public:
    StubWindow(const std::string& searchText, std::vector<std::string>& log)
        : m_request("*.c", searchText, "/src", true, false, false), m_log(log)
    {
    }
    QWidget* resultWidget() override { return nullptr; }
    const SearchRequest& request() const override { return m_request; }
    void createResultWindow() override {}
    void stopSearch() override {}
    void closeResultWindow() override {}
    void UpdateWindowButtons(bool withTips) override
    {
        m_log.push_back(m_request.searchText() + (withTips ? " tips" : " plain"));
    }
    void ApplySettings() override { m_log.push_back(m_request.searchText() + " settings"); }

private:
    SearchRequest m_request;
    std::vector<std::string>& m_log;
};

bool isValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

TEST(ResultRegistryTitle, JoinsTextPathAndPatternWhileShorterThanEighty)
{
    struct Case {
        std::string search;
        std::string path;
        std::string pattern;
        std::string title;
    };
    const std::string long70(70, 't');
    const std::string long77(77, 'x');
    const std::string long100(100, 'y');
    const Case cases[] = {
        {"foo", "C:\\src", "*.c", " foo | C:\\src | *.c"},
        {"", "/home", "*", "  | /home | *"},
        // 74 bytes after the text: the path still comes, then the title is full.
        {long70, "/a/long/path/name", "*.c", (" " + long70 + " | /a/long/path/name | ").substr(0, 78)},
        // 81 bytes after the text: neither path nor pattern, cut to 78.
        {long77, "/src", "*.c", (" " + long77 + " | ").substr(0, 78)},
        {long100, "/src", "*.c", " " + long100.substr(0, 77)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(ResultRegistry::composeTitle(c.search, c.path, c.pattern), c.title);
    }
}

TEST(ResultRegistryTitle, NeverCutsInsideACharacter)
{
    std::string umlauts;
    for (int i = 0; i < 50; ++i)
        umlauts += "ä";
    const std::string title = ResultRegistry::composeTitle(umlauts, "/src", "*.c");
    EXPECT_LE(title.size(), ResultRegistry::kTitleLength);
    EXPECT_GE(title.size(), ResultRegistry::kTitleLength - 1);
    EXPECT_TRUE(isValidUtf8(title));
}

TEST(ResultRegistry, UnregisterClosesTheGapOfTitlesAndActiveFlags)
{
    std::vector<std::string> log;
    std::vector<std::unique_ptr<StubWindow>> windows;
    ResultRegistry registry;
    for (const char* text : {"one", "two", "three"}) {
        windows.push_back(std::make_unique<StubWindow>(text, log));
        EXPECT_EQ(registry.registerWindow(*windows.back()), static_cast<int>(windows.size()));
    }
    registry.setActiveFlag(3, 1);

    registry.unregisterWindow(windows[1].get());
    EXPECT_EQ(registry.count(), 2);
    EXPECT_EQ(registry.windowAt(2), windows[2].get());
    EXPECT_EQ(registry.titleAt(2), " three | /src | *.c");
    EXPECT_EQ(registry.activeFlag(2), 1);
    EXPECT_EQ(registry.titleAt(3), "");
    EXPECT_EQ(registry.activeFlag(3), 0);

    registry.unregisterWindow(windows[1].get());  // gone already: nothing changes
    EXPECT_EQ(registry.count(), 2);
    EXPECT_EQ(registry.positionOf(windows[1].get()), 3);
}

TEST(ResultRegistry, RefreshClearsFreePositionsAndAsksEveryWindowInOrder)
{
    std::vector<std::string> log;
    StubWindow first("one", log);
    StubWindow second("two", log);
    ResultRegistry registry;
    registry.registerWindow(first);
    registry.registerWindow(second);
    registry.setActiveFlag(2, 1);
    registry.setActiveFlag(5, 1);

    registry.refreshWindowButtons(false);
    registry.applySettings();
    EXPECT_EQ(log, (std::vector<std::string>{"one plain", "two plain", "one settings", "two settings"}));
    EXPECT_EQ(registry.activeFlag(2), 1);
    EXPECT_EQ(registry.activeFlag(5), 0);
}

TEST(ResultRegistry, HoldsNineWindowsAtMost)
{
    std::vector<std::string> log;
    std::vector<std::unique_ptr<StubWindow>> windows;
    ResultRegistry registry;
    for (int number = 1; number <= 10; ++number)
        windows.push_back(std::make_unique<StubWindow>(std::to_string(number), log));
    for (int number = 1; number <= 9; ++number)
        EXPECT_EQ(registry.registerWindow(*windows[static_cast<std::size_t>(number - 1)]), number);
    EXPECT_TRUE(registry.isFull());
    EXPECT_EQ(registry.registerWindow(*windows.back()), 0);
    EXPECT_EQ(registry.count(), 9);
    EXPECT_EQ(registry.windowAt(10), nullptr);
    EXPECT_EQ(registry.titleAt(10), "");
}

} // namespace
} // namespace quorliner
