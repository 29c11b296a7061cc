// Scripts and stroke files that once broke the command-line tool's readers:
// each is refused with a message naming its line, and the tool exits with a
// status of its own (not killed, not aborted), writing nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/cli_run.h"
#include "support/reproducers.h"

namespace brisel {
namespace {

using ::testing::HasSubstr;
using testing::ReproducerRow;

constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;

constexpr ReproducerRow kStrokesRefused[] = {
    {"nan_position.txt", "a position that is not a number", 1},
    {"infinite_position.txt", "an infinite position", 2},
    {"position_past_limit.txt", "a position of 1e9 pixels, beyond the modelling range", 2},
    {"three_numbers.txt", "three numbers on a line", 1},
};

TEST(StrokeFileRegressions, EveryReproducerHasARow) {
  EXPECT_EQ(testing::ReproducerFiles("stroke"), testing::RowFiles({kStrokesRefused}));
}

TEST(StrokeFileRegressions, BadPositionsAreRefusedByLine) {
  for (const ReproducerRow& row : kStrokesRefused) {
    const testing::TempFolder folder;
    const std::string path = testing::ReproducerPath("stroke", row);
    const testing::CliRun run = testing::RunCliCapped("sketch --stroke '" + path + "' -o model.skt", folder);
    EXPECT_EQ(run.Status, kExitFileError) << row.File << ": " << row.Cause << "\n" << run.Err;
    EXPECT_THAT(run.Err, HasSubstr(path + ":" + std::to_string(row.Line) + ":")) << row.File;
    EXPECT_FALSE(std::filesystem::exists(folder.File("model.skt"))) << row.File;
  }
}

// Statements whose counts or sizes once drove unbounded allocations.
constexpr ReproducerRow kScriptsUnbounded[] = {
    {"drag_steps_unbounded.txt", "a drag of 2e9 steps", 1},
    {"ellipse_radius_unbounded.txt", "an ellipse stroke of radius 4e10 pixels", 1},
    {"ellipse_radius_huge.txt", "an ellipse stroke of radius 5.6e34 pixels", 1},
};

TEST(ScriptRegressions, EveryReproducerHasARow) {
  EXPECT_EQ(testing::ReproducerFiles("script"), testing::RowFiles({kScriptsUnbounded}));
}

TEST(ScriptRegressions, UnboundedStatementsAreSyntaxErrors) {
  for (const ReproducerRow& row : kScriptsUnbounded) {
    const testing::TempFolder folder;
    const std::string path = testing::ReproducerPath("script", row);
    const testing::CliRun run = testing::RunCliCapped("run '" + path + "'", folder);
    EXPECT_EQ(run.Status, kExitUsage) << row.File << ": " << row.Cause << "\n" << run.Err;
    EXPECT_THAT(run.Err, HasSubstr(path + ":" + std::to_string(row.Line) + ":")) << row.File;
  }
}

}  // namespace
}  // namespace brisel
