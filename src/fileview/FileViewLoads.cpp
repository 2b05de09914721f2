#include "fileview/FileViewLoads.h"

#include "fileview/FileViewIds.h"
#include "framework/Message.h"

namespace quorliner {

namespace {

// Message payloads from the reading thread; the number tells the current
// read from abandoned ones.
struct LoadProgressNote {
    std::uint64_t number = 0;
    std::unique_ptr<FileTextStep> step;
};

struct LoadDoneNote {
    std::uint64_t number = 0;
    std::unique_ptr<FileTextResult> result;
};

} // namespace

void FileViewLoads::start(FoundFile& file, FileTextRequest request)
{
    abandon();
    const std::uint64_t number = ++m_number;
    const WindowHandle target = m_view;
    auto progress = [target, number](std::unique_ptr<FileTextStep> step) {
        auto note = std::make_unique<LoadProgressNote>();
        note->number = number;
        note->step = std::move(step);
        target.post(Message::owning(kLoadProgressMessage, std::move(note)));
    };
    auto done = [target, number](std::unique_ptr<FileTextResult> result) {
        auto note = std::make_unique<LoadDoneNote>();
        note->number = number;
        note->result = std::move(result);
        target.post(Message::owning(kLoadDoneMessage, std::move(note)));
    };
    m_file = &file;
    m_current = std::make_unique<BackgroundFileText>(std::move(request), std::move(progress), std::move(done));
}

void FileViewLoads::abandon()
{
    if (m_current) {
        m_current->abort();
        m_abandoned.emplace_back(m_number, std::move(m_current));
    }
    m_file = nullptr;
}

void FileViewLoads::clear()
{
    m_current.reset();
    m_file = nullptr;
    m_abandoned.clear();
}

std::unique_ptr<FileTextStep> FileViewLoads::stepOf(Message& message) const
{
    auto* note = message.payload<LoadProgressNote>();
    if (note == nullptr || note->number != m_number || !m_current)
        return nullptr;
    return std::move(note->step);
}

std::pair<FoundFile*, std::unique_ptr<FileTextResult>> FileViewLoads::finish(Message& message)
{
    std::unique_ptr<LoadDoneNote> note = message.takePayload<LoadDoneNote>();
    if (!note)
        return {};
    if (note->number != m_number || !m_current) {
        std::erase_if(m_abandoned, [&](const auto& load) { return load.first == note->number; });
        return {};
    }
    m_current.reset();  // its thread has posted its last message
    FoundFile* file = m_file;
    m_file = nullptr;
    return {file, std::move(note->result)};
}

} // namespace quorliner
