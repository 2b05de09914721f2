#include "search/DirectoryBase.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include "platform/Paths.h"

namespace quorliner {
namespace {

// A path from a base is kept this short: a subdirectory's adds at most a
// separator and a name of 255 bytes, so every path opened stays well
// within the 4,096 bytes the system takes.
constexpr std::size_t kFarFromBase = 2048;

} // namespace

std::shared_ptr<const DirectoryBase> DirectoryBase::start()
{
    return std::shared_ptr<const DirectoryBase>(new DirectoryBase(AT_FDCWD, 0));
}

DirectoryBase::~DirectoryBase()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<platform::OpenDirectory> DirectoryBase::open(const std::string& path) const
{
    // A start directory may itself lie deeper than the system takes a path.
    if (m_fd == AT_FDCWD)
        return std::make_unique<platform::OpenDirectory>(path);
    return std::make_unique<platform::OpenDirectory>(m_fd, path.substr(m_prefix));
}

bool DirectoryBase::reachesFilesOf(const std::string& directory) const
{
    // A separator and a name of at most NAME_MAX bytes follow.
    return directory.size() - m_prefix + 1 + NAME_MAX < PATH_MAX;
}

std::shared_ptr<const DirectoryBase> DirectoryBase::forSubdirectories(const std::shared_ptr<const DirectoryBase>& base,
                                                                      const std::string& path,
                                                                      const platform::OpenDirectory& opened)
{
    if (path.size() - base->m_prefix <= kFarFromBase)
        return base;
    const int fd = ::fcntl(opened.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return base;  // its subdirectories' paths are too long then, and named as such
    const std::size_t prefix = path.size() + (platform::endsWithSeparator(path) ? 0 : 1);
    return std::shared_ptr<const DirectoryBase>(new DirectoryBase(fd, prefix));
}

} // namespace quorliner
