// brisel-triangulate: runs one triangulation for the program in a process of
// its own. The library ends the process on internal errors and can crash on
// degenerate input; here that costs only this process.
//
// Reads an input message on standard input until end of file and writes the
// output message to descriptor 3. Whatever the library prints goes to
// standard output, which the program captures.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "sketch/triangle_protocol.h"

#define REAL double
#define VOID void
extern "C" {
#include <triangle.h>
}

namespace {

constexpr int kResultDescriptor = 3;
constexpr int kBadInput = 2;
constexpr int kWriteFailed = 3;

bool ReadAll(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

template <typename T>
std::vector<T> CopyOut(const T* values, int count) {
  if (values == nullptr || count <= 0) return {};
  return std::vector<T>(values, values + count);
}

template <typename T>
T* DataOrNull(std::vector<T>& values) {
  return values.empty() ? nullptr : values.data();
}

template <typename T>
void* Untyped(T* list) {
  return list;
}

}  // namespace

int main() {
  std::string bytes;
  if (!ReadAll(STDIN_FILENO, bytes)) return kBadInput;
  std::optional<brisel::TriangulationInput> input = brisel::DecodeTriangleInput(bytes);
  if (!input) return kBadInput;

  triangulateio in{};
  in.pointlist = DataOrNull(input->Points);
  in.numberofpoints = input->NumberOfPoints();
  in.numberofpointattributes = input->NumberOfPointAttributes;
  in.pointattributelist = DataOrNull(input->PointAttributes);
  in.segmentlist = DataOrNull(input->Segments);
  in.numberofsegments = input->NumberOfSegments();
  in.holelist = DataOrNull(input->Holes);
  in.numberofholes = input->NumberOfHoles();
  in.numberofregions = 0;
  // Every output list starts as none: the library allocates them.
  triangulateio out{};
  triangulateio vorout{};

  char switches[sizeof brisel::kTriangleSwitches];
  std::memcpy(switches, brisel::kTriangleSwitches, sizeof switches);
  triangulate(switches, &in, &out, &vorout);

  brisel::TriangleOutput output;
  output.Points = CopyOut(out.pointlist, 2 * out.numberofpoints);
  output.Triangles = CopyOut(out.trianglelist, 3 * out.numberoftriangles);
  output.Neighbours = CopyOut(out.neighborlist, 3 * out.numberoftriangles);
  output.VoronoiPoints = CopyOut(vorout.pointlist, 2 * vorout.numberofpoints);

  // The hole and region lists of the output are the input's own.
  for (void* list :
       {Untyped(out.pointlist), Untyped(out.pointattributelist), Untyped(out.pointmarkerlist),
        Untyped(out.trianglelist), Untyped(out.triangleattributelist), Untyped(out.neighborlist),
        Untyped(out.segmentlist), Untyped(out.segmentmarkerlist), Untyped(out.edgelist),
        Untyped(out.edgemarkerlist), Untyped(vorout.pointlist), Untyped(vorout.pointattributelist),
        Untyped(vorout.edgelist), Untyped(vorout.normlist)}) {
    trifree(list);
  }

  return WriteAll(kResultDescriptor, brisel::EncodeTriangleOutput(output)) ? 0 : kWriteFailed;
}
