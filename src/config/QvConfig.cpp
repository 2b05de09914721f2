#include "config/QvConfig.h"

#include "config/ConfigFile.h"
#include "language/LanguageTable.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>

namespace quorliner {

namespace {

// Window systems keep window positions and sizes in 16 bits (X11, and
// window arithmetic beyond them overflows): no window the program placed
// lies outside.
constexpr int kMaxWindowCoordinate = 32767;
// Taller text fits no list or view, and a font of a larger cell height is
// made by shrinking it one pixel at a time.
constexpr int kMaxFontHeight = 1000;
// What the Options page's five-digit edit can show.
constexpr int kMaxSaveCount = 99999;

constexpr int kHighlightTextGroup = 1136;
constexpr int kHighlightMissingText = 1225;
constexpr std::string_view kHighlightFileName = "hilight.txt";

// Where a role's default colour comes from: a system colour (whose slot the
// palette found or added) or a fixed slot.
struct ColorSource {
    bool system;
    int index;
};

constexpr ColorSource systemColor(SystemColor color) { return {true, color}; }
constexpr ColorSource slot(int number) { return {false, number}; }

struct RoleDefault {
    ColorSource foreground;
    ColorSource background;
};

constexpr std::array<RoleDefault, kColorRoleCount> kRoleDefaults = {{
    {systemColor(SystemColorMenuText), systemColor(SystemColorWindow)},
    {slot(1), systemColor(SystemColorWindow)},
    {systemColor(SystemColorHighlightText), systemColor(SystemColorHighlight)},
    {systemColor(SystemColorMenuText), systemColor(SystemColorWindow)},
    {systemColor(SystemColorHighlightText), systemColor(SystemColorHighlight)},
    {systemColor(SystemColorMenuText), systemColor(SystemColorWindow)},
    {systemColor(SystemColorHighlightText), systemColor(SystemColorGrayText)},
    {slot(0), slot(9)},
    {slot(1), systemColor(SystemColorWindow)},
    {slot(4), systemColor(SystemColorWindow)},
    {slot(3), systemColor(SystemColorWindow)},
    {slot(3), systemColor(SystemColorWindow)},
    {slot(2), systemColor(SystemColorWindow)},
    {systemColor(SystemColorMenuText), slot(15)},
    // Text markings lie on cyan: highlight text (white on most desktops)
    // could hardly be read there, black can.
    {slot(0), slot(14)},
}};

int squaredDistance(RgbColor a, RgbColor b)
{
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

// A system colour that found no free entry (more than 16 new system colours
// before it) takes the static colour closest to it, so that its role still
// names a colour near the intended one.
int slotOfSystemColor(const CColorPalette& palette, RgbColor color)
{
    const int found = palette.slotOf(color);
    if (found >= 0)
        return found;
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int slot = 0; slot < CColorPalette::kStaticSlotCount; ++slot) {
        const int distance = squaredDistance(palette.color(slot), color);
        if (distance < bestDistance) {
            best = slot;
            bestDistance = distance;
        }
    }
    return best;
}

int resolveSource(const CColorPalette& palette, const SystemColors& systemColors, ColorSource source)
{
    if (!source.system)
        return source.index;
    return slotOfSystemColor(palette, systemColors[static_cast<std::size_t>(source.index)]);
}

bool isRole(int role) { return role >= 0 && role < kColorRoleCount; }

int windowExtent(int from, int to)
{
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} - from, 0, kMaxWindowCoordinate));
}

// The results window keeps its size; one whose corner lies off the desktop
// is moved so that as much of it as fits lies on it. It is never smaller
// than its minimum size, whatever the rectangle says.
ScreenRect placedOnDesktop(const ScreenRect& stored, const ScreenRect& desktop)
{
    constexpr int kMinimumWidth = 300;
    constexpr int kMinimumHeight = 200;
    const int width = windowExtent(stored.left, stored.right);
    const int height = windowExtent(stored.top, stored.bottom);
    int left = std::clamp(stored.left, -kMaxWindowCoordinate, kMaxWindowCoordinate);
    int top = std::clamp(stored.top, -kMaxWindowCoordinate, kMaxWindowCoordinate);
    if (!desktop.contains(left, top)) {
        left = std::max(desktop.left, std::min(left, desktop.right - std::max(width, kMinimumWidth)));
        top = std::max(desktop.top, std::min(top, desktop.bottom - std::max(height, kMinimumHeight)));
    }
    return {left, top, left + width, top + height};
}

} // namespace

CQvConfig::CQvConfig(const SystemColors& systemColors, std::string programDirectory, ConfigReporter& reporter)
    : m_programDirectory(std::move(programDirectory)), m_reporter(reporter), m_palette(systemColors)
{
    for (int role = 0; role < kColorRoleCount; ++role) {
        const RoleDefault& defaults = kRoleDefaults[static_cast<std::size_t>(role)];
        m_roles[static_cast<std::size_t>(role)] = {resolveSource(m_palette, systemColors, defaults.foreground),
                                                   resolveSource(m_palette, systemColors, defaults.background)};
    }

    if (!m_highlightDefinitions.loadFile(platform::joinPath(m_programDirectory, kHighlightFileName))) {
        if (const char* text = LookupText(kHighlightTextGroup, kHighlightMissingText))
            m_reporter.reportMessage(text);
    }

    recomputeDerived();
}

void CQvConfig::readConfiguration(const ScreenRect& desktop)
{
    ConfigFile::read(*this);
    keepSearchDialogOnScreen(desktop);
    bringIntoRange(desktop);
    recomputeDerived();
}

void CQvConfig::writeConfiguration() const
{
    ConfigFile::write(*this);
}

void CQvConfig::readConfigurationBytes(std::string_view bytes, const ScreenRect& desktop)
{
    ConfigFile::parse(*this, bytes);
    keepSearchDialogOnScreen(desktop);
    bringIntoRange(desktop);
    recomputeDerived();
}

int CQvConfig::roleSlot(int role, int part) const
{
    assert(isRole(role) && "colour role out of range");
    if (!isRole(role))
        return 0;
    const RoleSlots& slots = m_roles[static_cast<std::size_t>(role)];
    return part == RoleForeground ? slots.foreground : slots.background;
}

void CQvConfig::setRoleSlot(int role, int part, int slot)
{
    if (!isRole(role) || !CColorPalette::isSlot(slot))
        return;
    RoleSlots& slots = m_roles[static_cast<std::size_t>(role)];
    (part == RoleForeground ? slots.foreground : slots.background) = slot;
}

RgbColor CQvConfig::roleColor(int role, int part) const
{
    return m_palette.color(roleSlot(role, part));
}

bool CQvConfig::roleBackgroundIsStandard(int role) const
{
    assert(isRole(role) && "colour role out of range");
    return isRole(role) && m_roleBackgroundIsStandard[static_cast<std::size_t>(role)];
}

RgbColor CQvConfig::roleBrush(int role) const
{
    assert(isRole(role) && "colour role out of range");
    return isRole(role) ? m_roleBrushes[static_cast<std::size_t>(role)] : RgbColor{};
}

RgbColor CQvConfig::controlBrush(int role, bool controlHasFocus) const
{
    if (controlHasFocus && m_useFocus != 0 && roleBackgroundIsStandard(role))
        return roleBrush(RoleViewCurrentBackground);
    return roleBrush(role);
}

void CQvConfig::recomputeDerived()
{
    const RgbColor standard = roleColor(RoleFileListFiles, RoleBackground);
    for (int role = 0; role < kColorRoleCount; ++role) {
        const RgbColor background = roleColor(role, RoleBackground);
        m_roleBrushes[static_cast<std::size_t>(role)] = background;
        m_roleBackgroundIsStandard[static_cast<std::size_t>(role)] = background == standard;
    }
}

bool CQvConfig::replaceFont(FontDescription& current, const FontDescription& font)
{
    if (!font.isStorable() || ConfigFile::fontValue(font).size() > ConfigFile::kMaxValueLength)
        return false;
    current = font;
    return true;
}

bool CQvConfig::setEditorCommand(std::string_view command)
{
    if (command.size() > ConfigFile::kMaxValueLength
        || command.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;
    m_editorCommand = command;
    return true;
}

bool CQvConfig::isHistoryList(int list)
{
    assert(list >= 0 && list < kHistoryListCount && "history list out of range");
    return list >= 0 && list < kHistoryListCount;
}

int CQvConfig::historyCount(int list) const
{
    return isHistoryList(list) ? m_histories[static_cast<std::size_t>(list)].count() : 0;
}

const std::string* CQvConfig::historyEntry(int list, int index) const
{
    return isHistoryList(list) ? m_histories[static_cast<std::size_t>(list)].at(index) : nullptr;
}

void CQvConfig::clearHistory(int list)
{
    if (isHistoryList(list))
        m_histories[static_cast<std::size_t>(list)].clear();
}

void CQvConfig::appendHistory(int list, std::string_view text)
{
    if (isHistoryList(list))
        m_histories[static_cast<std::size_t>(list)].addTail(std::make_unique<std::string>(text));
}

void CQvConfig::bringIntoRange(const ScreenRect& desktop)
{
    m_resultWindowRect = placedOnDesktop(m_resultWindowRect, desktop);
    // A splitter left of or above the window only hides a pane.
    m_horizontalSplitter = std::clamp(m_horizontalSplitter, -kMaxWindowCoordinate, kMaxWindowCoordinate);
    m_verticalSplitter = std::clamp(m_verticalSplitter, -kMaxWindowCoordinate, kMaxWindowCoordinate);
    for (int& width : m_columnSettings)
        width = std::clamp(width, 0, kMaxWindowCoordinate);
    for (FontDescription* font : {&m_fileListFont, &m_hitListFont, &m_fileViewFont})
        font->height = std::clamp(font->height, -kMaxFontHeight, kMaxFontHeight);
    // A count below one keeps one entry anyway (the text just used); the
    // file then says what the program does.
    m_saveCount = std::clamp(m_saveCount, 1, kMaxSaveCount);
}

void CQvConfig::keepSearchDialogOnScreen(const ScreenRect& desktop)
{
    ScreenRect& rect = m_searchDialogRect;
    if (desktop.contains(rect.left, rect.top))
        return;
    constexpr int kPullBack = 300;
    if (rect.left < 0)
        rect.left = 0;
    if (rect.top < 0)
        rect.top = 0;
    if (rect.left >= desktop.right)
        rect.left = desktop.right - kPullBack;
    if (rect.top >= desktop.bottom)
        rect.top = desktop.bottom - kPullBack;
}

} // namespace quorliner
