/*
 * Checks that cli::RunGuarded passes a returned status through and turns a thrown exception into
 * the failure status and one line naming the subcommand. Each case runs against its own temporary
 * file in place of stderr, which is read back and compared whole, so extra output fails too.
 */
#include "cli/run_guarded.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace brisel {
namespace {

struct GuardCase {
  const char* Name;
  std::function<int()> Run;
  int Status;
  const char* Err;  // all that is written, one line or none
};

std::string Written(std::FILE* file) {
  std::rewind(file);
  std::string text;
  // The character stays an int until it has been compared with EOF; as a char, a byte 0xFF could
  // be taken for the end.
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(RunGuardedTest, WhatASubcommandThrowsEndsItWithOneLineAndStatusOne) {
  const GuardCase cases[] = {
      {"Returns", [] { return cli::kExitUsage; }, cli::kExitUsage, ""},
      {"OutOfMemory", []() -> int { throw std::bad_alloc(); }, cli::kExitFailure,
       "brisel-cli run: out of memory\n"},
      {"VectorTooLong", []() -> int { throw std::length_error("vector::_M_default_append"); },
       cli::kExitFailure, "brisel-cli run: vector::_M_default_append\n"},
      {"OtherError", []() -> int { throw std::runtime_error("the disk is gone"); }, cli::kExitFailure,
       "brisel-cli run: the disk is gone\n"},
  };
  for (const GuardCase& c : cases) {
    // std::tmpfile's file disappears when it is closed, which the deleter does even if an
    // assertion leaves the test early.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(cli::RunGuarded("run", c.Run, err.get()), c.Status) << c.Name;
    EXPECT_EQ(Written(err.get()), c.Err) << c.Name;
  }
}

}  // namespace
}  // namespace brisel
