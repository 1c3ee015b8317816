// The three surfacing zombies (types 5, 6 and 7) side by side in the game scene, on
// their generated banks with their pictures: each shows the picture its material motion
// chooses, the first of its three at the start and the second twenty frames on, in the
// colour of its own bank file.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/zako/zn/ZN02A.h"
#include "graphics/HyTextureSystem.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tools/contentkit/writers/CkLabel.h"
#include "tests/fixtures/SceneBanks.h"

namespace {

using namespace scene_display;

class Zn02ADisplay : public SceneDisplay {
protected:
    static constexpr float kDepth = 24.0f;
    static constexpr float kApart = 7.0f;
    static constexpr int kSceneEnv = 5;

    void SetUp() override
    {
        SceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        EnemyNeighbours_Install(&mgr);
        std::vector<CkBank> banks = {CkFigureBank(CkResidentFigures()[1]), CkFigureBank(CkResidentFigures()[2])};
        for (int bank : CK_ZN02A_BANKS)
            banks.push_back(CkZn02ABank(bank));
        for (const CkBank& bank : banks)
            data_.Write(std::string(DataBankTypeTable[bank.number].name) + ".bnk",
                        CkWriteBank(CkBankLists(bank, bank.number)));
        std::vector<int> numbers;
        for (const CkBank& bank : banks)
            numbers.push_back(bank.number);
        SceneBanksLoad(data_.path() + "/", numbers);
        if (HasFatalFailure())
            return;
        HyCamera* camera = CamMgr_GetCameraPtr(kSceneEnv);
        camera->SetPosition(0, 0, 0);
        camera->SetTarget(0, 0, -1);
        camera->SetUpVector(0, 1, 0);
    }
    void TearDown() override
    {
        delete tasks;  // the zombies let their models go before the banks do
        tasks = nullptr;
        SceneBanksFree();
        EnemyNeighbours_Install(nullptr);
        SceneDisplay::TearDown();
    }

    // A zombie of the type standing still, its feet `x` across and below the camera.
    CZN02AAI* Make(int type, float x)
    {
        SEnemyCreateParam r = enemykit::Record(type, ZN02A_NOMOVE, 0);
        r.m_Pos[0] = x;
        r.m_Pos[1] = -4.0f;
        r.m_Pos[2] = -kDepth;
        return new CZN02AAI(root, &r, &slots[type - 5]);
    }

    // The share of the pixels around the zombie's body in the colour of picture `p` of
    // its whole-body model, the one an unhurt zombie shows (object 3, whose table lists
    // the archive's pictures 9 to 11).
    float PhaseShare(const std::vector<uint8_t>& px, int bank, float x, int p)
    {
        EnvMgr_SetEnv(kSceneEnv);
        KfVectorNNGL at;
        at.Set(x, -1.5f, -kDepth);
        at.w = 1.0f;
        float sx = 0, sy = 0;
        CamMgr_GetCameraPtr(kSceneEnv)->CalculateProjection(nullptr, &at, &sx, &sy, nullptr);
        const CkRgba c = CkBankColour(bank, (CK_ZN02A_MODELS - 1) * CK_ZN02A_PHASES + p);
        int near = 0, all = 0;
        for (int y = int(sy) - 25; y <= int(sy) + 25; ++y)
            for (int x2 = int(sx) - 25; x2 <= int(sx) + 25; ++x2) {
                if (x2 < 0 || y < 0 || x2 >= kWidth || y >= kHeight)
                    continue;
                const uint8_t* q = Pixel(px, x2, y);
                ++all;
                near += std::abs(q[0] - c.r) <= 16 && std::abs(q[1] - c.g) <= 16 && std::abs(q[2] - c.b) <= 16;
            }
        return all ? float(near) / float(all) : 0.0f;
    }

    TempDir data_;
    RecordingEnemyMgr mgr;
    CZakoBase* slots[3] = {};
};

} // namespace

TEST_F(Zn02ADisplay, EachTypeCyclesItsOwnPictures)
{
    const float xs[3] = {-kApart, 0.0f, kApart};
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(nullptr, Make(5 + i, xs[i])->m_pModel[0]);
    // Frame 1 of the material motions shows picture 0 of each model's three, frame 21
    // picture 1 (20 frames each).
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase);
        for (int i = 0; i < (phase ? CK_ZN02A_PHASE_FRAMES - 1 : 0); ++i)
            Frame();
        const std::vector<uint8_t> px = Frame();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(CK_ZN02A_BANKS[i]);
            const float shown = PhaseShare(px, CK_ZN02A_BANKS[i], xs[i], phase);
            const float other = PhaseShare(px, CK_ZN02A_BANKS[i], xs[i], 1 - phase);
            EXPECT_GT(shown, 0.05f);
            EXPECT_LT(other, shown / 4.0f);
        }
    }
}
