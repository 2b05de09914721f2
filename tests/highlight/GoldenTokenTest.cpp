// Golden files of tokenized text: every sample in samples/ is tokenized
// line by line with its rule set, and the result must equal
// golden/<sample name>.tokens. Samples named *.features use the rule set
// below, which shows the tokenizer's rules one by one; every other sample
// uses the set that the shipped hilight.txt gives its file name, so these
// files also show how the shipped sets colour each language.
//
// After a deliberate change, regenerate the golden files with
//     QUORLINER_UPDATE_GOLDEN=1 ctest -R GoldenTokens
// and read the difference before keeping it.

#include "HighlightTestSupport.h"

#include "highlight/HighlightSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quorliner {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFeatureRules =
    "{\r\n"
    "muster=*.features\r\n"
    "woerter=if,int,integer,x\r\n"
    "operator=+=;()\"'\r\n"
    "string=\",'\r\n"
    "startkom=/*\r\n"
    "endekom=*/\r\n"
    "zeilenkom=//\r\n"
    "zeichenkom=#\r\n";

const fs::path kTestDir = fs::path(QUORLINER_SOURCE_DIR) / "tests" / "highlight";

std::vector<fs::path> samples()
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(kTestDir / "samples"))
        found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(GoldenTokens, everySampleTokenizesAsItsGoldenFile)
{
    HighlightDefinitions features;
    features.loadFromBytes(kFeatureRules);
    HighlightDefinitions shipped;
    ASSERT_TRUE(shipped.loadFile(QUORLINER_DATA_DIR "/hilight.txt"));
    const bool update = std::getenv("QUORLINER_UPDATE_GOLDEN") != nullptr;

    const std::vector<fs::path> paths = samples();
    ASSERT_FALSE(paths.empty());
    for (const fs::path& sample : paths) {
        const std::string name = sample.filename().string();
        SCOPED_TRACE(name);
        const HighlightSet* set = features.FindHighlightSet(name);
        if (set == nullptr)
            set = shipped.FindHighlightSet(name);
        ASSERT_NE(set, nullptr) << "no rule set for the sample";

        const std::string tokens = test::tokenizeText(*set, test::readFile(sample.string()));
        const fs::path golden = kTestDir / "golden" / (name + ".tokens");
        if (update) {
            test::writeFile(golden.string(), tokens);
            continue;
        }
        ASSERT_TRUE(fs::exists(golden)) << "no golden file; see the top of this test";
        EXPECT_EQ(tokens, test::readFile(golden.string()));
    }
}

} // namespace
} // namespace quorliner
