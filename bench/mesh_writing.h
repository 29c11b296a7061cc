#pragma once

namespace brisel::bench {

// The example models' meshes written in every format: vertices, the
// polygonization's milliseconds and each writer's, median of several runs;
// then the whole `brisel-cli mesh` process against the engine time it
// prints, for the stick figure at about 14,000 vertices.
void PrintMeshWritingTable();

// Each writer on the stick figure at that size, "write/FORMAT/stick_figure".
void RegisterMeshWritingBenchmarks();

}  // namespace brisel::bench
