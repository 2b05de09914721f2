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

void FoundFile::clearHits()
{
    m_hits.clear();
    if (m_budget != nullptr)
        m_budget->give(m_hitBytes);
    m_hitBytes = 0;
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

void FoundFile::addHit(std::int64_t offset, int startColumn, int endColumn, std::string lineText, std::int64_t line,
                       std::int64_t lineColumn)
{
    auto hit = std::make_unique<SearchHit>();
    hit->lineText = std::move(lineText);
    hit->offset = offset;
    hit->startColumn = startColumn;
    hit->endColumn = endColumn;
    hit->line = line;
    hit->lineColumn = lineColumn;
    const std::int64_t bytes = HitBudget::bytesOfHit(hit->lineText.capacity());
    m_hits.addTail(std::move(hit));
    m_hitBytes += bytes;
    if (m_budget != nullptr)
        m_budget->take(bytes);
}

void FoundFile::addReadErrorHit()
{
    addHit(-1, -1, -1, enginetext::lookup(enginetext::kReadError), -1);
}

void FoundFile::takeHits(FoundFile& part, std::int64_t lineOffset, std::int64_t firstLineShift, int most)
{
    const bool whole = most < 0 || most >= part.hitCount();
    std::int64_t bytes = whole ? part.m_hitBytes : 0;
    if (whole)
        most = part.hitCount();
    for (int moved = 0; moved < most; ++moved) {
        std::unique_ptr<SearchHit> hit = part.m_hits.removeHead();
        if (!whole)
            bytes += HitBudget::bytesOfHit(hit->lineText.capacity());
        if (hit->line == 1)
            hit->lineColumn += firstLineShift;
        hit->line += lineOffset;
        m_hits.addTail(std::move(hit));
    }
    if (part.m_budget != m_budget) {
        if (part.m_budget != nullptr)
            part.m_budget->give(bytes);
        if (m_budget != nullptr)
            m_budget->take(bytes);
    }
    m_hitBytes += bytes;
    part.m_hitBytes -= bytes;
}

std::string FoundFile::hitCountText() const
{
    return formatNumberTrimmed(hitCount(), kHitCountWidth);
}

std::string_view FoundFile::hitLineText(int number) const
{
    const SearchHit* found = hit(number);
    return found != nullptr ? std::string_view(found->lineText) : std::string_view();
}

std::int64_t FoundFile::hitOffset(int number) const
{
    const SearchHit* found = hit(number);
    return found != nullptr ? found->offset : 0;
}

int FoundFile::hitStartColumn(int number) const
{
    const SearchHit* found = hit(number);
    return found != nullptr ? found->startColumn : 0;
}

int FoundFile::hitEndColumn(int number) const
{
    const SearchHit* found = hit(number);
    return found != nullptr ? found->endColumn : 0;
}

std::int64_t FoundFile::hitLine(int number) const
{
    const SearchHit* found = hit(number);
    return found != nullptr ? found->line : 0;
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
