// What the zako base tests stand on: the enemy frame with the generated zako figure
// (bank 193, k2's 52 nodes), the stand-in stage's floor and water channel (bank 110),
// the camera manager with the game camera posed, and a test zako that answers the
// families' background-collision setting and records its dead sounds and the water
// effects it asks for.
#pragma once

#include <string>
#include <vector>

#include "game/enemy/ZakoBase.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "graphics/HyObject3D.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace zakokit {

constexpr int kZakoBank = 193;
// Bank 193: five models, then the walks (motion n is item 5 + n).
constexpr int kFirstMotionItem = 5;
// The stand-in stage: floor at y 0 over x -30..30, z 10..-15 and -25..-60, the water
// channel between at y -0.5.
constexpr float kWaterY = -0.5f;
constexpr float kChannelZ = -20.0f;
// A point of the stand-in stage with nothing under it.
constexpr float kNowhereX = 500.0f;

// The effects the zako asks the enemy effect manager for.
class RecordingZakoEffects : public CZakoEffects {
public:
    struct Made {
        int set, trunk, flags;
        KfMatrixNNGL matrix;
    };
    MlTask* CreateEffect(int set, int trunk, KfMatrixNNGL* matrix, int flags) override
    {
        made.push_back({set, trunk, flags, *matrix});
        return nullptr;
    }
    std::vector<Made> made;
};

} // namespace zakokit

// A zako of the family that tests the background (its wall and water probes run).
class TestZako : public CZakoBase {
public:
    TestZako(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot) : CZakoBase(parent, record, slot) {}
    int IsBgColiEnable() override { return bgColi; }
    int GetNodeName(int) override { return nodeRow; }
    int Change_Catch_failureMode() override
    {
        modes.push_back(ENEMYMODE_Catch_failure);
        return 1;
    }
    void PlayDeadSound() override
    {
        ++deadSounds;
        CZakoBase::PlayDeadSound();
    }
    void CalcAccessory(int entry, KfMatrixNNGL* out) override
    {
        accessories.push_back(entry);
        if (leaveAccessories)
            return;
        KfUnitMatrix(out);
        out->m[12] = float(entry);
    }

    int bgColi = 1;
    int nodeRow = -1;
    int deadSounds = 0;
    bool leaveAccessories = false;  // CalcAccessory writes nothing
    std::vector<int> modes;
    std::vector<int> accessories;
};

class ZakoTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        // The zako bank as the tree has it, less its pictures (no display here).
        const CkFigureBankDesc zako = CkResidentFigures()[0];
        ASSERT_EQ(zakokit::kZakoBank, zako.bank);
        CkBank bank = CkFigureBank(zako);
        bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(zako.nodesPerModel.size()) + zako.motions,
                            bank.lists[0].end());
        bank.variants.clear();
        ASSERT_EQ(1, frame.LoadBank(bank));
        // The stand-in stage's collision, its models left out.
        CkBank stage = CkStage01Bank();
        for (int i = 0; i < ST1SCENERY_MESH; ++i)
            stage.lists[0][size_t(i)] = CkEmptyItem();
        ASSERT_EQ(1, frame.LoadBank(stage));
        CBgColliMgr::DestroyBgCollisionAll();
        new_BgColliMgr(frame.ModeTask());
        ASSERT_EQ(1, BgColliMgr_CreateWhenLoaded(ST1SCENERY_BANK, ST1SCENERY_MESH));
        new_CamCtrlMgr(frame.ModeTask());
        HoldCamera(enemykit::At(0.0f, 10.0f, 40.0f));
        ZakoEffects_Install(&effects);
    }
    void TearDown() override
    {
        ZakoEffects_Install(nullptr);
        EnemyTest::TearDown();
        CBgColliMgr::DestroyBgCollisionAll();
    }

    // The game camera held at `eye`, looking down -z, frame after frame.
    void HoldCamera(const KfVectorNNGL& eye)
    {
        frame.PoseCamera(5, eye, enemykit::At(eye.x, eye.y, eye.z - 1.0f));
        pCamCtrlMgr->m_Work->mode = CAMCTRL_MODE_FIX;
        pCamCtrlMgr->m_Work->savedPos = eye;
        KfQuaternionNNGL q;
        q.x = q.y = q.z = 0.0f;
        q.w = 1.0f;
        pCamCtrlMgr->m_Work->savedRot = q;
    }

    // A zako of `type` standing at (x, y, z), never drawn (its draw delay never passes)
    // unless asked.
    TestZako* MakeZako(int type, float x, float y, float z, uint32_t flags = 0, bool drawn = false)
    {
        SEnemyCreateParam r = enemykit::Record(type, ZXALL_WAIT, flags);
        r.m_Pos[0] = x, r.m_Pos[1] = y, r.m_Pos[2] = z;
        r.m_DrawDelay = drawn ? 0.0f : 1e9f;
        return new TestZako(frame.ModeTask(), &r, &slot);
    }

    CZakoBase* slot = nullptr;
    zakokit::RecordingZakoEffects effects;
};
