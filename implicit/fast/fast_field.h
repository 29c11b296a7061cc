#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/scene_records.h"
#include "implicit/fast/fast_lanes.h"

namespace brisel::fast {

class WorkerPool;

// The fast or the full field of one object, many samples at a time: every
// sample gets exactly the value FastField or FullField gives it (the same
// per-segment routines, summed in segment order). Segment data is copied at
// construction, so the object must not change while the field is in use;
// evaluation allocates nothing.
class BatchedField {
 public:
  BatchedField(const ModelObject& object, FieldKind field, LaneKind lanes = BestLaneKind());

  // values[i] = field at (x[i], y[i], z[i]) for i < count.
  void Evaluate(const double* x, const double* y, const double* z, double* values, std::size_t count) const;
  // One sample: the lanes run over segments instead of samples.
  double Evaluate(double x, double y, double z) const;

  // Segments from a positive end to a non-positive one, one array per
  // coordinate; each is halved `steps` times in place, keeping the half that
  // the surface crosses: the midpoint (pos + neg) / 2 replaces pos where the
  // field there is > 0 and neg otherwise.
  struct Ends {
    double *PosX, *PosY, *PosZ, *NegX, *NegY, *NegZ;
  };
  void Bisect(const Ends& ends, std::size_t count, int steps) const;

  // Segments that contribute (those with an axis).
  std::size_t SegmentCount() const { return entries_.size(); }
  LaneKind Lanes() const { return lanes_; }
  // Samples that one block of lanes evaluates at once.
  std::size_t BlockWidth() const;

  // A segment in evaluation order: its column in the circular table, or the
  // segment itself when it needs the full-field rules.
  struct Entry {
    std::size_t Column;
    const SkeletonSegment* General;  // null for circular ones
    std::span<const double> Profile;
  };
  // Circular segment data, one column per field of CircularSegment, each
  // padded to a multiple of four lanes.
  struct Columns {
    std::vector<double> Values;
    std::size_t Stride = 0;
    const double* Column(std::size_t field) const { return Values.data() + field * Stride; }
  };

 private:
  const ModelObject* object_;
  bool allCircular_ = true;
  LaneKind lanes_;
  std::vector<Entry> entries_;
  Columns columns_;
};

// Evaluate split over `threads` threads of the pool in chunks; the values are
// the same for every thread count.
void EvaluateInParallel(const BatchedField& field, WorkerPool& pool, int threads, const double* x,
                        const double* y, const double* z, double* values, std::size_t count);

}  // namespace brisel::fast
