#pragma once

namespace brisel::bench {

// What the later walks cost: objects of bars in separate pieces, against the
// same bars joined into one piece, polygonized by the driver with each
// engine, "parts/LAYOUT/PIECES/ENGINE". On the joined object every later
// start is searched and found visited, so its time over the first walk's is
// the search alone; on the pieces each start adds a walk.
void RegisterPartsApartBenchmarks();

}  // namespace brisel::bench
