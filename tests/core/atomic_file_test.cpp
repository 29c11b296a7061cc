#include "core/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace brisel {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("brisel_atomic_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }
  std::filesystem::path folder_;
};

TEST_F(AtomicFileTest, CommitReplacesTarget) {
  const auto target = folder_ / "model.skt";
  std::ofstream(target) << "old";
  AtomicFileWriter writer(target.string());
  ASSERT_TRUE(writer.IsOpen());
  std::fputs("new content", writer.Stream());
  EXPECT_EQ(ReadAll(target), "old");  // nothing visible before commit
  EXPECT_TRUE(writer.Commit());
  EXPECT_EQ(ReadAll(target), "new content");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFileTest, AbandonedWriteLeavesTargetAndNoTemporary) {
  const auto target = folder_ / "model.skt";
  std::ofstream(target) << "old";
  {
    AtomicFileWriter writer(target.string());
    std::fputs("partial", writer.Stream());
  }
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFileTest, MissingFolderFails) {
  AtomicFileWriter writer((folder_ / "no" / "such" / "model.skt").string());
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_FALSE(writer.Commit());
}

}  // namespace
}  // namespace brisel
