#pragma once

namespace brisel {

// Every example model polygonized as File Open does (every object, default
// engine, all cores) at three levels of detail with the fast and the full
// field: triangles, vertices, field evaluations and milliseconds.
void PrintExampleMeshTable();

}  // namespace brisel
