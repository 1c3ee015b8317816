// The scenery zombies on the fake game frame over kit figures and walks whose root
// ends known units ahead and up: the variant tables, the distance a travelling zombie
// and a travelling crowd carry each cycle (against double precision, never climbing),
// the phases drawn from the math library's stream, the single zombies' culling and
// shadow-map draws, pausing, the multi-pose entries of a crowd and its reflections,
// and entry records of eleven arguments, short ones and none.
#include <cmath>

#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/stage/articles/scenery/Crowd.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/game/stage/articles/ArticleKit.h"
#include "tools/contentkit/events/CkEventScript.h"

using articlekit::BankItems;
using articlekit::Record;
using articlekit::RootTravel;

namespace {

// The walk every travelling zombie of these tests plays (variants outside the table
// take item 7): 30 frames, the root ending 3 ahead (z), 1 aside (x) and 2 up.
constexpr int kWalkItem = 7;
constexpr float kWalk[3] = {1.0f, 2.0f, 3.0f};
constexpr float kWalkFrames = 30.0f;
constexpr int kOtherVariant = 28;
// A standing motion of 40 frames from frame 10, at the table's last row.
constexpr int kStandItem = 227;
// A bank whose only figure has no node 1.
constexpr int kNoRootBank = 202;

// Where the walk takes node 1 by the end of a cycle, in the model's space.
constexpr double kRootEnd[3] = {kWalk[0], 1.0 + kWalk[1], kWalk[2]};

// The carried distance in double precision: the end of the root scaled component-wise,
// turned about x, then y, then z (the order of the angle-unit XYZ turn), y dropped.
void Carried(const float scale[3], const int rot[3], double* dx, double* dz)
{
    const double v[3] = {kRootEnd[0] * scale[0], kRootEnd[1] * scale[1], kRootEnd[2] * scale[2]};
    auto rad = [](int a) { return double(a) * 3.14159265358979323846 / 32768.0; };
    const double cx = std::cos(rad(rot[0])), sx = std::sin(rad(rot[0]));
    const double a[3] = {v[0], cx * v[1] - sx * v[2], sx * v[1] + cx * v[2]};
    const double cy = std::cos(rad(rot[1])), sy = std::sin(rad(rot[1]));
    const double b[3] = {cy * a[0] + sy * a[2], a[1], -sy * a[0] + cy * a[2]};
    const double cz = std::cos(rad(rot[2])), sz = std::sin(rad(rot[2]));
    *dx = cz * b[0] - sz * b[1];
    *dz = b[2];
}

// The angle units' sines are good to a few parts in ten thousand.
constexpr double kNear = 1e-3;

CkItem Figure(int nodes) { return CkItem("HMDL", CkModelImage(CkFigureDesc{nodes, {}, 0.6f})); }

std::vector<int32_t> Entries(const std::string& source)
{
    CkEventScript script;
    std::string errors;
    EXPECT_TRUE(CkAssembleEventScript(source, script, errors, false)) << errors;
    return script.words;
}

class CrowdTest : public ArticleTest {
protected:
    void SetUp() override
    {
        ArticleTest::SetUp();
        EnvMgrInit();
        BankItems zako, crowd3, noRoot;
        zako.Put(0, Figure(3));
        zako.Put(kWalkItem, RootTravel(0, kWalkFrames, kWalk[0], kWalk[1], kWalk[2]));
        zako.Put(1, RootTravel(0, 100, 0, 0, 1));   // variant 37, from frame 48
        zako.Put(4, RootTravel(0, 500, 0, 0, 1));   // variant 39, from frame 461
        zako.Put(12, RootTravel(5, 60, 0, 0, 1));   // variant 30, from its first frame
        zako.Put(38, RootTravel(0, 20, 0, 0, 0));   // a single zombie's variant 3
        zako.Put(228, RootTravel(0, 70, 0, 0, 0));  // variant 2
        zako.Put(kStandItem, RootTravel(10, 50, 0, 0, 0));
        crowd3.Put(0, Figure(3));
        crowd3.Put(38, RootTravel(0, 90, 0, 0, 0)); // the standing crowd's variant 3
        noRoot.Put(0, Figure(1));
        ASSERT_EQ(1, frame.LoadBank(CROWD_MOTION_BANK, zako.items));
        ASSERT_EQ(1, frame.LoadBank(CROWD_STANDING_BANK_3, crowd3.items));
        ASSERT_EQ(1, frame.LoadBank(kNoRootBank, noRoot.items));
        savedSeed_ = KfRandomSeed(1);
    }
    void TearDown() override
    {
        KfRandomSeed(savedSeed_);
        if (pReflectMgr) {
            for (CReflectMgr::REFLECT_WORK& w : pReflectMgr->m_Work)
                w = CReflectMgr::REFLECT_WORK{};
        }
        ArticleTest::TearDown();
        EnvMgrExit();
    }

    template <class T> T* Make(SArticleCreateParam r)
    {
        if (r.modelItem < 0) {
            r.modelBank = CROWD_MOTION_BANK;
            r.modelItem = 0;
        }
        EXPECT_EQ(1, ArticleMgr_CreateArticle(&r));
        CArticleBase* last = nullptr;
        for (CArticleBase* a : mgr->m_pArticle)
            if (a)
                last = a;
        return static_cast<T*>(last);
    }
    // A crowd of `kind` over entry records of the script source.
    template <class T> T* Crowd(int kind, const std::vector<int32_t>& words, int count, int bank = CROWD_MOTION_BANK)
    {
        SArticleCreateParam r = Record(kind);
        r.modelBank = bank;
        r.modelItem = 0;
        r.startFrame = 0.0f;
        r.instanceNum = count;
        r.instances = words.empty() ? nullptr : const_cast<int32_t*>(words.data());
        return Make<T>(r);
    }
    // The game camera at the origin looking down -z (a prop at z -20 is seen) or +z.
    void Look(float towardZ)
    {
        KfVectorNNGL eye, at;
        eye.Set(0, 0, 0);
        eye.w = 1.0f;
        at.Set(0, 0, towardZ);
        at.w = 1.0f;
        frame.PoseCamera(5, eye, at);
    }
    // One reflection slot that takes what has bit `bit` in its flags, drawn into env 6.
    void Reflection(int flags)
    {
        if (!pReflectMgr)
            new CReflectMgr(frame.ModeTask());
        CReflectMgr::REFLECT_WORK& w = pReflectMgr->m_Work[0];
        w.active = 1, w.draw = 1, w.env = kReflectEnv, w.aspectCamera = flags;
    }
    static int Queued(int env) { return EnvMgr_GetEnvPtr(env)->m_main.used; }
    static void Clear()
    {
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i)
            EnvMgr_GetEnvPtr(i)->_cleanupEntry();
    }
    static KfVectorNNGL At(const KfMatrixNNGL& m)
    {
        KfVectorNNGL v;
        v.Set(m.m[12], m.m[13], m.m[14]);
        return v;
    }

    static constexpr int kReflectEnv = 6;
    uint64_t savedSeed_ = 0;
};

} // namespace

TEST(CrowdTables, VariantsChooseTheirMotionAndStartFrameOthersTheLastRow)
{
    struct Standing {
        int variant, item, crowdBank;
    };
    const Standing standing[] = {
        {2, 228, 210}, {3, 38, 196},  {4, 229, 210},  {5, 230, 210}, {6, 223, 210},   {7, 225, 210},
        {8, 206, 210}, {12, 210, 210}, {13, 201, 210}, {17, 205, 210}, {1, 227, 210}, {18, 227, 210},
        {0, 227, 210}, {-3, 227, 210}, {300, 227, 210},
    };
    for (const Standing& s : standing) {
        SCOPED_TRACE(s.variant);
        int bank = 0, item = 0;
        Crowd_StandingMotion(s.variant, false, &bank, &item);
        EXPECT_EQ(210, bank) << "the single zombie reads bank 210 alone";
        EXPECT_EQ(s.item, item);
        Crowd_StandingMotion(s.variant, true, &bank, &item);
        EXPECT_EQ(s.crowdBank, bank);
        EXPECT_EQ(s.item, item);
    }
    struct Travelling {
        int variant, item;
        float first; // for a motion whose first frame is 10
    };
    const Travelling travelling[] = {
        {29, 75, 10},  {30, 12, 10}, {33, 15, 10}, {36, 18, 10}, {37, 1, 58},  {38, 2, 395}, {39, 4, 461},
        {40, 8, 10},   {41, 9, 10},  {43, 11, 10}, {44, 8, 100}, {45, 5, 10},  {46, 6, 10},  {28, 7, 10},
        {47, 7, 10},   {-1, 7, 10},  {2, 7, 10},
    };
    for (const Travelling& t : travelling) {
        SCOPED_TRACE(t.variant);
        EXPECT_EQ(t.item, Crowd_TravelMotion(t.variant));
        EXPECT_FLOAT_EQ(t.first, Crowd_TravelFirstFrame(t.variant, 10.0f));
    }
}

TEST_F(CrowdTest, ATravellingZombieCarriesItsWalkEachCycleScaledAndTurnedNeverClimbing)
{
    struct Case {
        float scale[3];
        int rot[3];
    };
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0}},
        {{2, 5, 0.5f}, {0, 0, 0}},
        {{1, 1, 1}, {0, 16384, 0}},
        {{1.5f, 1, 2}, {0, -8000, 0}},
        // A turn about x or z tips the root's height into the floor's plane.
        {{1, 1, 1}, {3000, 0, 0}},
        {{1, 2, 1}, {2000, 7000, -5000}},
    };
    frame.SetStep(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale[0] * 100 + c.rot[0] + c.rot[1] + c.rot[2]);
        SArticleCreateParam r = Record(ARTICLE_KIND_ZOMBIE01, 1, kOtherVariant);
        r.pos[0] = 10, r.pos[1] = 20, r.pos[2] = 30;
        for (int k = 0; k < 3; ++k)
            r.scale[k] = c.scale[k], r.rot[k] = c.rot[k];
        CZOMBIE01* z = Make<CZOMBIE01>(r);
        ASSERT_EQ(DataMgr_GetMotion(CROWD_MOTION_BANK, kWalkItem), z->m_pMotion);
        double dx = 0, dz = 0;
        Carried(c.scale, c.rot, &dx, &dz);
        for (int cycle = 1; cycle <= 2; ++cycle) {
            frame.Frame(true);
            frame.Frame(true);
            EXPECT_FLOAT_EQ(20.0f, z->m_Frame);
            EXPECT_NEAR(10.0 + (cycle - 1) * dx, z->m_Pos.x, kNear) << "nothing carried within a cycle";
            frame.Frame(true);
            EXPECT_FLOAT_EQ(0.0f, z->m_Frame) << "back at the first frame, the excess dropped";
            EXPECT_NEAR(10.0 + cycle * dx, z->m_Pos.x, kNear);
            EXPECT_FLOAT_EQ(20.0f, z->m_Pos.y) << "no climb";
            EXPECT_NEAR(30.0 + cycle * dz, z->m_Pos.z, kNear);
        }
        z->Kill();
        frame.Frame();
    }
}

TEST_F(CrowdTest, EachInstanceOfATravellingCrowdWalksByItsOwnPlacement)
{
    // Two walkers and one whose motion stands in place (variant 30, item 12 from frame 5).
    const std::vector<int32_t> words = Entries("ARTICLEMULTIENTRY 28, 0, 1.0, 0.0, 2.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n"
                                               "ARTICLEMULTIENTRY 47, 0, -5.0, 3.0, 0.0, 0.3, 1.2, -0.4, 2.0, 0.5, 1.5\n"
                                               "ARTICLEMULTIENTRY 30, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n");
    CZOMBIE01_M* crowd = Crowd<CZOMBIE01_M>(ARTICLE_KIND_ZOMBIE01_M, words, 3);
    ASSERT_EQ(3, crowd->m_InstNum);
    EXPECT_FLOAT_EQ(5.0f, crowd->m_pInstFrame[2]) << "the table's first frame";
    const float scales[2][3] = {{1, 1, 1}, {2, 0.5f, 1.5f}};
    // The record's radians as the event commands turn them into angle units.
    const int rots[2][3] = {{0, 0, 0}, {int(0.3f * 32768.0f / 3.1415927f), int(1.2f * 32768.0f / 3.1415927f),
                                        int(-0.4f * 32768.0f / 3.1415927f)}};
    const KfVectorNNGL before[2] = {At(crowd->m_pInstMatrix[0]), At(crowd->m_pInstMatrix[1])};
    frame.SetStep(12.0f);
    for (int i = 0; i < 3; ++i)
        frame.Frame(true);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(0.0f, crowd->m_pInstFrame[k]);
        double dx = 0, dz = 0;
        Carried(scales[k], rots[k], &dx, &dz);
        const KfVectorNNGL now = At(crowd->m_pInstMatrix[k]);
        EXPECT_NEAR(before[k].x + dx, now.x, kNear);
        EXPECT_FLOAT_EQ(before[k].y, now.y) << "no climb";
        EXPECT_NEAR(before[k].z + dz, now.z, kNear);
    }
    EXPECT_FLOAT_EQ(41.0f, crowd->m_pInstFrame[2]);
    EXPECT_FLOAT_EQ(0.0f, crowd->m_Pos.x) << "the crowd's own place stays";

    // A model without node 1 carries nothing; its frames wrap all the same.
    const std::vector<int32_t> one = Entries("ARTICLEMULTIENTRY 28, 0, 4.0, 0.0, 4.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n");
    CZOMBIE01_M* rootless = Crowd<CZOMBIE01_M>(ARTICLE_KIND_ZOMBIE01_M, one, 1, kNoRootBank);
    for (int i = 0; i < 3; ++i)
        frame.Frame(true);
    EXPECT_FLOAT_EQ(0.0f, rootless->m_pInstFrame[0]);
    EXPECT_FLOAT_EQ(4.0f, rootless->m_pInstMatrix[0].m[12]);
    EXPECT_FLOAT_EQ(4.0f, rootless->m_pInstMatrix[0].m[14]);
}

TEST_F(CrowdTest, PhasesComeFromTheMathStreamInCreationOrderTravellersStartByTheTable)
{
    KfRandomSeed(4242);
    const std::vector<int32_t> standing = Entries("ARTICLEMULTIENTRY 2, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n"
                                                  "ARTICLEMULTIENTRY 3, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n"
                                                  "ARTICLEMULTIENTRY 99, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n");
    CZOMBIE00* single = Make<CZOMBIE00>(Record(ARTICLE_KIND_ZOMBIE00, 1, 3));
    CZOMBIE00_M* crowd = Crowd<CZOMBIE00_M>(ARTICLE_KIND_ZOMBIE00_M, standing, 3);
    EXPECT_EQ(DataMgr_GetMotion(CROWD_MOTION_BANK, 38), single->m_pMotion);
    const HyMotion* motions[3] = {DataMgr_GetMotion(CROWD_MOTION_BANK, 228),
                                  DataMgr_GetMotion(CROWD_STANDING_BANK_3, 38),
                                  DataMgr_GetMotion(CROWD_MOTION_BANK, kStandItem)};
    ASSERT_EQ(3, crowd->m_InstNum);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(motions[i], crowd->m_ppInstMotion[i]) << i;

    KfRandomSeed(4242);
    // The draws in creation order: the single zombie's, then the crowd's one by one.
    EXPECT_FLOAT_EQ(20.0f * KfRandom(1.0f), single->m_Frame);
    const float spans[3][2] = {{0, 70}, {0, 90}, {10, 50}};
    for (int i = 0; i < 3; ++i) {
        const float want = spans[i][0] + (spans[i][1] - spans[i][0]) * KfRandom(1.0f);
        EXPECT_FLOAT_EQ(want, crowd->m_pInstFrame[i]) << i;
    }

    const std::vector<int32_t> travelling = Entries("ARTICLEMULTIENTRY 37, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n"
                                                    "ARTICLEMULTIENTRY 39, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n");
    const uint64_t before = KfRandomSeed(77);
    KfRandomSeed(before);
    CZOMBIE01_M* walkers = Crowd<CZOMBIE01_M>(ARTICLE_KIND_ZOMBIE01_M, travelling, 2);
    EXPECT_FLOAT_EQ(48.0f, walkers->m_pInstFrame[0]);
    EXPECT_FLOAT_EQ(461.0f, walkers->m_pInstFrame[1]);
    EXPECT_EQ(before, KfRandomSeed(before)) << "travellers draw nothing";
}

TEST_F(CrowdTest, EntryRecordsOfElevenArgumentsPlaceInstancesAShortOneEndsTheList)
{
    struct Case {
        const char* what;
        std::string source;
        int count;   // the record's instance count
        int placed;  // instances the crowd has
    };
    const std::string full = "ARTICLEMULTIENTRY 2, 0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n";
    const std::string longer = "ARTICLEMULTIENTRY 2, 0, 4.0, 5.0, 6.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 111, 0, 5\n";
    const std::string shorter = "ARTICLEMULTIENTRY 2, 0, 9.0, 9.0, 9.0, 0.0, 0.0, 0.0, 1.0, 1.0\n";
    const Case cases[] = {
        {"three whole records", full + full + full, 3, 3},
        {"a record walked by its own size", full + longer + full, 3, 3},
        {"a short record ends the list", full + shorter + full, 3, 1},
        {"a short first record", shorter + full, 2, 0},
        {"fewer asked than given", full + full + full, 2, 2},
        {"a count and no records", "", 3, 0},
        {"no count", full, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int32_t> words = c.source.empty() ? std::vector<int32_t>{} : Entries(c.source);
        for (int kind : {ARTICLE_KIND_ZOMBIE00_M, ARTICLE_KIND_ZOMBIE01_M}) {
            CArticleCrowd* crowd = Crowd<CArticleCrowd>(kind, words, c.count);
            EXPECT_EQ(c.placed, crowd->m_InstNum) << kind;
            if (c.placed >= 2) {
                EXPECT_FLOAT_EQ(c.source == full + longer + full ? 4.0f : 1.0f, crowd->m_pInstMatrix[1].m[12]);
                EXPECT_FLOAT_EQ(3.0f, crowd->m_pInstMatrix[0].m[14]);
            }
            Clear();
            frame.Frame(true);
            EXPECT_EQ(c.placed ? 1 : 0, Queued(ARTICLE_ENV_SCENE)) << "one entry, or none for an empty crowd";
            crowd->Kill();
            frame.Frame();
        }
    }
}

TEST_F(CrowdTest, OneMultiPoseEntryPerCrowdAndOneMorePerReflectionOfTheStandingCrowd)
{
    const std::vector<int32_t> words = Entries("ARTICLEMULTIENTRY 2, 0, 0.0, 0.0, -20.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n"
                                               "ARTICLEMULTIENTRY 4, 0, 3.0, 0.0, -20.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n");
    struct Case {
        int kind, reflectFlags, scene, reflection;
    };
    const Case cases[] = {
        {ARTICLE_KIND_ZOMBIE00_M, 0, 1, 0},
        {ARTICLE_KIND_ZOMBIE00_M, 4, 2, 0}, // queued into the scene's environment again
        {ARTICLE_KIND_ZOMBIE00_M, 3, 1, 0},
        {ARTICLE_KIND_ZOMBIE01_M, 4, 1, 0},
    };
    Look(1.0f); // away: crowds are not culled
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.reflectFlags));
        Reflection(c.reflectFlags);
        CArticleCrowd* crowd = Crowd<CArticleCrowd>(c.kind, words, 2);
        Clear();
        crowd->Draw();
        EXPECT_EQ(c.scene, Queued(ARTICLE_ENV_SCENE));
        EXPECT_EQ(c.reflection, Queued(kReflectEnv));
        crowd->Kill();
        frame.Frame();
    }
    Clear();
}

TEST_F(CrowdTest, PausedZombiesHoldTheirFramesAndAreStillDrawn)
{
    Look(-1.0f);
    const std::vector<int32_t> words = Entries("ARTICLEMULTIENTRY 2, 0, 0.0, 0.0, -20.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n");
    SArticleCreateParam r = Record(ARTICLE_KIND_ZOMBIE00, 1, 2);
    r.pos[2] = -20.0f;
    CZOMBIE00* single = Make<CZOMBIE00>(r);
    SArticleCreateParam w = Record(ARTICLE_KIND_ZOMBIE01, 1, kOtherVariant);
    w.pos[2] = -20.0f;
    CZOMBIE01* walker = Make<CZOMBIE01>(w);
    CZOMBIE00_M* crowd = Crowd<CZOMBIE00_M>(ARTICLE_KIND_ZOMBIE00_M, words, 1);
    CZOMBIE01_M* walkers = Crowd<CZOMBIE01_M>(ARTICLE_KIND_ZOMBIE01_M, words, 1);
    auto frames = [&] {
        return std::vector<float>{single->m_Frame, walker->m_Frame, crowd->m_pInstFrame[0], walkers->m_pInstFrame[0]};
    };
    frame.SetStep(3.0f);
    frame.Frame(true);
    const std::vector<float> held = frames();
    frame.SetPause(1);
    for (int i = 0; i < 3; ++i) {
        Clear();
        frame.Frame(true);
        EXPECT_EQ(held, frames());
        EXPECT_EQ(4, Queued(ARTICLE_ENV_SCENE)) << "every zombie still drawn";
    }
    frame.SetPause(0);
    frame.Frame(true);
    const std::vector<float> moved = frames();
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_NE(held[i], moved[i]) << i;
    Clear();
}

TEST_F(CrowdTest, ASingleZombieOutOfViewStepsButIsNotPosedNorDrawnSaveInReflections)
{
    new CShadowMgr(frame.ModeTask());
    pShadowMgr->Enable(1);
    Reflection(4);
    SArticleCreateParam r = Record(ARTICLE_KIND_ZOMBIE00, 1, 2);
    r.pos[2] = -20.0f;
    CZOMBIE00* z = Make<CZOMBIE00>(r);
    frame.SetStep(2.0f);
    struct Case {
        float look;
        bool seen;
    };
    for (const Case& c : {Case{1.0f, false}, Case{-1.0f, true}}) {
        SCOPED_TRACE(c.seen);
        Look(c.look);
        z->m_pObj->SetFrameMotion(-1.0f);
        const float before = z->m_Frame;
        Clear();
        z->Draw();
        EXPECT_FLOAT_EQ(std::fmod(before + 2.0f, 70.0f), z->m_Frame) << "steps either way";
        EXPECT_FLOAT_EQ(c.seen ? z->m_Frame : -1.0f, z->m_pObj->m_motionFrame);
        EXPECT_EQ(c.seen ? 1 : 0, Queued(ARTICLE_ENV_SCENE));
        EXPECT_EQ(0, Queued(2)) << "shadow map 0 is off";
        EXPECT_EQ(c.seen ? 1 : 0, Queued(3));
        EXPECT_EQ(c.seen ? CROWD_SHADOW_MAP_CONTROL : 0u,
                  EnvMgr_GetEnvPtr(3)->GetAttribute()->control & CROWD_SHADOW_MAP_CONTROL);
        EXPECT_EQ(1, Queued(kReflectEnv)) << "the reflection whether seen or not";
    }
    Clear();
}

TEST_F(CrowdTest, ATravellingZombiesViewTestFollowsItsBodyNotItsOrigin)
{
    Look(-1.0f);
    // The walk's last pose puts the body 1 aside, 2 up and 3 ahead; scaled by 100 across
    // and 20 ahead, the origin stands far left of the view while the body stands in
    // front of the camera.
    SArticleCreateParam r = Record(ARTICLE_KIND_ZOMBIE01, 1, kOtherVariant);
    r.scale[0] = 100.0f, r.scale[2] = 20.0f;
    struct Case {
        float x, z;
        bool seen;
    };
    for (const Case& c : {Case{-100.0f, -80.0f, true}, Case{-100.0f, 40.0f, false}, Case{-140.0f, -80.0f, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.z));
        r.pos[0] = c.x, r.pos[2] = c.z;
        CZOMBIE01* z = Make<CZOMBIE01>(r);
        z->m_pObj->SetFrameMotion(kWalkFrames);
        Clear();
        z->Draw();
        EXPECT_EQ(c.seen ? 1 : 0, Queued(ARTICLE_ENV_SCENE));
        z->Kill();
        frame.Frame();
    }
    Clear();
}
