// The stand-in stage's collision mesh (bank 110, ST1SCENERY_MESH) from the generated bank: made
// once the bank is loaded, and solid where the scenery description puts each piece, to
// shots, heights, water and wall tests and to the camera.
#include "tests/game/player/collision/BgColliKit.h"

#include "game/frame/camera/CamCtrlNeighbours.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

KfVectorNNGL Centre(const std::vector<CkBgcPoint>& strip)
{
    KfVectorNNGL c = V(0, 0, 0);
    for (const CkBgcPoint& p : strip)
        c += V(p.x, p.y, p.z);
    c *= 1.0f / float(strip.size());
    c.w = 1;
    return c;
}

KfVectorNNGL Normal(const std::vector<CkBgcPoint>& s)
{
    const KfVectorNNGL a = V(s[1].x - s[0].x, s[1].y - s[0].y, s[1].z - s[0].z);
    const KfVectorNNGL b = V(s[2].x - s[0].x, s[2].y - s[0].y, s[2].z - s[0].z);
    KfVectorNNGL n;
    KfOuterProduct(&n, &a, &b);
    KfNormalizeVector(&n, &n);
    return n;
}

TEST_F(BgColliTest, TheStandInStageIsSolidWhereItsPiecesAre)
{
    // The bank as generated, its model items left out: a bank of models needs a display.
    CkBank bank = CkStage01Bank();
    ASSERT_EQ(ST1SCENERY_BANK, bank.number);
    for (int i = 0; i < ST1SCENERY_MESH; ++i)
        bank.lists[0][size_t(i)] = CkEmptyItem();
    EXPECT_EQ(0, BgColliMgr_CreateWhenLoaded(ST1SCENERY_BANK, ST1SCENERY_MESH)) << "not loaded yet";
    ASSERT_EQ(1, frame.LoadBank(bank));
    EXPECT_EQ(0, BgColliMgr_CreateWhenLoaded(ST1SCENERY_BANK, 3)) << "no collision data there";
    EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
    EXPECT_EQ(1, BgColliMgr_CreateWhenLoaded(ST1SCENERY_BANK, ST1SCENERY_MESH));
    EXPECT_EQ(1, BgColliMgr_CreateWhenLoaded(ST1SCENERY_BANK, ST1SCENERY_MESH));
    ASSERT_EQ(1u, CBgColliMgr::ms_pList.size());
    EXPECT_EQ(0, Mesh(BgColliItemKey(ST1SCENERY_BANK, ST1SCENERY_MESH))->m_NoPartSphere);

    for (const CkStagePiece& piece : CkStage01IntroPieces()) {
        SCOPED_TRACE(piece.name);
        const KfVectorNNGL c = Centre(piece.strip), n = Normal(piece.strip);
        IzCollisionLine shot = Segment(c + n * 3, c - n * 3);
        ASSERT_EQ(1, CBgColliMgr::CheckCollision(&shot, 1, COLORDER_03, 1));
        EXPECT_TRUE(Near(sPosInter, c, 1e-4));
        EXPECT_TRUE(Near(sColNorm, n, 1e-5));
        EXPECT_EQ(piece.material, sMaterialBG);
        EXPECT_EQ(nullptr, spColliHitMsg);
        IzCollisionLine fromBehind = Segment(c - n * 3, c + n * 3);
        EXPECT_EQ(0, CBgColliMgr::CheckCollision(&fromBehind, 1, COLORDER_03, 1)) << "back faces let shots out";
    }

    float h = 0;
    KfVectorNNGL floor = V(5, 10, 0), water = V(5, 10, -20);
    EXPECT_EQ(1, CBgColliMgr::GetHeight(&h, &floor, COLORDER_02));
    EXPECT_EQ(0.0f, h);
    EXPECT_EQ(1, CBgColliMgr::GetHeight(&h, &water, COLORDER_08));
    EXPECT_EQ(-0.5f, h);
    EXPECT_EQ(0, CBgColliMgr::GetHeight(&h, &water, COLORDER_02)) << "zako floors do not see water";
    // A zako walking into the left wall (sphere of radius 1, nearest contact, order 2).
    IzCollisionSphere body;
    body.center = V(-29.5f, 1.5f, 0);
    body.radius = 1;
    KfVectorNNGL was = V(-27, 1.5f, 0), mode = V(0, 0, 0);
    ASSERT_EQ(1, CBgColliMgr::CheckCollision(&body, &was, 1, &mode, COLORDER_02, 0));
    EXPECT_EQ(1, sMaterialBG);
    EXPECT_TRUE(Near(CBgColliMgr::GetNorm(), V(1, 0, 0), 1e-6));
    // The camera pushed through the back wall stays half a unit in front of it.
    const KfVectorNNGL from = V(0, 5, -50), to = V(0, 5, -61);
    KfVectorNNGL contact;
    ASSERT_EQ(1, CamCtrlMgr_GetNeighbours()->CheckSweptSphere(&from, &to, 0.5f, &contact));
    EXPECT_TRUE(Near(contact, V(0, 5, -59.5f), 1e-4));
}

} // namespace
