// What the effect-set, holder and play tests stand on: a started spangle layer with a
// recording essence factory for "DDS " resources, the probe modules as the default
// module server, the fake game frame with its "data+" banks, a scripted set of the
// neighbours the tests leave out, and kit-made effect data.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectNeighbours.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkBase.h"
#include "nn/SpkEssence.h"
#include "nn/SpkServer.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tests/utility/mistrel/AckTrunkFixture.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEffect.h"

// The bank of the effect data sets and their resources.
constexpr int kEffectBank = 60;

// Essences the layer makes for resources that carry their own data.
inline int g_effectKitEssences = 0;
class EffectKitEssence : public SpkEssenceBase {
public:
    unsigned int GetMatchingId() override { return 0; }
    int AttachChunkData(SpChunk*) override { return 1; }
};
inline SpkEssenceBase* EffectKitMakeEssence(SpChunk*)
{
    ++g_effectKitEssences;
    return new EffectKitEssence;
}
inline unsigned int EffectKitDdsId() { return 0x44445320u; }

// The neighbours as a test scripts them; every write recorded.
class ScriptedEffectNeighbours : public CEffectNeighbours {
public:
    int EventVarNum() override { return eventVars; }
    void SetEventVar(int index, int value) override { log.push_back("var " + std::to_string(index) + "=" + std::to_string(value)); }
    CAvpDiamante* EnemyDiamante(int bank) override { return bank == 3 ? enemySet : nullptr; }
    SpMatrix* MotionMatShot(CMotionUnion*) override { return shot; }
    NNS_MOTION* MotionCurrent(CMotionUnion*) override { return motion; }
    float MotionFrame(CMotionUnion*) override { return frame; }
    void EnemyWorldMatrix(MlTask*, KfMatrixNNGL* out) override { *out = world; }
    void EnemyBasePos(MlTask*, KfVectorNNGL* out) override { *out = base; }
    void EnemyRotation(MlTask*, KfRotationWIN* out) override { *out = rot; }
    CMotionUnion* EnemyMotion(MlTask*) override { return nullptr; }

    int eventVars = 0;
    CAvpDiamante* enemySet = nullptr;
    SpMatrix* shot = nullptr;
    NNS_MOTION* motion = nullptr;
    float frame = 0.0f;
    KfMatrixNNGL world{};
    KfVectorNNGL base{};
    KfRotationWIN rot{};
    std::vector<std::string> log;
};

// A trunk of `length` frames (negative: endless) whose one branch emits one
// primitive leaf that lives as long as the trunk, and timed messages.
inline CkTrunk EffectKitTrunk(float length, std::vector<CkTrunkMessage> messages = {})
{
    CkLeafControl leaf = AckLeafWith({AckLogRecord(1)});
    CkTrunk t = AckTrunkOf({AckBranchOf({leaf})}, length);
    t.messages = std::move(messages);
    return t;
}

inline CkEffectData EffectKitData(std::vector<CkTrunk> trunks)
{
    CkEffectData d;
    for (CkTrunk& t : trunks)
        d.trunks.push_back(CkTrunkSlot{t, 0});
    return d;
}

inline CkEffectResources EffectKitVirtual(const std::vector<int>& ids)
{
    CkEffectResources r;
    for (int id : ids)
        r.resources.push_back({std::string(), uint32_t(id)});
    return r;
}

// A unit matrix moved to (x, y, z).
inline KfMatrixNNGL At(float x, float y, float z)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

inline CkItem EffectKitMotion() { return CkItem("HMOT", CkMotionImage(4, 1, 120)); }

// Items at their numbers, empty containers between.
inline std::vector<CkItem> EffectKitItems(const std::vector<std::pair<int, CkItem>>& placed)
{
    std::vector<CkItem> list;
    for (const auto& [at, item] : placed) {
        while (int(list.size()) < at)
            list.push_back(CkItem("HCCL", std::string()));
        list.push_back(item);
    }
    return list;
}

// The spangle layer started over a private arena with the kit's essence factory and
// the probe modules as default servers, for trunks to start and run; Close puts every
// default back.
class EffectKitLibrary {
public:
    static constexpr unsigned int kArenaSize = 8u << 20;

    void Open()
    {
        // Over a layer the game started already (its buffers registered in it), the kit
        // only adds its servers: the layer, and what it holds, stay the game's to end.
        ownsLayer_ = !_gpSpkInit;
        SpkInitCorvennaSystem(arena_, kArenaSize);
        g_effectKitEssences = 0;
        essences_ = new SpkEssenceServer;
        ASSERT_NE(nullptr, essences_);
        essences_->AttachEssence(EffectKitMakeEssence, EffectKitDdsId);
        SpkSetDefaultEssenceServer(essences_);
        ASSERT_TRUE(servers_.Make(1024));
        AckSetDefaultMomentumServer(servers_.modules);
    }
    void Close()
    {
        AckEraseDefaultMomentumServer();
        servers_.Destroy();
        SpkEraseDefaultEssenceServer();
        delete essences_;
        essences_ = nullptr;
        if (ownsLayer_)
            SpkExitCorvennaSystem();
    }

private:
    bool ownsLayer_ = false;
    AckProbeServers servers_;
    SpkEssenceServer* essences_ = nullptr;
    alignas(32) static inline unsigned char arena_[kArenaSize];
};

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library.Open();
        frame.Open();
        EffectNeighbours_Install(&neighbours);
    }
    void TearDown() override
    {
        frame.Close();
        EffectNeighbours_Install(nullptr);
        library.Close();
    }

    FakeGameFrame frame;
    ScriptedEffectNeighbours neighbours;
    EffectKitLibrary library;
};
