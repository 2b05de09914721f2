#include "SearchTestSupport.h"

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace quorliner::testing {
namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

} // namespace

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quorliner-search-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    removeTree(m_path);
}

std::string TempDir::write(std::string_view relative, std::string_view bytes) const
{
    const std::string path = file(relative);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    ::close(fd);
    return path;
}

std::string TempDir::makeDirectory(std::string_view relative) const
{
    const std::string path = file(relative);
    ::mkdir(path.c_str(), 0755);
    return path;
}

void removeTree(const std::string& path)
{
    // Depth first, and nftw reopens directories beyond its descriptor limit,
    // so very deep trees go too.
    ::nftw(path.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
}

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

} // namespace quorliner::testing
