/*
 * Walks real temporary trees with walkDirectory and checks which events reach a recording sink,
 * and in what order. The fixture prepares a request, takes its first directory and walks it; the
 * sink turns the events into lines. S names a directory or matching file the walk comes to, D
 * precedes the first file reported from a directory, F is a reported file and U a directory that
 * could not be listed. Sink and abort flag are shared with the tests' callbacks, which change the
 * tree or stop the walk while it is running.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "search/DirectoryWalk.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"
#include "support/DeepChain.h"
#include "support/OrdinaryUser.h"

namespace quorliner {
namespace {

using testing::DeepChain;
using testing::limitLeaving;
using testing::RecordingSink;
using testing::runAsOrdinaryUser;
using testing::SinkEvent;
using testing::TempDir;

// GoogleTest builds a new fixture for each test, so tree, sink and flag start fresh there.
class DirectoryWalk : public ::testing::Test {
protected:
    // The sink is not emptied between calls: a second walk in the same test appends its events,
    // and the returned lines then cover both walks.
    std::vector<std::string> walk(const std::string& patterns, const std::string& text, bool subdirectories = true)
    {
        SearchRequest request(patterns, text, m_dir.path(), subdirectories, false, false);
        EXPECT_EQ(request.prepare(), 1);
        const std::string* start = request.nextDirectory();
        walkDirectory(request, *start, m_sink, &m_abort);
        return m_sink.lines();
    }

    // The start directory is reported with its trailing slash, subdirectories without one, so the
    // expected lines use root() as it stands.
    std::string root() const { return m_dir.path() + "/"; }

    TempDir m_dir;
    RecordingSink m_sink;
    // Handed to the walk by address, so a sink callback can set it in the middle of a walk.
    std::atomic<int> m_abort{0};
};

// Upper and lower case are mixed on purpose: "*.txt" has to match c.TXT, and NEEDLE has to find
// "needle". B.dat contains the text but fails the pattern, so it gets no line at all.
TEST_F(DirectoryWalk, FilesBeforeSubdirectoriesDepthFirst)
{
    m_dir.write("a.txt", "a needle");
    m_dir.write("B.dat", "needle, but not a pattern");
    m_dir.write("c.TXT", "nothing");
    m_dir.makeDirectory("sub");
    m_dir.write("sub/Main.TXT", "needle");
    m_dir.makeDirectory("sub/deeper");
    m_dir.write("sub/deeper/x.txt", "needle");
    m_dir.makeDirectory("sub2");
    m_dir.write("z.txt", "needle");

    const std::string r = root();
    // c.TXT has an S line but no F because it holds no hit, and sub2 has no D because nothing in
    // it is reported.
    const std::vector<std::string> expected = {
        "S " + r,
        "S " + r + "a.txt",
        "D " + r,
        "F " + r + "a.txt",
        "S " + r + "c.TXT",
        "S " + r + "z.txt",
        "F " + r + "z.txt",
        "S " + r + "sub",
        "S " + r + "sub/Main.TXT",
        "D " + r + "sub",
        "F " + r + "sub/Main.TXT",
        "S " + r + "sub/deeper",
        "S " + r + "sub/deeper/x.txt",
        "D " + r + "sub/deeper",
        "F " + r + "sub/deeper/x.txt",
        "S " + r + "sub2",
    };
    EXPECT_EQ(walk("*.txt", "NEEDLE"), expected);

    // files() leaves out the directory rows: index 2 is the third F line, after a.txt and z.txt.
    // The size 6 is the length of "needle".
    const FoundFile& main = *m_sink.files()[2];
    EXPECT_EQ(main.fileName(), "Main.TXT");
    EXPECT_EQ(main.directory(), r + "sub");
    EXPECT_EQ(main.size(), 6);
    EXPECT_TRUE(main.hasDates());
    EXPECT_EQ(main.hitCount(), 1);
}

TEST_F(DirectoryWalk, DatesAndSizeAreThoseOfTheFileBeforeItIsRead)
{
    const std::string path = m_dir.write("old.txt", "needle\n");
    // An access time before the last write is renewed by a read (relatime):
    // the record keeps the one the file had when the walk came to it.
    const timespec times[2] = {{1'000'000'000, 0}, {1'100'000'000, 0}};
    // The times are set again before each walk, since the read in the first walk may have renewed
    // the access time.
    const auto walkOldFile = [&](const std::string& text) {
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        walk("*.txt", text);
    };
    // One walk reads the file and the other only lists it; both must record the same size and
    // dates.
    walkOldFile("needle");
    walkOldFile("");  // nothing read
    const std::vector<const FoundFile*> files = m_sink.files();
    ASSERT_EQ(files.size(), 2u);
    for (const FoundFile* file : files) {
        SCOPED_TRACE(file->fullPath());
        EXPECT_EQ(file->size(), 7);
        EXPECT_EQ(file->lastAccessTime(), 1'000'000'000);
        EXPECT_EQ(file->lastWriteTime(), 1'100'000'000);
        EXPECT_TRUE(file->hasDates());
    }
}

// The subdirectory must not even get an S line, although its file matches both pattern and text.
TEST_F(DirectoryWalk, WithoutSubdirectoriesOnlyTheStartDirectory)
{
    m_dir.write("a.txt", "x");
    m_dir.makeDirectory("sub");
    m_dir.write("sub/b.txt", "x");
    const std::vector<std::string> expected = {"S " + root(), "S " + root() + "a.txt", "D " + root(),
                                               "F " + root() + "a.txt"};
    EXPECT_EQ(walk("*", "x", false), expected);
}

TEST_F(DirectoryWalk, EmptySearchTextListsEveryMatchingFile)
{
    m_dir.write("one.c", "");
    m_dir.write("two.h", "");
    m_dir.write("three.cpp", "");
    // The comma separates two patterns, and each has to match the whole name: three.cpp begins
    // like a match for *.c but is left out. As no file is read, the line count stays unknown.
    walk("*.c,*.h", "");
    ASSERT_EQ(m_sink.files().size(), 2u);
    EXPECT_EQ(m_sink.files()[0]->fileName(), "one.c");
    EXPECT_FALSE(m_sink.files()[0]->lineCountKnown());
}

// Names are plain bytes to the walk: a line break and bytes that are not valid UTF-8 must come
// back unchanged. The dangling link matches the pattern but is not reported.
TEST_F(DirectoryWalk, OddNamesAndLinks)
{
    m_dir.write("line\nbreak.txt", "x");
    m_dir.write("bad\xFF\xFEname.txt", "x");
    m_dir.write("target.txt", "x");
    ASSERT_EQ(::symlink("target.txt", m_dir.file("link.txt").c_str()), 0);
    m_dir.makeDirectory("real");
    m_dir.write("real/inside.txt", "x");
    ASSERT_EQ(::symlink("real", m_dir.file("dirlink").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", m_dir.file("dangling.txt").c_str()), 0);

    walk("*.txt", "x");
    std::vector<std::string> names;
    // Cutting off the root leaves relative paths, which do not depend on where the temporary
    // directory lies.
    for (const FoundFile* file : m_sink.files())
        names.push_back(file->fullPath().substr(root().size()));
    // The link to a file is that file; the link to a directory is not walked.
    const std::vector<std::string> expected = {"bad\xFF\xFEname.txt", "line\nbreak.txt", "link.txt", "target.txt",
                                               "real/inside.txt"};
    EXPECT_EQ(names, expected);
}

// The relative path grows to 3,999 bytes (2,000 names and 1,999 slashes), 4,010 with the file
// name, which is just under Linux's limit of 4,096 for one path.
TEST_F(DirectoryWalk, VeryDeepTree)
{
    std::string relative;
    for (int depth = 0; depth < 2000; ++depth) {
        relative += relative.empty() ? "d" : "/d";
        m_dir.makeDirectory(relative);
    }
    m_dir.write(relative + "/bottom.txt", "x");
    walk("*.txt", "x");
    ASSERT_EQ(m_sink.files().size(), 1u);
    EXPECT_EQ(m_sink.files()[0]->fullPath(), root() + relative + "/bottom.txt");
}

// A tree far deeper than the longest path is walked whole with a few
// descriptors, not one for each of its levels: in a child process whose
// limit leaves a dozen.
TEST_F(DirectoryWalk, TreeDeeperThanTheLongestPathNeedsFewDescriptors)
{
    constexpr int kLevels = 80;  // some 16,000 bytes of path
    DeepChain chain(m_dir.path(), kLevels, std::string(200, 'd'));
    ASSERT_EQ(chain.depth(), kLevels);
    std::vector<std::string> expected;
    // Levels 0, 5, 10 up to 80 get a file, 17 in all. Writing from the top down also puts the
    // expected paths in the order of a depth-first walk.
    for (int level = 0; level <= kLevels; level += 5) {
        chain.write(level, "f.txt", "a needle\n");
        expected.push_back(chain.path(level) + "/f.txt");
    }
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Soft and hard limit are both lowered, which the process could not undo without
        // privileges; in the child this leaves the test program's own limit alone.
        const rlimit limit{limitLeaving(12), limitLeaving(12)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(2);
        walk("*.txt", "needle");
        // The comparison has to happen here, because the child fills its own copy of m_sink and
        // the parent never sees these records.
        std::vector<std::string> found;
        for (const FoundFile* file : m_sink.files())
            found.push_back(file->fullPath());
        EXPECT_EQ(found, expected);
        // _exit flushes no stdio buffers, so failure messages must be written out first. It also
        // runs no destructors, which leaves the tree to the parent. Status 1 means a failed check,
        // 2 that the limit could not be set.
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to compare, so that case fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the walk under a low descriptor limit failed (see above)";
}

TEST_F(DirectoryWalk, EntriesThatVanishDuringTheWalk)
{
    m_dir.write("a.txt", "x");
    m_dir.write("b.txt", "x");
    m_dir.makeDirectory("gone");
    m_dir.write("gone/c.txt", "x");
    // When the first file is reported, the second file and the subdirectory
    // disappear: the file is listed as unreadable, the directory passed over
    // and told.
    m_sink.onEvent = [&](const SinkEvent& event) {
        if (event.kind == SinkEvent::File && event.text == root() + "a.txt") {
            ::unlink(m_dir.file("b.txt").c_str());
            testing::removeTree(m_dir.file("gone"));
        }
    };
    // Both names still turn up after their removal, so the walk had noted the directory's entries
    // before it reported a.txt. The file in "gone" is never reached.
    const std::vector<std::string> lines = walk("*", "x");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "S " + root() + "gone");
    EXPECT_EQ(lines.back(), "U " + root() + "gone");
    const std::vector<const FoundFile*> files = m_sink.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1]->fileName(), "b.txt");
    // The failure is kept as the record's only hit, a read-error marker; hits are numbered from 1.
    ASSERT_EQ(files[1]->hitCount(), 1);
    EXPECT_TRUE(files[1]->hit(1)->isReadError());
}

TEST_F(DirectoryWalk, FileThatVanishesIsUnreadableWithoutDatesOrLeftOutWhenNothingIsRead)
{
    m_dir.write("a.txt", "x");
    m_dir.write("b.txt", "x");
    m_sink.onEvent = [&](const SinkEvent& event) {
        if (event.kind == SinkEvent::File && event.text == root() + "a.txt")
            ::unlink(m_dir.file("b.txt").c_str());
    };
    walk("*", "x");
    std::vector<const FoundFile*> files = m_sink.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0]->hasDates());
    ASSERT_EQ(files[1]->hitCount(), 1);
    EXPECT_TRUE(files[1]->hit(1)->isReadError());
    EXPECT_FALSE(files[1]->hasDates());  // nothing is left to tell them

    // The callback is still in place and removes the new b.txt as soon as a.txt is reported again.
    // This walk therefore adds one record to the two already there, which makes three.
    m_dir.write("b.txt", "x");
    walk("*", "");
    files = m_sink.files();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2]->fileName(), "a.txt");
}

TEST_F(DirectoryWalk, AbortStopsAtTheNextEntryAndEntersNoSubdirectory)
{
    m_dir.write("a.txt", "x");
    m_dir.write("b.txt", "x");
    m_dir.makeDirectory("sub");
    m_dir.write("sub/c.txt", "x");
    // The isFile() check keeps a directory's row from setting the flag; only the row of a file
    // stops the walk.
    m_sink.onEvent = [&](const SinkEvent& event) {
        if (event.kind == SinkEvent::File && event.record->isFile())
            m_abort.store(1);
    };
    // The file being reported when the flag is set stays in the result, but b.txt and sub do not
    // even get an S line.
    const std::vector<std::string> expected = {"S " + root(), "S " + root() + "a.txt", "D " + root(),
                                               "F " + root() + "a.txt"};
    EXPECT_EQ(walk("*", "x"), expected);
}

TEST_F(DirectoryWalk, SizesBeyondFourGigabytes)
{
    const std::string path = m_dir.write("huge.img", "");
    // Extending the file this way stores no data where sparse files are supported. The size is
    // 5,368,709,120 + 3 bytes; cut to 32 bits it would come out as 1,073,741,827.
    if (::truncate(path.c_str(), (std::int64_t{5} << 30) + 3) != 0)
        GTEST_SKIP() << "no sparse files here";
    walk("*.img", "");  // lists without reading
    ASSERT_EQ(m_sink.files().size(), 1u);
    EXPECT_EQ(m_sink.files()[0]->size(), (std::int64_t{5} << 30) + 3);
    EXPECT_EQ(m_sink.files()[0]->sizeText(), "5368709123");
}

// A whole-computer search has every mounted file system as a root of its
// own, so its walk never enters a mount point.
TEST(DirectoryWalkMounts, WholeComputerStaysOnItsFileSystem)
{
    std::string mountPoint;
    struct stat top {};
    if (::stat("/dev", &top) == 0) {
        for (const char* candidate : {"/dev/pts", "/dev/shm", "/dev/mqueue"}) {
            struct stat inner {};
            // A device number other than that of /dev shows that the candidate is a mount point
            // and not an ordinary directory.
            if (::stat(candidate, &inner) == 0 && S_ISDIR(inner.st_mode) && inner.st_dev != top.st_dev) {
                mountPoint = candidate;
                break;
            }
        }
    }
    if (mountPoint.empty())
        GTEST_SKIP() << "no mount point below /dev";

    for (const bool wholeComputer : {false, true}) {
        // A pattern meant to match nothing and an empty search text keep the walk from opening
        // device files; only the directory lines matter here.
        SearchRequest request("no such name", "", "/dev", true, false, false, wholeComputer);
        ASSERT_EQ(request.prepare(), 1);
        RecordingSink sink;
        walkDirectory(request, *request.nextDirectory(), sink, nullptr);
        const std::vector<std::string> lines = sink.lines();
        const bool entered = std::find(lines.begin(), lines.end(), "S " + mountPoint) != lines.end();
        // The ordinary search must enter the mount point, which proves that the walk can reach it
        // and that its absence in the other run comes from the flag.
        EXPECT_EQ(entered, !wholeComputer) << mountPoint;
    }
}

TEST_F(DirectoryWalk, UnlistableDirectoryIsPassedOverAndTold)
{
    // Permission bits do not hold back root, so the walk has to run without its privileges to be
    // refused.
    runAsOrdinaryUser({m_dir.path()}, [&] {
        // The file is created before the mode drops to 0, since nothing can be added to the
        // directory afterwards. The mode is restored at the end so that the directory can be
        // emptied again.
        m_dir.makeDirectory("closed");
        m_dir.write("closed/a.txt", "x");
        ::chmod(m_dir.file("closed").c_str(), 0);
        const std::vector<std::string> expected = {"S " + root(), "S " + root() + "closed", "U " + root() + "closed"};
        EXPECT_EQ(walk("*", "x"), expected);
        ::chmod(m_dir.file("closed").c_str(), 0755);
    });
}

} // namespace
} // namespace quorliner
