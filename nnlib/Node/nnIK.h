// One- and two-bone IK chains: bones point along their local X axis and the
// effector's translation is the target position. The solvers take the bones'
// X scale out of their local matrices, aim the chain with unit axes and put the
// scale back.
#pragma once

#include "nnlib/nnMath.h"

// Turns m so that its X axis points along v, given in m's own coordinates; the
// translation is kept. A v along m's Z axis turns about Y alone, and a zero v
// leaves m as it is.
void nnAdjustMatrixXaxis(NNS_MATRIX* m, const NNS_VECTOR* v);

// Angle between sides a and b of the triangle with sides a, b, c; cosines beyond
// +-1 are clamped, and a zero side a or b gives the angle 0.
void nnCalcCosineTheorem(float* sinOut, float* cosOut, float a, float b, float c);
// Angle between a and b (A) and between a and c (B), each clamped the same way.
void nnCalcCosineTheorem2(float* sinA, float* cosA, float* sinB, float* cosB, float a, float b,
                          float c);

// m: in the parent's world matrix, out the root's world matrix. local: the root's
// local matrix (its X column is normalised). effector: in its local rotation and
// scale with the target in the translation, out its world matrix.
void nnCalc1BoneSIIK(NNS_MATRIX* m, NNS_MATRIX* local, NNS_MATRIX* effector, float length);
// root: in the parent's world matrix, out the root's. joint: out the joint's
// world matrix. local0, local1: the root's and joint's local matrices (changed).
// bend (0 or 1) chooses the side the chain bends to. A target out of reach
// stretches the chain straight towards it.
void nnCalc2BoneSIIK(NNS_MATRIX* root, NNS_MATRIX* local0, NNS_MATRIX* joint,
                     NNS_MATRIX* local1, NNS_MATRIX* effector, float length0, float length1,
                     int bend);
