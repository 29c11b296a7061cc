#pragma once

namespace brisel::bench {

// The table of `make bench`: per case the reference against the fast engine
// at one thread and at every core, the same samples in one tight batched
// loop (what the evaluations alone cost), and the dense lattice of the
// mesh's bounding box. Every time is the median of repeated runs. 0 when
// every model could be read.
int PrintPolygonizeTable();

}  // namespace brisel::bench
