/*
 * Moves an object's local placement into its joint positions and brings segment ends back in step
 * with the joints. The bake has to come before the refresh, because segments hold their own copies
 * of the joint positions and radii. An end whose id finds no joint is left unchanged by the
 * refresh.
 */
#include "editing/object_transform.h"

#include "core/matrix.h"
#include "core/skeleton_segment.h"
#include "sketch/skeleton_graph_ops.h"

namespace brisel {
namespace {

void TakeJoint(const ModelObject& object, int id, Point3D& point, double& radius) {
  if (const ConvPoint* joint = FindJoint(object, id)) {
    point = joint->Position;
    radius = joint->Radius;
  }
}

}  // namespace

void BakeObjectTransform(ModelObject& object, const CameraState& camera) {
  const Point3D shift{object.LocalTranslation[0], object.LocalTranslation[1], 0.0};
  for (ConvPoint& joint : object.Joints) {
    const Point3D inView = Transform(camera.ViewRotation, Transform(object.LocalRotation, joint.Position));
    // The shift runs along view axes, so it is added between the view rotation and its inverse.
    joint.Position = Transform(camera.InverseViewRotation, inView + shift);
  }
  object.LocalTranslation[0] = 0.0f;
  object.LocalTranslation[1] = 0.0f;
  object.LocalSpinQuat = kIdentityQuaternion;
  object.LocalQuat = kIdentityQuaternion;
  object.LocalRotation = Matrix4::Identity();
}

void RefreshSegmentEnds(ModelObject& object) {
  for (SkeletonSegment& segment : object.Segments) {
    TakeJoint(object, segment.EndIdA, segment.PointA, segment.RadiusA);
    TakeJoint(object, segment.EndIdB, segment.PointB, segment.RadiusB);
    UpdateSegmentFrame(segment);
    UpdateNormalization(segment);
  }
}

}  // namespace brisel
