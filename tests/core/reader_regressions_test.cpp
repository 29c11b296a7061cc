// Model texts and old archives that once broke their readers: each is
// refused, or read to a model whose numbers are finite and whose positions
// lie within the modelling range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/document_archive.h"
#include "core/document_state.h"
#include "core/scene.h"
#include "core/skeleton_text.h"
#include "support/finite_model.h"
#include "support/reader_invariants.h"
#include "support/reproducers.h"

namespace brisel {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::ReproducerRow;
using ::testing::StartsWith;

// The seeds of the model text fuzz target are such inputs too.
std::string SkeletonTextSeed(const char* name) {
  // The path climbs two folders from the test data to reach the fuzz corpus, so moving either
  // folder breaks it.
  return testing::ReadFile(std::string(BRISEL_TEST_DATA) + "/../../fuzz/corpus/skeleton_text/" + name);
}

// This list is kept by hand: unlike the reproducer tables below, no test here compares it with the
// folder, so a new seed must be added to be read.
constexpr const char* kTextSeeds[] = {"extreme_numbers.skt", "short_lines.skt", "two_objects.skt",
                                      "whole_scene.skt"};

TEST(SkeletonTextRegressions, EverySeedReadsToAFiniteModel) {
  for (const char* name : kTextSeeds) {
    const std::string text = SkeletonTextSeed(name);
    // Empty text would give the defect check nothing to find, and the test would pass without
    // having tried the seed.
    ASSERT_FALSE(text.empty()) << name;
    Scene scene;
    DocumentState document;
    // Nothing is asked about whether the parser accepts the text; what counts is that whatever it
    // leaves in the scene is finite.
    ParseSkeletonText(text, scene, document);
    EXPECT_THAT(testing::ModelDefects(scene), IsEmpty()) << name;
  }
}

TEST(SkeletonTextRegressions, FarPositionsAreNotRead) {
  Scene scene;
  DocumentState document;
  ParseSkeletonText(SkeletonTextSeed("extreme_numbers.skt"), scene, document);
  EXPECT_THAT(testing::ModelCoordinateDefects(scene), IsEmpty());
}

// Records that put a position far past what the field and the lattice can take.
constexpr ReproducerRow kTextsBeyondModellingRange[] = {
    {"frame_beyond_range.skt", "a frame corner at 2e6"},
    {"segment_beyond_range.skt", "a segment end at 1e154"},
    {"edge_beyond_range.skt", "an outline edge to 1e15"},
    {"joint_beyond_range.skt", "a joint at -3e6"},
};

// Compares the files on disk with the rows of the table, so that a reproducer added without a row
// fails here instead of going untested, as does a row whose file is gone.
TEST(SkeletonTextRegressions, EveryReproducerHasARow) {
  EXPECT_EQ(testing::ReproducerFiles("skeleton_text"), testing::RowFiles({kTextsBeyondModellingRange}));
}

// Goes through the checked reader, which has to refuse the whole text and say why. The message
// must start with the line and name the range, so a refusal for some other reason does not pass.
TEST(SkeletonTextRegressions, FarRecordsAreRefusedByLine) {
  for (const ReproducerRow& row : kTextsBeyondModellingRange) {
    Scene scene;
    DocumentState document;
    Interrupter never;
    const TextRead read =
        ReadCheckedSkeletonText(testing::ReadReproducer("skeleton_text", row), scene, document, never);
    EXPECT_EQ(read.Status, TextReadStatus::Refused) << row.File << ": " << row.Cause;
    EXPECT_THAT(read.Problem, HasSubstr("outside the modelling range")) << row.File;
    EXPECT_THAT(read.Problem, StartsWith("line ")) << row.File;
  }
}

// Recognises the bytes and loads them only if that succeeds; otherwise recognised is false and the
// scene comes back as constructed. The caller's string outlives the call, so the view of its bytes
// stays valid throughout the load.
Scene ReadArchive(const std::string& bytes, bool& recognised) {
  std::optional<DocumentArchive> archive =
      RecogniseDocumentArchive({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  Scene scene;
  recognised = archive.has_value();
  if (archive) {
    DocumentState document;
    LoadDocumentArchive(std::move(*archive), scene, document);
  }
  return scene;
}

// The last row differs from the others: its NaN shows up in the recomputed weight, so looking only
// at the numbers as stored is not enough to refuse it.
constexpr ReproducerRow kArchivesRefused[] = {
    {"nan_stroke_edge.skt", "the saved archive with a stroke edge at NaN"},
    {"nan_segment_weight.skt", "a segment whose NormA is NaN"},
    {"nan_joint_radius.skt", "a joint whose radius is NaN"},
    {"nan_weights_once_recomputed.skt", "a segment of S 1.2e103 whose recomputed NormMid is NaN"},
};

// These numbers are finite doubles, even -6.4e+306, so a check for NaN and infinity lets them
// through and only the range check can refuse them.
constexpr ReproducerRow kArchivesBeyondModellingRange[] = {
    {"coordinates_1e154.skt", "a segment and a joint at 1e154, the frame consistent"},
    {"joint_beyond_range.skt", "a joint at -6.4e+306"},
};

// The two tables together must match the folder, so a new archive needs a row in the one that fits
// its cause.
TEST(ArchiveRegressions, EveryReproducerHasARow) {
  EXPECT_EQ(testing::ReproducerFiles("archive"),
            testing::RowFiles({kArchivesRefused, kArchivesBeyondModellingRange}));
}

// Refusal has to come at recognition, before anything is loaded. The scene matters only when that
// fails: the message then lists the defects that got through.
TEST(ArchiveRegressions, NonFiniteNumbersAreRefused) {
  for (const ReproducerRow& row : kArchivesRefused) {
    bool recognised = true;
    const Scene scene = ReadArchive(testing::ReadReproducer("archive", row), recognised);
    EXPECT_FALSE(recognised) << row.File << ": " << row.Cause << ", read as "
                             << ::testing::PrintToString(testing::ModelDefects(scene));
  }
}

TEST(ArchiveRegressions, FarPositionsAreRefused) {
  for (const ReproducerRow& row : kArchivesBeyondModellingRange) {
    bool recognised = true;
    const Scene scene = ReadArchive(testing::ReadReproducer("archive", row), recognised);
    EXPECT_FALSE(recognised) << row.File << ": " << row.Cause << ", read as "
                             << ::testing::PrintToString(testing::ModelCoordinateDefects(scene));
  }
}

}  // namespace
}  // namespace brisel
