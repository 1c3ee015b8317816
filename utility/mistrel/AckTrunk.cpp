#include "utility/mistrel/AckTrunk.h"

#include "graphics/HyDraw.h"

// The trunk's branches and drawables belong to the effect runtime, which fills these
// in; a bare trunk has nothing to draw.
void AckTrunk::ServerDraw() {}

void AckTrunk::DirectDrawInitial(const KfMatrixNNGL*) {}

int AckOpenLibrary()
{
    static constexpr HyMistrelHooks kHooks = {
        .trunkQueued = [](AckTrunk* trunk) { trunk->m_drawRequest = 1; },
        .serverDraw = [](AckTrunk* trunk) { trunk->ServerDraw(); },
        .directDrawInitial = [](AckTrunk* trunk, const KfMatrixNNGL* matrix) { trunk->DirectDrawInitial(matrix); },
    };
    HySetMistrelHooks(&kHooks);
    return 1;
}

int AckCloseLibrary()
{
    HySetMistrelHooks(nullptr);
    return 1;
}
