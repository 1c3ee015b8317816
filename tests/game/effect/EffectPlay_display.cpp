// Effect sets, plays and elements on a real display over bank 60 as the content kit
// writes it: virtual model and texture ids bound to the bank's objects (the texture
// fallback, the 256-essence cap); a play's labelled quad read back where it is placed
// and queued again into an active reflection's environment; an element following a
// moving matrix and fading out; light scenes and draw layers as the managers see them.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/effect/AcrPlayMgr.h"
#include "game/effect/AcvMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/CategoryTable.h"
#include "game/effect/EffectElement.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/app/Resolution.h"
#include "graphics/HyCamera.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkEssence.h"
#include "nn/SpkEssenceTexture.h"
#include "nn/SpkPrimitive.h"
#include "nn/SpkServer.h"
#include "system/IzHeap.h"
#include "tests/game/effect/ScreenEffectKit.h"
#include "tests/game/effect/EffectKit.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkLabel.h"
#include "tools/contentkit/content/CkResident.h"
#include "utility/mistrel/AckDataInst.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// Bank 60's effect data 1 (three trunks, 1 a textured leaf) over resources 4 (one labelled
// texture); 3 is replaced by the virtual ids a test names.
constexpr int kAbda = 1, kAbrs = 4, kVirtualAbrs = 3;

class EffectDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        AckSetDefaultMomentumServer(modules_);
        const CkRgba c = CkBankColour(kEffectBank);
        label_ = {c.r, c.g, c.b};
    }
    void TearDown() override
    {
        AckEraseDefaultMomentumServer();
        EffectSceneDisplay::TearDown();
    }
    // The game frame brings the camera manager.
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // Bank 60 as generated, its resources 3 replaced by the virtual ids given (and its
    // effect data 1 by `data` when given).
    void LoadCommonBank(const std::vector<uint32_t>& ids = {}, const CkEffectData* data = nullptr)
    {
        CkBank bank = CkCommonBank();
        CkEffectResources r;
        for (uint32_t id : ids)
            r.resources.push_back({std::string(), id});
        bank.lists[0][kVirtualAbrs] = CkEffectResourceItem(r);
        if (data)
            bank.lists[0][kAbda] = CkEffectDataItem(*data);
        // Through a flush, whose server pass finishes the texture uploads the load waits on.
        frame.data.Write(kEffectBank, CkBankLists(bank, kEffectBank));
        frame.data.Load(kEffectBank);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(kEffectBank));
    }

    // Effect data 1 played over resources `abrs` at (x, y) in front of the camera, in
    // environment 5, as play 1 of a new play manager.
    int PlayEffect(int abrs, float x, float y)
    {
        new_AcrPlayMgr(frame.ModeTask());
        SAcrPlayCreateParam p{};
        p.id = 1;
        p.bank = kEffectBank;
        p.abdaItem = kAbda;
        p.abrsItem = abrs;
        p.env = 5;
        p.pos[0] = x;
        p.pos[1] = y;
        p.pos[2] = -kDistance;
        return AcrPlyMgr_CreateAcrPlay(&p);
    }

    // Mean of the red, green and blue values in a square around the point.
    static float Brightness(const std::vector<uint8_t>& px, int cx, int cy, int r)
    {
        double sum = 0;
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                const uint8_t* p = &px[(size_t(y) * kWidth + size_t(x)) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++n;
            }
        return float(sum / n);
    }
    // Trunk entries queued in environment `env` and the layers they were queued in.
    static std::vector<unsigned> QueuedLayers(int env)
    {
        std::vector<unsigned> layers;
        const HyEnvQueue& q = EnvMgr_GetEnvPtr(env)->m_spk;
        for (int i = 0; i < q.used; ++i)
            if (q.entries[i].work && q.entries[i].work->callback == _hyDrawMistrel)
                layers.push_back(q.entries[i].Layer());
        return layers;
    }

    FakeGameFrame frame;
    Rgb label_{};
};

TEST_F(EffectDisplay, VirtualModelAndTextureIdsBindTheBanksObjects)
{
    LoadCommonBank({80000000u, 80010004u, 80010000u, 99010400u});
    // Bank 186's item 64 is no texture: the set takes the common bank's item 72.
    frame.data.Write(186, {{CkEmptyItem()}});
    IzErrorCapture capture;
    CAvpDiamante set(0);
    set.Load(kEffectBank, kAbda, kVirtualAbrs);
    ASSERT_EQ(1, set.m_ready);
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(186));
    const std::string printed = capture.Take();
    EXPECT_NE(std::string::npos,
              printed.find("No Texture (bank:186)(data:64)(resourceID:1)"))
        << printed;

    ASSERT_EQ(SpkMakeTag("NLOB"), set.m_kind[0]);
    auto* model = static_cast<SpkEssenceModel*>(set.m_essence[0]);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(DataMgr_GetModel(kEffectBank, 22)->GetNnObject(), model->m_sourceObject);
    EXPECT_EQ(model, set.m_dataInst->GetResourcePtr(0));
    const int textureItems[] = {75, 74, 72};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(textureItems[k]);
        EXPECT_EQ(SpkMakeTag("NLTL"), set.m_kind[1 + k]);
        auto* t = static_cast<SpkEssenceTextureDDS*>(set.m_essence[1 + k]);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(SPK_TAG_ESSENCE_TEXTURE, t->m_tag);
        EXPECT_EQ(DataMgr_GetTexture(kEffectBank, textureItems[k])->m_texList, t->m_texList);
        EXPECT_EQ(64u, t->GetTextureSizeW(0));
        EXPECT_EQ(64u, t->GetTextureSizeH(0));
    }
    HyTexture* shared = DataMgr_GetTexture(kEffectBank, 74);
    set.Release();
    EXPECT_NE(nullptr, shared->m_texList) << "the bank keeps its texture";
}

TEST_F(EffectDisplay, ASetMakesAtMost256Essences)
{
    // 300 distinct texture ids from the table's generated rows.
    std::vector<uint32_t> ids;
    for (const CATEGORY_TABLE& row : categoryTable)
        for (uint32_t i = 0; i < row.lists[1].num && ids.size() < 300; ++i)
            if (row.category >= 100)
                ids.push_back(uint32_t(row.category * 1000000 + 10000 + row.lists[1].entries[i].number));
    ASSERT_EQ(300u, ids.size());
    LoadCommonBank(ids);
    CAvpDiamante set(0);
    set.Load(kEffectBank, kAbda, kVirtualAbrs);
    ASSERT_EQ(1, set.m_ready);
    int bound = 0;
    for (uint32_t j = 0; j < set.m_dataInst->m_resourceNum; ++j)
        bound += set.m_dataInst->GetResourcePtr(j) != nullptr;
    EXPECT_EQ(AVP_ESSENCE_MAX, bound);
    EXPECT_NE(nullptr, set.m_essence[AVP_ESSENCE_MAX - 1]);
    EXPECT_EQ(set.m_essence[AVP_ESSENCE_MAX - 1], set.m_dataInst->GetResourcePtr(AVP_ESSENCE_MAX - 1));
    EXPECT_EQ(nullptr, set.m_dataInst->GetResourcePtr(AVP_ESSENCE_MAX));
}

TEST_F(EffectDisplay, APlaysQuadShowsWherePlacedAndInActiveReflections)
{
    LoadCommonBank();
    new_LightMgr(frame.ModeTask());
    new_ReflectMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pReflectMgr);
    // The slots are set by hand; the manager's own frame work is held off.
    pReflectMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN | ML_TASK_FLAG_SKIP_DRAW;
    pReflectMgr->m_Work[1] = {};
    pReflectMgr->m_Work[1].active = 1;
    pReflectMgr->m_Work[1].draw = 1;
    pReflectMgr->m_Work[1].env = 6;
    pReflectMgr->m_Work[1].aspectCamera = ACRPLAY_REFLECT_FLAG;
    pReflectMgr->m_Work[2] = pReflectMgr->m_Work[1];
    pReflectMgr->m_Work[2].env = 1;
    pReflectMgr->m_Work[2].aspectCamera = 0;
    ASSERT_EQ(1, PlayEffect(kAbrs, 1.5f, -1.0f));
    ASSERT_NE(nullptr, pAcrPlayMgr->m_slot[0]);
    const size_t trunks = pAcrPlayMgr->m_slot[0]->m_set->m_trunkNum;
    EXPECT_EQ(3u, trunks);
    frame.Frame(true);
    EXPECT_EQ(4, pLightMgr->m_CurrentScene);
    // Every trunk of the set, queued again into the slot whose flags ask for it.
    EXPECT_EQ(trunks, QueuedLayers(5).size());
    EXPECT_EQ(trunks, QueuedLayers(6).size());
    EXPECT_EQ(0u, QueuedLayers(1).size());
    const std::vector<uint8_t> px = Render();
    int x, y;
    Project(1.5f, -1.0f, &x, &y);
    EXPECT_GT(Share(px, x, y, 6, label_, 24), 0.4f) << "at " << x << "," << y;
    int ox, oy;
    Project(-1.5f, -1.0f, &ox, &oy);
    EXPECT_EQ(0.0f, Share(px, ox, oy, 6, label_, 24)) << "nothing where it was not placed";

    // Frozen plays draw nothing; paused ones still draw.
    AcrPlyMgr_SendMessage(1, 0, 0);
    frame.Frame(true);
    EXPECT_TRUE(QueuedLayers(5).empty());
    Render();
    AcrPlyMgr_SendMessage(1, 1, 0);
    frame.SetPause(1);
    frame.Frame(true);
    EXPECT_EQ(trunks, QueuedLayers(5).size());
    Render();
}

// The primitive leaves of the default spangle server made as ones that note, for
// each essence they are given, whether its spangle-heap block was in use and its tag
// at that moment (as a model leaf reads it), while the object lives.
class NotingPrimitive : public SpkNNSpanglePrimitive {
public:
    struct Given {
        SpkEssenceBase* essence;
        int block; // _izHeapGetBlockStatus: 2 in use
        uint32_t tag;
    };
    static inline std::vector<Given> given;
    static SpkSpangleBase* Make() { return new NotingPrimitive; }
    int AttachResource(SpkEssenceBase* e) override
    {
        given.push_back({e, e ? _izHeapGetBlockStatus(e) : 0, e ? e->m_tag : 0});
        return SpkNNSpanglePrimitive::AttachResource(e);
    }
};

class NotingPrimitives {
public:
    NotingPrimitives()
    {
        NotingPrimitive::given.clear();
        for (auto* n = _gpDefSpangleServer->m_buckets.head[8 % SPK_SERVER_BUCKETS]; n; n = n->next)
            if (n->id == 8)
                node_ = n;
        if (node_) {
            saved_ = node_->factory;
            node_->factory = NotingPrimitive::Make;
        }
    }
    ~NotingPrimitives()
    {
        if (node_)
            node_->factory = saved_;
    }
    bool ok() const { return node_ != nullptr; }

private:
    _spkServerNode<SpkSpangleSetup>* node_ = nullptr;
    SpkSpangleSetup saved_ = nullptr;
};

// A play whose textured leaf swaps a virtual texture of its set for a spangle
// buffer's, killed while the copy is on the leaf: the leaf gets its own texture back
// while the set's essence still lives (the trunks go before the essences).
TEST_F(EffectDisplay, AKilledPlaysTextureSwapGivesTheLeafBackALiveTexture)
{
    CkTrunk t = CkTexturedLeafTrunk(0);
    t.length = -1;
    CkMomentumList swaps;
    swaps.momentums = {CkMomentum{0, 810003, 0, 0.0f, -1.0f, CkTextureSwapBlock(0, 0, 7)}};
    t.branches[0].leaves[0].momentumLists = {swaps};
    CkEffectData d;
    d.trunks = {CkTrunkSlot{t, 0}};
    LoadCommonBank({80010000u}, &d);
    ASSERT_EQ(1, _acvAttachAllSystemMomentums(modules_));
    NotingPrimitives noting;
    ASSERT_TRUE(noting.ok());
    ScreenBufferList buffer(7, 1, 0);
    ASSERT_EQ(1, PlayEffect(kVirtualAbrs, 0.0f, 0.0f));
    CAvpDiamante* set = pAcrPlayMgr->m_slot[0]->m_set;
    ASSERT_EQ(SpkMakeTag("NLTL"), set->m_kind[0]);
    SpkEssenceBase* own = set->m_essence[0];
    ASSERT_NE(nullptr, own);
    ASSERT_EQ(SPK_TAG_ESSENCE_TEXTURE, own->m_tag);
    frame.Frame(true);
    Render();
    ASSERT_FALSE(NotingPrimitive::given.empty());
    EXPECT_NE(own, NotingPrimitive::given.back().essence) << "the copy is on the leaf";

    NotingPrimitive::given.clear();
    ASSERT_EQ(1, AcrPlyMgr_KillAcrPlayFromID(1));
    frame.Frame(true);
    Render();
    ASSERT_EQ(nullptr, pAcrPlayMgr->m_slot[0]);
    ASSERT_EQ(1u, NotingPrimitive::given.size()) << "the own texture given back, once";
    const NotingPrimitive::Given& back = NotingPrimitive::given[0];
    EXPECT_EQ(own, back.essence);
    EXPECT_EQ(2, back.block) << "a block of the spangle heap in use";
    EXPECT_EQ(SPK_TAG_ESSENCE_TEXTURE, back.tag);
}

TEST_F(EffectDisplay, AnElementFollowsItsMatrixFadesOutAndChoosesLightAndLayer)
{
    LoadCommonBank();
    new_LightMgr(frame.ModeTask());
    CAvpDiamante set(0);
    set.Load(kEffectBank, kAbda, kAbrs);
    ASSERT_EQ(1, set.m_ready);
    CEffectElement e;
    ASSERT_EQ(1, e.Start(&set, 1, nullptr, nullptr, nullptr,
                         EFFECT_ELEMENT_FADE | EFFECT_ELEMENT_LIGHT2 | EFFECT_ELEMENT_HIGH_LAYER));
    float first = 0;
    for (int f = 0; f < 40; ++f) {
        const float x = -2.0f + 0.1f * float(f);
        KfMatrixNNGL m = At(x, 0.5f, -kDistance);
        e.Execute(&m);
        e.Draw();
        const std::vector<unsigned> layers = QueuedLayers(5);
        ASSERT_EQ(1u, layers.size());
        EXPECT_EQ(128u, layers[0]);
        EXPECT_EQ(127u, EnvMgr_GetEnvPtr(5)->GetAttribute()->layer) << "set back after queueing";
        EXPECT_EQ(2, pLightMgr->m_CurrentScene);
        const std::vector<uint8_t> px = Render();
        e.PostExecute();
        int cx, cy;
        Project(x, 0.5f, &cx, &cy);
        const float b = Brightness(px, cx, cy, 5);
        if (f == 0) {
            first = b;
            EXPECT_GT(Share(px, cx, cy, 6, label_, 40), 0.3f);
        }
        if (f == 29) {
            EXPECT_LT(b, first * 0.75f) << "half faded";
        }
        int ox, oy;
        Project(x + 2.5f, 0.5f, &ox, &oy);
        EXPECT_LT(Brightness(px, ox, oy, 4), 8.0f) << "frame " << f << ": nothing beside the quad";
    }
}

} // namespace
