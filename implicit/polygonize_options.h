#pragma once

#include <cstddef>
#include <limits>
#include <span>

#include "core/point3d.h"

namespace brisel {

// Which field is polygonized: the fast one (every segment circular) or the
// full one (every cross-section model and profile).
enum class FieldKind { Fast, Full };

// The plain reference polygonizer, or the batched, threaded engine that makes
// the same meshes faster.
enum class PolygonizerEngine { Reference, Fast };

// The lane type of the fast engine's batched field: the one asked for, or the
// widest narrower one the processor has (so Avx2 means the best there is).
// The narrower ones stay available so that tests can compare them.
enum class LaneKind { Scalar, Sse2, Avx2 };

// A run holds about 1.7 kB per visited cube at its peak in either engine
// (their tables, the vertices and the mesh they build: measured with
// `brisel-cli mesh --stats` on fine lattices), so the default keeps a run
// near 3.5 GB.
inline constexpr long long kDefaultMaxCubes = 2'000'000;

// How to polygonize. The reference polygonizer reads the lattice and memory
// fields, the fast engine the threads and lanes as well, and the driver the
// engine, threads and lanes (the lattice comes from its scene).
struct PolygonizeOptions {
  double Size = 0.5;  // cube edge length
  int Bounds = 30;    // cubes beyond this index distance from the start cube are not visited
  double StartX = 0.0, StartY = 0.0, StartZ = 0.0;  // point near which the surface is sought
  // Points from which later walks on the same lattice look for parts of the
  // surface the walks before them did not reach, in order (see
  // later_start.h); the driver passes the object's later segment starts.
  std::span<const Point3D> LaterStarts;
  // Cubes a run may visit over all its walks; past it the run ends with
  // CubeLimitText (work_limit.h).
  long long MaxCubes = kDefaultMaxCubes;
  // Memory the reference polygonizer may hold for its tables; exceeding it
  // ends the run with "can't calloc %d bytes" instead of ending the program.
  // The fast engine hands a run with a limit to the reference.
  std::size_t MemoryLimitBytes = std::numeric_limits<std::size_t>::max();
  PolygonizerEngine Engine = PolygonizerEngine::Fast;
  // 0: the cores this process may run on, at most about one per four
  // segments (the cube search could not keep more busy).
  int Threads = 0;
  LaneKind Lanes = LaneKind::Avx2;
};

inline constexpr PolygonizeOptions kDefaultPolygonizeOptions{};

// What a polygonization did, for statistics.
struct PolygonizeFigures {
  long long Evaluations = 0;  // field samples, start search included
  long long Cubes = 0;        // counted by the fast engine only
  long long Vertices = 0;
  long long Triangles = 0;
  double Milliseconds = 0.0;  // timed by the driver
  std::size_t PeakBytes = 0;  // the fast engine's largest working set of its own tables
  bool CutAtBounds = false;   // a walk met a crossed face beyond the bounds: the surface is open
};

}  // namespace brisel
