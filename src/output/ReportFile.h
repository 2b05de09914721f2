#pragma once

#include "output/FileReportFormat.h"
#include "output/ReportOptions.h"
#include "platform/FileSystem.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quorliner {

class FoundFile;
namespace platform {
class PendingFile;
}

struct ReportWriteResult {
    platform::FileError error = platform::FileError::None;
    int systemError = 0;  // errno of the call that failed; 0 on success
    bool ok() const { return error == platform::FileError::None; }
};

// The report file being written: lines end in CR LF. The text goes to a
// temporary file beside the target, which takes the target's place only
// when every byte has been written and flushed to the disk; so a failed
// report leaves the previous file (or no file) behind, never a cut one that
// looks complete. An existing target keeps its permission bits; a symbolic
// link is followed and the file it names is replaced.
class ReportFile final : public ReportLineSink {
public:
    explicit ReportFile(std::string fileName);
    ~ReportFile() override;  // an uncommitted file is removed
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    void addLine(std::string_view line) override;

    // Puts the file in place; called once. Reports the first failure since
    // opening; after a failure nothing has replaced the target.
    ReportWriteResult commit();

private:
    void fail(int error);
    void flushBuffer();

    std::string m_target;
    std::unique_ptr<platform::PendingFile> m_file;
    int m_fd = -1;  // the pending file's, while it is open
    std::string m_buffer;
    ReportWriteResult m_result;
    bool m_committed = false;
};

// The file report of `rows` written to `options.fileName` (created, or
// replaced as a whole).
ReportWriteResult writeFileReport(const ReportHeader& header, std::span<const FoundFile* const> rows,
                                  const ReportOptions& options);

} // namespace quorliner
