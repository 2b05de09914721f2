#include "results/OpenInEditor.h"

#include "config/QvConfig.h"
#include "framework/Dialogs.h"
#include "language/LanguageTable.h"
#include "platform/DesktopApps.h"
#include "platform/FileDescriptor.h"
#include "platform/ProcessStart.h"
#include "results/ResultIds.h"
#include "search/FoundFile.h"
#include "search/TextMatcher.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace quorliner {

namespace {

// How far back a line's start is looked for in the file; a line longer than
// this opens at its line without a column.
constexpr std::int64_t kLongestLineLookedAt = std::int64_t{1} << 20;

std::string codeText(int item)
{
    const char* text = LookupText(kCodeTextGroup, item);
    return text != nullptr ? text : "";
}

std::int64_t characterCount(std::string_view bytes, bool dosText)
{
    if (dosText)
        return static_cast<std::int64_t>(bytes.size());
    // UTF-8: every byte that does not continue a sequence starts a
    // character; a stray byte counts as one too.
    return std::count_if(bytes.begin(), bytes.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// The bytes of the file from the start of the line that holds `offset` up
// to it; none when the line starts further back than is looked at.
std::optional<std::string> lineHead(const std::string& path, std::int64_t offset)
{
    const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    const std::int64_t from = std::max<std::int64_t>(0, offset - kLongestLineLookedAt);
    std::string bytes(static_cast<std::size_t>(offset - from), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(file.get(), bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(from + static_cast<std::int64_t>(done)));
        if (got <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    const std::size_t lineFeed = bytes.rfind('\n');
    if (lineFeed == std::string::npos && from > 0)
        return std::nullopt;
    return lineFeed == std::string::npos ? bytes : bytes.substr(lineFeed + 1);
}

std::string commandErrorText(platform::EditorCommandError error)
{
    using platform::EditorCommandError;
    switch (error) {
    case EditorCommandError::Empty: return codeText(kEditorNoProgramText);
    case EditorCommandError::UnclosedQuote: return codeText(kEditorUnclosedQuoteText);
    case EditorCommandError::PlaceholderInProgram: return codeText(kEditorPlaceholderInProgramText);
    case EditorCommandError::FileInShellScript: return codeText(kEditorFileInShellScriptText);
    case EditorCommandError::None: break;
    }
    return {};
}

bool start(QWidget* parent, const std::vector<std::string>& arguments, int failureText)
{
    const int error = platform::startDetached(arguments);
    if (error == 0)
        return true;
    dialogs().messageBox(parent, codeText(failureText) + "\"" + arguments.front() + "\": " + std::strerror(error));
    return false;
}

std::vector<std::string> mimeTypesOf(const std::string& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
    std::vector<std::string> types;
    if (!type.isValid())
        return types;
    types.push_back(type.name().toStdString());
    for (const QString& ancestor : type.allAncestors())
        types.push_back(ancestor.toStdString());
    return types;
}

} // namespace

platform::EditorTarget hitTarget(const FoundFile& file, const SearchHit& hit, bool dosText)
{
    platform::EditorTarget target{file.fullPath(), std::max<std::int64_t>(1, hit.line), 1};
    if (hit.isReadError() || hit.startColumn < 0)
        return target;
    const std::string_view stored = hit.lineText;
    const auto start = static_cast<std::size_t>(std::min<int>(hit.startColumn, static_cast<int>(stored.size())));
    // The stored text starts at the line's start unless the hit stands
    // further into its line than the text reaches back.
    const bool fromLineStart = hit.startColumn < static_cast<int>(TextMatcher::kContextBefore)
                               || hit.offset == hit.startColumn;
    if (fromLineStart) {
        target.column = characterCount(stored.substr(0, start), dosText) + 1;
    } else if (const std::optional<std::string> head = lineHead(file.fullPath(), hit.offset)) {
        target.column = characterCount(*head, dosText) + 1;
    }
    return target;
}

platform::EditorTarget fileTarget(const FoundFile& file, bool dosText)
{
    if (const SearchHit* first = file.hit(1))
        return hitTarget(file, *first, dosText);
    return {file.fullPath(), 1, 1};
}

platform::EditorCommand editorCommandFor(const CQvConfig& config, const platform::EditorTarget& target)
{
    if (!config.editorCommand().empty())
        return platform::editorCommandFor(config.editorCommand(), target);
    return platform::defaultEditorCommand(target, mimeTypesOf(target.path),
                                          platform::DesktopDirectories::fromEnvironment());
}

bool openInEditor(QWidget* parent, const CQvConfig& config, const platform::EditorTarget& target)
{
    const platform::EditorCommand command = editorCommandFor(config, target);
    if (command.error != platform::EditorCommandError::None) {
        dialogs().messageBox(parent, codeText(kEditorSettingUnusableText) + commandErrorText(command.error) + "\n"
                                         + config.editorCommand());
        return false;
    }
    return start(parent, command.arguments, kEditorNotStartedText);
}

bool openFolder(QWidget* parent, const std::string& directory)
{
    return start(parent, platform::openerCommand(directory).arguments, kFolderNotOpenedText);
}

} // namespace quorliner
