#pragma once

// The file view's reads: the current one and those abandoned but not yet
// ended. Each read runs on a thread of its own and reports to the view in
// posted messages (`kLoadProgressMessage` for each step, `kLoadDoneMessage`)
// numbered by read, so the view tells the current read's messages from
// those of abandoned ones. A read is joined once its last message has
// arrived, or when this object goes.

#include "filetext/FileText.h"
#include "framework/WindowHandle.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace quorliner {

class FoundFile;
class Message;

class FileViewLoads {
public:
    // Posts to `view`.
    explicit FileViewLoads(WindowHandle view) : m_view(std::move(view)) {}

    // Starts reading `file` as `request` says; a read under way is
    // abandoned first.
    void start(FoundFile& file, FileTextRequest request);
    // Abandons the read under way; its messages are then ignored.
    void abandon();
    // Abandons every read and waits for their threads (after their current
    // chunk).
    void clear();

    bool loading() const { return m_current != nullptr; }
    // The file of the read under way; null when none is.
    FoundFile* loadingFile() const { return m_current ? m_file : nullptr; }

    // The step a progress message hands over from the current read; null
    // for another read's message.
    std::unique_ptr<FileTextStep> stepOf(Message& message) const;
    // Ends the read a done message is from. For the current read: its file
    // and result (the read is over); for an abandoned one: null and nothing
    // (its thread is joined).
    std::pair<FoundFile*, std::unique_ptr<FileTextResult>> finish(Message& message);

private:
    WindowHandle m_view;
    std::unique_ptr<BackgroundFileText> m_current;
    FoundFile* m_file = nullptr;
    std::uint64_t m_number = 0;
    std::vector<std::pair<std::uint64_t, std::unique_ptr<BackgroundFileText>>> m_abandoned;
};

} // namespace quorliner
