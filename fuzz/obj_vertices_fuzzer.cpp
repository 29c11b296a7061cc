// Feeds arbitrary bytes, as a file, to the OBJ vertex reader of mesh fitting:
// what it reads lies within the modelling range, and a file it refuses
// leaves the vertices as they were and names a line of the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "editing/mesh_fitting.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/reader_invariants.h"

namespace {

// The reader takes a path: one file per fuzzing process, rewritten for
// every input.
const std::string& InputPath() {
  static const std::string path = "/tmp/brisel-fuzz-obj-" + std::to_string(getpid()) + ".obj";
  return path;
}

bool WriteInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brisel::fuzz::Require(WriteInput(data, size), "the input file is written");
  const brisel::Point3D kept{1.0, 2.0, 3.0};
  std::vector<brisel::Point3D> vertices{kept};
  brisel::ObjVertexError error;
  const int result = brisel::ReadObjVertices(InputPath(), vertices, &error);
  brisel::fuzz::Require(!vertices.empty() && vertices.front().x == kept.x && vertices.front().y == kept.y &&
                            vertices.front().z == kept.z,
                        "vertices already held stay first");
  if (result == brisel::kObjReadOk) {
    brisel::fuzz::RequireSound(brisel::testing::PositionDefects(vertices));
  } else {
    brisel::fuzz::Require(result == brisel::kObjBadVertex, "a file that exists is read or refused by line");
    brisel::fuzz::Require(vertices.size() == 1, "a refused file adds no vertices");
    brisel::fuzz::Require(error.Line >= 1 && error.Line <= brisel::fuzz::LineCount(std::string_view(
                                                               reinterpret_cast<const char*>(data), size)),
                          "a refusal names a line");
  }
  return 0;
}
