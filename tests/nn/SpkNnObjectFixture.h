// Model data for NN object spangle tests: a two-node "arm" (a cube on the root and
// one on a child one unit along x) with a textured material, node motions that
// move the child along x, morph targets for it, and a texture essence over GL names
// of the test's choosing.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "nn/SpkEssence.h"
#include "nn/SpkEssenceTexture.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/Morph/nnMorph.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnSpChunk.h"

inline NnObjectDesc SpkArmModel()
{
    NnObjectDesc o = NnUnitCube();
    o.matrixCount = 2;
    o.texCount = 1;
    o.nodes = {NnNode(0, 0), NnNode(0, 1, 1, 0, 0)};
    NnLinkNodes(o.nodes, {-1, 0});
    NnTextureDesc t;
    t.gl.flags = NND_TEXFLAG_COORD0;
    t.gl.texIndex = 0;
    t.gl.envMode = 0x2100; // GL_MODULATE
    t.gl.wrapS = t.gl.wrapT = 0x2901; // GL_REPEAT
    o.materials[0].flags = NND_MATFLAG_UNLIT;
    o.materials[0].textures = {t};
    // The child's cube in the bind pose, around (1, 0, 0).
    std::vector<float> corners;
    for (int i = 0; i < 8; ++i)
        for (int axis = 0; axis < 3; ++axis)
            corners.push_back(((i >> axis) & 1 ? 0.5f : -0.5f) + (axis == 0 ? 1.0f : 0.0f));
    o.vtxLists.push_back(o.vtxLists[0]);
    o.vtxLists[1].data = NnBytes(corners);
    o.subobjs[0].meshSets = {{0, 0, 0, 0, 0}, {1, 1, 0, 1, 0}};
    o.subobjs[0].texIndexes = {0};
    return o;
}

inline std::vector<uint32_t> SpkArmImage(bool withTargets = false)
{
    NnImageBuilder b;
    NnWriteObject(b, SpkArmModel());
    NnWriteNodeNames(b, NND_NODENAME_SORT_INDEX, {{0, "root"}, {1, "arm"}});
    if (withTargets) {
        NnMorphTargetDesc t;
        t.lists.resize(2);
        for (auto& l : t.lists) {
            l.format = NND_VTXFMT_POSITION;
            l.arrays = {{NND_VTXFMT_POSITION, NnBytes(std::vector<float>(24, 2.0f))}};
        }
        NnWriteMorphTargets(b, {t});
    }
    return b.Build();
}

// The arm with a lit material, so the diffuse colour counts.
inline std::vector<uint32_t> SpkLitArmImage()
{
    NnObjectDesc o = SpkArmModel();
    o.materials[0].flags = 0;
    NnImageBuilder b;
    NnWriteObject(b, o);
    return b.Build();
}

// The child's x goes linearly from x0 at frame 0 to x1 at frame 10 (clamped).
inline std::vector<uint32_t> SpkArmMotionImage(float x0, float x1)
{
    NnMotionDesc m{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_CLAMP, 0, 10, {}};
    m.subs.push_back(NnSubMotionDesc{NN_MOTION_CH_TRANSLATE_X, NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_CLAMP, 1, 0, 10,
                                     0, 10, 2, NnKeyBytes().F(0).F(x0).F(10).F(x1).bytes});
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", m);
    return b.Build();
}

// A texture essence whose list names the given GL textures. The names stay the
// test's: the essence does not delete them.
class SpkNamedTextures : public SpkEssenceTextureBase {
public:
    SpkNamedTextures(std::initializer_list<uint32_t> names)
    {
        m_tag = SPK_TAG_ESSENCE_TEXTURE;
        if (_LayOutList(int(names.size()))) {
            int i = 0;
            for (uint32_t n : names)
                m_texList->entries[i++].texture = n;
        }
    }
    ~SpkNamedTextures() override { m_texList = nullptr; }
};

// Essences over chunks the holder keeps alive; all freed with the holder.
class SpkEssenceHolder {
public:
    ~SpkEssenceHolder() { Clear(); }
    void Clear()
    {
        for (auto it = essences_.rbegin(); it != essences_.rend(); ++it)
            delete *it;
        essences_.clear();
        chunks_.clear();
    }
    template <class E> E* Attach(E* essence, const std::vector<uint32_t>& image)
    {
        chunks_.push_back(std::make_unique<NnSpChunk>(image));
        if (essence == nullptr || essence->AttachChunkData(chunks_.back()->chunk()) != 1) {
            delete essence;
            return nullptr;
        }
        essences_.push_back(essence);
        return essence;
    }
    SpkEssenceModel* Model(bool withTargets = false)
    {
        return Attach(new SpkEssenceModel, SpkArmImage(withTargets));
    }
    SpkEssenceMotion* NodeMotion(float x0, float x1)
    {
        return Attach(new SpkEssenceMotion(SPK_MOTION_NODE), SpkArmMotionImage(x0, x1));
    }
    SpkEssenceMorphTarget* Targets() { return Attach(new SpkEssenceMorphTarget, SpkArmImage(true)); }
    NnSpChunk* LastChunk() { return chunks_.back().get(); }

private:
    std::vector<std::unique_ptr<NnSpChunk>> chunks_;
    std::vector<SpkEssenceBase*> essences_;
};
