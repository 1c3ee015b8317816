// The escalator and the trains as carriers: the escalator's steps as a table of
// direction, counter and request, its counting per pass of the step motion, still
// before it is started; riders on it as the riding code drives them; the four-car
// train's car matrices, its collision on the last car paused or not, its reach by the
// door's state, its run and effect (also after Kill), a failed collision that never
// touches key 0; the second train's run, reach and matrix parameter.
#include <map>
#include <memory>

#include "game/frame/data/DataMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "game/stage/articles/carriers/Escalator.h"
#include "game/stage/articles/carriers/Train.h"
#include "graphics/HyModel.h"
#include "nn/SpkNnObject.h"
#include "tests/game/stage/articles/carriers/CarrierKit.h"
#include "tools/contentkit/content/CkCarrierFigures.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "utility/mistrel/AckTrunk.h"

using articlekit::Record;
using carrierkit::D44;
using carrierkit::Node;

namespace carriertest {

constexpr int kEscalatorBank = 95;
constexpr float kStepEnd = 10.0f;
constexpr float kRunEnd = 40.0f;

class EscalatorTrainTest : public carrierkit::CarrierFixture {
protected:
    void SetUp() override
    {
        CarrierFixture::SetUp();
        ASSERT_EQ(1, frame.LoadBank(kEscalatorBank, {CkPropModelItem(ESCALATOR_STEPS + 1)}));
        std::map<int, CkItem> steps;
        for (int item = 7; item <= 10; ++item)
            steps.emplace(item, CkPropMotionItem({1}, {{0, 0, 0}, {kStepEnd, 4096, 2.0f}}, true));
        ASSERT_EQ(1, frame.LoadBank(ESCALATOR_STEP_BANK, propkit::Placed(steps)));
        const CkItem run = articlekit::RootTravel(0, kRunEnd, 0, 0, -50);
        ASSERT_EQ(1, frame.LoadBank(TRAIN_RUN_BANK, propkit::Placed({{TRAIN_RUN_ITEM, run}})));
    }
    // Bank 153 with car objects 56 and 59 and, unless left out, the last car's mesh at
    // item 6 (objects go by model item, so the mesh item shifts the models behind it).
    void LoadTrainBank(bool withMesh = true)
    {
        articlekit::BankItems b;
        int object = 0;
        for (int item = 0; object < 60; ++item) {
            if (item == TRAIN_MESH_ITEM && withMesh) {
                b.Put(item, CkPartMeshItem(10, 20));
                continue;
            }
            b.Put(item, CkPropModelItem(object == 0 ? 3 : 1));
            ++object;
        }
        b.Put(TRAIN02_RUN_ITEM, articlekit::RootTravel(0, kRunEnd, 30, 0, 0));
        ASSERT_EQ(1, frame.LoadBank(TRAIN_CAR_BANK, b.items));
    }
    CESCALATOR01* Escalator(int direction, int id = 10)
    {
        SArticleCreateParam r = Record(ARTICLE_KIND_ESCALATOR01, id, direction);
        r.pos[0] = 5, r.pos[1] = 1, r.pos[2] = -3;
        r.rot[1] = 8192;
        r.scale[0] = r.scale[1] = r.scale[2] = 2.0f;
        escalatorRecord = r;
        return Make<CESCALATOR01>(r, kEscalatorBank, 0);
    }
    CTRAIN01* Train()
    {
        SArticleCreateParam r = Record(ARTICLE_KIND_TRAIN01, 181);
        r.pos[0] = 100, r.pos[2] = 40;
        r.rot[1] = 16384;
        trainRecord = r;
        return Make<CTRAIN01>(r, TRAIN_CAR_BANK, 0);
    }
    SArticleCreateParam escalatorRecord{}, trainRecord{};
};

TEST_F(EscalatorTrainTest, EscalatorStepsFollowDirectionCounterAndRequest)
{
    struct Case {
        int direction, boardCount, request, count;
        int node, reach;
    };
    const Case cases[] = {
        // Rising: a rider boards at node request + 1 and climbs one node a pass to 47.
        {3, 0, 5, 0, 6, 0},   {3, 0, 5, 40, 46, 0}, {3, 0, 5, 41, 47, 1}, {3, 0, 5, 42, 1, 0},
        {3, 20, 5, 20, 6, 0}, {3, 100, 5, 141, 47, 1},
        // Any other direction: down to nodes 2 and 1.
        {4, 0, 5, 0, 6, 0},   {4, 0, 5, 3, 3, 0},   {4, 0, 5, 4, 2, 1},   {4, 0, 5, 5, 1, 1},
        {4, 0, 5, 6, 47, 0},  {0, 30, 0, 30, 1, 1},
        // A request past the steps or negative still lands on a step.
        {3, 0, -1, 0, 47, 1}, {5, 2, -50, 2, 45, 0}, {6, 0, 52, 0, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.boardCount) + " " +
                     std::to_string(c.request) + " " + std::to_string(c.count));
        CESCALATOR01* e = Escalator(c.direction);
        e->m_StepCount = c.boardCount;
        const int mount = e->GetMountNo(c.request);
        EXPECT_GE(mount, 0);
        EXPECT_LT(mount, ESCALATOR_STEPS);
        e->m_StepCount = c.count;
        EXPECT_EQ(c.node, e->StepNode(mount));
        EXPECT_EQ(c.reach, e->IsReach(mount));
        // The seat: placement x the step node x T(-4, 2, 0).
        KfMatrixNNGL seat;
        e->GetMountMatrix(mount, &seat);
        carrierkit::ExpectMatrixNear(carrierkit::Placement(escalatorRecord) * Node(e->GetObj(0), c.node) *
                                         D44::Translation(-4, 2, 0),
                                     seat);
        KillAll();
    }
}

TEST_F(EscalatorTrainTest, EscalatorCountsOnePerPassOfItsStepMotionOnlyOnceStarted)
{
    CESCALATOR01* e = Escalator(ESCALATOR_DIR_UP);
    KfMatrixNNGL before, after;
    e->GetMountMatrix(3, &before);
    frame.SetStep(3.0f);
    for (int i = 0; i < 20; ++i)
        frame.Frame();
    EXPECT_EQ(0, e->m_StepCount) << "still before message 10";
    e->GetMountMatrix(3, &after);
    carrierkit::ExpectMatrixNear(D44::Of(before), after, 0.0);
    e->Message(9, 0);
    frame.Frame();
    EXPECT_EQ(0, e->m_StepCount) << "only message 10 starts it";

    e->Message(ESCALATOR_MSG_START, 77);
    ASSERT_NE(nullptr, e->m_ppMotion[0]);
    EXPECT_EQ(1, e->m_pLoop[0]);
    // Steps of 3 over a motion of 10 frames: passes at 12, 21 (wrapped by the length).
    const float frames[] = {3, 6, 9, 2, 5, 8, 1, 4, 7, 0};
    const int counts[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (int i = 0; i < 10; ++i) {
        frame.Frame();
        EXPECT_FLOAT_EQ(frames[i], e->m_pFrame[0]) << i;
        EXPECT_EQ(counts[i], e->m_StepCount) << i;
    }
    // Paused: nothing moves.
    frame.SetPause(1);
    frame.Frame();
    EXPECT_EQ(3, e->m_StepCount);
    frame.SetPause(0);
    // A step longer than the motion still counts one pass a frame.
    frame.SetStep(25.0f);
    frame.Frame();
    EXPECT_EQ(4, e->m_StepCount);
    EXPECT_FLOAT_EQ(15.0f, e->m_pFrame[0]);

    struct Pick {
        int direction, item;
    };
    for (const Pick& p : {Pick{4, 7}, Pick{5, 10}, Pick{6, 8}, Pick{3, 9}, Pick{0, 9}}) {
        CESCALATOR01* other = Escalator(p.direction, 11);
        other->Message(ESCALATOR_MSG_START, 0);
        EXPECT_EQ(p.item, other->m_pMotionId[0][1]) << p.direction;
    }
}

TEST_F(EscalatorTrainTest, RidersClimbTheEscalatorAndReachTheTopAfterTheirPasses)
{
    CESCALATOR01* e = Escalator(ESCALATOR_DIR_UP);
    e->Message(ESCALATOR_MSG_START, 0);
    carrierkit::Rider low, high, nobody;
    ASSERT_EQ(1, low.Board(10, 5, D3{1, 2, 3}));
    e->m_StepCount = 7;
    ASSERT_EQ(1, high.Board(10, 40, D3{0, 0, 0}));
    EXPECT_EQ(0, nobody.Board(12, 5, D3{0, 0, 0})) << "no carrier of that number";
    EXPECT_EQ(2, e->RideGetNum());
    frame.SetStep(kStepEnd);
    int passes = 0;
    while (!low.reached && passes < 60) {
        frame.Frame();
        low.Step();
        high.Step();
        ++passes;
        if (high.reached && passes < 6) {
            ADD_FAILURE() << "node 41 reaches 47 only after 6 passes, not " << passes;
        }
    }
    EXPECT_EQ(34, passes) << "from node 6 after 7 passes to 47";
    EXPECT_TRUE(high.reached);
    // The rider stands where its step stands now.
    KfMatrixNNGL seat;
    e->GetMountMatrix(low.mount, &seat);
    const D3 want = D44::Of(seat).Apply(low.local);
    EXPECT_NEAR(want.x, low.world.x, 1e-4);
    EXPECT_NEAR(want.y, low.world.y, 1e-4);
    EXPECT_NEAR(want.z, low.world.z, 1e-4);
    // Gone, the carrier lets its riders off.
    KillAll();
    low.Step();
    EXPECT_FALSE(low.riding);
}

TEST_F(EscalatorTrainTest, TrainCarsFollowNodeZeroAndTheLastCarCarriesTheCollisionEvenPaused)
{
    LoadTrainBank();
    CTRAIN01* t = Train();
    ASSERT_NE(0, t->m_ColliKey);
    ASSERT_NE(nullptr, t->m_pCar);
    ASSERT_NE(nullptr, t->m_pLastCar);
    EXPECT_EQ(0, t->m_pCar->m_duplicateFlag);
    EXPECT_EQ(0, t->m_pLastCar->m_copyFlag);
    t->Message(TRAIN_MSG_RUN, 0);
    frame.SetStep(5.0f);
    for (int i = 0; i < 3; ++i)
        frame.Frame();
    const D44 front = carrierkit::Placement(trainRecord) * Node(t->GetObj(0), 0);
    for (int car = 0; car <= TRAIN_LAST_CAR; ++car) {
        KfMatrixNNGL m;
        t->GetMountMatrix(car, &m);
        carrierkit::ExpectMatrixNear(front * D44::Translation(0, 0, -230.0 * car), m);
        EXPECT_EQ(car, t->GetMountNo(car));
    }
    EXPECT_EQ(0, t->IsEnd());
    // Paused, the train stands but the collision still follows the last car's matrix.
    frame.SetPause(1);
    t->m_Pos.x += 17.0f;
    const float frameBefore = t->m_pFrame[0];
    frame.Frame();
    EXPECT_FLOAT_EQ(frameBefore, t->m_pFrame[0]);
    const KfMatrixNNGL& mesh = CBgColliMgr::ms_pList.at(t->m_ColliKey)->m_Matrix;
    carrierkit::ExpectMatrixNear(D44::Translation(17, 0, 0) * front * D44::Translation(0, 0, -230.0 * TRAIN_LAST_CAR),
                                 mesh);
    frame.SetPause(0);
    const int key = t->m_ColliKey;
    KillAll();
    EXPECT_EQ(0u, CBgColliMgr::ms_pList.count(key)) << "destroyed with the train";
}

TEST_F(EscalatorTrainTest, TrainRidersReachOnlyOnceTheDoorIsOpen)
{
    LoadTrainBank();
    Train();
    carrierkit::Rider r;
    ASSERT_EQ(1, r.Board(181, TRAIN_LAST_CAR, D3{0, 0, 0}));
    EXPECT_EQ(TRAIN_LAST_CAR, r.mount);
    r.Step();
    EXPECT_FALSE(r.reached) << "no door";
    CArticleBase* door = Word(TRAIN_DOOR_ID, 3);
    r.Step();
    EXPECT_FALSE(r.reached) << "closed";
    door->m_Param = TRAIN_DOOR_OPEN;
    r.Step();
    EXPECT_TRUE(r.reached);
}

TEST_F(EscalatorTrainTest, TheRunHoldsOnItsLastFrameAndStartsTheEffectOnTheModelsNodes)
{
    LoadTrainBank();
    CTRAIN01* t = Train();
    frame.Frame();
    EXPECT_EQ(nullptr, t->m_ppMotion[0]);
    EXPECT_EQ(nullptr, t->m_ppTrunk[0]);
    t->Message(2, 0);
    EXPECT_EQ(0, t->m_bRunning);
    t->Message(TRAIN_MSG_RUN, 0);
    ASSERT_NE(nullptr, t->m_ppMotion[0]);
    EXPECT_EQ(0, t->m_pLoop[0]);
    ASSERT_NE(nullptr, t->m_ppTrunk[0]);
    auto* c = static_cast<SpkCordinateObject*>(t->m_ppCoordinate[0]);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(t->GetObj(0)->m_model->GetNnObject(), c->m_drawObject);
    frame.SetStep(15.0f);
    for (float want : {15.0f, 30.0f, 40.0f, 40.0f}) {
        frame.Frame();
        EXPECT_FLOAT_EQ(want, t->m_pFrame[0]);
    }
    EXPECT_EQ(t->m_ppMotion[0]->GetNnMotion(), c->m_nodeMotion);
    EXPECT_FLOAT_EQ(40.0f, c->GetMotionFrame(0));
    // Node 0 has travelled the run's 50 units.
    EXPECT_NEAR(-50.0, Node(t->GetObj(0), 1).m[14], 1e-3);

    // Killed, a late run message starts no effect in the freed slot.
    t->Kill();
    t->Message(TRAIN_MSG_RUN, 0);
    EXPECT_EQ(0, t->CIArticle_Mistrela::m_Num);
    frame.Frame();
}

TEST_F(EscalatorTrainTest, ATrainWithoutItsMeshNeverMovesOrDestroysKeyZero)
{
    LoadTrainBank(false);
    // Key 0 is a static mesh of its own (bank 0 item 0).
    CBgColliMgr::ms_pList[0] = std::make_unique<CBgColliSub>();
    CTRAIN01* t = Train();
    EXPECT_EQ(0, t->m_ColliKey);
    frame.Frame();
    KillAll();
    EXPECT_EQ(1u, CBgColliMgr::ms_pList.count(0));
    CBgColliMgr::ms_pList.erase(0);

    // Without a model every car is the unit matrix.
    SArticleCreateParam r = Record(ARTICLE_KIND_TRAIN01, 181);
    r.pos[0] = 50;
    ASSERT_EQ(1, ArticleMgr_CreateArticle(&r));
    auto* bare = dynamic_cast<CTRAIN01*>(mgr->m_pArticle[0]);
    ASSERT_NE(nullptr, bare);
    KfMatrixNNGL m;
    bare->GetMountMatrix(2, &m);
    carrierkit::ExpectMatrixNear(D44::Unit(), m, 0.0);
    bare->Message(TRAIN_MSG_RUN, 0);
    EXPECT_EQ(nullptr, bare->m_ppCoordinate[0]);
}

TEST_F(EscalatorTrainTest, TheSecondTrainReachesFromItsStartAndAnswersItsMatrix)
{
    LoadTrainBank();
    SArticleCreateParam r = Record(ARTICLE_KIND_TRAIN02, 200);
    r.pos[1] = 4;
    r.rot[1] = -8192;
    CTRAIN02* t = Make<CTRAIN02>(r, TRAIN_CAR_BANK, 0);
    carrierkit::Rider rider;
    ASSERT_EQ(1, rider.Board(200, 7, D3{1, 1, 1}));
    EXPECT_EQ(7, rider.mount);
    frame.Frame();
    rider.Step();
    EXPECT_FALSE(rider.reached);
    EXPECT_EQ(nullptr, t->m_ppMotion[0]) << "waits for message 1";
    t->Message(TRAIN_MSG_RUN, 0);
    EXPECT_EQ(TRAIN02_RUN_ITEM, t->m_pMotionId[0][1]);
    frame.SetStep(10.0f);
    for (int i = 0; i < 6; ++i)
        frame.Frame();
    EXPECT_FLOAT_EQ(kRunEnd, t->m_pFrame[0]);
    rider.Step();
    EXPECT_TRUE(rider.reached);

    KfMatrixNNGL m;
    EXPECT_EQ(1, ArticleMgr_GetParamFromID(200, TRAIN02_PARAM_MATRIX, nullptr, &m));
    const D44 want = carrierkit::Placement(r) * Node(t->GetObj(0), 1);
    carrierkit::ExpectMatrixNear(want, m);
    EXPECT_NEAR(30.0, Node(t->GetObj(0), 1).m[12], 1e-3) << "node 1 has run";
    KfMatrixNNGL untouched;
    for (float& f : untouched.m)
        f = 7.0f;
    t->GetParam(3, nullptr, &untouched);
    for (float f : untouched.m)
        EXPECT_EQ(7.0f, f);
}

} // namespace carriertest

namespace carriertest {

// The carriers' content as the tree writes it, read back through the game's readers:
// the escalator's steps move one step place a pass, the trains' cars, mesh and runs,
// the crane's objects, and the cars' objects, meshes and motions where the props look.
class CarrierContentTest : public carrierkit::CarrierFixture {
protected:
    void SetUp() override
    {
        CarrierFixture::SetUp();
        for (const CkBank& bank : CkPropBanks())
            for (int number : {137, 147, 152, 153, 161})
                if (bank.number == number) {
                    ASSERT_EQ(1, frame.LoadBank(propkit::WithoutPictures(bank))) << number;
                }
    }
};

TEST_F(CarrierContentTest, TheCarriersFindTheirObjectsMotionsAndMeshes)
{
    // The escalator: after one pass of the climbing motion step n stands where step
    // n + 1 stood; the other motions carry it down.
    SArticleCreateParam r = Record(ARTICLE_KIND_ESCALATOR01, 10, ESCALATOR_DIR_UP);
    CESCALATOR01* e = Make<CESCALATOR01>(r, ESCALATOR_STEP_BANK, 0);
    ASSERT_NE(nullptr, e->GetObj(0));
    e->Message(ESCALATOR_MSG_START, 0);
    const float pass = Article_MotionLast(e->m_ppMotion[0]);
    const D44 first = Node(e->GetObj(0), 5);
    e->GetObj(0)->SetFrameMotion(pass - 0.001f);
    const D44 last = Node(e->GetObj(0), 5);
    const std::vector<float> at5 = CkEscalatorStepPlace(5), at6 = CkEscalatorStepPlace(6);
    EXPECT_NEAR(at5[1], first.m[13], 1e-3);
    EXPECT_NEAR(at5[2], first.m[14], 1e-3);
    EXPECT_NEAR(at6[1], last.m[13], 1e-2);
    EXPECT_NEAR(at6[2], last.m[14], 1e-2);
    for (int item : {7, 8, 10}) {
        HyMotion* down = DataMgr_GetMotion(ESCALATOR_STEP_BANK, item);
        ASSERT_NE(nullptr, down) << item;
        EXPECT_GE(down->GetMaxMotionFrame(), 120.0f);
    }

    // The trains: the car objects, the last car's mesh, the runs.
    for (int object : {TRAIN_CAR_ITEM, TRAIN_LAST_CAR_ITEM, 6, 65})
        EXPECT_NE(nullptr, DataMgr_GetObject3D(TRAIN_CAR_BANK, object)) << object;
    CTRAIN01* t = Make<CTRAIN01>(Record(ARTICLE_KIND_TRAIN01, 181), TRAIN_RUN_BANK, 0);
    EXPECT_NE(0, t->m_ColliKey);
    t->Message(TRAIN_MSG_RUN, 0);
    t->GetObj(0)->SetFrameMotion(Article_MotionLast(t->m_ppMotion[0]));
    EXPECT_NEAR(400.0, Node(t->GetObj(0), 0).m[14], 1e-2) << "the run carries node 0 forward";
    EXPECT_NE(nullptr, DataMgr_GetMotion(TRAIN02_RUN_BANK, TRAIN02_RUN_ITEM));

    // The crane's objects and the cars'.
    for (int object = 1; object <= 3; ++object)
        EXPECT_NE(nullptr, DataMgr_GetObject3D(137, object)) << object;
    for (int object = 0; object <= 9; ++object)
        EXPECT_NE(nullptr, DataMgr_GetObject3D(161, object)) << object;
    for (int item : {35, 36, 46, 51, 52, 53, 37, 44})
        EXPECT_NE(nullptr, DataMgr_GetMotion(161, item)) << item;
    const KfMatrixNNGL unit = [] {
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        return m;
    }();
    for (int item = 1; item <= 4; ++item) {
        const int key = CBgColliMgr::CreateMoveBgCollision(161, item, &unit, nullptr);
        EXPECT_NE(0, key) << item;
        CBgColliMgr::DestroyBgCollisionMulti(key);
    }
}

} // namespace carriertest
