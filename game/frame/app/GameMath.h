// Geometry and approach helpers the game's objects share: direction to angles,
// vectors split against a plane normal, bounded steps toward a target, a Catmull-Rom
// blend, a damped spring step, the distance from the game camera and a shake that
// weakens with it. Angles are 16-bit units (65536 to the turn).
#pragma once

#include "kf_varn/KfTypes.h"

// First the angle from two components, then the angle the third makes with them.
void GetAngleXY(float x, float y, float z, int* first, int* second);
void GetAngleZY(float x, float y, float z, int* first, int* second);
void GetAngleZX(float x, float y, float z, int* first, int* second);
// Roll about z, then yaw about y, that turn (0, 0, 1) along v; x is 0.
void VectorToRotate(KfVectorNNGL& v, KfRotationWIN& rotation);
// |(point - planePoint) . normal|, the normal of unit length.
float GetDistancePoint2Plane(const KfVectorNNGL* point, const KfVectorNNGL* planePoint, const KfVectorNNGL* normal);
void VectorDivideNormal(KfVectorNNGL& normalPart, KfVectorNNGL& tangentPart, const KfVectorNNGL& v,
                        const KfVectorNNGL& n);
// Puts a move from base through a wall at `hit` back: base - (position - hit).
void VectorBackNormal(KfVectorNNGL& out, const KfVectorNNGL& base, const KfVectorNNGL& position,
                      const KfVectorNNGL& hit, const KfVectorNNGL& normal);
void CalcMatrixTransRot(KfVectorNNGL* v, KfMatrixNNGL* m);
// A model node callback: strips node 1's translation.
void EraseTraslate(unsigned int node, KfMatrixNNGL* m, unsigned int value);
// Moves v toward the target by at most |step|; lands on it (w too) when nearer.
void VectorNearVector(KfVectorNNGL& v, const KfVectorNNGL& target, float step);
void VectorNearZero(KfVectorNNGL& v, float step);
float ValueNearZero(float a, float step);
double ValueNearValue(float a, float target, float step);
// t below 0 gives p1, above 1 p2; between, the uniform blend of tension 0.5 (x, y, z).
void VectorInterpolateCatmullRom(KfVectorNNGL& out, const KfVectorNNGL& p0, const KfVectorNNGL& p1,
                                 const KfVectorNNGL& p2, const KfVectorNNGL& p3, float t);
// One step of a damped spring from current toward target; 0 once it lands there.
int VectorInterpolateSpringDamper(KfVectorNNGL& out, const KfVectorNNGL& previous, const KfVectorNNGL& current,
                                  const KfVectorNNGL& target, float k, float d, float minStep);
// From the game camera; 10000 without a camera controller.
float GetCameraDistance(const KfVectorNNGL& point);
// A shake of the game camera for an event at m's translation, gone at 300 units.
void CameraSwingPlayerDistance(const KfMatrixNNGL& m);
