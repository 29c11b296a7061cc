#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "support/temp_folder.h"

// Inputs that once broke a reader (most found by the fuzz targets), kept in
// tests/data/fuzz/READER/ and fed to the reader by table tests. Every file
// there has a row, so none is forgotten.
namespace brisel::testing {

struct ReproducerRow {
  const char* File;
  const char* Cause;  // what the input does, for the failure message
  int Line = 0;       // the line a refusal names; 0 where the reader names none
};

inline std::string ReproducerFolder(const std::string& reader) {
  return std::string(BRISEL_TEST_DATA) + "/fuzz/" + reader;
}

inline std::string ReproducerPath(const std::string& reader, const ReproducerRow& row) {
  return ReproducerFolder(reader) + "/" + row.File;
}

inline std::string ReadReproducer(const std::string& reader, const ReproducerRow& row) {
  return ReadFile(ReproducerPath(reader, row));
}

// The files of the reader's folder, sorted.
inline std::vector<std::string> ReproducerFiles(const std::string& reader) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ReproducerFolder(reader)))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The files the tables name, sorted.
inline std::vector<std::string> RowFiles(std::initializer_list<std::span<const ReproducerRow>> tables) {
  std::vector<std::string> names;
  for (const std::span<const ReproducerRow> table : tables)
    for (const ReproducerRow& row : table) names.emplace_back(row.File);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace brisel::testing
