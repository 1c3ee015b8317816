// The framework's wrapper of a motion: the first node, material, camera or light
// motion of a model data file.
#pragma once

#include "nnlib/Math/nnMotion.h"

class HyNnMotion {
public:
    HyNnMotion() {}
    explicit HyNnMotion(void* file);
    ~HyNnMotion() {}
    // The first node, material, camera or light motion of the file (relocated here).
    int Setup(void* file);
    void Cleanup() {}

    NNS_MOTION* m_motion = nullptr;
};
