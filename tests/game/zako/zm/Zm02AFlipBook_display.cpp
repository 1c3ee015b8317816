// The lift animal's flip-book on screen, over its generated bank with the pictures: the
// body drawn is the bank-191 item its table names for the current frame, read back by
// the picture's colour (each model of the bank shows a texture of its own, coloured by
// its number), running and once hit, when its death fade has begun: a model first drawn
// while fading is drawn in the translucent sub-pass alone and shows all the same.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/zako/zm/ZM02A.h"
#include "graphics/HyTextureSystem.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tools/contentkit/writers/CkLabel.h"
#include "tests/fixtures/SceneBanks.h"

namespace zmdisplay {

using namespace scene_display;

class Zm02AFlipBookDisplay : public SceneDisplay {
protected:
    static constexpr int kSceneEnv = 5;

    void SetUp() override
    {
        SceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        const CkFigureDesc small{CK_COMMON_FIGURE_NODES, {}, 0.6f};
        const std::vector<CkBank> banks = {CkFigureBank(CkZmClassFigures()[1]),
                                           CkBank{60, {{CkItem("HMDL", CkModelImage(small))}}, {}}};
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
        delete tasks;  // the animal lets its models go before the banks do
        tasks = nullptr;
        SceneBanksFree();
        SceneDisplay::TearDown();
    }

    // Pixels within 4 a channel of the colour of bank 191's picture `item`.
    static int Near(const std::vector<uint8_t>& px, int item)
    {
        const CkRgba c = CkBankColour(ZM02A_BANK, item);
        int n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            n += std::abs(px[i] - c.r) <= 4 && std::abs(px[i + 1] - c.g) <= 4 && std::abs(px[i + 2] - c.b) <= 4;
        return n;
    }
    // Held at flip-book frame `frame` of table `table` (the first frame drawn lets a
    // model's pictures load), the item the table names shows, and no other model's
    // picture as much.
    void ExpectShown(CZM02AAI* z, int table, int frame)
    {
        z->m_PatAnim.m_Speed = 0.0f;
        z->m_PatAnim.m_Frame = frame;
        Frame();
        const std::vector<uint8_t> px = Frame();
        ASSERT_EQ(frame, z->m_PatAnim.m_Frame);
        ASSERT_EQ(z->m_pBody[table * ZM02A_FLIP_FRAMES + frame], z->m_pDispObj[0]);
        const int item = ZM02A_MODEL_ITEM(table, frame);
        const int own = Near(px, item);
        int other = 0;
        for (int k = 0; k < ZM02A_MODEL_ITEMS; ++k)
            if (k != item)
                other = std::max(other, Near(px, k));
        EXPECT_GT(own, 20) << "item " << item;
        EXPECT_GT(own, 2 * other) << "item " << item;
    }

    TempDir data_;
    CZakoBase* slot = nullptr;
};

// The stand-in boxes show their pictures on the faces toward the camera only (their
// sides are plain white), so the animal is turned to face it.
TEST_F(Zm02AFlipBookDisplay, ShowsTheTablesItemRunningAndHit)
{
    SEnemyCreateParam r{};
    r.m_Type = 31;
    r.m_InitState = ZM02A_APPEAR;
    r.m_AppearDelay = 1e6f;  // it stands in its appearance
    r.m_Pos[1] = -0.5f;
    r.m_Pos[2] = -3.0f;
    auto* z = new CZM02AAI(root, &r, &slot);
    slot = z;
    ASSERT_TRUE(z->Init());
    z->m_bFloorFollow = z->m_bBgColi = 0;
    z->m_Rot.y = 0;  // its appearance turned it a quarter
    for (int frame : {0, 9, 37}) {
        SCOPED_TRACE(frame);
        ExpectShown(z, 0, frame);
    }
    z->m_HP = 0.0f;
    z->SetMode(ENEMYMODE_Dead);
    Frame();
    ASSERT_EQ(ZM02A_DEAD, z->m_State);
    z->m_Rot.y = 0;  // leaving the appearance turned it back
    // Its death fade held just begun: the body is drawn fading (in the translucent
    // sub-pass alone), at an alpha at which the picture still reads at its colour.
    z->m_bDeadFade = 0;
    z->m_DrawFade = -0.01f;
    for (int frame : {9, 37}) {
        SCOPED_TRACE(frame);
        ExpectShown(z, 1, frame);
    }
}

} // namespace zmdisplay
