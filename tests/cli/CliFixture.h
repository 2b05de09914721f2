#pragma once

#include "output/ReportFixture.h"

#include <filesystem>
#include <string>

namespace quorliner::testing {

// A small tree: hits in three lines of three files, one with CR LF line
// ends and JSON's special characters, one with bytes that are not UTF-8,
// and a file without hits.
struct SearchTree {
    TempDir dir;
    std::string root = dir.path() + "/tree";

    SearchTree()
    {
        std::filesystem::create_directories(root + "/sub");
        writeFile(root + "/a.c", "int main;\nfoo FOO fOo\n");
        writeFile(root + "/other.h", "nothing here\n");
        writeFile(root + "/sub/b.txt", "line one\r\nxfoo \"q\"\\\r\n");
        writeFile(root + "/sub/bin.dat", "caf\xe9 foo\x01\n");
    }
};

} // namespace quorliner::testing
