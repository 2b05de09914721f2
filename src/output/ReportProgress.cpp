#include "output/ReportProgress.h"

#include "search/FoundFile.h"

namespace quorliner {

std::size_t reportSteps(std::span<const FoundFile* const> rows, const ReportOptions& options)
{
    std::size_t steps = rows.size();
    if (!options.fileNamesOnly) {
        for (const FoundFile* row : rows)
            steps += static_cast<std::size_t>(row->hits().count());
    }
    return steps;
}

void ProgressingSink::fileRow(const ReportFileCells& cells)
{
    m_inner.fileRow(cells);
    step();
}

void ProgressingSink::directoryRow(std::string_view directory)
{
    m_inner.directoryRow(directory);
    step();
}

void ProgressingSink::hitRow(const ReportHitCells& cells)
{
    m_inner.hitRow(cells);
    step();
}

void ProgressingSink::step()
{
    ++m_done;
    if (++m_sinceReport < kStepsPerReport || m_cancelled)
        return;
    m_sinceReport = 0;
    m_cancelled = !m_progress.advance(m_done, m_total);
}

bool ProgressingSink::finish()
{
    if (!m_cancelled)
        m_cancelled = !m_progress.advance(m_done, m_total);
    return !m_cancelled;
}

} // namespace quorliner
