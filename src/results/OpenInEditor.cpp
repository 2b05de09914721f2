#include "results/OpenInEditor.h"

#include "config/ConfigFile.h"
#include "config/QvConfig.h"
#include "framework/Dialogs.h"
#include "language/LanguageTable.h"
#include "platform/DesktopApps.h"
#include "platform/FileDescriptor.h"
#include "platform/ProcessStart.h"
#include "results/ResultIds.h"
#include "search/FoundFile.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace quorliner {

namespace {

// How much of a line is read to count its characters before a hit; further
// into a longer line the column counts bytes.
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

// `length` bytes of the file from `from`; none when they cannot be read.
std::optional<std::string> fileBytes(const std::string& path, std::int64_t from, std::int64_t length)
{
    const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0 || from < 0 || length < 0)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(file.get(), bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(from + static_cast<std::int64_t>(done)));
        if (got <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return bytes;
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
    if (hit.isReadError() || hit.startColumn < 0 || hit.lineColumn < 0)
        return target;
    // Editors count characters; the hit's columns count bytes.
    const std::string_view stored = hit.lineText;
    if (hit.lineColumn == hit.startColumn && static_cast<std::size_t>(hit.startColumn) <= stored.size()) {
        target.column = characterCount(stored.substr(0, static_cast<std::size_t>(hit.startColumn)), dosText) + 1;
        return target;
    }
    // The stored text begins after the line does: the line's start is in
    // the file, as far as it is looked at.
    const std::optional<std::string> head = hit.lineColumn <= kLongestLineLookedAt
                                                ? fileBytes(file.fullPath(), hit.offset - hit.lineColumn, hit.lineColumn)
                                                : std::nullopt;
    target.column = (head ? characterCount(*head, dosText) : hit.lineColumn) + 1;
    return target;
}

platform::EditorTarget fileTarget(const FoundFile& file, bool dosText)
{
    if (const std::optional<SearchHit> first = file.hit(1))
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

std::string editorCommandProblem(std::string_view command)
{
    if (command.size() > ConfigFile::kMaxValueLength)
        return codeText(kEditorCommandTooLongText);
    if (command.empty())
        return {};
    const platform::EditorCommandError error = platform::editorCommandFor(command, {"/", 1, 1}).error;
    if (error == platform::EditorCommandError::None)
        return {};
    return codeText(kEditorSettingUnusableText) + commandErrorText(error) + "\n" + std::string(command);
}

bool openInEditor(QWidget* parent, const CQvConfig& config, const platform::EditorTarget& target)
{
    const platform::EditorCommand command = editorCommandFor(config, target);
    if (command.error != platform::EditorCommandError::None) {
        dialogs().messageBox(parent, editorCommandProblem(config.editorCommand()));
        return false;
    }
    return start(parent, command.arguments, kEditorNotStartedText);
}

bool openFolder(QWidget* parent, const std::string& directory)
{
    return start(parent, platform::openerCommand(directory).arguments, kFolderNotOpenedText);
}

} // namespace quorliner
