#pragma once

// A fresh temporary directory for one test, removed with everything in it.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace quorliner::testing {

class FileViewTempDir {
public:
    FileViewTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qfileview-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    FileViewTempDir(const FileViewTempDir&) = delete;
    FileViewTempDir& operator=(const FileViewTempDir&) = delete;
    ~FileViewTempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }
    // Writes a file of these bytes and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string file = m_path + "/" + name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::string m_path;
};

} // namespace quorliner::testing
