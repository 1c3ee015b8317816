// An environment's look-at camera. The view matrix is rebuilt lazily, the first
// time it is asked for after a change; the changed flag tells the graphics
// framework that a spangle or an effect moved the camera.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"
#include "nn/SpkMath.h"

class SpkCamera : public SpkBase {
public:
    SpkCamera();
    ~SpkCamera() override = default;

    void SetPosition(const SpVector* v);
    void SetPosition(float x, float y, float z);
    void SetTarget(const SpVector* v);
    void SetTarget(float x, float y, float z);
    void SetUpVector(const SpVector* v);
    void SetUpVector(float x, float y, float z);
    void GetPosition(SpVector* out) const;
    void GetTarget(SpVector* out) const;
    void GetUpVector(SpVector* out) const;

    // The up vector is derived afresh from position, target and roll; the stored
    // roll stays 0, so AddRoll(r) is SetRoll(r).
    void SetRoll(int roll);
    void AddRoll(int roll);
    int GetRoll() const;
    void GetRoll(int* out) const;

    SpMatrix* GetMatrix();
    void GetMatrix(SpMatrix* out);
    void UpdateMatrix();
    // Answers the changed flag and clears it.
    unsigned int IsUpdateCamera();

    void _GetCameraMatrix();
    void MarkChanged() { m_rebuild = 1; m_changed = 1; }

    SpMatrix m_view;
    SpVector m_position;
    SpVector m_target;
    SpVector m_up;
    int32_t m_roll;
    int32_t m_fovy;
    float m_near;
    float m_far;
    float m_aspect;
    uint32_t m_reserved2;
    uint32_t m_rebuild;
    uint32_t m_changed;
};
