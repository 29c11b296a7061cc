#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/scene_records.h"
#include "implicit/fast/fast_field.h"
#include "implicit/polygonize_options.h"
#include "implicit/polygonizer.h"

namespace brisel::bench {

// One polygonization the benchmarks time: the first object of an example
// model at one cube size with one field.
struct PolygonizeCase {
  const char* Model;
  double Size;
  FieldKind Field;
};

// The cases of the table and of the registered benchmarks alike.
std::span<const PolygonizeCase> PolygonizeCases();

const char* NameOf(FieldKind field);

// The first object of examples/`model`, read once; null (and a message on
// stderr) when it cannot be read or has no segments.
const ModelObject* ExampleObject(const std::string& model);

// The lattice the desktop program would use for this cube size, started
// where the driver starts it.
PolygonizeOptions OptionsFor(const ModelObject& object, double size);

// The reference polygonizer on the object's field; returns its evaluations
// and, when asked, keeps the mesh's vertices.
long long ReferenceRun(const ModelObject& object, FieldKind field, const PolygonizeOptions& options,
                       std::vector<PolygonizerVertex>* vertices = nullptr);

// The fast engine at `threads` threads; returns its figures.
PolygonizeFigures FastRun(const ModelObject& object, FieldKind field, const PolygonizeOptions& options,
                          int threads);

// Sample points for the batched field alone: `count` of them at the mesh's
// vertices, taken round and round.
struct SamplePoints {
  std::vector<double> X, Y, Z, Values;
};
SamplePoints SamplesAt(const std::vector<PolygonizerVertex>& vertices, std::size_t count);
void EvaluateSamples(const fast::BatchedField& field, int threads, SamplePoints& samples);

// The dense lattice over the mesh's bounding box at the cube size, what a
// dense-grid mesher would evaluate before meshing, evaluated slab by slab.
class DenseLattice {
 public:
  DenseLattice(const std::vector<PolygonizerVertex>& vertices, double size);
  long long Points() const { return counts_[0] * counts_[1] * counts_[2]; }
  void Evaluate(const fast::BatchedField& field, int threads);

 private:
  double size_;
  double low_[3] = {1e300, 1e300, 1e300};
  long long counts_[3] = {0, 0, 0};
  SamplePoints slab_;
};

}  // namespace brisel::bench
