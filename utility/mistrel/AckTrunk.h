// AckTrunk: an effect trunk as the graphics framework sees it: the draw-request word
// it sets when the trunk is queued, and the two draws it calls back. The framework
// lies below the effect runtime and reaches trunks only through the hooks that
// AckOpenLibrary installs.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "nn/SpkEffectHooks.h"

class AckTrunk {
public:
    virtual ~AckTrunk() = default;
    // Hands the trunk's drawables to the spangle layer's sort manager for the pass.
    virtual void ServerDraw();
    // Draws the trunk's initial state at once under the matrix.
    virtual void DirectDrawInitial(const KfMatrixNNGL* matrix);

    uint32_t m_drawRequest = 0; // 1 once queued for drawing this frame
};

// Starts the effect runtime: installs the framework's trunk hooks (HySetMistrelHooks).
// 1.
int AckOpenLibrary();
// Removes them again. 1.
int AckCloseLibrary();
