// The enemy base over the generated zako figure (bank 193) and small stand-in banks:
// creation per type row and create flags, turning at its rates with delay and lock,
// root travel from the figure's linear walks, capsule and matrices, mounts, camera
// queries, the centre and the nearest player, the random decisions against a separate
// model of the game's stream, push-down places, pattern animation, and effects that
// follow a real enemy.
#include <cmath>
#include <cstring>

#include "game/effect/EffectNeighbours.h"
#include "game/enemy/Difficulty.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

using namespace enemykit;

namespace {

constexpr int kZakoBank = 193;
constexpr int kSmallBank = 190;   // type 30's bank, written here with small figures
constexpr int kMotionItem0 = 5;   // bank 193: five models, then the walks
constexpr float kTol = 1e-3f;

// Bank 190 as type 30 reads it: object 0 a one-node figure, 1 and 2 three-node ones.
std::vector<CkItem> SmallBank()
{
    return {CkItem("HMDL", CkModelImage(CkFigureDesc{1, {-1}, 0.6f})),
            CkItem("HMDL", CkModelImage(CkFigureDesc{3, {-1, 0, 1}, 0.6f})),
            CkItem("HMDL", CkModelImage(CkFigureDesc{3, {-1, 0, 1}, 0.6f}))};
}

// The game's float stream, modelled apart from the game's code.
struct StreamModel {
    uint64_t state;
    float Next()
    {
        state = state * 0x5851F42D4C957F2DULL + 1ULL;
        return float(uint32_t(state >> 32) & 0x7FFFFFFFu) / 2147483648.0f;
    }
};

KfMatrixNNGL SeatMatrix(float x, float z, int yaw)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL at = At(x, 0, z);
    KfTranslateMatrix(&m, &m, &at);
    KfRotateMatrixY(&m, &m, yaw);
    return m;
}

} // namespace

class EnemyPlaceTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        // The zako bank as the tree has it, less its pictures (no display here).
        const CkFigureBankDesc zako = CkResidentFigures()[0];
        ASSERT_EQ(kZakoBank, zako.bank);
        CkBank bank = CkFigureBank(zako);
        bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(zako.nodesPerModel.size()) + zako.motions,
                            bank.lists[0].end());
        bank.variants.clear();
        ASSERT_EQ(1, frame.LoadBank(bank));
        ASSERT_EQ(1, frame.LoadBank(kSmallBank, SmallBank()));
    }
    void WithCamera(const KfVectorNNGL& position, const KfVectorNNGL& target)
    {
        new_CamCtrlMgr(frame.ModeTask());
        frame.PoseCamera(5, position, target);
    }
};

// Creation reads the type's rows; a type no row has reads row 0; negative items and
// banks that are not loaded leave their objects empty; the pose target is display
// object 0, else the motion object.
TEST_F(EnemyPlaceTest, CreationPerTypeRow)
{
    struct Row {
        const char* what;
        int type;
        float hp;
        int motionBank, partsTable, modelBank, centreFromPos;
        bool motionObject;
        unsigned objects;  // display objects 0-2 then alternatives 0-1, bit by bit
        int targetNodes;
    };
    const Row rows[] = {
        {"zako type 0 on the generated figure", 0, 90, 193, 1, 193, 0, true, 0x1F, CK_ZAKO_FIGURE_NODES},
        {"an unknown type takes row 0", 99, 90, 193, 1, 193, 0, true, 0x1F, CK_ZAKO_FIGURE_NODES},
        {"a negative type takes row 0", -3, 90, 193, 1, 193, 0, true, 0x1F, CK_ZAKO_FIGURE_NODES},
        {"negative items are none", 30, 9300, 190, -1, 190, 1, true, 0x03, 1},
        {"a boss whose bank is not loaded", 38, 1, 187, -1, 187, 0, false, 0x00, 0},
        {"a zako whose banks are not loaded", 3, 150, 196, 2, 196, 0, false, 0x00, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RecordingEnemy* e = Make(Record(r.type));
        EXPECT_EQ(r.type, e->m_Type);
        EXPECT_EQ(r.type, e->m_Kind) << "the collision's kind";
        EXPECT_EQ(r.hp, e->m_HP);
        EXPECT_EQ(r.hp, e->m_MaxHP);
        EXPECT_EQ(r.motionBank, e->m_nDefaultBank);
        EXPECT_EQ(r.partsTable, e->m_PartsTable);
        EXPECT_EQ(r.modelBank, e->m_ModelBank);
        EXPECT_EQ(r.centreFromPos, e->m_bCenterFromPos);
        EXPECT_EQ(0, e->m_Category);
        EXPECT_EQ(r.motionObject, e->m_pHyObject != nullptr);
        HyObject3D* objects[5] = {e->m_pDispObj[0], e->m_pDispObj[1], e->m_pDispObj[2], e->m_pAltObj[0],
                                  e->m_pAltObj[1]};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(((r.objects >> i) & 1) != 0, objects[i] != nullptr) << "object " << i;
        for (int i = 0; i < 5; ++i)
            for (int k = i + 1; k < 5; ++k)
                if (objects[i]) {
                    EXPECT_NE(objects[i], objects[k]) << "each object is a copy of its own";
                }
        EXPECT_EQ(objects[0] ? objects[0] : e->m_pHyObject, e->m_pTarget);
        EXPECT_EQ(r.targetNodes, e->m_pTarget ? e->m_pTarget->GetNodeCount() : 0);
        EXPECT_EQ(r.targetNodes > 0, e->m_pMatShot != nullptr);
        if (e->m_pMatShot) {
            EXPECT_EQ(r.targetNodes, e->m_pMatShot->nodeCount);
        }
        e->Kill();
        frame.Frame();
    }
}

TEST_F(EnemyPlaceTest, CreateFlagsAndDelays)
{
    const struct {
        uint32_t flags;
        int noCatch, mayThrow, hidden, altGrab, saigomade, shutterTest, beforeShutter, mirror, side;
        float dash;
    } rows[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0.35f},
        {0x1 | 0x4 | 0x10, 1, 0, 1, 1, 0, 0, 0, 0, 2, 0.35f},
        {0x20 | 0x80 | 0x100, 0, 0, 0, 0, 1, 1, 1, 0, 2, 0.35f},
        {0x800, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0.35f},
        {0x800 | 0x2, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0.35f},
        {0x8, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0.0f},
        {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.35f},
        {0x10000, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0.35f},
        {0x8000 | 0x10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.35f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.flags);
        RecordingEnemy* e = Make(Record(0, ZXALL_WAIT, r.flags));
        EXPECT_EQ(r.noCatch, e->m_bNoCatch);
        EXPECT_EQ(r.mayThrow, e->m_bMayThrow);
        EXPECT_EQ(r.hidden, e->m_bHidden);
        EXPECT_EQ(r.altGrab, e->m_bAltGrab);
        EXPECT_EQ(r.saigomade, e->m_bSaigomade);
        EXPECT_EQ(r.shutterTest, e->m_bShutterTest);
        EXPECT_EQ(r.beforeShutter, e->m_bBeforeShutter);
        EXPECT_EQ(r.mirror, e->m_bMirror);
        EXPECT_EQ(r.side, e->m_FacingSide);
        EXPECT_EQ(r.dash, e->m_DashRate);
        EXPECT_EQ(ENEMYMODE_None, e->m_Mode);
        EXPECT_EQ(ENEMYMODE_None, e->m_PrevMode);
        EXPECT_EQ(r.hidden ? 0 : 1, e->DrawCheck());
        e->Kill();
        frame.Frame();
    }

    SEnemyCreateParam record = Record(0);
    record.m_AppearDelay = -5.0f;
    record.m_DrawDelay = 2.0f;
    record.m_TurnDelay = 2.0f;
    record.m_VerticalStart = 1.5f;
    RecordingEnemy* e = Make(record);
    EXPECT_EQ(0.0f, e->m_AppearDelay) << "a negative appearance delay adds nothing";
    EXPECT_EQ(1.5f, e->m_fFirstFrameOffset);
    const int drawn[] = {0, 0, 1, 1};
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(drawn[f], e->DrawCheck()) << "life " << e->m_LifeTimer;
        frame.Frame();
    }
}

TEST_F(EnemyPlaceTest, ConvertPlusRotScalesByTheDistanceMoved)
{
    RecordingEnemy* e = Make(Record(0));
    const struct {
        float moved;
        int step, want;
    } rows[] = {{0.0f, 1000, 300}, {0.1f, 1000, 300}, {0.2f, 1000, 500}, {0.3f, 1001, 750},
                {0.4f, 1000, 1000}, {2.0f, 1000, 1000}, {0.2f, -1001, -500}};
    for (const auto& r : rows) {
        e->m_MoveDist = r.moved;
        EXPECT_EQ(r.want, e->ConvertPlusRot(r.step)) << r.moved << " " << r.step;
    }
}

// The turn step toward a goal heading: straight to the goal within one step, else one
// step the shorter way round (half a turn goes up), wrapping at a full turn.
TEST_F(EnemyPlaceTest, TurnToTargetAtItsRate)
{
    RecordingEnemy* e = Make(Record(0));
    e->m_MoveDist = 1.0f;
    const KfVectorNNGL plusX = At(10, 0, 0), minusX = At(-10, 0, 0), plusZ = At(0, 0, 10), minusZ = At(0, 0, -10);
    const struct {
        const char* what;
        int yaw;
        const KfVectorNNGL* target;
        int step, offset;
        int wantYaw, want;
    } rows[] = {
        {"up toward +x", 0, &plusX, 1000, 0, 1000, 0},
        {"down toward -x, wrapping", 0, &minusX, 1000, 0, 64536, 0},
        {"half a turn goes up", 0, &minusZ, 1000, 0, 1000, 0},
        {"within a step: faces", 16000, &plusX, 1000, 0, 16384, 1},
        {"within a step across zero", 65000, &plusZ, 1000, 0, 0, 1},
        {"up past a full turn", 65500, &plusX, 1000, 0, 964, 0},
        {"with an offset", 0, &plusZ, 1000, 500, 500, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        e->m_Rot.y = r.yaw;
        EXPECT_EQ(r.want, e->TurnToTarget(r.target, r.step, r.offset));
        EXPECT_EQ(r.wantYaw, e->m_Rot.y & 0xFFFF);
    }

    // Nothing turns before the turn delay nor under the lock.
    SEnemyCreateParam record = Record(0);
    record.m_TurnDelay = 2.0f;
    RecordingEnemy* late = Make(record);
    late->m_MoveDist = 1.0f;
    EXPECT_EQ(0, late->TurnToTarget(&plusX, 1000, 0));
    EXPECT_EQ(0, late->m_Rot.y);
    frame.Frame();
    frame.Frame();
    late->m_bTurnLock = 1;
    EXPECT_EQ(0, late->TurnToTarget(&plusX, 1000, 0));
    EXPECT_EQ(0, late->m_Rot.y);
    late->m_bTurnLock = 0;
    late->m_MoveDist = 1.0f;
    EXPECT_EQ(0, late->TurnToTarget(&plusX, 1000, 0));
    EXPECT_EQ(1000, late->m_Rot.y);
    EXPECT_EQ(0, late->TurnToTarget(nullptr, 1000, 0));
}

TEST_F(EnemyPlaceTest, CameraQueriesWithoutACamera)
{
    RecordingEnemy* e = Make(Record(0));
    KfVectorNNGL out = At(1, 2, 3);
    KfRotationWIN rot{};
    float dist = -1;
    EXPECT_EQ(1e8f, e->GetDistance());
    EXPECT_EQ(0, e->TurnToPlayer(40000, 0));
    EXPECT_EQ(0, e->TurnToInvertCamera(1000, 0));
    EXPECT_EQ(0, e->TurnToPlayerForward(0, 0, 0.5f));
    EXPECT_EQ(0, e->GetInfoToPlayer(rot, dist));
    EXPECT_EQ(-1.0f, dist);
    EXPECT_EQ(0, e->GetPushDownPos(out));
    EXPECT_EQ(1.0f, out.x) << "out untouched";
    EXPECT_EQ(1e8f, e->GetDistanceToTarget(nullptr));
    const KfVectorNNGL p = At(3, 9, 4);
    EXPECT_FLOAT_EQ(5.0f, e->GetDistanceToTarget(&p)) << "horizontal";
}

TEST_F(EnemyPlaceTest, TurningTowardTheCamera)
{
    WithCamera(At(0, 5, 20), At(0, 5, 0));
    RecordingEnemy* e = Make(Record(0));
    KfVectorNNGL at = At(20, 0, 20);
    e->SetBasePosQuick(at);
    e->m_MoveDist = 0.0f;
    // A step of half a turn or more faces the camera at once.
    EXPECT_EQ(1, e->TurnToPlayer(40000, 0));
    EXPECT_EQ(49152, e->m_Rot.y & 0xFFFF) << "facing -x, toward the camera";
    // A standing enemy turns at 0.3 of the step.
    e->m_Rot.y = 32768 + 16384 + 2000;
    EXPECT_EQ(0, e->TurnToPlayer(1000, 0));
    EXPECT_EQ(49152 + 1700, e->m_Rot.y & 0xFFFF);
    // Facing against the view: the camera looks along -z, so the enemy faces +z.
    e->m_Rot.y = 100;
    EXPECT_EQ(1, e->TurnToInvertCamera(1000, 0));
    EXPECT_EQ(0, e->m_Rot.y & 0xFFFF);

    const KfVectorNNGL eye = At(0, 5, 20);
    EXPECT_FLOAT_EQ(20.0f, e->GetDistanceToTarget(&eye));
    ASSERT_EQ(0.0f, e->m_HeightOffset);
    EXPECT_NEAR(std::sqrt(425.0f), e->GetDistance(), kTol);
    KfRotationWIN rot{};
    float dist = 0;
    EXPECT_EQ(1, e->GetInfoToPlayer(rot, dist));
    EXPECT_NEAR(std::sqrt(425.0f), dist, kTol);
    // A height difference smaller than the height offset is not counted.
    e->m_HeightOffset = 6.0f;
    EXPECT_NEAR(20.0f, e->GetDistance(), kTol);
}

// In front of the camera: within the half angle (scaled by 3/4 of the display's aspect)
// of the view, judged flat; always while attacks are locked or for a side-facing enemy.
// The second argument has no effect.
TEST_F(EnemyPlaceTest, IsFrontCamera)
{
    WithCamera(At(0, 0, 30), At(0, 0, 0));
    RecordingEnemy* e = Make(Record(0));
    unsigned w = 0, h = 0;
    GetResolution(&w, &h);
    ASSERT_GT(h, 0u);
    const double scale = double(w) / double(h) * 0.75;
    const double pi = 3.14159265358979;
    const struct {
        float x, y, z;
        int half;
        int side, lock;
    } rows[] = {{0, 0, 0, 3200, 2, 0},   {30, 0, 0, 3200, 2, 0}, {30, 0, 0, 10000, 2, 0}, {30, 50, 0, 10000, 2, 0},
                {0, 0, 60, 3200, 2, 0},  {0, 0, 60, 3200, 0, 0}, {0, 0, 60, 3200, 1, 0},  {0, 0, 60, 3200, 2, 1},
                {-12, 0, 10, 1536, 2, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << " " << r.z << " " << r.half);
        KfVectorNNGL at = At(r.x, r.y, r.z);
        e->SetBasePosQuick(at);
        e->m_FacingSide = r.side;
        mgr.attackLock = r.lock;
        const double ex = r.x, ez = r.z - 30.0;
        const double cosView = -ez / std::sqrt(ex * ex + ez * ez);
        const int angle = int(double(r.half) * scale);
        const int want = r.lock || r.side != 2 || std::cos(angle * pi / 32768.0) < cosView ? 1 : 0;
        EXPECT_EQ(want, e->IsFrontCamera(r.half, 0));
        EXPECT_EQ(want, e->IsFrontCamera(r.half, 1));
    }
    mgr.attackLock = 0;
}

// Turning toward a point ahead of the players; a side-facing enemy turns by the heading
// a vehicle prop gives, a quarter round to its side.
TEST_F(EnemyPlaceTest, TurnToPlayerForward)
{
    const double pi = 3.14159265358979;
    auto units = [&](double x, double z) { return int(std::lround(std::atan2(x, z) * 32768.0 / pi)) & 0xFFFF; };
    WithCamera(At(0, 0, 30), At(0, 0, 0));
    int vehicleAsked = 0;
    articles.AddProp({276, [&](int param, const KfVectorNNGL*, void* answer) {
                          ++vehicleAsked;
                          EXPECT_EQ(4, param);
                          *static_cast<int32_t*>(answer) = 0;
                      }});
    const struct {
        const char* what;
        int side;
        float x, z;
        float factor;
        int goal;
    } rows[] = {
        // Ahead: P + (0, 0, -1) x |P - root| x factor from the camera at z 30.
        {"facing the players", 2, 10, 0, 0.5f, units(-10, 30 - std::sqrt(1000.0) * 0.5)},
        {"further along", 2, -20, -10, 0.65f, units(20, 40 - std::sqrt(2000.0) * 0.65)},
        // Side 0: d = (0, 0, 30) from the origin, r = d turned a quarter round = (30, 0,
        // 0); t = (50 - 20) / 100.
        {"side-facing", 0, 0, 0, 0.5f, units(0.7, 0.3)},
        {"side-facing the other way", 1, 0, 0, 0.5f, units(-0.7, 0.3)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        RecordingEnemy* e = Make(Record(0));
        KfVectorNNGL at = At(r.x, 0, r.z);
        e->SetBasePosQuick(at);
        e->m_FacingSide = r.side;
        const int before = vehicleAsked;
        // A standing enemy turns 0.3 of the step of 864 a call.
        EXPECT_EQ(0, e->TurnToPlayerForward(0, 0, r.factor));
        const int first = (r.goal & 0xFFFF) <= 32768 ? 259 : 65536 - 259;
        EXPECT_EQ(first, e->m_Rot.y & 0xFFFF);
        int calls = 1;
        while (!e->TurnToPlayerForward(0, 0, r.factor) && calls < 200)
            ++calls;
        EXPECT_LT(calls, 200);
        EXPECT_LE(std::abs(int16_t((e->m_Rot.y & 0xFFFF) - r.goal)), 2);
        EXPECT_EQ(r.side == 2 ? 0 : calls + 1, vehicleAsked - before);
    }
}

// Root travel: the figure's walks carry the root along +z at their speed; the enemy
// moves by it turned by its yaw, every frame and at every frame step.
TEST_F(EnemyPlaceTest, RootMotionWalksTheEnemy)
{
    const struct {
        int motion;
        int yaw;
        float step;
        float dirX, dirZ;
    } rows[] = {{0, 0, 1.0f, 0, 1}, {1, 16384, 1.0f, 1, 0}, {2, 32768, 2.0f, 0, -1}, {3, 49152, 4.0f, -1, 0},
                {1, 8192, 3.0f, 0.70710678f, 0.70710678f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.motion);
        frame.SetStep(r.step);
        RecordingEnemy* e = Make(Record(0));
        e->m_Rot.y = r.yaw;
        frame.Frame();
        ASSERT_EQ(1, e->ChangeMotion(kMotionItem0 + r.motion));
        frame.Frame();
        frame.Frame();
        const KfVectorNNGL before = e->m_Pos;
        const int frames = 5;
        for (int i = 0; i < frames; ++i)
            frame.Frame();
        const float travel = CkWalkSpeed(r.motion) * r.step * frames;
        EXPECT_NEAR(r.dirX * travel, e->m_Pos.x - before.x, kTol);
        EXPECT_NEAR(r.dirZ * travel, e->m_Pos.z - before.z, kTol);
        EXPECT_NEAR(0.0f, e->m_Pos.y - before.y, kTol) << "the height stays";
        EXPECT_NEAR(CkWalkSpeed(r.motion) * r.step, e->m_MoveDist, kTol);
        EXPECT_NEAR(r.dirX * CkWalkSpeed(r.motion) * r.step, e->m_RootMotion.x, kTol);
        EXPECT_GT(e->m_HeightOffset, 0.0f) << "the root bone stands above the feet";
        KfVectorNNGL pos;
        e->GetPos(pos);
        EXPECT_EQ(e->m_Pos.y + e->m_HeightOffset, pos.y);
        e->Kill();
        frame.Frame();
    }
}

// The first motion's root position moves the enemy only for type 28, a vertical start
// of 1 or more, or the first-approach flag.
TEST_F(EnemyPlaceTest, FirstApproachRules)
{
    const struct {
        int type;
        float verticalStart;
        int flag;
        bool moves;
    } rows[] = {{0, 0.0f, 0, false}, {0, 1.0f, 0, true}, {0, 0.5f, 0, false}, {0, 0.0f, 1, true}, {28, 0.0f, 0, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type * 100 + r.flag);
        SEnemyCreateParam record = Record(r.type);
        record.m_VerticalStart = r.verticalStart;
        RecordingEnemy* e = Make(record);
        e->m_bFirstApproach = r.flag;
        e->m_Rot.y = 16384;
        const KfVectorNNGL v = At(0, 3, 2);
        e->FirstApproach(&v);
        EXPECT_NEAR(r.moves ? 2.0f : 0.0f, e->m_Pos.x, kTol) << "turned by the yaw";
        EXPECT_NEAR(0.0f, e->m_Pos.y, kTol) << "the height is not taken";
        EXPECT_NEAR(0.0f, e->m_Pos.z, kTol);
        e->Kill();
        frame.Frame();
    }
}

TEST_F(EnemyPlaceTest, CapsuleAndMatrices)
{
    RecordingEnemy* e = Make(Record(0));
    KfVectorNNGL at = At(3, 1, -2);
    e->SetBasePosQuick(at);
    e->m_Rot.y = 16384;
    frame.Frame();
    ASSERT_GT(e->m_pTarget->GetNodeCount(), 31);
    KfVectorNNGL top, root;
    e->GetNodePos(top, 31);
    e->GetNodePos(root, 1);
    const KfVectorNNGL h = top - root;
    EXPECT_NEAR(root.x + h.x, e->m_Capsule.p0.x, kTol);
    EXPECT_NEAR(1.0f + e->m_HeightOffset + h.y, e->m_Capsule.p0.y, kTol);
    EXPECT_NEAR(root.z - h.z, e->m_Capsule.p1.z, kTol);
    EXPECT_NEAR(1.0f + e->m_HeightOffset - h.y, e->m_Capsule.p1.y, kTol);
    EXPECT_EQ(4.5f, e->m_Capsule.radius);

    // The draw and collision matrices place the model at the root, turned by the yaw:
    // the model's +x is the world's -z at a quarter turn.
    KfVectorNNGL x1 = At(1, 0, 0), placed;
    KfCalcPoint(&placed, &e->m_DrawMatrix, &x1);
    EXPECT_NEAR(3.0f, placed.x, kTol);
    EXPECT_NEAR(1.0f, placed.y, kTol);
    EXPECT_NEAR(-3.0f, placed.z, kTol);
    KfCalcPoint(&placed, &e->m_CollisionMatrix, &x1);
    EXPECT_NEAR(-3.0f, placed.z, kTol);
    // A node's matrix is the enemy's placement at its centre times the node's own.
    KfMatrixNNGL node, place, local;
    e->GetNodeMatrix(node, 31);
    e->CalcMatrix(place);
    CMotionUnion& motion = *e;
    motion.CMotionUnion::GetNodeMatrix(local, 31);
    KfVectorNNGL origin = At(0, 0, 0), viaNode, viaParts, inLocal;
    KfCalcPoint(&viaNode, &node, &origin);
    KfCalcPoint(&inLocal, &local, &origin);
    KfCalcPoint(&viaParts, &place, &inLocal);
    EXPECT_NEAR(viaParts.x, viaNode.x, kTol);
    EXPECT_NEAR(viaParts.y, viaNode.y, kTol);
    EXPECT_NEAR(viaParts.z, viaNode.z, kTol);

    // A one-node model stands a capsule of 0.2 at its position.
    RecordingEnemy* small = Make(Record(30));
    ASSERT_EQ(1, small->m_pTarget->GetNodeCount());
    KfVectorNNGL there = At(-4, 2, 6);
    small->SetBasePosQuick(there);
    frame.Frame();
    EXPECT_NEAR(2.1f, small->m_Capsule.p0.y, kTol);
    EXPECT_NEAR(1.9f, small->m_Capsule.p1.y, kTol);
    EXPECT_NEAR(-4.0f, small->m_Capsule.p0.x, kTol);
    EXPECT_NEAR(6.0f, small->m_Capsule.p1.z, kTol);
}

// Riding: the rider's root is kept relative to the seat and follows it; it alights when
// the seat reaches its end (with the flag) or when the mount is gone; an ended mount
// counts the ride time.
TEST_F(EnemyPlaceTest, MountingRidingAndAlighting)
{
    FakeArticleMgr::Mount& mount = articles.AddMount(4);
    mount.seat = SeatMatrix(10, 0, 16384);
    mount.seatShift = 1;
    SEnemyCreateParam record = Record(0, ZXALL_WAIT, ENEMY_CF_MOUNT | ENEMY_CF_MOUNT_ALIGHT_AT_END |
                                                          ENEMY_CF_MOUNT_FOLLOW_ROT);
    record.m_Pos[0] = 12.0f;
    record.m_MountId = 4;
    record.m_MountNo = 2;
    RecordingEnemy* e = Make(record);
    EXPECT_EQ((Lines{"RideOn 4"}), articles.log);
    ASSERT_EQ(1, e->m_Mount.m_bRide);
    EXPECT_EQ(3, e->m_Mount.m_MountNo) << "the seat the mount names";
    EXPECT_EQ(1, e->m_Mount.m_bAlightAtEnd);
    EXPECT_EQ(1, e->m_Mount.m_bFollowRot);

    mount.seat = SeatMatrix(20, 5, 16384);
    frame.Frame();
    EXPECT_NEAR(22.0f, e->m_Pos.x, kTol);
    EXPECT_NEAR(5.0f, e->m_Pos.z, kTol);
    EXPECT_LE(std::abs(int16_t(e->m_Rot.y - 16384)), 1) << "following the seat's rotation";
    EXPECT_EQ(3, mount.asked.back());

    mount.seat = SeatMatrix(20, 5, 0);
    frame.Frame();
    EXPECT_NEAR(20.0f, e->m_Pos.x, kTol) << "the seat turned: the rider is 2 in front of it";
    EXPECT_NEAR(7.0f, e->m_Pos.z, kTol);

    mount.end = 1;
    frame.Frame();
    frame.Frame();
    EXPECT_EQ(2.0f, e->m_Mount.m_RideTime);
    EXPECT_EQ(1, e->m_Mount.m_bRide);
    mount.end = 0;
    mount.reach = 1;
    articles.log.clear();
    frame.Frame();
    EXPECT_EQ(1, e->m_Mount.m_bReach);
    EXPECT_EQ(0, e->m_Mount.m_bRide);
    EXPECT_EQ((Lines{"RideOff 4"}), articles.log);

    // Without the alight flag a reached seat keeps its rider; a mount that is gone lets
    // it down.
    mount.reach = 1;
    ASSERT_EQ(1, e->MountRideRequest(4, 0, 0));
    frame.Frame();
    EXPECT_EQ(1, e->m_Mount.m_bRide);
    articles.RemoveMount(4);
    articles.log.clear();
    frame.Frame();
    EXPECT_EQ(0, e->m_Mount.m_bRide);
    EXPECT_TRUE(articles.log.empty());
    EXPECT_EQ(0, e->MountRideRequest(4, 0, 0)) << "no such mount";
}

// Each decision draws one number from the game's float stream (none when it is
// refused before the draw), compared here with a separate model of the stream.
TEST_F(EnemyPlaceTest, RandomDecisionsDrawFromTheGameStream)
{
    RecordingEnemy* e = Make(Record(0));
    const uint64_t saved = ZellRandomSeed(0);
    enum { kCatch, kAngry, kThrow };
    const struct {
        const char* what;
        int decision;
        float hp;
        int noCatch, lock;
        float rate;
        bool draws;
    } rows[] = {
        {"catch", kCatch, 90, 0, 0, 0.25f, true},   {"catch, certain", kCatch, 90, 0, 0, 2.0f, true},
        {"catch, never", kCatch, 90, 0, 0, 0.0f, true}, {"catch, dead", kCatch, 0, 0, 0, 0.5f, false},
        {"catch, no catch", kCatch, 90, 1, 0, 0.5f, false}, {"dash", kAngry, 90, 0, 0, 0.35f, true},
        {"dash, locked", kAngry, 90, 0, 1, 0.9f, true}, {"dash, dead", kAngry, 0, 0, 0, 0.9f, true},
        {"throw", kThrow, 90, 0, 0, 0.25f, true},     {"throw, dead", kThrow, -1, 0, 0, 0.5f, false},
    };
    for (uint64_t seed : {1ULL, 12345678901ULL, 0xFFFFFFFF00000000ULL}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(r.what);
            for (int round = 0; round < 8; ++round) {
                ZellRandomSeed(seed + uint64_t(round) * 977);
                StreamModel model{seed + uint64_t(round) * 977};
                e->m_HP = r.hp;
                e->m_bNoCatch = r.noCatch;
                mgr.attackLock = r.lock;
                int got = 0, want = 0;
                const float u = r.draws ? model.Next() : 0.0f;
                if (r.decision == kCatch) {
                    e->m_CatchRate = r.rate;
                    got = e->LetsCatch();
                    want = r.draws && r.rate > 0 && u - Difficulty_GetEnemyCatchComp() < r.rate;
                } else if (r.decision == kAngry) {
                    e->m_DashRate = r.rate;
                    got = e->LetsAngry();
                    want = !r.lock && r.hp > 0 && r.rate > 0 && u - Difficulty_GetEnemyDashComp() < r.rate;
                } else {
                    e->m_ThrowRate = r.rate;
                    got = e->LetsThrow();
                    want = r.draws && r.rate > 0 && u - Difficulty_GetEnemyPushDownComp() < r.rate;
                }
                EXPECT_EQ(want, got);
                EXPECT_EQ(model.state, ZellRandomSeed(model.state)) << "one draw, or none";
            }
        }
    }
    mgr.attackLock = 0;
    ZellRandomSeed(saved);

    const struct {
        float throwRate;
        int mayThrow, saigomade, mode;
        int canThrow, saigo;
    } flags[] = {{0.2f, 1, 1, 0, 1, 1}, {0.0f, 1, 1, 17, 0, 0}, {0.2f, 0, 0, 0, 0, 0}};
    for (const auto& f : flags) {
        e->m_ThrowRate = f.throwRate;
        e->m_bMayThrow = f.mayThrow;
        e->m_bSaigomade = f.saigomade;
        e->m_Mode = f.mode;
        EXPECT_EQ(f.canThrow, e->CanThrowChara());
        EXPECT_EQ(f.saigo, e->IsSaigomade());
    }
    EXPECT_FLOAT_EQ(0.06f * Difficulty_GetGachaGaugeRate(e->m_GaugeClass), e->GetPushDownWeight());
}

// The push-down places around the first pushed-down enemy, facing the players.
TEST_F(EnemyPlaceTest, PushDownPlaces)
{
    const SEnemyCreateParam record = Record(0, ZXALL_WAIT, ENEMY_CF_MAY_THROW);
    std::vector<RecordingEnemy*> crowd;
    for (int i = 0; i < 4; ++i)
        crowd.push_back(Make(record));
    RecordingEnemy* e = crowd[0];
    frame.Frame();
    WithCamera(At(0, 0, 30), At(0, 0, 0));
    KfVectorNNGL at = At(5, 0, 0);
    e->SetBasePosQuick(at);
    ASSERT_EQ(1, e->IsInScreen(0.01f));
    const KfVectorNNGL ahead = At(0, 0, -60);
    auto place = [&](RecordingEnemy* z, int at) {
        z->m_bPushDown = at >= 0;
        z->m_PushDownPlace = at;
    };
    struct Row {
        const char* what;
        int zako;           // zako in the manager's slots
        int pushDownAttack; // the manager's count
        int mayThrow, mark, lynchLong;
        int held[3];        // which crowd member holds place 0..2 (-1 none)
        int want;
    };
    const Row rows[] = {
        {"a push-down attack runs", 4, 1, 1, 0, 1, {-1, -1, -1}, -1},
        {"two zako are too few", 2, -1, 1, 0, 1, {-1, -1, -1}, -1},
        {"three zako: place 0", 3, -1, 1, 0, 1, {-1, -1, -1}, 0},
        {"not a thrower", 3, -1, 0, 0, 1, {-1, -1, -1}, -1},
        {"place 0 free, marked", 3, -1, 1, 1, 1, {-1, -1, -1}, -1},
        {"place 0 free, lynch span short", 3, -1, 1, 0, 0, {-1, -1, -1}, -1},
        {"place 0 held: the nearer place", 4, -1, 1, 0, 1, {1, -1, -1}, 2},
        {"place 0 and 2 held: place 1", 4, -1, 1, 0, 1, {1, -1, 2}, 1},
        {"place 0 and 1 held: place 2", 4, -1, 1, 0, 1, {1, 3, -1}, 2},
        {"all held", 4, -1, 1, 0, 1, {1, 2, 3}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        mgr.zako.assign(crowd.begin(), crowd.begin() + r.zako);
        mgr.numPushDownAttack = r.pushDownAttack;
        mgr.lynchSpanLong = r.lynchLong;
        mgr.numPushDown = r.held[0] >= 0 ? 1 : 0;
        mgr.haveFirst = r.held[0] >= 0;
        mgr.first = At(0, 0, 0);
        e->m_bMayThrow = r.mayThrow;
        e->m_bPushDownMark = r.mark;
        for (RecordingEnemy* z : crowd)
            place(z, -1);
        for (int p = 0; p < 3; ++p)
            if (r.held[p] >= 0)
                place(crowd[size_t(r.held[p])], p);
        KfVectorNNGL out;
        EXPECT_EQ(r.want, e->GetPushDownPos(out));
        if (r.want <= 0) {
            EXPECT_NEAR(ahead.z, out.z, kTol) << "three camera-to-target lengths ahead of the camera";
            continue;
        }
        // The players look along -z: the places keep the table's offsets turned half
        // round about the first enemy.
        const SDownPos& p = DownPosTbl[r.want];
        EXPECT_NEAR(-(p.x - DownPosTbl[0].x), out.x, kTol);
        EXPECT_NEAR(-(p.z - DownPosTbl[0].z), out.z, kTol);
    }
}

// The pattern animation shows the table's models in turn at its speed; a table of no
// frames shows nothing. The model it replaced comes back when the enemy goes.
TEST_F(EnemyPlaceTest, PatternAnimation)
{
    RecordingEnemy* e = Make(Record(0));
    HyObject3D* own = e->m_pDispObj[0];
    HyObject3D* table[3] = {DataMgr_DuplicateObject3D(kSmallBank, 1), nullptr, DataMgr_DuplicateObject3D(kSmallBank, 2)};
    const struct {
        float speed, step;
        int count;
        std::vector<int> shown;  // frame index after each frame (-1: not started)
    } rows[] = {
        {1.0f, 1.0f, 3, {0, 1, 2}},
        {0.5f, 4.0f, 3, {1, 0, 2}},
        {0.7f, 1.0f, 3, {0, 1, 2, 2}},
        {1.0f, 1.0f, 0, {-1, -1}},
        {1.0f, 1.0f, -2, {-1, -1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.count * 10 + int(r.speed * 10));
        e->PatAnimInitialize();
        e->m_pDispObj[0] = own;
        e->m_PatAnim.m_bEnable = 1;
        e->m_PatAnim.m_pTable = table;
        e->m_PatAnim.m_FrameNum = r.count;
        e->m_PatAnim.m_Speed = r.speed;
        frame.SetStep(r.step);
        for (int want : r.shown) {
            frame.Frame();
            if (want < 0) {
                EXPECT_EQ(nullptr, e->m_PatAnim.m_pSaved);
                EXPECT_EQ(own, e->m_pDispObj[0]);
                continue;
            }
            EXPECT_EQ(want, e->m_PatAnim.m_Frame);
            EXPECT_EQ(own, e->m_PatAnim.m_pSaved);
            EXPECT_EQ(table[want], e->m_pDispObj[0]);
            if (table[want]) {
                EXPECT_EQ(table[want], e->m_pTarget) << "a present entry is the pose target";
            }
        }
    }
    // The table's models are the behaviour's: going, the enemy puts its own model back
    // and destroys that one.
    e->m_PatAnim.m_bEnable = 0;
    e->m_pDispObj[0] = table[0];
    e->m_PatAnim.m_pSaved = own;
    e->Kill();
    frame.Frame();
    table[0]->Destroy();
    table[2]->Destroy();
}

// Effects played on an enemy read its pose through the effect layer's neighbours.
TEST_F(EnemyPlaceTest, EffectsFollowARealEnemy)
{
    EffectNeighbours_Install(nullptr);
    RecordingEnemy* e = Make(Record(0));
    KfVectorNNGL at = At(4, 0, -3);
    e->SetBasePosQuick(at);
    e->m_Rot.y = 1234;
    frame.Frame();
    CEffectNeighbours* n = EffectNeighbours();
    KfVectorNNGL base;
    KfRotationWIN rot;
    KfMatrixNNGL world;
    n->EnemyBasePos(e, &base);
    n->EnemyRotation(e, &rot);
    n->EnemyWorldMatrix(e, &world);
    EXPECT_EQ(4.0f, base.x);
    EXPECT_EQ(-3.0f, base.z);
    EXPECT_EQ(1234, rot.y);
    EXPECT_EQ(0, std::memcmp(&world, &e->m_DrawMatrix, sizeof world));
    EXPECT_EQ(static_cast<CMotionUnion*>(e), n->EnemyMotion(e));

    MlTask* other = new MlTask(frame.ModeTask());
    n->EnemyBasePos(other, &base);
    EXPECT_EQ(0.0f, base.x);
    EXPECT_EQ(nullptr, n->EnemyMotion(other));
    other->Kill();
}

// A zako of the generated figure as a behaviour class drives it: it stands where it is
// put, turns toward the player's point while waiting, walks there on its root motion
// once it faces it, waits again, and rides a mount that carries it on.
TEST_F(EnemyPlaceTest, AnEnemyStandsTurnsWalksAndRides)
{
    const KfVectorNNGL player = At(0, 0, 30);
    SEnemyCreateParam record = Record(0, ZXALL_NOMOVE);
    record.m_Pos[2] = -20.0f;
    record.m_Rot[1] = 32768;
    RecordingEnemy* e = Make(record);
    e->modes[ENEMYMODE_Wait] = {ZXALL_WAIT, STATELV_NORMAL, -1};
    e->modes[ENEMYMODE_Walk] = {ZXALL_APPROACH, STATELV_NORMAL, -1};
    const int walk = 3; // 4 units a second
    e->onExec[ZXALL_NOMOVE] = [](RecordingEnemy&) {};
    e->onExec[ZXALL_WAIT] = [&](RecordingEnemy& self) {
        if (self.TurnToTarget(&player, 4096, 0))
            self.SetMode(ENEMYMODE_Walk);
    };
    e->onInit[ZXALL_APPROACH] = [&](RecordingEnemy& self) { self.ChangeMotion(kMotionItem0 + walk); };
    e->onExec[ZXALL_APPROACH] = [](RecordingEnemy& self) {
        if (self.m_StateTimer >= 30.0f)
            self.SetMode(ENEMYMODE_Wait);
    };
    for (int i = 0; i < 3; ++i)
        frame.Frame();
    EXPECT_EQ(-20.0f, e->m_Pos.z) << "standing where it was put";
    EXPECT_EQ(32768, e->m_Rot.y);

    ASSERT_EQ(1, e->SetMode(ENEMYMODE_Wait));
    int frames = 0;
    while (e->m_Mode != ENEMYMODE_Walk && frames < 40) {
        frame.Frame();
        ++frames;
    }
    EXPECT_EQ(ENEMYMODE_Walk, e->m_Mode);
    EXPECT_EQ(0, e->m_Rot.y & 0xFFFF) << "facing the player's point";
    // One frame enters the wait state; a standing enemy turns 0.3 of 4096 a frame, so
    // half a turn takes 27 more.
    EXPECT_EQ(28, frames);
    const float startZ = e->m_Pos.z;
    while (e->m_Mode == ENEMYMODE_Walk && frames < 200) {
        frame.Frame();
        ++frames;
    }
    EXPECT_EQ(ENEMYMODE_Wait, e->m_Mode);
    EXPECT_EQ(ZXALL_WAIT, e->m_State);
    // 30 frames in the walking state at 4 units a second, less what the motion change
    // and the first frame hold back: about two units toward the player.
    EXPECT_GT(e->m_Pos.z - startZ, 1.5f);
    EXPECT_LT(e->m_Pos.z - startZ, 2.2f);
    EXPECT_NEAR(0.0f, e->m_Pos.x, kTol) << "straight at the player";

    FakeArticleMgr::Mount& lift = articles.AddMount(9);
    lift.seat = SeatMatrix(0, e->m_Pos.z, 0);
    ASSERT_EQ(1, e->MountRideRequest(9, 0, 0));
    e->onExec[ZXALL_WAIT] = [](RecordingEnemy&) {};
    lift.seat = SeatMatrix(5, e->m_Pos.z, 0);
    const float z = e->m_Pos.z;
    frame.Frame();
    EXPECT_NEAR(5.0f, e->m_Pos.x, 0.1f) << "carried by the mount";
    EXPECT_NEAR(z, e->m_Pos.z, 0.1f);
}

// The centre of a type whose centre is its position follows GetPos: the committed
// position with the height offset, or a pending one however it was requested.
TEST_F(EnemyPlaceTest, CentreOfATypeCentredOnItsPosition)
{
    RecordingEnemy* e = Make(Record(30));
    ASSERT_EQ(1, e->m_bCenterFromPos);
    const struct {
        const char* what;
        float height;
        int pending;  // 0 committed, 1 SetPos, 2 SetPos keeping the height, 3 SetBasePos
        KfVectorNNGL want;
    } rows[] = {
        {"committed, no height", 0.0f, 0, At(3, 1, -2)},
        {"committed, the height is added", 1.5f, 0, At(3, 2.5f, -2)},
        {"pending centre", 1.5f, 1, At(-4, 6, 8)},
        {"pending centre, height kept", 1.5f, 2, At(-4, 6, 8)},
        {"pending root, the height is added", 1.5f, 3, At(-4, 7.5f, 8)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        e->m_HeightOffset = r.height;
        KfVectorNNGL root = At(3, 1, -2);
        e->SetBasePosQuick(root);
        e->m_bPosPending = 0;
        KfVectorNNGL request = At(-4, 6, 8);
        if (r.pending == 1 || r.pending == 2)
            e->SetPos(request, r.pending == 2 ? 1u : 0u);
        else if (r.pending == 3)
            e->SetBasePos(request);
        KfVectorNNGL centre = At(99, 99, 99), lynch = At(99, 99, 99);
        e->GetCenterPos(centre);
        e->GetCenterPosForLynch(lynch);
        EXPECT_NEAR(r.want.x, centre.x, kTol);
        EXPECT_NEAR(r.want.y, centre.y, kTol);
        EXPECT_NEAR(r.want.z, centre.z, kTol);
        EXPECT_NEAR(r.want.x, lynch.x, kTol);
        EXPECT_NEAR(r.want.y, lynch.y, kTol);
        EXPECT_NEAR(r.want.z, lynch.z, kTol);
    }
}

// The figure's centre is node 29: across the floor where the node stands now, at the
// height it reaches at the end of the motion. It stands on the committed root, so it
// moves with the root and turns with the yaw, and a pending request does not move it.
TEST_F(EnemyPlaceTest, CentreOfTheFigureIsItsCentreNode)
{
    RecordingEnemy* e = Make(Record(0));
    ASSERT_EQ(0, e->m_bCenterFromPos);
    frame.Frame();
    ASSERT_GT(e->m_pTarget->GetNodeCount(), 29);
    const struct {
        const char* what;
        KfVectorNNGL root;
        int yaw;
        float height;
        bool pending;
    } rows[] = {
        {"at the origin", At(0, 0, 0), 0, 0.0f, false},
        {"moved", At(3, 1, -2), 0, 0.0f, false},
        {"moved and turned", At(3, 1, -2), 16384, 0.0f, false},
        {"turned back, raised", At(-5, 0, 4), 32768, 1.25f, false},
        {"with a pending request", At(-5, 0, 4), 32768, 1.25f, true},
    };
    KfVectorNNGL reference{};
    e->SetBasePosQuick(reference);
    e->m_Rot.y = 0;
    e->m_HeightOffset = 0.0f;
    e->GetCenterPos(reference);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        KfVectorNNGL root = r.root;
        e->SetBasePosQuick(root);
        e->m_Rot.y = r.yaw;
        e->m_HeightOffset = r.height;
        e->m_bPosPending = 0;
        if (r.pending) {
            KfVectorNNGL far = At(40, 40, 40);
            e->SetPos(far, 0);
        }
        KfVectorNNGL centre, now, end, pos;
        e->GetCenterPos(centre);
        e->GetNodePos(now, 29);
        e->GetEndNodePos(end, 29);
        e->GetPos(pos);
        EXPECT_NEAR(now.x, centre.x, kTol);
        EXPECT_NEAR(now.z, centre.z, kTol);
        EXPECT_NEAR(end.y, centre.y, kTol);
        // The node's place relative to the root, turned by the yaw (x' = s·z + c·x,
        // z' = c·z − s·x), raised by the height offset.
        const float s = KfSin(r.yaw), c = KfCos(r.yaw);
        EXPECT_NEAR(r.root.x + s * reference.z + c * reference.x, centre.x, kTol);
        EXPECT_NEAR(r.root.z + c * reference.z - s * reference.x, centre.z, kTol);
        EXPECT_NEAR(r.root.y + r.height + reference.y, centre.y, kTol);
        EXPECT_GT(std::fabs(centre.y - pos.y) + std::fabs(centre.x - pos.x) + std::fabs(centre.z - pos.z), 0.1f)
            << "the node, not the position";
    }
}

// The nearest player: whoever is in play when only one is; with both, the one whose
// place is nearer the enemy's position, player 0 on a tie; -1 without a manager.
TEST_F(EnemyPlaceTest, NearestPlayer)
{
    WithCamera(At(0, 5, 20), At(0, 5, 0));
    RecordingEnemy* e = Make(Record(0));
    KfVectorNNGL origin = At(0, 0, 0);
    e->SetBasePosQuick(origin);
    EXPECT_EQ(-1, e->GetNearestPlayer()) << "no player manager";

    CPlayerMgr* mgrP = new CPlayerMgr(frame.ModeTask());
    ASSERT_EQ(mgrP, pPlayerMgr);
    ASSERT_TRUE(mgrP->m_pPlayer[0] && mgrP->m_pPlayer[1]);
    mgrP->m_pPlayer[0]->m_State = PLSTATE_PLAY;
    mgrP->m_pPlayer[1]->m_State = PLSTATE_PLAY;
    KfVectorNNGL p0, p1;
    ASSERT_EQ(1, mgrP->GetPlayerPosition(&p0, 0, 1.0f, 0));
    ASSERT_EQ(1, mgrP->GetPlayerPosition(&p1, 1, 1.0f, 0));
    const KfVectorNNGL apart = p1 - p0;
    ASSERT_NEAR(10.0f, KfGetVectorScalar(&apart), kTol) << "the two players stand apart";
    const KfVectorNNGL mid = At((p0.x + p1.x) / 2, (p0.y + p1.y) / 2, (p0.z + p1.z) / 2);
    const KfVectorNNGL toward1 = At(apart.x * 0.01f, apart.y * 0.01f, apart.z * 0.01f);

    enum { Root, Pending };
    const struct {
        const char* what;
        int state0, state1;
        KfVectorNNGL at;
        int how;
        float height;
        int want;
    } rows[] = {
        {"nobody in play", PLSTATE_WAIT, PLSTATE_WAIT, p1, Root, 0.0f, -1},
        {"player 0 alone, the enemy by player 1", PLSTATE_PLAY, PLSTATE_WAIT, p1, Root, 0.0f, 0},
        {"player 1 alone, the enemy by player 0", PLSTATE_WAIT, PLSTATE_PLAY, p0, Root, 0.0f, 1},
        {"continuing does not count", PLSTATE_GAMECONT, PLSTATE_PLAY, p0, Root, 0.0f, 1},
        {"both, by player 0", PLSTATE_PLAY, PLSTATE_PLAY, p0, Root, 0.0f, 0},
        {"both, by player 1", PLSTATE_PLAY, PLSTATE_PLAY, p1, Root, 0.0f, 1},
        {"both, half way: player 0", PLSTATE_PLAY, PLSTATE_PLAY, mid, Root, 0.0f, 0},
        {"both, a little toward 1", PLSTATE_PLAY, PLSTATE_PLAY, mid + toward1, Root, 0.0f, 1},
        {"both, a little toward 0", PLSTATE_PLAY, PLSTATE_PLAY, mid - toward1, Root, 0.0f, 0},
        {"both, far behind player 1", PLSTATE_PLAY, PLSTATE_PLAY, p1 + toward1 * 300.0f, Root, 0.0f, 1},
        {"both, a pending request by player 1", PLSTATE_PLAY, PLSTATE_PLAY, p1, Pending, 0.0f, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        mgrP->m_pPlayer[0]->m_State = r.state0;
        mgrP->m_pPlayer[1]->m_State = r.state1;
        e->m_HeightOffset = r.height;
        e->m_bPosPending = 0;
        // The root stands by player 0 unless the row places it.
        KfVectorNNGL root = r.how == Root ? r.at : p0;
        root.y -= r.height;
        e->SetBasePosQuick(root);
        if (r.how == Pending) {
            KfVectorNNGL request = r.at;
            e->SetPos(request, 0);
        }
        EXPECT_EQ(r.want, e->GetNearestPlayer());
    }
}
