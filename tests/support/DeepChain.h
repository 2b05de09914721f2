#pragma once

// Trees deeper than the longest path the system opens at once.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorliner::testing {

// A chain of directories whose paths grow longer than the system opens at
// once, made and removed relative to each other.
class DeepChain {
public:
    DeepChain(const std::string& top, int levels, const std::string& name) : m_name(name)
    {
        m_levels.push_back(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        m_paths.push_back(top);
        for (int i = 0; i < levels && m_levels.back() >= 0; ++i) {
            if (::mkdirat(m_levels.back(), name.c_str(), 0755) != 0)
                break;
            m_levels.push_back(::openat(m_levels.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            m_paths.push_back(m_paths.back() + "/" + name);
        }
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;
    ~DeepChain()
    {
        for (std::size_t i = m_levels.size(); i-- > 0;) {
            for (const std::string& file : m_files[i])
                ::unlinkat(m_levels[i], file.c_str(), 0);
            if (i + 1 < m_levels.size())
                ::unlinkat(m_levels[i], m_name.c_str(), AT_REMOVEDIR);
            ::close(m_levels[i]);
        }
    }

    int depth() const { return static_cast<int>(m_levels.size()) - 1; }
    const std::string& path(int level) const { return m_paths[static_cast<std::size_t>(level)]; }

    void write(int level, const std::string& file, const std::string& content)
    {
        const int fd = ::openat(m_levels[static_cast<std::size_t>(level)], file.c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(fd);
        m_files[static_cast<std::size_t>(level)].push_back(file);
    }

private:
    std::string m_name;
    std::vector<int> m_levels;
    std::vector<std::string> m_paths;
    std::map<std::size_t, std::vector<std::string>> m_files;
};

} // namespace quorliner::testing
