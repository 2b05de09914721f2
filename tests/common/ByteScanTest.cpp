// Every vector level of the block scan against the plain one: the same
// blocks left to the caller, the same masks and the same line counts, for
// every number of first bytes and probes, with and without a line limit, at
// every alignment and length.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/ByteScan.h"

namespace quorliner::bytescan {
namespace {

struct Step {
    std::size_t at;
    BlockMasks masks;
    LineState state;
};

// `lineStep`: the line limit is that many lines on from where each scan
// starts (0: none).
std::vector<Step> scanAll(const CandidateFilter& filter, VectorLevel level, const unsigned char* data,
                          std::size_t from, std::size_t to, std::int64_t lineStep)
{
    const BlockScanner scanner(filter, level);
    std::vector<Step> steps;
    LineState state;
    std::size_t at = from;
    for (;;) {
        if (lineStep > 0)
            state.lineLimit = state.line + lineStep;
        BlockMasks masks;
        at = scanner.next(data, at, to, state, masks);
        EXPECT_LE(state.line, state.lineLimit);
        steps.push_back({at, masks, state});
        if (at >= to)
            break;
        // What the caller does with a block it is given: count it plainly.
        state.line += countBits(masks.cr) + countBits(masks.lf);
        state.skipNext = ((masks.cr >> 63) & 1u) != 0;
        at += kBlockSize;
    }
    return steps;
}

std::string describe(const std::vector<Step>& steps)
{
    std::string text;
    for (const Step& step : steps) {
        text += std::to_string(step.at) + ":" + std::to_string(step.masks.cr) + "/" + std::to_string(step.masks.lf)
                + "/" + std::to_string(step.masks.candidates) + "/" + std::to_string(step.state.line)
                + (step.state.skipNext ? "s" : "") + "@"
                + (step.state.lineStartKnown ? std::to_string(step.state.lineStart) : "?") + " ";
    }
    return text;
}

TEST(BlockScanner, EveryLevelAgreesWithThePlainScan)
{
    ASSERT_EQ(supportedLevels().front(), VectorLevel::Plain);
    std::mt19937 random(4711);
    // Candidates and probe bytes common enough that most blocks hold some,
    // rare enough that some hold none; CR runs so that CRs take CRs.
    const std::string alphabet = std::string("abcabcxyz\r\n\r\r\n  ", 17) + std::string("\0\xFF\x80", 3);
    std::vector<unsigned char> data(4096 + kReadBeyond + 64);
    for (unsigned char& byte : data)
        byte = static_cast<unsigned char>(alphabet[random() % alphabet.size()]);

    for (int firstCount = 0; firstCount <= 4; ++firstCount) {
        for (int probeCount = 0; probeCount <= 2; ++probeCount) {
            CandidateFilter filter;
            filter.firstCount = firstCount;
            const unsigned char firsts[] = {'a', 'x', 0xFF, 'z'};
            for (int k = 0; k < firstCount; ++k)
                filter.first[k] = firsts[k];
            filter.probeCount = probeCount;
            filter.probes[0] = {1, {'b', 'y'}};
            filter.probes[1] = {kMaxProbeOffset, {'c', 'c'}};
            for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{31}}) {
                for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64},
                                                 std::size_t{65}, std::size_t{1000}, std::size_t{4096}}) {
                    for (const std::int64_t lineStep : {0, 1, 20}) {
                        const std::string expected =
                            describe(scanAll(filter, VectorLevel::Plain, data.data() + from, 0, length, lineStep));
                        for (const VectorLevel level : supportedLevels()) {
                            EXPECT_EQ(describe(scanAll(filter, level, data.data() + from, 0, length, lineStep)),
                                      expected)
                                << levelName(level) << ", " << firstCount << " first bytes, " << probeCount
                                << " probes, from " << from << ", length " << length << ", line step "
                                << lineStep;
                        }
                    }
                }
            }
        }
    }
}

TEST(BlockScanner, ActiveLevelIsOneTheProcessorHas)
{
    const VectorLevel widest = supportedLevels().back();
    EXPECT_EQ(activeLevel(), widest);
    EXPECT_TRUE(setActiveLevel(VectorLevel::Plain));
    EXPECT_EQ(activeLevel(), VectorLevel::Plain);
    EXPECT_TRUE(setActiveLevel(widest));
    EXPECT_EQ(activeLevel(), widest);
}

} // namespace
} // namespace quorliner::bytescan
