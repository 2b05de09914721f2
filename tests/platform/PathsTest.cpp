#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace quorliner::platform {
namespace {

using quorliner::testing::TempDir;

// Runs a test from inside a fresh directory and goes back afterwards.
class InDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        char* previous = getcwd(nullptr, 0);
        ASSERT_NE(previous, nullptr);
        m_previous = previous;
        std::free(previous);
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(m_dir.path().c_str(), resolved), nullptr);
        m_here = resolved;
        ASSERT_EQ(chdir(m_here.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(m_previous.c_str()), 0); }

    TempDir m_dir;
    std::string m_here;  // the directory as the system names it
    std::string m_previous;
};

TEST_F(InDirectory, FullPathNormalisesWithoutResolvingLinks)
{
    ASSERT_EQ(mkdir((m_here + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("/usr/share", (m_here + "/link").c_str()), 0);
    const std::string parent = m_here.substr(0, m_here.rfind('/'));

    struct Case {
        std::string path;
        std::string full;
    };
    const std::vector<Case> cases = {
        {"/", "/"},
        {"/a/b/../c", "/a/c"},
        {"/a/./b//c/", "/a/b/c/"},
        {"//a", "/a"},
        {"/..", "/"},
        {"/../a/..", "/"},
        {"/a/b/..", "/a"},
        {"/a/b/../", "/a/"},
        {"/a/.", "/a"},
        {"/a/b/./", "/a/b/"},
        {"x", m_here + "/x"},
        {"./sub/", m_here + "/sub/"},
        {"sub/../x", m_here + "/x"},
        {".", m_here},
        {"./", m_here + "/"},
        {"..", parent.empty() ? "/" : parent},
        {"", m_here},
        {"link/..", m_here},  // "..", not the link target's parent
        {"link/x", m_here + "/link/x"},
        {"a b/c\xFF", m_here + "/a b/c\xFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullPath(c.path), c.full) << '"' << c.path << '"';
}

TEST_F(InDirectory, CurrentDirectoryHasNoTrailingSeparator)
{
    EXPECT_EQ(currentDirectory(), m_here);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(currentDirectory(), "/");
}

TEST(Paths, JoinPathAddsOneSeparator)
{
    EXPECT_EQ(joinPath("/a", "b"), "/a/b");
    EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(joinPath("/", "b"), "/b");
    EXPECT_EQ(joinPath("/a", ""), "/a/");
}

TEST(Paths, ProgramDirectoryHoldsTheRunningProgram)
{
    const std::string directory = programDirectory();
    ASSERT_TRUE(endsWithSeparator(directory)) << directory;
    ASSERT_EQ(directory.front(), '/');
    struct stat self {};
    struct stat named {};
    ASSERT_EQ(stat("/proc/self/exe", &self), 0);
    ASSERT_EQ(stat((directory + program_invocation_short_name).c_str(), &named), 0) << directory;
    EXPECT_EQ(self.st_ino, named.st_ino);
}

} // namespace
} // namespace quorliner::platform
