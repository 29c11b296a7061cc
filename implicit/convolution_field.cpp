/*
 * Evaluates an object's field at a point by summing over its segments and converting the sum once
 * at the end. The full and fast versions differ only in the contribution they add.
 */
#include "implicit/convolution_field.h"

#include "implicit/segment_field.h"

namespace brisel {

double FullField(const ModelObject& object, double x, double y, double z) {
  double sum = 0.0;
  for (const SkeletonSegment& segment : object.Segments) {
    sum += FullContribution(segment, SegmentProfile(object, segment), x, y, z);
  }
  return FieldFromSum<ScalarLanes>(sum);
}

double FastField(const ModelObject& object, double x, double y, double z) {
  double sum = 0.0;
  for (const SkeletonSegment& segment : object.Segments) sum += FastContribution(segment, x, y, z);
  return FieldFromSum<ScalarLanes>(sum);
}

EndWeights SegmentWeights(const SkeletonSegment& segment, const Point3D& point) {
  // Tested before sampling, so a segment without an axis never reaches the kernel and weighs
  // nothing.
  if (!HasAxis(segment)) return {0.0, 0.0};
  const SegmentSample sample = CircularSample(segment, point.x, point.y, point.z);
  return KernelEndWeights(segment, SegmentKernel(segment, sample.T, sample.Rho2));
}

}  // namespace brisel
