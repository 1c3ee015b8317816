// Small vector and matrix utilities of the framework, and the camera-facing
// corrections render environments apply to billboarded entries. Angles are 16-bit
// units (65536 to the turn).
#pragma once

#include "kf_varn/KfTypes.h"

// The rotation whose Y then X turns point +Z along (x, y, z); z angle 0.
void HyVectorToRotation(KfRotationWIN* rot, float x, float y, float z);
void HyVectorToRotation(KfRotationWIN* rot, const KfVectorNNGL* v);
void HyVectorToRotation(KfRotationWIN* rot, const KfVectorNNGL* from, const KfVectorNNGL* to);

// out.xyz = a - b.
void _HyPointToVector(KfVectorNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b);
float _HyVectorToLength(const KfVectorNNGL* v);
// Length of b - a.
float _HyVectorToLength(const KfVectorNNGL* a, const KfVectorNNGL* b);
float _HyVectorToLength(float x, float y, float z);
// out.xyz = from + the unit direction to `to` x length; out.w untouched.
void _HyVectorCalcPoint2Length(KfVectorNNGL* out, const KfVectorNNGL* from, const KfVectorNNGL* to,
                               float length);

// Not implemented in this framework: reports "Not implemented function." and changes nothing.
void HyMatrixCreateDecal(KfMatrixNNGL* out, const KfVectorNNGL* a, const KfVectorNNGL* b,
                         const KfVectorNNGL* c);

// Turn a model-view matrix m (camera at the origin) about its own position so that
// its X, Y or -Z axis faces the camera; out may be m.
void HyMatrixFixCameraAxisX(KfMatrixNNGL* out, const KfMatrixNNGL* m);
void HyMatrixFixCameraAxisY(KfMatrixNNGL* out, const KfMatrixNNGL* m);
void HyMatrixFixCameraAxisZ(KfMatrixNNGL* out, const KfMatrixNNGL* m);
