#include "search/FoundFile.h"

#include <utility>

#include "common/NumberText.h"
#include "platform/Paths.h"
#include "platform/TextCoding.h"
#include "search/EngineTexts.h"
#include "search/HitBudget.h"

namespace quorliner {
namespace {

constexpr int kHitCountWidth = 11;
constexpr int kSizeWidth = 10;

} // namespace

FoundFile::FoundFile(Kind kind, std::string fullPath, std::string fileName, std::string directory)
    : m_fullPath(std::move(fullPath))
    , m_fileName(std::move(fileName))
    , m_directory(std::move(directory))
    , m_kind(kind)
{
}

HitSpill::~HitSpill() = default;

void FoundFile::countHits()
{
    const std::int64_t bytes = m_hits.bytes();
    if (bytes == m_hitBytes)
        return;
    if (m_budget != nullptr) {
        if (bytes > m_hitBytes)
            m_budget->take(bytes - m_hitBytes);
        else
            m_budget->give(m_hitBytes - bytes);
    }
    m_hitBytes = bytes;
}

void FoundFile::clearHits()
{
    m_hits.clear();
    countHits();
}

FoundFile::~FoundFile()
{
    if (m_budget != nullptr)
        m_budget->give(m_hitBytes);
}

std::unique_ptr<FoundFile> FoundFile::createFileRow(std::string_view directory, std::string_view fileName)
{
    return std::unique_ptr<FoundFile>(new FoundFile(KindFile, platform::joinPath(directory, fileName),
                                                    std::string(fileName), std::string(directory)));
}

std::unique_ptr<FoundFile> FoundFile::createDirectoryRow(std::string_view path)
{
    return std::unique_ptr<FoundFile>(new FoundFile(KindDirectory, std::string(path), {}, std::string(path)));
}

std::unique_ptr<FoundFile> FoundFile::createPlaceholderRow(std::string_view text)
{
    return std::unique_ptr<FoundFile>(
        new FoundFile(KindDirectory, platform::lowerNative(text), {}, std::string(text)));
}

void FoundFile::addHit(std::int64_t offset, int startColumn, int endColumn, std::string_view lineText,
                       std::int64_t line, std::int64_t lineColumn)
{
    m_hits.add({lineText, offset, startColumn, endColumn, line, lineColumn});
    countHits();
}

void FoundFile::addReadErrorHit()
{
    addHit(-1, -1, -1, enginetext::lookup(enginetext::kReadError), -1);
}

void FoundFile::takeHits(FoundFile& part, std::int64_t lineOffset, std::int64_t firstLineShift, int most)
{
    m_hits.takeFrom(part.m_hits, most, lineOffset, firstLineShift);
    // What the part gave back first, so that hits moving within one budget
    // never pass it on the way.
    part.countHits();
    countHits();
}

std::string FoundFile::hitCountText() const
{
    return formatNumberTrimmed(hitCount(), kHitCountWidth);
}

std::optional<SearchHit> FoundFile::hit(int number) const
{
    if (number < 1 || number > m_hits.count())
        return std::nullopt;
    return m_hits.at(number - 1);
}

std::string_view FoundFile::hitLineText(int number) const
{
    const std::optional<SearchHit> found = hit(number);
    return found ? found->lineText : std::string_view();
}

std::int64_t FoundFile::hitOffset(int number) const
{
    const std::optional<SearchHit> found = hit(number);
    return found ? found->offset : 0;
}

int FoundFile::hitStartColumn(int number) const
{
    const std::optional<SearchHit> found = hit(number);
    return found ? found->startColumn : 0;
}

int FoundFile::hitEndColumn(int number) const
{
    const std::optional<SearchHit> found = hit(number);
    return found ? found->endColumn : 0;
}

std::int64_t FoundFile::hitLine(int number) const
{
    const std::optional<SearchHit> found = hit(number);
    return found ? found->line : 0;
}

void FoundFile::setLineCount(std::int64_t count)
{
    m_lineCount = count;
    m_lineCountKnown = true;
}

void FoundFile::setDates(FileTime lastWrite, FileTime lastAccess, FileTime creation, int dateFormat)
{
    m_lastWrite = lastWrite;
    m_lastAccess = lastAccess;
    m_creation = creation;
    m_hasDates = true;
    m_creationText = formatDateTime(creation, dateFormat);
    m_lastWriteText = formatDateTime(lastWrite, dateFormat);
}

void FoundFile::setSize(std::int64_t size)
{
    m_size = size;
    m_sizeText = formatNumberTrimmed(size, kSizeWidth);
}

} // namespace quorliner
