#pragma once

namespace brisel::bench {

// Every example model polygonized as File Open does (every object, default
// engine, all cores) at three levels of detail with the fast and the full
// field: triangles, vertices, field evaluations and milliseconds.
void PrintExampleMeshTable();

// The same runs as Google Benchmark cases, "example/MODEL/SIZE/FIELD".
void RegisterExampleMeshBenchmarks();

}  // namespace brisel::bench
