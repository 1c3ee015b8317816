// One effect module on a real display, in the effect scene: the module on a hidden
// primitive leaf (its own quad is not drawn) of a one-branch trunk placed kDistance
// ahead of camera 5. The leaf's texture is resource 0 of `resources_` (plain white
// unless the test sets another before Play).
#pragma once

#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/utility/mistrel/momentum/AcmLineKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleKit.h"
#include "tools/contentkit/writers/CkLabel.h"

class EffectLeafDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(1, AcmAttachParticleModules(modules_));
        ASSERT_EQ(1, AcmAttachLineModules(modules_));
        CkPicture white;
        white.width = white.height = 8;
        white.texels.assign(64, CkRgba{255, 255, 255, 255});
        resources_.resources = {{CkResourceChunk("DDS ", CkDdsArgb(white)), 0}};
    }

    // The module of `id` over its block, in a leaf at (0, 0, -kDistance) turned by
    // `turnX` about the x axis; the leaf's own quad is drawn only when `leafFlags` drop
    // 0x002.
    void Play(uint32_t id, CkBlockPtr block, int turnX = 0, uint32_t leafFlags = 0x002)
    {
        CkMomentum m;
        m.id = id;
        m.params = std::move(block);
        CkMomentumList list;
        list.momentums = {m};
        CkLeafControl leaf;
        leaf.flags = leafFlags;
        leaf.drawMode = 3;
        leaf.lists[0] = {0};
        leaf.momentumLists = {list};
        PlayLeaf(0, 0, leaf);
        if (HasFatalFailure())
            return;
        SpkMatrixRotateX(&trunk_->m_trunkStatus.root, turnX);
    }
};
