// The cars: the draw matrix per type (path, sway and body motions, on the placement
// for types 11 and 12) against double precision with the frames each class advances;
// the players' car on the rail camera's frame; glass breaking under hits of kinds 0 and
// 5 and message 15, once; the trailer's and the windscreen's capsules; ramming queued
// every Pre, paused or not; the camera shake; the distance and bearing parameters
// against double-precision atan2; effects by type, none after Kill; a car whose mesh
// is missing never touching key 0.
#include <cmath>
#include <memory>

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/carriers/Car.h"
#include "tests/game/stage/articles/carriers/CarrierKit.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "utility/mistrel/AckTrunk.h"

using articlekit::Record;
using carrierkit::D44;

namespace carriertest {

// Each test builds its cars through Car() and steps them with the fixture's frame. The expected
// matrices are rebuilt in D44 from the placement and motions, so an error in the game's float
// composition cannot hide in the expected value too.
class CarTest : public carrierkit::CarrierFixture {
protected:
    void SetUp() override
    {
        CarrierFixture::SetUp();
        for (const CkBank& bank : CkPropBanks())
            if (bank.number == CAR_BANK) {
                ASSERT_EQ(1, frame.LoadBank(propkit::WithoutPictures(bank)));
            }
    }
    // Makes a car at (5, 2, -7) turned about y by 8192 units, 45 degrees since 32768 units are
    // 180. Both are non-zero, so a type that wrongly used or dropped its placement would show in
    // the matrix. A second car may share an id, but lookups by id then become ambiguous.
    template <class T = CCAR01> T* Car(int kind, int type, int id = 48)
    {
        SArticleCreateParam r = Record(kind, id, type);
        r.pos[0] = 5, r.pos[1] = 2, r.pos[2] = -7;
        r.rot[1] = 8192;
        // Only the latest record is kept: after a second Car() the first car's placement can no
        // longer be read from here.
        record = r;
        return Make<T>(r, CAR_BANK, 1);
    }
    // Node 1 of a motion of the car bank at a frame, as the car's model sees it.
    static D44 Local(CCAR01* car, int item, float frame)
    {
        KfMatrixNNGL m;
        HyMotion* motion = DataMgr_GetMotion(CAR_BANK, item);
        EXPECT_NE(nullptr, motion) << item;
        EXPECT_EQ(1, motion->GetLocalMatrix(&m, car->GetObj(0)->m_model, frame, 1)) << item;
        return D44::Of(m);
    }
    static D3 Through(const KfMatrixNNGL& m, double x, double y, double z) { return D44::Of(m).Apply(D3{x, y, z}); }
    SArticleCreateParam record{};
};

TEST_F(CarTest, TheDrawMatrixComposesPathSwayAndBodyByType)
{
    struct Case {
        int kind, type;
        bool placed, sways;
        int bodyPerFrame; // frame steps the body advances each frame
    };
    const Case cases[] = {
        {ARTICLE_KIND_CAR01, 9, false, false, 2},   {ARTICLE_KIND_CAR01, 11, true, false, 2},
        {ARTICLE_KIND_TRAILER01, 10, false, false, 2}, {ARTICLE_KIND_CAR01, 12, true, false, 2},
        {ARTICLE_KIND_PLAYERCAR01, 8, false, true, 1}, {ARTICLE_KIND_PLAYERCAR01, 11, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.type));
        CCAR01* car = Car(c.kind, c.type, 276);
        ASSERT_NE(nullptr, car);
        // A step other than 1 tells frames counted apart from steps summed. It is set before the
        // messages because a path message advances by the current step itself.
        frame.SetStep(1.5f);
        ArticleMgr_MessageArticleFromID(276, CAR_MSG_PATH, 40);
        // Sent in every case, though only type 8 composes the sway; for the others the matrix
        // below shows that it has no effect.
        ArticleMgr_MessageArticleFromID(276, PLAYERCAR_MSG_SWAY_LOOP, 0);
        const bool player = c.kind == ARTICLE_KIND_PLAYERCAR01;
        const int frames = 7;
        for (int i = 0; i < frames; ++i)
            frame.Frame();
        // The path from its start: the message's own step, then one a frame; the players'
        // car takes the rail camera's frame (0 without a camera controller).
        const float path = player ? 0.0f : 1.5f * (1 + frames);
        // The body: the message's own step too, except for the players' car, whose
        // frame step adds no body step.
        const float body = 1.5f * ((player ? 0 : 1) + c.bodyPerFrame * frames);
        const float sway = 1.5f * frames;
        EXPECT_FLOAT_EQ(path, car->m_pFrame[CAR_PATH]);
        EXPECT_FLOAT_EQ(body, car->m_pFrame[CAR_BODY]);
        // Unplaced types start from the unit matrix, so the record's position and angle must not
        // appear in the result. The placement is taken without the record's scale.
        D44 want = c.placed ? carrierkit::Placement(record, false) : D44::Unit();
        want = want * Local(car, 40, path);
        if (c.sways) {
            EXPECT_FLOAT_EQ(sway, car->m_pFrame[CAR_SWAY]);
            want = want * Local(car, 52, sway);
        }
        // The body comes last in the product, so it acts first on a point, inside the sway and the
        // path. Swapping the factors gives another matrix.
        want = want * Local(car, CAR_BODY_ITEM, body);
        carrierkit::ExpectMatrixNear(want, car->m_DrawMatrix);
        KfMatrixNNGL seat;
        // Every mount point of a car is the car itself: the seat's matrix is the draw matrix
        // whatever the number, and the request comes back unchanged as the mount number.
        car->GetMountMatrix(3, &seat);
        carrierkit::ExpectMatrixNear(want, seat);
        EXPECT_EQ(3, car->GetMountNo(3));
        EXPECT_EQ(0, car->IsReach(3));
        EXPECT_EQ(0, car->IsEnd());
        // The collision goes with the car.
        ASSERT_NE(-1, car->m_ColliKey);
        carrierkit::ExpectMatrixNear(want, CBgColliMgr::ms_pList.at(car->m_ColliKey)->m_Matrix);
        // Paused, the car and its collision stay.
        frame.SetPause(1);
        frame.Frame();
        carrierkit::ExpectMatrixNear(want, car->m_DrawMatrix);
        // Pause and step are restored and the car killed before the next row, which looks its car
        // up by the same id 276.
        frame.SetPause(0);
        frame.SetStep(1.0f);
        KillAll();
    }
}

TEST_F(CarTest, APathRunsOnceAndHoldsItsLastFrame)
{
    CCAR01* car = Car(ARTICLE_KIND_CAR01, 9);
    car->Message(CAR_MSG_PATH, 37);
    EXPECT_EQ(37, car->m_pMotionId[CAR_PATH][1]);
    EXPECT_EQ(0, car->m_pLoop[CAR_PATH]);
    // Five frames of 400 steps carry the path far past its end, so the frame must stop at the
    // motion's last one and not wrap round.
    frame.SetStep(400.0f);
    for (int i = 0; i < 5; ++i)
        frame.Frame();
    EXPECT_FLOAT_EQ(Article_MotionLast(car->m_ppMotion[CAR_PATH]), car->m_pFrame[CAR_PATH]);
    // Element 14 is the z translation of the column-major matrix. Type 9 ignores its placement, so
    // the record's z of -7 adds nothing here.
    EXPECT_NEAR(-1240.0, car->m_DrawMatrix.m[14], 1e-2) << "at the path's end";
    // Back to 1 before the message: the restart takes one step at once, so the path is expected at
    // 1 and not at 0.
    frame.SetStep(1.0f);
    car->Message(CAR_MSG_PATH, 38);
    EXPECT_FLOAT_EQ(1.0f, car->m_pFrame[CAR_PATH]) << "restarted";
}

TEST_F(CarTest, GlassBreaksOnceUnderShotsOrAZakoButNeverUnderKindFive)
{
    struct Case {
        int kind, type;
        bool byMessage;
        int hitKind, part, owner;
        bool breaks;
        std::vector<int> reported;
    };
    // A reported hit carries the shot's owner: owner 1 gives {1}, owner 0 gives {0}. In the row
    // with part -1 the glass still breaks but nothing is reported. The fields here run part,
    // owner, while propkit::Hit takes owner, part.
    const Case cases[] = {
        {ARTICLE_KIND_TRAILER01, 10, false, HITMSG_SHOT, 3, 1, true, {1}},
        {ARTICLE_KIND_TRAILER01, 10, false, HITMSG_SHOT, -1, 0, true, {}},
        {ARTICLE_KIND_TRAILER01, 10, false, HITMSG_FICTITIOUS, 3, 0, false, {}},
        {ARTICLE_KIND_TRAILER01, 10, true, 0, 0, 0, false, {}}, // no windscreen message
        {ARTICLE_KIND_PLAYERCAR01, 8, false, HITMSG_SHOT, 2, 0, true, {0}},
        {ARTICLE_KIND_PLAYERCAR01, 8, false, HITMSG_FICTITIOUS, 2, 0, false, {}},
        {ARTICLE_KIND_PLAYERCAR01, 8, true, 0, 0, 0, true, {}},
        {ARTICLE_KIND_PLAYERCAR01, 9, true, 0, 0, 0, false, {}},  // no glass
        {ARTICLE_KIND_PLAYERCAR01, 9, false, HITMSG_SHOT, 2, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.type) + " " + std::to_string(c.hitKind) + " " +
                     std::to_string(c.byMessage));
        CCAR01* car = Car(c.kind, c.type, 276);
        auto* hits = dynamic_cast<CColliHitMsg*>(car);
        ASSERT_NE(nullptr, hits);
        HyObject3D* intact = car->m_pGlass;
        reports.hits.clear();
        // Called for its effect alone: reading the sounds empties the list, so the check after
        // act() sees just what the act asked for.
        Asked();
        auto act = [&] {
            if (c.byMessage) {
                car->Message(PLAYERCAR_MSG_BREAK, 0);
            } else {
                HitMsgParam h = propkit::Hit(c.hitKind, c.owner, c.part);
                hits->ColliHitMsg(&h);
            }
        };
        act();
        EXPECT_EQ(c.breaks, car->m_bBreaking != 0);
        EXPECT_EQ(c.reported, reports.hits);
        EXPECT_EQ(c.breaks ? std::vector<int>{CAR_SE_GLASS} : std::vector<int>{}, Asked());
        if (!c.breaks) {
            KillAll();
            continue;
        }
        const int item = c.kind == ARTICLE_KIND_TRAILER01 ? TRAILER_BREAK_ITEM : PLAYERCAR_BREAK_ITEM;
        EXPECT_EQ(DataMgr_GetMotion(CAR_BANK, item), car->m_pBreakMotion);
        // The cast is null for the trailer, so the flag is checked on the players' car alone.
        if (auto* player = dynamic_cast<CPLAYERCAR01*>(car)) {
            EXPECT_EQ(1, player->m_bShotDisable) << "the windscreen's capsule is off for shots";
        }
        // Once: neither a shot nor the message breaks it again or reports.
        reports.hits.clear();
        HitMsgParam again = propkit::Hit(HITMSG_SHOT, 0, 1);
        hits->ColliHitMsg(&again);
        car->Message(PLAYERCAR_MSG_BREAK, 0);
        EXPECT_TRUE(reports.hits.empty());
        EXPECT_TRUE(Asked().empty());
        // The break runs out: the breaking model goes, the intact one stays undrawn.
        frame.SetStep(20.0f);
        // At most 10 frames of 20 steps; the limit keeps a break that never ends from hanging the
        // test, and the check below then fails.
        for (int i = 0; i < 10 && !car->m_bBreakEnd; ++i)
            frame.Frame();
        EXPECT_EQ(1, car->m_bBreakEnd);
        EXPECT_EQ(nullptr, car->m_pGlassBreaking);
        EXPECT_EQ(intact, car->m_pGlass);
        frame.SetStep(1.0f);
        KillAll();
    }
}

TEST_F(CarTest, CapsulesRideTheCarAndTheArmedCarRamsEveryPrePausedOrNot)
{
    auto* trailer = Car<CTRAILER01>(ARTICLE_KIND_TRAILER01, 10, 282);
    EXPECT_FLOAT_EQ(TRAILER_RADIUS, trailer->m_Capsule.radius);
    // Must be read before the next Car() call overwrites the record. No frame has run yet, so the
    // capsule's second end stands at 2 + 0.1.
    EXPECT_FLOAT_EQ(record.pos[1] + 0.1f, trailer->m_Capsule.p1.y);
    auto* car = Car<CPLAYERCAR01>(ARTICLE_KIND_PLAYERCAR01, 8, 276);
    ArticleMgr_MessageArticleFromID(282, CAR_MSG_PATH, 42);
    ArticleMgr_MessageArticleFromID(276, CAR_MSG_PATH, 37);
    frame.Frame();
    // Spoils the radius on purpose; the next frame has to write the stored one back.
    trailer->m_Capsule.radius = 1.0f;
    frame.Frame();
    const D3 p = Through(trailer->m_DrawMatrix, 0, 19, 25);
    EXPECT_NEAR(p.x, trailer->m_Capsule.p0.x, 1e-4);
    EXPECT_NEAR(p.z, trailer->m_Capsule.p0.z, 1e-4);
    EXPECT_NEAR(p.y + 0.1, trailer->m_Capsule.p1.y, 1e-4);
    EXPECT_FLOAT_EQ(TRAILER_RADIUS, trailer->m_Capsule.radius) << "the stored radius back every Pre";
    // The capsule lies across the car, its ends at x = 3.75 and -3.75 in the car's own space, p0
    // on the positive side.
    for (double x : {3.75, -3.75}) {
        const D3 q = Through(car->m_DrawMatrix, x, 11.447, 0.407);
        const KfVectorNNGL& got = x > 0 ? car->m_Capsule.p0 : car->m_Capsule.p1;
        EXPECT_NEAR(q.x, got.x, 1e-4);
        EXPECT_NEAR(q.y, got.y, 1e-4);
        EXPECT_NEAR(q.z, got.z, 1e-4);
    }
    EXPECT_FLOAT_EQ(PLAYERCAR_RADIUS, car->m_Capsule.radius);

    Requests().clear();
    car->Pre();
    EXPECT_TRUE(Requests().empty()) << "not armed";
    car->Message(PLAYERCAR_MSG_RAM_ON, 0);
    // The second paused pass shows that the request is queued again each time, not left over from
    // the unpaused one.
    for (int paused : {0, 1, 1}) {
        frame.SetPause(uint16_t(paused));
        const KfMatrixNNGL before = car->m_DrawMatrix;
        Requests().clear();
        car->Pre();
        ASSERT_EQ(1u, Requests().size()) << paused;
        const CAttackRequest& r = Requests()[0];
        EXPECT_EQ(ATKTYPE_SPHERE, r.m_Type);
        EXPECT_EQ(-1, r.m_Owner);
        const D3 centre = Through(car->m_DrawMatrix, 0, 10, 10);
        EXPECT_NEAR(centre.x, r.sphere.center[0], 1e-4);
        EXPECT_NEAR(centre.y, r.sphere.center[1], 1e-4);
        EXPECT_NEAR(centre.z, r.sphere.center[2], 1e-4);
        EXPECT_FLOAT_EQ(PLAYERCAR_RAM_RADIUS, r.sphere.radius);
        if (paused) {
            // A tolerance of 0 drops the relative margin as well, so a paused Pre must leave the
            // matrix exactly equal.
            carrierkit::ExpectMatrixNear(D44::Of(before), car->m_DrawMatrix, 0.0);
        }
    }
    frame.SetPause(0);
    car->Message(PLAYERCAR_MSG_RAM_OFF, 0);
    Requests().clear();
    car->Pre();
    EXPECT_TRUE(Requests().empty());
}

TEST_F(CarTest, DistanceAndBearingAnswerAgainstDoublePrecision)
{
    auto* car = Car<CPLAYERCAR01>(ARTICLE_KIND_PLAYERCAR01, 8, 276);
    // The matrix is written straight into the car, and no frame runs before the queries, so they
    // answer for this pose and not for one rebuilt from the motions.
    KfUnitMatrix(&car->m_DrawMatrix);
    KfRotateMatrixY(&car->m_DrawMatrix, &car->m_DrawMatrix, 12000);
    car->m_DrawMatrix.m[12] = 30, car->m_DrawMatrix.m[13] = 4, car->m_DrawMatrix.m[14] = -50;
    // The inverse of T * R is R's inverse times T's inverse, hence the rotation by -12000 on the
    // left of the negated translation.
    const D44 inverse = D44::Rotation(1, -12000) * D44::Translation(-30, -4, 50);
    // The first point is 10 ahead along world z: distance 10, and bearing -12000 since the car is
    // turned by 12000. The last is 5 straight above: distance 5, bearing 0.
    for (const D3& p : {D3{30, 4, -40}, D3{0, 0, 0}, D3{31, 4, -60}, D3{-100, 20, 300}, D3{30, 9, -50}}) {
        SCOPED_TRACE(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
        KfVectorNNGL point = KfPoint(float(p.x), float(p.y), float(p.z));
        float distance = -1.0f;
        EXPECT_EQ(1, ArticleMgr_GetParamFromID(276, PLAYERCAR_PARAM_DISTANCE, &point, &distance));
        EXPECT_NEAR((p - D3{30, 4, -50}).Len(), distance, 1e-3);
        // Outside the range of -32768 to 32768, so an answer that was never written cannot pass.
        int bearing = 99999;
        EXPECT_EQ(1, ArticleMgr_GetParamFromID(276, PLAYERCAR_PARAM_BEARING, &point, &bearing));
        const D3 local = inverse.Apply(p);
        const double want = std::atan2(local.x, local.z) * 32768.0 / M_PI;
        // Straight above the car the bearing is atan2(0, 0).
        EXPECT_NEAR(want, bearing, 1.0);
        // A parameter number that is neither the distance nor the bearing must leave the caller's
        // output alone.
        int untouched = 5;
        car->GetParam(2, &point, &untouched);
        EXPECT_EQ(5, untouched);
    }
}

TEST_F(CarTest, EffectsStartByTypeAndNoneAfterKill)
{
    CCAR01* trailer = Car(ARTICLE_KIND_TRAILER01, 10);
    EXPECT_NE(nullptr, trailer->m_ppTrunk[0]) << "type 10 starts trunk 3 at once";
    CCAR01* plain = Car(ARTICLE_KIND_CAR01, 9);
    plain->Message(CAR_MSG_PATH, 37);
    EXPECT_EQ(nullptr, plain->m_ppTrunk[0]);
    for (int type : {11, 12}) {
        CCAR01* car = Car(ARTICLE_KIND_CAR01, type, 63);
        // Types 11 and 12 start their effect with the path message, not on creation as type 10
        // does.
        EXPECT_EQ(nullptr, car->m_ppTrunk[0]);
        car->Message(CAR_MSG_PATH, 39);
        ASSERT_NE(nullptr, car->m_ppTrunk[0]) << type;
        frame.Frame();
        // Killed, a later path message (a trunk start) touches no freed slot.
        car->Kill();
        car->Message(CAR_MSG_PATH, 39);
        EXPECT_EQ(0, car->CIArticle_Mistrela::m_Num);
        frame.Frame();
    }
    // The shake needs the camera controller.
    CCAR01* player = Car(ARTICLE_KIND_PLAYERCAR01, 8, 276);
    // Sent while there is no camera controller: it must do nothing, and the check after the
    // controller is made shows that the request was not kept for later.
    player->Message(PLAYERCAR_MSG_SHAKE, 0);
    new_CamCtrlMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pCamCtrlMgr);
    EXPECT_EQ(0, CamCtrlMgr_IsShake());
    player->Message(PLAYERCAR_MSG_SHAKE, 0);
    EXPECT_EQ(1, CamCtrlMgr_IsShake());
}

TEST_F(CarTest, ACarWithoutItsMeshNeverMovesOrDestroysKeyZero)
{
    // Bank 161 without meshes: items 1 to 4 empty.
    articlekit::BankItems b;
    b.Put(0, CkPropModelItem(2));
    b.Put(5, CkPropModelItem(2));
    ASSERT_EQ(1, frame.LoadBank(CAR_BANK, b.items));
    // An unrelated collision under key 0: a car that took its missing key for 0 would move this
    // one or remove it on destruction.
    CBgColliMgr::ms_pList[0] = std::make_unique<CBgColliSub>();
    CCAR01* car = Car(ARTICLE_KIND_CAR01, 9);
    EXPECT_EQ(-1, car->m_ColliKey);
    frame.Frame();
    KillAll();
    EXPECT_EQ(1u, CBgColliMgr::ms_pList.count(0));
    // The list is static and outlives the test, so the planted entry is removed by hand.
    CBgColliMgr::ms_pList.erase(0);
}

} // namespace carriertest
