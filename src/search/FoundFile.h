#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/CommentRange.h"
#include "common/DateText.h"
#include "search/HitStore.h"
#include "search/SearchHit.h"

namespace quorliner {

class FoundFile;
class HitBudget;
struct HighlightSet;

// Takes the hits of a file while it is searched, so that a file with
// millions of hits never holds them all: the matcher calls it whenever the
// record has gathered `batchSize` of them. It may wait until the hits can
// be passed on; it leaves the record without hits (or, when the search is
// stopping, as it was).
class HitSpill {
public:
    static constexpr int kSpillHits = 4096;

    virtual ~HitSpill();
    virtual void spill(FoundFile& file) = 0;
    virtual int batchSize() const { return kSpillHits; }
};

// One row of the file list: a file, the header row of a directory, or the
// placeholder row. It is also the document of the file view, so it holds the
// fields that only the file view fills (line index, comment ranges).
//
// Names are kept as listed: the full path, file name and directory of a file
// row and the path of a directory row name the real file; only the
// placeholder row is lower-cased. File-name matching lower-cases a copy.
class FoundFile {
public:
    enum Kind : int {
        KindDirectory = 0,  // a directory row or the placeholder row
        KindFile = 1,
    };

    // A file found in `directory` (with or without a trailing separator).
    static std::unique_ptr<FoundFile> createFileRow(std::string_view directory, std::string_view fileName);
    // The header row of a directory; the path is kept as walked.
    static std::unique_ptr<FoundFile> createDirectoryRow(std::string_view path);
    // The "no files found" row; its text is lower-cased.
    static std::unique_ptr<FoundFile> createPlaceholderRow(std::string_view text);

    FoundFile(const FoundFile&) = delete;
    FoundFile& operator=(const FoundFile&) = delete;
    ~FoundFile();

    Kind kind() const { return m_kind; }
    bool isFile() const { return m_kind == KindFile; }
    const std::string& fullPath() const { return m_fullPath; }
    const std::string& fileName() const { return m_fileName; }
    const std::string& directory() const { return m_directory; }

    // Hits in file order, kept compactly (`HitStore`); the line text is
    // copied. `lineColumn` is the hit's column in its whole line; without it
    // the line text is taken to begin where the line does.
    void addHit(std::int64_t offset, int startColumn, int endColumn, std::string_view lineText, std::int64_t line,
                std::int64_t lineColumn);
    void addHit(std::int64_t offset, int startColumn, int endColumn, std::string_view lineText, std::int64_t line)
    {
        addHit(offset, startColumn, endColumn, lineText, line, startColumn);
    }
    // Appends the read-error marker: all four numbers -1, the line text the
    // read-error text of the current language.
    void addReadErrorHit();
    // Moves every hit of `part` (a file searched in parts), or its first
    // `most`, to the end of this file's hits, its line numbers raised by
    // `lineOffset` and the line columns of the hits in the part's first line
    // by `firstLineShift`.
    void takeHits(FoundFile& part, std::int64_t lineOffset, std::int64_t firstLineShift, int most = -1);
    // The hits in order; what they hand out views this record and stays
    // valid until its hits change.
    const HitStore& hits() const { return m_hits; }
    // What this record's hits count against from now on, until it is freed
    // (null: nothing); set before the first hit.
    void setHitBudget(std::shared_ptr<HitBudget> budget) { m_budget = std::move(budget); }
    const std::shared_ptr<HitBudget>& hitBudget() const { return m_budget; }
    // Where the matcher hands the hits on while it searches (null: they
    // stay); not owned.
    void setHitSpill(HitSpill* spill) { m_spill = spill; }
    HitSpill* hitSpill() const { return m_spill; }
    // Drops every hit (they have been handed on).
    void clearHits();
    int hitCount() const { return m_hits.count(); }
    // The number of hits as a plain decimal text (a read-error marker counts
    // as a hit).
    std::string hitCountText() const;

    // Hit accessors by 1-based number; outside 1 … hitCount() there is no
    // hit, the text is empty and the numbers are 0.
    std::optional<SearchHit> hit(int number) const;
    std::string_view hitLineText(int number) const;
    std::int64_t hitOffset(int number) const;
    int hitStartColumn(int number) const;
    int hitEndColumn(int number) const;
    std::int64_t hitLine(int number) const;

    // Number of line breaks, once counted by the matcher or the file view.
    void setLineCount(std::int64_t count);
    std::int64_t lineCount() const { return m_lineCount; }
    bool lineCountKnown() const { return m_lineCountKnown; }

    // Stores the three times and formats the creation and last-write texts
    // in `dateFormat` (0 = day.month.year, 1 = month/day/year).
    void setDates(FileTime lastWrite, FileTime lastAccess, FileTime creation, int dateFormat);
    bool hasDates() const { return m_hasDates; }
    FileTime lastWriteTime() const { return m_lastWrite; }
    FileTime lastAccessTime() const { return m_lastAccess; }
    FileTime creationTime() const { return m_creation; }
    const std::string& lastWriteText() const { return m_lastWriteText; }
    const std::string& creationText() const { return m_creationText; }

    void setSize(std::int64_t size);
    std::int64_t size() const { return m_size; }
    const std::string& sizeText() const { return m_sizeText; }

    // Filled by the file view: start offset of every 20th line.
    std::vector<std::int64_t>& lineIndex() { return m_lineIndex; }
    const std::vector<std::int64_t>& lineIndex() const { return m_lineIndex; }

    // Filled by the block-comment pre-pass.
    std::vector<CommentRange>& commentRanges() { return m_commentRanges; }
    const std::vector<CommentRange>& commentRanges() const { return m_commentRanges; }
    bool commentScanDone() const { return m_commentScanDone; }
    void setCommentScanDone(bool done) { m_commentScanDone = done; }

    // Chosen when the row is added to the file list; not owned.
    const HighlightSet* highlightSet() const { return m_highlightSet; }
    void setHighlightSet(const HighlightSet* set) { m_highlightSet = set; }

    // Two numbers the file list stores for its own drawing.
    int listState1() const { return m_listState1; }
    int listState2() const { return m_listState2; }
    void setListState(int state1, int state2)
    {
        m_listState1 = state1;
        m_listState2 = state2;
    }

private:
    FoundFile(Kind kind, std::string fullPath, std::string fileName, std::string directory);

    // Brings the budget up to what the hits take now.
    void countHits();

    HitStore m_hits;
    std::shared_ptr<HitBudget> m_budget;
    std::int64_t m_hitBytes = 0;  // of m_hits, as the budget has counted them
    HitSpill* m_spill = nullptr;
    std::vector<CommentRange> m_commentRanges;
    std::vector<std::int64_t> m_lineIndex;
    std::int64_t m_size = 0;
    FileTime m_lastWrite = 0;
    FileTime m_creation = 0;
    FileTime m_lastAccess = 0;
    bool m_hasDates = false;
    std::string m_fullPath;
    std::string m_fileName;
    std::string m_directory;
    Kind m_kind;
    bool m_lineCountKnown = false;
    std::int64_t m_lineCount = 0;
    std::string m_sizeText;
    std::string m_creationText;
    std::string m_lastWriteText;
    const HighlightSet* m_highlightSet = nullptr;
    bool m_commentScanDone = false;
    int m_listState1 = 0;
    int m_listState2 = 0;
};

} // namespace quorliner
