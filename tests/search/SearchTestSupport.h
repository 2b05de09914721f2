#pragma once

// Fixtures of the search engine's tests: a notification sink that records
// what it gets (the temporary directory is the common one).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <deque>
#include <vector>

#include "search/FoundFile.h"
#include "search/SearchWorker.h"
#include "support/TempDir.h"

namespace quorliner::testing {

// One notification as the sink got it.
struct SinkEvent {
    enum Kind { Status, File, Done, Unlisted, Failed, Hits } kind;
    // The status text, the record's full path, the unlisted directory or
    // what made the search fail.
    std::string text;
    std::unique_ptr<FoundFile> record;  // of a file or of hits handed on (a copy)
    std::thread::id thread;
};

class RecordingSink : public SearchNotificationSink {
public:
    void searchStatus(std::unique_ptr<std::string> text) override;
    void searchFile(std::unique_ptr<FoundFile> record) override;
    void searchDone() override;
    void searchUnlisted(const std::string& directory, int error) override;
    void searchFailed(const std::string& text) override;
    bool takesHitsAsFound() const override { return streaming; }
    void searchHits(const FoundFile& file) override;

    // Whether hits are taken as they are found.
    bool streaming = false;

    // Runs on the notifying thread after each event is recorded.
    std::function<void(const SinkEvent&)> onEvent;

    // "S path" for a status text, "D path" for a directory row, "F path" for
    // a file row, "DONE", "U path" for a directory that could not be listed,
    // "FAILED text", "H path" for hits handed on.
    std::vector<std::string> lines() const;
    std::vector<const FoundFile*> files() const;
    const std::deque<SinkEvent>& events() const { return m_events; }

private:
    void record(SinkEvent event);

    mutable std::mutex m_mutex;
    std::deque<SinkEvent> m_events;  // stable references for onEvent
};

// A limit on open descriptors that leaves `free` more to open than are open
// now (for RLIMIT_NOFILE).
unsigned long limitLeaving(int free);

} // namespace quorliner::testing
