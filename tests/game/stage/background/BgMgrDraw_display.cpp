// Background models drawn on a real display over the primitive bank the content kit
// writes (3D objects 0 to 5, boxes labelled "69/k" on colours of their own): a pass-0
// model shows in the game scene, a pass-1 model only in a reflection whose flags ask
// for the background, and never in the game scene itself.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyTextureSystem.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tests/fixtures/SceneBanks.h"

namespace {

using namespace scene_display;

// The scene's model stands left, the reflection's right, both this far ahead.
constexpr float kBgDistance = 10.0f;
constexpr int kSceneBox = 1, kMirrorBox = 2;
constexpr int kMirrorEnv = 6;

class BgMgrDisplay : public SceneDisplay {
protected:
    void SetUp() override
    {
        SceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        const CkBank bank = CkPrimitiveBank();
        data_.Write(std::string(DataBankTypeTable[bank.number].name) + ".bnk", CkWriteBank(CkBankLists(bank, bank.number)));
        SceneBanksLoad(data_.path() + "/", {CK_PRIMITIVE_BANK});
        if (HasFatalFailure())
            return;
        // The reflection's camera sees what the scene's sees.
        for (int c : {BGMGR_ENV_SCENE, kMirrorEnv}) {
            HyCamera* camera = CamMgr_GetCameraPtr(c);
            camera->SetPosition(0, 0, 0);
            camera->SetTarget(0, 0, -1);
            camera->SetUpVector(0, 1, 0);
        }
        reflect = new CReflectMgr(root);
        reflect->m_flags |= ML_TASK_FLAG_SKIP_MAIN | ML_TASK_FLAG_SKIP_DRAW;
        bg = new CBgMgr(root);
        const KfVectorNNGL left = {-2.0f, 0.0f, -kBgDistance, 1.0f}, right = {2.0f, 0.0f, -kBgDistance, 1.0f};
        ASSERT_EQ(1, bg->AddBgModel(CK_PRIMITIVE_BANK, kSceneBox, &left, nullptr, 0.0f, 0.0f, BGMGR_PASS_MAIN));
        ASSERT_EQ(1, bg->AddBgModel(CK_PRIMITIVE_BANK, kMirrorBox, &right, nullptr, 0.0f, 0.0f, BGMGR_PASS_REFLECT));
    }
    void TearDown() override
    {
        if (reflect)
            for (CReflectMgr::REFLECT_WORK& w : reflect->m_Work)
                w = CReflectMgr::REFLECT_WORK{};
        delete tasks; // the models go before the banks do
        tasks = nullptr;
        SceneBanksFree();
        SceneDisplay::TearDown();
    }
    // Reflection slot 0 drawing into the mirror environment with the flags, or off.
    void Mirror(bool on, int flags)
    {
        CReflectMgr::REFLECT_WORK& w = reflect->m_Work[0];
        w.active = w.draw = on ? 1 : 0;
        w.env = kMirrorEnv;
        w.aspectCamera = flags;
    }
    // The share of the box's colour around where the point (x, 0, -kBgDistance) shows.
    static float BoxShare(const std::vector<uint8_t>& px, float x, int box)
    {
        EnvMgr_SetEnv(BGMGR_ENV_SCENE);
        KfVectorNNGL p = {x, 0.0f, -kBgDistance, 1.0f};
        float sx = 0, sy = 0;
        CamMgr_GetCameraPtr(BGMGR_ENV_SCENE)->CalculateProjection(nullptr, &p, &sx, &sy, nullptr);
        const CkRgba c = CkPrimitiveBoxColour(box);
        int near = 0, all = 0;
        for (int y = int(sy) - 2; y <= int(sy) + 2; ++y)
            for (int x0 = int(sx) - 2; x0 <= int(sx) + 2; ++x0) {
                if (x0 < 0 || y < 0 || x0 >= kWidth || y >= kHeight)
                    continue;
                const uint8_t* q = At(px, x0, y);
                ++all;
                near += std::abs(q[0] - c.r) <= 24 && std::abs(q[1] - c.g) <= 24 && std::abs(q[2] - c.b) <= 24;
            }
        return all ? float(near) / float(all) : 0.0f;
    }

    CReflectMgr* reflect = nullptr;
    CBgMgr* bg = nullptr;

private:
    TempDir data_;
};

} // namespace

TEST_F(BgMgrDisplay, APassOneModelShowsOnlyInAReflectionThatAsksForTheBackground)
{
    struct Case {
        const char* what;
        bool on;
        int flags;
        bool mirrored;
    } cases[] = {
        {"no reflection", false, 0, false},
        {"a reflection of props only", true, 4, false},
        {"a reflection of the background", true, 2 | 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mirror(c.on, c.flags);
        const std::vector<uint8_t> px = Frame();
        EXPECT_GT(BoxShare(px, -2.0f, kSceneBox), 0.5f) << "the scene's model";
        if (c.mirrored)
            EXPECT_GT(BoxShare(px, 2.0f, kMirrorBox), 0.5f) << "the reflection's model, from its environment";
        else
            EXPECT_LT(BoxShare(px, 2.0f, kMirrorBox), 0.1f) << "not in the game scene";
    }
}
