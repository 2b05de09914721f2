#pragma once

// How far a report has come, and the user's way to stop it. A report counts
// one step for every row and, unless only file names are wanted, one for
// every hit; a report that passes over the rows twice (measuring, then
// printing) counts both passes.

#include "output/ReportOptions.h"
#include "output/ReportSink.h"

#include <cstddef>
#include <span>

namespace quorliner {

class FoundFile;

class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    // `done` of `total` steps are through. False stops the report.
    virtual bool advance(std::size_t done, std::size_t total) = 0;
};

// The steps of one pass over `rows`.
std::size_t reportSteps(std::span<const FoundFile* const> rows, const ReportOptions& options);

// Hands everything on to `inner` and tells `progress` every few steps how
// far the report has come; stops when the progress says so or `inner` has
// stopped. The pass starts at step `first` of `total`.
class ProgressingSink final : public ReportSink {
public:
    ProgressingSink(ReportSink& inner, ReportProgress& progress, std::size_t first, std::size_t total)
        : m_inner(inner), m_progress(progress), m_done(first), m_total(total)
    {
    }

    void header(const ReportHeader& header) override { m_inner.header(header); }
    void fileRow(const ReportFileCells& cells) override;
    void directoryRow(std::string_view directory) override;
    void hitRow(const ReportHitCells& cells) override;
    bool stopped() const override { return m_cancelled || m_inner.stopped(); }

    bool cancelled() const { return m_cancelled; }
    // Tells the progress where the pass ended; false when it was cancelled.
    bool finish();

private:
    void step();

    // So many steps between two reports to the progress: asking the clock
    // (and the event loop) for every hit would cost more than the hit.
    static constexpr std::size_t kStepsPerReport = 64;

    ReportSink& m_inner;
    ReportProgress& m_progress;
    std::size_t m_done;
    std::size_t m_total;
    std::size_t m_sinceReport = 0;
    bool m_cancelled = false;
};

} // namespace quorliner
