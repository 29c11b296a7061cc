#pragma once

namespace brisel::bench {

// Live surface while a group is dragged: for each example model at the
// default cube size and two finer ones, "live_drag/MODEL/SIZE" moves the current object's first group a
// little and polygonizes the object again, as a paint turn of a drag does;
// updates/s is the rate a drag can show.
void RegisterLiveDragBenchmarks();

}  // namespace brisel::bench
