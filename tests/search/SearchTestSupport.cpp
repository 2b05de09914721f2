#include "SearchTestSupport.h"

#include <fcntl.h>

namespace quorliner::testing {

void RecordingSink::searchStatus(std::unique_ptr<std::string> text)
{
    record({SinkEvent::Status, text ? *text : std::string(), nullptr, std::this_thread::get_id()});
}

void RecordingSink::searchFile(std::unique_ptr<FoundFile> record)
{
    std::string path = record->fullPath();
    this->record({SinkEvent::File, std::move(path), std::move(record), std::this_thread::get_id()});
}

void RecordingSink::searchDone()
{
    record({SinkEvent::Done, {}, nullptr, std::this_thread::get_id()});
}

void RecordingSink::searchUnlisted(const std::string& directory, int)
{
    record({SinkEvent::Unlisted, directory, nullptr, std::this_thread::get_id()});
}

void RecordingSink::searchFailed(const std::string& text)
{
    record({SinkEvent::Failed, text, nullptr, std::this_thread::get_id()});
}

void RecordingSink::searchHits(const FoundFile& file)
{
    auto copy = FoundFile::createFileRow(file.directory(), file.fileName());
    for (const SearchHit hit : file.hits())
        copy->addHit(hit.offset, hit.startColumn, hit.endColumn, hit.lineText, hit.line, hit.lineColumn);
    record({SinkEvent::Hits, file.fullPath(), std::move(copy), std::this_thread::get_id()});
}

void RecordingSink::record(SinkEvent event)
{
    const SinkEvent* stored = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
        stored = &m_events.back();
    }
    if (onEvent)
        onEvent(*stored);
}

std::vector<std::string> RecordingSink::lines() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> result;
    for (const SinkEvent& event : m_events) {
        switch (event.kind) {
        case SinkEvent::Status:
            result.push_back("S " + event.text);
            break;
        case SinkEvent::File:
            result.push_back((event.record->isFile() ? "F " : "D ") + event.text);
            break;
        case SinkEvent::Done:
            result.push_back("DONE");
            break;
        case SinkEvent::Unlisted:
            result.push_back("U " + event.text);
            break;
        case SinkEvent::Failed:
            result.push_back("FAILED " + event.text);
            break;
        case SinkEvent::Hits:
            result.push_back("H " + event.text);
            break;
        }
    }
    return result;
}

std::vector<const FoundFile*> RecordingSink::files() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<const FoundFile*> result;
    for (const SinkEvent& event : m_events) {
        if (event.kind == SinkEvent::File && event.record->isFile())
            result.push_back(event.record.get());
    }
    return result;
}

unsigned long limitLeaving(int free)
{
    int fd = 0;
    for (int left = free; left > 0; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1)
            --left;
    }
    return static_cast<unsigned long>(fd);
}

} // namespace quorliner::testing
