// Replays every fuzz target's seeds, and the inputs in findings/ that once brought the engine down.
#include "core/file.h"
#include "fuzz/target.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using Replay = testing::TestWithParam<const FuzzTarget*>;

TEST_P(Replay, SeedsAndFindings)
{
    const FuzzTarget& target = *GetParam();
    target.start();
    const std::vector<Bytes> seeds = target.seeds();
    for (size_t i = 0; i < seeds.size(); ++i)
        EXPECT_TRUE(target.run(seeds[i])) << "seed " << i << " is refused";

    // The error code makes a missing folder an empty range rather than an exception, so a target
    // without findings replays none.
    std::error_code none;
    const std::string findings = TESTS_DIR "/fuzz/findings/" + std::string(target.name);
    for (const auto& file : std::filesystem::directory_iterator(findings, none)) {
        // Printed before the run, so that when the process dies the last name in the log is the
        // culprit.
        std::fprintf(stderr, "== %s\n", file.path().c_str());
        target.run(COM_ReadWholeFile(file.path()).value());
    }
    // The result does not count here. An empty input only has to be survived before the first seed
    // must work again.
    target.run({});
    EXPECT_TRUE(target.run(seeds.at(0))) << "the engine has not recovered";
}

INSTANTIATE_TEST_SUITE_P(Of, Replay, testing::ValuesIn(FUZZ_TARGETS),
                         [](const auto& info) { return info.param->name; });

} // namespace
