// The zako base over k2's generated figure on the stand-in stage: creation and HP by
// difficulty and the tutorial, part grades by hits and violence level and the part
// meshes each grade shows, the bone and mirror maps, the floor probe and the shadow
// it sizes, the extra shadow, the death fade, the deletion rule and the fall-out, the
// blend hand-over, the stop of a walk at a state change, the pose handed to the
// display objects, and splashes and ripples on the water channel.
#include <cmath>
#include <memory>

#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/shared/ConfigMgr.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyModel.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/enemy/HitKit.h"
#include "tests/game/enemy/ZakoKit.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

using namespace enemykit;
using namespace zakokit;

namespace {

bool Hidden(HyObject3D* o, int node) { return o->m_nodeFlags && (o->m_nodeFlags[node] & HY_OBJECT3D_NODE_HIDE); }

float ColumnLength(const KfMatrixNNGL& m, int c)
{
    return std::sqrt(m.m[4 * c] * m.m[4 * c] + m.m[4 * c + 1] * m.m[4 * c + 1] + m.m[4 * c + 2] * m.m[4 * c + 2]);
}

::testing::AssertionResult SameMatrix(const KfMatrixNNGL& a, const KfMatrixNNGL& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > 1e-5f)
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
    return ::testing::AssertionSuccess();
}

bool IsUnit(const KfMatrixNNGL& m)
{
    KfMatrixNNGL u;
    KfUnitMatrix(&u);
    return bool(SameMatrix(m, u));
}

// The configuration manager for the violence setting, for one test.
class ViolenceSetting {
public:
    explicit ViolenceSetting(int level)
    {
        ConfigMgr_Init(640, 480);
        pConfigMgr->m_pEep->violence = uint8_t(level);
    }
    ~ViolenceSetting() { ConfigMgr_Finish(); }
    ViolenceSetting(const ViolenceSetting&) = delete;
    ViolenceSetting& operator=(const ViolenceSetting&) = delete;
};

// A game manager that is never stepped, for the stage number and the difficulty.
class SideGame {
public:
    SideGame() : game(new CGameMgr(&side)) {}
    ~SideGame() { delete game; }
    SideGame(const SideGame&) = delete;
    SideGame& operator=(const SideGame&) = delete;

    MlTaskSystem tasks;
    MlTask side{&tasks};
    CGameMgr* game;
};

} // namespace

// HP is the type's, scaled by the difficulty (never below 1) except in the tutorial;
// the zako fields start as the family classes expect them.
TEST_F(ZakoTest, CreationScalesHPAndSetsUpTheZakoFields)
{
    struct Row {
        const char* what;
        int type, mainMode, gameDifficulty;  // -1: no game manager (difficulty 8)
        uint32_t flags;
        float hp;
        int parts;
    };
    const Row rows[] = {
        // Without the configuration the system difficulty is 0 (rate 0.7); game
        // difficulty 8 adds 10, difficulty 0 takes 100 away.
        {"type 0 in the game", 0, MAINMODE_GAME, -1, 0, 0.7f * 90 + 10, 12},
        {"type 2 in the game", 2, MAINMODE_GAME, -1, 0, 0.7f * 40 + 10, 12},
        {"the easiest game leaves 1 HP", 2, MAINMODE_GAME, 0, 0, 1.0f, 12},
        {"type 0 in the tutorial", 0, MAINMODE_TUTORIAL, 0, 0, 40.0f, 12},
        {"type 30 in the tutorial", 30, MAINMODE_TUTORIAL, -1, 0, 40.0f, 0},
        {"without shadow, wading", 0, MAINMODE_GAME, -1, ENEMY_CF_NO_SHADOW | ENEMY_CF_WADE, 0.7f * 90 + 10, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        frame.SetMode(r.mainMode);
        std::unique_ptr<SideGame> game;
        if (r.gameDifficulty >= 0) {
            game = std::make_unique<SideGame>();
            game->game->m_Difficulty = r.gameDifficulty;
        }
        TestZako* z = MakeZako(r.type, 3.0f, 2.0f, -4.0f, r.flags);
        slot = z;
        EXPECT_FLOAT_EQ(r.hp, z->m_HP);
        EXPECT_FLOAT_EQ(r.hp, z->m_MaxHP);
        EXPECT_EQ(2, z->m_Category);
        EXPECT_EQ(ENEMYMODE_None, z->m_Mode);
        EXPECT_EQ(ENEMYMODE_None, z->m_PrevMode);
        EXPECT_EQ(&slot, z->m_ppOwnerSlot);
        EXPECT_FLOAT_EQ(18.0f, z->m_ProbeDist);
        EXPECT_EQ(3.0f, z->m_StartPos[0]);
        EXPECT_EQ(2.0f, z->m_StartPos[1]);
        EXPECT_EQ(-4.0f, z->m_StartPos[2]);
        EXPECT_FLOAT_EQ(10.0f, z->m_ProbePos.y) << "the camera's position";
        EXPECT_FLOAT_EQ(-10000.0f, z->m_FloorHeight);
        EXPECT_EQ(0, z->m_bFloorValid);
        EXPECT_FLOAT_EQ(2.4f, z->m_ShadowBaseSize);
        EXPECT_EQ((r.flags & ENEMY_CF_NO_SHADOW) ? 0 : 1, z->m_bShadowEnable);
        EXPECT_EQ((r.flags & ENEMY_CF_WADE) ? 1 : 0, z->m_bWade);
        EXPECT_FLOAT_EQ(2.0f, z->m_WaterHeight) << "the root height at creation";
        EXPECT_EQ(1, z->m_bRippleToggle);
        EXPECT_EQ(r.parts, z->m_PartNum);
        for (int p = 0; p < z->m_PartNum; ++p)
            EXPECT_TRUE(z->m_pPartHitCount[p] == 0 && z->m_pPartGrade[p] == 0) << "part " << p;
        EXPECT_EQ(r.parts == 0, z->m_pPartsTable == nullptr);
        z->Kill();
        frame.Frame();
        EXPECT_EQ(nullptr, slot) << "the manager's slot is emptied";
    }
}

// Grades follow the hit counters against the type's thresholds, and only with the
// violence setting on; each part's mesh node shows on the display object of its grade
// and is hidden on the others, the rest of the extra nodes stay hidden.
TEST_F(ZakoTest, PartGradesByHitsAndViolenceChooseTheDisplayObjectOfEachPartMesh)
{
    struct Row {
        const char* what;
        int type, violence, hits, grade;
    };
    const Row rows[] = {
        {"type 0, no hits", 0, 1, 0, 0},      {"type 0, below the first threshold", 0, 1, 1, 0},
        {"type 0, first threshold", 0, 1, 2, 1}, {"type 0, between", 0, 1, 3, 1},
        {"type 0, second threshold", 0, 1, 4, 2}, {"type 0, far past", 0, 1, 9, 2},
        {"violence off", 0, 0, 9, 0},         {"type 5, thresholds 1 and 3", 5, 1, 1, 1},
        {"type 5, second", 5, 1, 3, 2},       {"type 14 never grades", 14, 1, 50, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ViolenceSetting violence(r.violence);
        TestZako* z = MakeZako(r.type, 0.0f, 0.0f, 0.0f);
        ASSERT_EQ(12, z->m_PartNum);
        // Part 3 takes the hits.
        z->m_pPartHitCount[3] = r.hits;
        frame.Frame();
        for (int p = 0; p < z->m_PartNum; ++p)
            EXPECT_EQ(p == 3 ? r.grade : 0, z->m_pPartGrade[p]) << "part " << p;
        z->Kill();
        frame.Frame();
    }

    // The meshes on k2's three display objects.
    ViolenceSetting violence(1);
    TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
    for (HyObject3D* o : z->m_pDispObj)
        ASSERT_TRUE(o && o->GetNodeCount() == CK_ZAKO_FIGURE_NODES);
    z->m_pPartHitCount[0] = 4;  // grade 2
    z->m_pPartHitCount[5] = 2;  // grade 1
    frame.Frame();
    z->Draw();
    for (int d = 0; d < 3; ++d)
        for (int node = 0; node < CK_ZAKO_FIGURE_NODES; ++node) {
            bool hidden = false;
            if (node >= 39 && node <= 50) {
                const int part = node - 39;
                const int grade = part == 0 ? 2 : part == 5 ? 1 : 0;
                hidden = grade != d;
            }
            EXPECT_EQ(hidden, Hidden(z->m_pDispObj[d], node)) << "object " << d << " node " << node;
        }
    // Violence off again: every mesh back on display object 0 at the next draw.
    pConfigMgr->m_pEep->violence = 0;
    frame.Frame();
    z->Draw();
    for (int node = 39; node <= 50; ++node) {
        EXPECT_FALSE(Hidden(z->m_pDispObj[0], node)) << node;
        EXPECT_TRUE(Hidden(z->m_pDispObj[1], node) && Hidden(z->m_pDispObj[2], node)) << node;
    }
}

// Logical bones reach model nodes through the type's bone list; the mirror pairs go to
// the motion controller translated the same way, a bone the list lacks as -1.
TEST_F(ZakoTest, BoneAndMirrorMapsFollowTheBoneList)
{
    TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(BoneTable_General, z->m_pRemap);
    EXPECT_EQ(39, z->m_nRemap);
    for (int b = 0; b < ZAKO_BONE_NUM; ++b)
        EXPECT_EQ(b, z->BoneNode(b));
    EXPECT_EQ(-1, z->BoneNode(39));
    EXPECT_EQ(-1, z->BoneNode(-1));
    ASSERT_EQ(ZAKO_MIRROR_PAIR_NUM, z->m_nMirror);
    for (int i = 0; i < ZAKO_MIRROR_PAIR_NUM; ++i) {
        EXPECT_EQ(g_ZakoMirrorPairs[i][0], z->m_pMirror[i][0]) << i;
        EXPECT_EQ(g_ZakoMirrorPairs[i][1], z->m_pMirror[i][1]) << i;
        // Every bone of a pair is a node of k2's figure.
        EXPECT_LT(z->m_pMirror[i][0], CK_ZAKO_FIGURE_NODES);
        EXPECT_LT(z->m_pMirror[i][1], CK_ZAKO_FIGURE_NODES);
    }

    // The small animal's list has only some of the bones.
    z->InitPartsTable(15);
    z->SetUpBones();
    EXPECT_EQ(8, z->m_PartNum);
    EXPECT_EQ(25, z->m_nRemap);
    struct {
        int bone, node;
    } const bones[] = {{0, 0}, {8, 8}, {9, -1}, {10, 9}, {12, 10}, {17, 13}, {31, 22}, {36, 24}, {38, -1}};
    for (const auto& b : bones)
        EXPECT_EQ(b.node, z->BoneNode(b.bone)) << "bone " << b.bone;
    const int32_t pairs[ZAKO_MIRROR_PAIR_NUM][2] = {{1, -1},  {3, -1},  {14, -1}, {15, -1}, {21, -1},
                                                   {22, -1}, {5, 10},  {6, 11},  {8, 12},  {9, 13},
                                                   {17, -1}, {18, 23}, {19, 24}, {20, -1}};
    ASSERT_EQ(ZAKO_MIRROR_PAIR_NUM, z->m_nMirror);
    for (int i = 0; i < ZAKO_MIRROR_PAIR_NUM; ++i)
        EXPECT_TRUE(z->m_pMirror[i][0] == pairs[i][0] && z->m_pMirror[i][1] == pairs[i][1])
            << "pair " << i << ": " << z->m_pMirror[i][0] << ", " << z->m_pMirror[i][1];

    // Node queries map the bone once, the end-of-motion one too.
    ASSERT_EQ(1, z->ChangeMotion(kFirstMotionItem));
    frame.Frame();
    KfVectorNNGL got, want;
    z->GetNodePos(got, 10);
    z->CEnemyBase::GetNodePos(want, 9);
    EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z);
    z->GetPrevNodePos(got, 12);
    z->CEnemyBase::GetPrevNodePos(want, 10);
    EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z);
    const float last = z->m_Main.m_pMotion->GetMaxMotionFrame();
    z->GetEndNodePos(got, 10);
    z->CEnemyBase::GetNodePosByFrameNo(want, 9, last);
    EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z);
    z->CEnemyBase::GetNodePosByFrameNo(want, -1, last);
    EXPECT_FALSE(got.x == want.x && got.y == want.y && got.z == want.z) << "not mapped twice";
    KfMatrixNNGL m, n;
    z->GetNodeMatrix(m, 36);
    z->CEnemyBase::GetNodeMatrix(n, 24);
    EXPECT_TRUE(SameMatrix(m, n));

    // A type without a row: no bones, no pairs, no parts.
    TestZako* none = MakeZako(30, 0.0f, 0.0f, 0.0f);
    for (int b = 0; b < ZAKO_BONE_NUM; ++b)
        EXPECT_EQ(-1, none->BoneNode(b));
    EXPECT_EQ(0, none->m_nMirror);
    EXPECT_EQ(0, none->m_PartNum);
    EXPECT_EQ(nullptr, none->m_pRemap);
}

// The shadow shrinks and fades with the height over the floor the probe finds, and is
// gone from 30 units up, below the floor and with nothing under the zako (the water
// channel is no floor); the matrix sits just above the floor.
TEST_F(ZakoTest, ShadowSizeAndAlphaFollowTheHeightOverTheFloor)
{
    struct Row {
        const char* what;
        float x, y, z, fade;
        float floor;
        float e;  // height over the floor; below 0 or 30 and above: no shadow
    };
    const Row rows[] = {
        {"one unit up", 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {"half way", 2.0f, 15.0f, 0.0f, 0.0f, 0.0f, 15.0f},
        {"half way, half faded", 2.0f, 15.0f, 0.0f, -0.5f, 0.0f, 15.0f},
        {"29 up", 2.0f, 29.0f, 0.0f, 0.0f, 0.0f, 29.0f},
        {"30 up", 2.0f, 30.0f, 0.0f, 0.0f, 0.0f, 30.0f},
        {"below the floor", 2.0f, -0.5f, 0.0f, 0.0f, 0.0f, -0.5f},
        {"over the far floor", -5.0f, 3.0f, -40.0f, 0.0f, 0.0f, 3.0f},
        {"over the water", 0.0f, 1.0f, kChannelZ, 0.0f, -10000.0f, 10001.0f},
        {"outside the room", kNowhereX, 1.0f, 0.0f, 0.0f, -10000.0f, 10001.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TestZako* z = MakeZako(0, r.x, r.y, r.z);
        z->m_DrawFade = r.fade;
        frame.Frame();
        EXPECT_FLOAT_EQ(r.floor, z->m_FloorHeight);
        EXPECT_EQ(1, z->m_bFloorValid);
        EXPECT_FLOAT_EQ(1.0f, z->m_FloorNorm.y);
        if (r.e > 0.0f && r.e < 30.0f) {
            const float share = (30.0f - r.e) / 30.0f;
            EXPECT_NEAR(std::fmin(0.7f * 2.4f, 2.4f * share), z->m_ShadowSize, 1e-5);
            EXPECT_NEAR((1.0f + r.fade) * share, z->m_ShadowAlpha, 1e-5);
        } else {
            EXPECT_EQ(0.0f, z->m_ShadowSize);
            EXPECT_EQ(0.0f, z->m_ShadowAlpha);
        }
        EXPECT_FLOAT_EQ(r.x, z->m_ShadowMatrix.m[12]);
        EXPECT_FLOAT_EQ(r.floor + 0.03f, z->m_ShadowMatrix.m[13]);
        EXPECT_FLOAT_EQ(r.z, z->m_ShadowMatrix.m[14]);
        EXPECT_NEAR(z->m_ShadowSize, ColumnLength(z->m_ShadowMatrix, 0), 1e-5);
        z->Kill();
        frame.Frame();
    }

    // The probe is made once a frame: moved away, the zako keeps the frame's floor
    // until the probe is forced or the next frame begins.
    TestZako* z = MakeZako(0, 2.0f, 1.0f, 0.0f);
    frame.Frame();
    z->m_Pos.x = kNowhereX;
    EXPECT_FLOAT_EQ(0.0f, z->GetFloorHeight(0));
    EXPECT_FLOAT_EQ(-10000.0f, z->GetFloorHeight(1));
    z->m_Pos.x = 2.0f;
    frame.Frame();
    EXPECT_FLOAT_EQ(0.0f, z->m_FloorHeight);
}

// The extra shadow grows to its full size in 12 frames and its alpha in 10, and
// shrinks back at the same steps when it is turned off.
TEST_F(ZakoTest, ExtraShadowGrowsAndShrinksByItsSteps)
{
    TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
    z->m_bExShadow = 1;
    z->m_ExShadowPos = At(1.0f, 0.5f, -2.0f);
    z->m_ExShadowRot[0].Set(0, 0x4000, 0);
    const struct {
        int frames;
        float size, alpha;
    } rows[] = {{1, 0.2f, 0.1f}, {5, 1.0f, 0.5f}, {10, 2.0f, 1.0f}, {12, 2.4f, 1.0f}, {20, 2.4f, 1.0f}};
    int done = 0;
    for (const auto& r : rows) {
        for (; done < r.frames; ++done)
            frame.Frame();
        EXPECT_NEAR(r.size, z->m_ExShadowSize, 1e-5) << r.frames;
        EXPECT_NEAR(r.alpha, z->m_ExShadowAlpha, 1e-5) << r.frames;
    }
    EXPECT_NEAR(2.4f, ColumnLength(z->m_ExShadowMatrix, 1), 1e-5);
    EXPECT_FLOAT_EQ(1.0f, z->m_ExShadowMatrix.m[12]);
    EXPECT_FLOAT_EQ(-2.0f, z->m_ExShadowMatrix.m[14]);
    EXPECT_NEAR(2.4f, std::fabs(z->m_ExShadowMatrix.m[8]), 1e-5) << "turned a quarter round y";
    EXPECT_NEAR(0.0f, z->m_ExShadowMatrix.m[0], 1e-5);
    z->m_bExShadow = 0;
    for (int i = 0; i < 3; ++i)
        frame.Frame();
    EXPECT_NEAR(1.8f, z->m_ExShadowSize, 1e-5);
    EXPECT_NEAR(0.7f, z->m_ExShadowAlpha, 1e-5);
    for (int i = 0; i < 12; ++i)
        frame.Frame();
    EXPECT_EQ(0.0f, z->m_ExShadowSize);
    EXPECT_EQ(0.0f, z->m_ExShadowAlpha);
}

// Dead, the zako fades over 40 frames with its death sound once as the fade passes
// -0.2, its colour falls over 10, and it may go once dead more than 153 frames; the
// same in frame units at other frame steps.
TEST_F(ZakoTest, DeathFadeDeadSoundAndDeletionAcrossFrameSteps)
{
    struct Row {
        float step;
        int deleteFrame;
    };
    for (const Row& r : {Row{1.0f, 154}, Row{2.0f, 77}, Row{0.5f, 307}}) {
        SCOPED_TRACE(r.step);
        frame.SetStep(r.step);
        TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
        z->m_HP = 0.0f;
        z->m_bDeadFade = 1;
        int deleteAt = -1;
        float fadeBefore = 0.0f, fadeAtSound = 0.0f, fadeBeforeSound = 0.0f;
        for (int f = 1; f <= r.deleteFrame + 2; ++f) {
            const int sounds = z->deadSounds;
            fadeBefore = z->m_DrawFade;
            frame.Frame();
            const float t = r.step * float(f);
            ASSERT_FLOAT_EQ(t, z->m_DeadTimer) << f;
            ASSERT_NEAR(std::fmax(-t / 40.0f, -1.0f), z->m_DrawFade, 1e-5) << f;
            ASSERT_NEAR(std::fmax(-t / 10.0f, -1.0f), z->m_ColorAdd[1], 1e-5) << f;
            if (z->deadSounds != sounds) {
                fadeBeforeSound = fadeBefore;
                fadeAtSound = z->m_DrawFade;
            }
            if (z->IsDeleteOK() && deleteAt < 0)
                deleteAt = f;
        }
        // On the frame the fade passes -0.2 (where the sum of the steps lands on it,
        // either side may hold the exact value).
        EXPECT_EQ(1, z->deadSounds);
        EXPECT_GT(fadeBeforeSound, -0.2f - 1e-5f);
        EXPECT_LT(fadeAtSound, -0.2f);
        EXPECT_GT(fadeAtSound, -0.2f - r.step / 40.0f - 1e-5f);
        EXPECT_EQ(r.deleteFrame, deleteAt);
        z->Kill();
        frame.Frame();
    }
    frame.SetStep(1.0f);

    // Alive the timer stays, unless the zako has ended; without the fade flag the
    // colour falls alone; a vanish request may always go.
    TestZako* alive = MakeZako(0, 0.0f, 0.0f, 0.0f);
    TestZako* ended = MakeZako(0, 0.0f, 0.0f, 0.0f);
    ended->m_Mode = ENEMYMODE_End;
    for (int f = 0; f < 5; ++f)
        frame.Frame();
    EXPECT_EQ(0.0f, alive->m_DeadTimer);
    EXPECT_EQ(0.0f, alive->m_DrawFade);
    EXPECT_EQ(0, alive->IsDeleteOK());
    EXPECT_FLOAT_EQ(5.0f, ended->m_DeadTimer);
    EXPECT_EQ(0.0f, ended->m_DrawFade);
    EXPECT_FLOAT_EQ(-0.5f, ended->m_ColorAdd[0]);
    EXPECT_EQ(0, ended->deadSounds);
    alive->m_bVanishReq = 1;
    EXPECT_EQ(1, alive->IsDeleteOK());
}

// A zako that falls below -1000 vanishes, and its slot is emptied when it goes.
TEST_F(ZakoTest, FallingOutOfTheWorldVanishes)
{
    TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
    slot = z;
    frame.Frame();
    EXPECT_EQ(z, slot);
    z->m_Pos.y = -1000.5f;
    frame.Frame();
    EXPECT_EQ(nullptr, slot);
    const std::vector<std::string> vanish = {"CancelDirectCatch", "ThrowingCancel"};
    ASSERT_GE(mgr.log.size(), 3u);
    EXPECT_EQ(vanish, std::vector<std::string>(mgr.log.end() - 3, mgr.log.end() - 1));
}

// An ended blend on the main layer is handed to a new link layer, which fades it out
// over the next change's blend length, unless the controller keeps its blends or a
// later blend still plays.
TEST_F(ZakoTest, EndedBlendIsHandedOverToFadeOut)
{
    HyMotion* blend = DataMgr_GetMotion(zakokit::kZakoBank, kFirstMotionItem + 1);
    HyMotion* other = DataMgr_GetMotion(zakokit::kZakoBank, kFirstMotionItem + 2);
    ASSERT_TRUE(blend && other);
    struct Row {
        const char* what;
        bool keep, laterPlaying;
        float hokan;
        bool handed;
    };
    const Row rows[] = {
        {"handed over", false, false, 0.0f, true},
        {"over a set blend length", false, false, 10.0f, true},
        {"kept", true, false, 0.0f, false},
        {"a later blend still plays", false, true, 0.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
        ASSERT_EQ(1, z->ChangeMotion(kFirstMotionItem));
        ASSERT_EQ(1, z->ChangeMotion(kFirstMotionItem + 3, 1));
        frame.Frame();
        HyMotion* main = z->m_Main.m_pMotion;
        HyMotion* link0 = z->m_Link[0].m_pMotion;
        ASSERT_NE(nullptr, link0);
        z->m_Main.m_Blend[1].m_pMotion = blend;
        z->m_Main.m_Blend[1].m_bEnded = 1;
        if (r.laterPlaying)
            z->m_Main.m_Blend[3].m_pMotion = other;
        z->m_bKeepBlends = r.keep ? 1 : 0;
        if (r.hokan > 0.0f)
            z->SetHokanFrame(r.hokan);
        z->EnemyMain();
        if (r.handed) {
            EXPECT_EQ(main, z->m_Main.m_pMotion) << "the main motion plays on";
            EXPECT_EQ(main, z->m_Link[0].m_pMotion);
            EXPECT_EQ(blend, z->m_Link[0].m_Blend[1].m_pMotion);
            EXPECT_EQ(link0, z->m_Link[1].m_pMotion);
            EXPECT_EQ(nullptr, z->m_Main.m_Blend[1].m_pMotion);
            EXPECT_FLOAT_EQ(1.0f / (r.hokan > 0.0f ? r.hokan : 24.0f), z->m_Link[0].m_fFadeRate);
        } else {
            EXPECT_EQ(link0, z->m_Link[0].m_pMotion);
            EXPECT_EQ(blend, z->m_Main.m_Blend[1].m_pMotion);
        }
        z->Kill();
        frame.Frame();
    }
}

// At a state change after walking, running or backing off the main motion stops
// advancing; after other modes, or without a change, it plays on.
TEST_F(ZakoTest, StateChangeAfterAWalkStopsTheMotion)
{
    struct Row {
        int prevMode;
        bool change;
        float speed;
    };
    const Row rows[] = {{ENEMYMODE_Wait, true, 1.5f},  {ENEMYMODE_Walk, true, 0.0f}, {ENEMYMODE_Run, true, 0.0f},
                        {ENEMYMODE_Back, true, 0.0f},  {ENEMYMODE_Attack_wait, true, 1.5f},
                        {ENEMYMODE_Walk, false, 1.5f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.prevMode);
        TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
        ASSERT_EQ(1, z->ChangeMotion(kFirstMotionItem, 0, 0.0f, 1.5f));
        z->m_PrevMode = r.prevMode;
        if (r.change) {
            ASSERT_EQ(1, z->SetState(ZXALL_WAIT, STATELV_NORMAL));
        }
        z->RunState();
        EXPECT_EQ(r.speed, z->m_Main.m_fSpeed);
        z->Kill();
        frame.Frame();
    }
}

// A failed catch asks for the catch-failure mode and lets the player go; the flag
// reset puts the zako's defaults back.
TEST_F(ZakoTest, ReleaseCatchMessageAndFlagReset)
{
    TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
    z->m_bCatching = z->m_bJumping = 1;
    mgr.log.clear();
    z->ReleaseCatchMsg();
    EXPECT_EQ(std::vector<int>{ENEMYMODE_Catch_failure}, z->modes);
    EXPECT_EQ(ENEMYMODE_Catch_failure, z->m_Mode);
    EXPECT_EQ(0, z->m_bCatching);
    EXPECT_EQ(0, z->m_bJumping);
    EXPECT_EQ(std::vector<std::string>{"CancelDirectCatch"}, mgr.log);

    z->m_CamWeight = 0.2f;
    z->m_RepelPriority = 4;
    z->m_bNoDead = z->m_bNoDeadByShot = 1;
    z->ResetAllFlags();
    EXPECT_EQ(1.0f, z->m_CamWeight);
    EXPECT_EQ(1, z->m_RepelPriority);
    EXPECT_EQ(0, z->m_bNoDead);
    EXPECT_EQ(0, z->m_bNoDeadByShot);
    EXPECT_EQ(5, z->GetMyNextAttack());
}

// The display objects get the animated pose: node for node when display object 0 is
// the pose target, accessories from CalcAccessory, which starts from the pose's own
// node (so one left alone is drawn where the pose puts it, never from stale bytes);
// through the bone list, with unit matrices past it, when the motion object is; the
// pose as it stands without a list.
TEST_F(ZakoTest, ConvertMotionHandsThePoseToTheDisplayObjects)
{
    TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(1, z->ChangeMotion(kFirstMotionItem));
    for (int i = 0; i < 10; ++i)
        frame.Frame();
    const HyNnMatrixShot* pose = z->m_pMatShot;
    ASSERT_EQ(CK_ZAKO_FIGURE_NODES, pose->nodeCount);
    auto copied = [](HyObject3D* o, int node) -> const KfMatrixNNGL& { return o->m_nodeShot->nodes[node]; };
    for (HyObject3D* o : {z->m_pDispObj[0], z->m_pDispObj[1], z->m_pDispObj[2], z->m_pAltObj[0], z->m_pAltObj[1]})
        for (int n = 0; n < pose->nodeCount; ++n)
            ASSERT_TRUE(SameMatrix(pose->nodes[n], copied(o, n))) << "node " << n;
    EXPECT_TRUE(z->accessories.empty());

    // A list with two accessories after the shared bones (the watching zombie's eyes).
    z->InitPartsTable(2);
    z->ConvertMotion();
    EXPECT_EQ((std::vector<int>{ZAKO_ACCESSORY_BONE + 1, ZAKO_ACCESSORY_BONE + 2}), z->accessories);
    EXPECT_EQ(1001.0f, copied(z->m_pAltObj[1], 39).m[12]);
    EXPECT_EQ(1002.0f, copied(z->m_pDispObj[2], 40).m[12]);
    EXPECT_TRUE(SameMatrix(pose->nodes[41], copied(z->m_pDispObj[1], 41)));
    // Left alone, they are the pose's own, not what the buffer held from the last call.
    z->leaveAccessories = true;
    z->ConvertMotion();
    for (int n : {39, 40})
        EXPECT_TRUE(SameMatrix(pose->nodes[n], copied(z->m_pDispObj[0], n))) << n;
    z->leaveAccessories = false;

    // The motion object as the pose target: display nodes past the list are unit.
    z->InitPartsTable(1);
    HyObject3D* target = z->m_pTarget;
    z->m_pTarget = z->m_pHyObject;
    z->ConvertMotion();
    z->m_pTarget = target;
    for (int n = 0; n < 39; ++n)
        EXPECT_TRUE(SameMatrix(pose->nodes[n], copied(z->m_pDispObj[2], n))) << n;
    for (int n = 39; n < CK_ZAKO_FIGURE_NODES; ++n)
        EXPECT_TRUE(IsUnit(copied(z->m_pDispObj[0], n))) << n;
    // There accessories left alone are the pose's node of their own number.
    z->InitPartsTable(2);
    z->ConvertMotion();
    z->leaveAccessories = true;
    z->m_pTarget = z->m_pHyObject;
    z->ConvertMotion();
    z->m_pTarget = target;
    z->leaveAccessories = false;
    for (int n : {39, 40})
        EXPECT_TRUE(SameMatrix(pose->nodes[n], copied(z->m_pDispObj[1], n))) << n;

    // Without a list the pose goes as it is.
    z->FinalizePartsTable();
    z->ConvertMotion();
    for (int n = 0; n < pose->nodeCount; ++n)
        EXPECT_TRUE(SameMatrix(pose->nodes[n], copied(z->m_pDispObj[1], n))) << n;
}

// On the second stage a zako falling into the water channel splashes once where the
// water is (the dead splash for a dead one); elsewhere, on other stages, for the
// family that does not test the background, and for type 26 nothing splashes.
TEST_F(ZakoTest, FallingIntoTheWaterSplashesOnce)
{
    struct Row {
        const char* what;
        int stage, bgColi, type;
        float hp, z;
        int trunk;  // -1 none
    };
    const Row rows[] = {
        {"alive", 1, 1, 0, 100.0f, kChannelZ, 10},
        {"dead", 1, 1, 0, 0.0f, kChannelZ, 11},
        {"over the floor", 1, 1, 0, 100.0f, 0.0f, -1},
        {"the first stage", 0, 1, 0, 100.0f, kChannelZ, -1},
        {"no background tests", 1, 0, 0, 100.0f, kChannelZ, -1},
        {"type 26", 1, 1, 26, 100.0f, kChannelZ, -1},
    };
    SideGame game;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        game.game->m_Stage = r.stage;
        effects.made.clear();
        TestZako* z = MakeZako(0, 4.0f, 3.0f, r.z);
        z->bgColi = 0;
        frame.Frame();  // the draw matrix set up before the probe runs
        z->bgColi = r.bgColi;
        z->m_Type = r.type;
        z->m_HP = r.hp;
        for (int f = 0; f < 20; ++f) {
            z->m_Pos.y -= 0.5f;
            frame.Frame();
        }
        if (r.trunk < 0) {
            EXPECT_TRUE(effects.made.empty());
        } else {
            ASSERT_EQ(1u, effects.made.size());
            const auto& e = effects.made[0];
            EXPECT_EQ(5, e.set);
            EXPECT_EQ(r.trunk, e.trunk);
            EXPECT_EQ(0, e.flags);
            EXPECT_FLOAT_EQ(4.0f, e.matrix.m[12]);
            EXPECT_FLOAT_EQ(kWaterY, e.matrix.m[13]);
            EXPECT_FLOAT_EQ(r.z, e.matrix.m[14]);
        }
        z->m_Type = 0;
        z->Kill();
        frame.Frame();
    }
}

// A wading zako standing in the water makes a ripple every 22 frames (none at the
// first tick), turned to its way when it has moved since the last one; moving away
// from the camera stops them and the first tick back makes none again.
TEST_F(ZakoTest, WadingZakoRipplesAtItsPace)
{
    SideGame game;
    game.game->m_Stage = 1;
    TestZako* z = MakeZako(0, 0.0f, -1.0f, kChannelZ, ENEMY_CF_WADE);
    z->bgColi = 0;
    frame.Frame();
    z->bgColi = 1;
    struct Made {
        int frame, trunk;
        float x, cos, sin;  // of the turn, from the matrix's first row
    };
    std::vector<Made> got;
    auto run = [&](int from, int to) {
        for (int f = from; f <= to; ++f) {
            effects.made.clear();
            frame.Frame();
            for (const auto& e : effects.made) {
                EXPECT_EQ(5, e.set);
                EXPECT_FLOAT_EQ(-1.0f + 7.01f, e.matrix.m[13]);
                EXPECT_FLOAT_EQ(kChannelZ, e.matrix.m[14]);
                got.push_back({f, e.trunk, e.matrix.m[12], e.matrix.m[0], std::fabs(e.matrix.m[2])});
            }
        }
    };
    run(2, 48);
    z->m_Pos.x = 1.0f;
    run(49, 71);
    ASSERT_EQ(3u, got.size());
    EXPECT_TRUE(got[0].frame == 25 && got[0].trunk == 9) << got[0].frame << " " << got[0].trunk;
    EXPECT_NEAR(-1.0f, got[0].cos, 1e-4) << "turned to face -z";
    EXPECT_TRUE(got[1].frame == 48 && got[1].trunk == 8) << got[1].frame << " " << got[1].trunk;
    EXPECT_EQ(1.0f, got[1].cos) << "unturned";
    EXPECT_TRUE(got[2].frame == 71 && got[2].trunk == 9 && got[2].x == 1.0f) << got[2].frame;
    EXPECT_NEAR(0.0f, got[2].cos, 1e-4) << "turned a quarter round to +x";
    EXPECT_NEAR(1.0f, got[2].sin, 1e-4);

    // Out of the ripple distance the toggle is set again.
    HoldCamera(At(0.0f, 10.0f, 200.0f));
    got.clear();
    run(72, 100);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(1, z->m_bRippleToggle);
    HoldCamera(At(0.0f, 10.0f, 40.0f));
    run(101, 150);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(124, got[0].frame) << "the first tick back, at 101, makes none";
}

// The damage rules read the zako's parts: a hit code is a logical bone, mapped to the
// damage part of the type's row (none past the row's map), and a part's hits raise
// its damage level; a shot on a part hit 4 times adds twice the row's extra damage.
TEST_F(ZakoTest, HitCodesReachTheDamagePartsOfTheRow)
{
    TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
    const struct {
        int row, code, part;
    } rows[] = {{1, 31, 0}, {1, 3, 1},  {1, 20, 11}, {1, 0, -1},  {1, 38, -1}, {1, 39, -1},
                {1, -1, -1}, {1, 1000, -1}, {15, 10, 3}, {15, 24, -1}, {15, 25, -1}, {15, 31, -1}};
    for (const auto& r : rows) {
        z->InitPartsTable(r.row);
        EXPECT_EQ(r.part, z->DamagePartOf(r.code)) << "row " << r.row << " code " << r.code;
    }
    z->InitPartsTable(1);
    z->m_pPartHitCount[0] = 4;
    EXPECT_EQ(4, z->PartHitCount(0));
    EXPECT_EQ(0, z->PartHitCount(12));
    EXPECT_EQ(0, z->PartHitCount(-1));
    EXPECT_EQ(2, z->GetDmgLV(0));

    // Table row 0 for every hit: 120 and 25 a level.
    z->nodeRow = 0;
    z->m_DrawDelay = 0.0f;  // shown: open to damage
    z->m_HP = z->m_MaxHP = 1000.0f;
    HitMsgParam shot = HitMsg().Part(31).Owner(-1).Get();
    z->SetDamage(&shot, 1.0f);
    EXPECT_FLOAT_EQ(1000.0f - 170.0f, z->m_HP);
    HitMsgParam past = HitMsg().Part(39).Owner(-1).Get();
    z->SetDamage(&past, 1.0f);
    EXPECT_FLOAT_EQ(1000.0f - 170.0f - 120.0f, z->m_HP) << "no part: no extra damage";

    // A type without a row has no parts.
    TestZako* none = MakeZako(30, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(-1, none->DamagePartOf(31));
    EXPECT_EQ(0, none->PartHitCount(0));
}

// Without a global heap (as in the game) the system library reports a null free as an
// error: a zako made, posed, given and stripped of its parts tables and destroyed frees
// only the buffers it made.
TEST_F(ZakoTest, BuffersNeverMadeAreNotFreed)
{
    IzHeap* global = IzHeapGetGlobal();
    IzHeapSetGlobal(nullptr);
    IzErrorCapture errors;
    TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(1, z->ChangeMotion(kFirstMotionItem));
    frame.Frame();
    z->FinalizePartsTable();
    z->FinalizePartsTable();
    z->ConvertMotion();
    z->InitPartsTable(1);
    frame.Frame();
    delete z;
    IzHeapSetGlobal(global);
    EXPECT_EQ("", errors.Take());
}
