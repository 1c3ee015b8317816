// The stage parts: breaks by type and hit kind or message with the boss set's effects
// (and without a set), the collision mesh made again, dropped and destroyed, bright and
// dark pieces by each ambient channel, the shot prop's one effect, and the train car's
// fittings: counts and mirroring per variant against hand-checked rows, forced and
// plain hits, messages 15 and 18, door-leaf quads and the seeded broken models.
#include <string>
#include <vector>

#include "game/bosses/base/BossMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/stage/articles/doors/StageParts.h"
#include "graphics/HyLight.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/game/stage/articles/PropKit.h"

using articlekit::Record;
using propkit::Hit;

namespace stagepartstest {

// Bank 126: models at items 0 to 28 (3D objects 0 to 28), meshes at items 29 to 32,
// the model of 3D object 29 at item 33. Bank 160: 15 models, the mesh at item 16.
std::vector<CkItem> Bank126()
{
    std::vector<CkItem> items;
    // The model argument cycles through 1, 2 and 3, so neighbouring models are not all alike.
    for (int i = 0; i < 29; ++i)
        items.push_back(CkPropModelItem(1 + i % 3));
    for (int i = 29; i <= 32; ++i)
        items.push_back(CkPartMeshItem(5, 10));
    // This model stands after the four meshes. Object numbers count models only, so item 33 is 3D
    // object 29, the broken model of types 5 and 11.
    items.push_back(CkPropModelItem(2));
    return items;
}
std::vector<CkItem> Bank160()
{
    std::vector<CkItem> items;
    for (int i = 0; i < 15; ++i)
        items.push_back(CkPropModelItem(1 + i % 3));
    // Holds place 15 so that the mesh lands on item 16, where type 19 looks for it.
    items.push_back(CkItem("HCCL", std::string()));
    items.push_back(CkPartMeshItem(5, 10));
    return items;
}

// The model a part shows: the 3D object of its bank that shares the model.
int ObjectOf(int bank, const HyObject3D* o, int count)
{
    // A part has its own 3D object, so the objects themselves cannot be compared; the shared model
    // pointer can. The first match wins, and -1 comes back for no match as well as for a part
    // without an object.
    for (int i = 0; i < count; ++i)
        if (HyObject3D* m = DataMgr_GetObject3D(bank, i); m && o && m->m_model == o->m_model)
            return i;
    return -1;
}

// Adds the two part banks and a boss manager to the prop fixture, because the break effects come
// from the boss set and not from the stage's own.
class StagePartsTest : public propkit::PropFixture {
protected:
    void SetUp() override
    {
        PropFixture::SetUp();
        ASSERT_EQ(1, frame.LoadBank(126, Bank126()));
        ASSERT_EQ(1, frame.LoadBank(160, Bank160()));
        bosses = new CBossMgr(frame.ModeTask());
        // Puts the effect set in slot 0, where the parts look for it. One test later points the
        // slot at a bank that is not loaded, to leave it without a set.
        bosses->SetDiamante(0, propkit::kSetBank, 0, 1);
        ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
    }
    // All parts get id 40, which the break messages are sent to. Model item 0 makes the unbroken
    // part show object 0, so a change of model is visible as another number.
    CSTAGEPARTS00* Part(int type, int bank = 126, int item = 0)
    {
        SArticleCreateParam r = Record(ARTICLE_KIND_STAGEPARTS00, 40, type);
        r.modelBank = bank;
        r.modelItem = item;
        return Make<CSTAGEPARTS00>(r);
    }
    // Counts the collision meshes registered for one bank item. Each mesh made from it has its own
    // instance number in the key, so every instance is tried.
    static int Meshes(int bank, int item)
    {
        int n = 0;
        for (int i = 0; i < BGCOLLI_INSTANCES; ++i)
            n += int(CBgColliMgr::ms_pList.count(BgColliItemKey(bank, item, i)));
        return n;
    }
    CBossMgr* bosses = nullptr;
};

TEST_F(StagePartsTest, PartsBreakOnceByTheirHitKindOrMessage)
{
    struct Case {
        int type;
        int hitKind;          // -1: message 23 with `value`
        int value;
        int object;           // broken model, -1: unbroken
        bool effect;
        std::vector<int> sounds;
    };
    const std::vector<int> bang = {STAGEPARTS_SE_BREAK};
    // Types 1 to 4 break by a probe hit and show object 19 + 2 x type, such as 23 for type 2. Type
    // 5 breaks by the message with any value tried here, while 9, 10 and 11 need their own type
    // number as the value: 9 ignores 10. Types 6 and 12 stay whole.
    const Case cases[] = {
        {1, HITMSG_PROBE, 0, 21, true, bang}, {2, HITMSG_PROBE, 0, 23, true, bang},
        {3, HITMSG_PROBE, 0, 25, true, bang}, {4, HITMSG_PROBE, 0, 27, true, bang},
        {2, HITMSG_SHOT, 0, -1, false, {}},   {2, HITMSG_ST3BOSS, 0, -1, false, {}},
        {2, -1, 0, -1, false, {}},            {5, -1, 0, 29, true, {}},
        {5, HITMSG_PROBE, 0, -1, false, {}},  {9, -1, 10, -1, false, {}},
        {9, -1, 9, 25, false, {}},            {10, -1, 10, 27, false, {}},
        {11, -1, 11, 29, false, {}},          {6, -1, 0, -1, false, {}},
        {12, HITMSG_PROBE, 0, -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " by " + std::to_string(c.hitKind) + "/" + std::to_string(c.value));
        CSTAGEPARTS00* p = Part(c.type);
        // Empties the list of sounds, so that only those asked for by the break are compared.
        Asked();
        // Each hit or message is given twice. The second must change nothing, which shows in the
        // list holding one sound and not two.
        for (int twice = 0; twice < 2; ++twice) {
            if (c.hitKind >= 0) {
                HitMsgParam h = Hit(c.hitKind);
                p->ColliHitMsg(&h);
            } else {
                ArticleMgr_MessageArticleFromID(40, STAGEPARTS_MSG_BREAK, c.value);
            }
        }
        EXPECT_EQ(c.object >= 0, p->m_bBroken != 0);
        // A part that did not break must still show object 0, its first model.
        EXPECT_EQ(c.object >= 0 ? c.object : 0, ObjectOf(126, p->m_pObj, 30));
        EXPECT_EQ(c.effect, p->m_pTrunk != nullptr);
        EXPECT_EQ(c.sounds, Asked()) << "once";
        KillAll();
    }
}

TEST_F(StagePartsTest, TheBossSetsTrunksAndAnEmptySetBreakWithoutEffect)
{
    struct Case {
        int type, trunk;
    };
    // The second number is the trunk's index within the boss set. Type 19 is made from bank 160
    // and shares trunk 9 with type 4.
    for (const Case& c : {Case{1, 6}, Case{4, 9}, Case{5, 0}, Case{19, 9}}) {
        SCOPED_TRACE(c.type);
        CSTAGEPARTS00* p = Part(c.type, c.type == 19 ? 160 : 126);
        HitMsgParam h = Hit(HITMSG_PROBE);
        // Hit and message are both sent, as the types differ in what breaks them: 1 and 4 take the
        // probe, 5 only the message. A part breaks once, so the second of the two does no harm.
        p->ColliHitMsg(&h);
        p->Message(STAGEPARTS_MSG_BREAK, 0);
        ASSERT_NE(nullptr, p->m_pTrunk);
        EXPECT_EQ(unsigned(c.trunk), p->m_pTrunk->m_index);
        KillAll();
    }
    bosses->SetDiamante(0, 250, 0, 1); // a bank that is not loaded: the slot holds no set
    CSTAGEPARTS00* p = Part(2);
    HitMsgParam h = Hit(HITMSG_PROBE);
    p->ColliHitMsg(&h);
    // The break itself must not depend on the effect: the state and the model change even though
    // no trunk can be made.
    EXPECT_EQ(1, p->m_bBroken);
    EXPECT_EQ(23, ObjectOf(126, p->m_pObj, 30));
    EXPECT_EQ(nullptr, p->m_pTrunk);
    frame.Frame(true);
}

TEST_F(StagePartsTest, TheMeshIsMadeAgainWithoutLosingOneAndDestroyedOnlyByTheBreakOf19)
{
    CSTAGEPARTS00* p = Part(2);
    EXPECT_EQ(1, p->m_bCollision);
    // The mesh of type 2 is item 30 of its bank, and the first one made from it is instance 0.
    EXPECT_EQ(BgColliItemKey(126, 30), p->m_ColliKey);
    EXPECT_EQ(1, Meshes(126, 30));
    // The cast matters: the part has several bases, and the mesh keeps the address of its
    // CColliHitMsg base, which need not equal that of the part.
    EXPECT_EQ(static_cast<CColliHitMsg*>(p), CBgColliMgr::ms_pList[p->m_ColliKey]->m_pHitMsg);
    // Making the mesh again adds instance 1 beside instance 0 and moves the part's key to the new
    // one. The old mesh stays registered, so code that looks up the part's key no longer finds it.
    p->Message(STAGEPARTS_MSG_REMESH, 0);
    EXPECT_EQ(2, Meshes(126, 30)) << "the first mesh stays";
    EXPECT_EQ(BgColliItemKey(126, 30, 1), p->m_ColliKey);
    // Only the part's collision flag is cleared. Both meshes stay in the list, so a fall in their
    // number is no sign of this message.
    p->Message(STAGEPARTS_MSG_UNMESH, 0);
    EXPECT_EQ(0, p->m_bCollision);
    EXPECT_EQ(2, Meshes(126, 30)) << "not destroyed";
    KillAll();

    CSTAGEPARTS00* wall = Part(19, 160);
    ASSERT_EQ(1, wall->m_bCollision);
    EXPECT_EQ(1, Meshes(160, 16));
    // For type 19 the break does destroy the mesh, and the key goes back to 0 with it, so nothing
    // is left pointing at the removed entry.
    wall->Message(STAGEPARTS_MSG_BREAK, 0);
    EXPECT_EQ(0, Meshes(160, 16));
    EXPECT_EQ(0, wall->m_bCollision);
    EXPECT_EQ(0, wall->m_ColliKey);
    EXPECT_EQ(14, ObjectOf(160, wall->m_pObj, 15));
    KillAll();

    // A mesh that cannot be made (its bank gone) leaves no key behind.
    g_pJobMgr->ReqFreeDataBank(160, 1);
    // The bank is only requested to be freed above; the steps let the data jobs carry it out
    // before the next part is made.
    frame.data.Steps();
    // The model comes from bank 126, which is still loaded, while the mesh of type 19 comes from
    // bank 160. The part is therefore made whole but without collision.
    CSTAGEPARTS00* none = Part(19, 126);
    EXPECT_EQ(0, none->m_bCollision);
    EXPECT_EQ(0, none->m_ColliKey);
    none->Message(STAGEPARTS_MSG_REMESH, 0);
    EXPECT_EQ(0, none->m_ColliKey);
    // Breaking with key 0 has no mesh to destroy and must still go through.
    none->Message(STAGEPARTS_MSG_BREAK, 0);
    EXPECT_EQ(1, none->m_bBroken);
}

TEST_F(StagePartsTest, BrightAndDarkPiecesFollowEachAmbientChannelAtPoint21)
{
    // The pieces are made before the light manager exists, so the same two objects are seen first
    // without it and then with it.
    CSTAGEPARTS00* bright = Part(7);
    CSTAGEPARTS00* dark = Part(8);
    CSTAGEPARTS00* plain = Part(2);
    EXPECT_EQ(1, bright->m_ReflectSlot);
    EXPECT_EQ(2, Part(6)->m_ReflectSlot);
    EXPECT_FALSE(bright->IsShown()) << "no light manager: dark";
    EXPECT_TRUE(dark->IsShown());
    new_LightMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pLightMgr);
    struct Case {
        float r, g, b;
        bool bright;
    };
    // One channel at 0.21 is enough, whichever it is. Three channels at 0.2099 stay dark although
    // their sum is far higher, so the channels are tested one by one and neither added nor
    // averaged.
    const Case cases[] = {
        {0.21f, 0, 0, true}, {0, 0.21f, 0, true},      {0, 0, 0.21f, true},  {0.2f, 0.2f, 0.2f, false},
        {0, 0, 0, false},    {0.209f, 0.2f, 1, true}, {1, 1, 1, true},      {0.2099f, 0.2099f, 0.2099f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
        const KfColorNNGL color = {c.r, c.g, c.b, 1.0f};
        // The ambient light of scene 1 is the one the pieces read. It is changed in place, and the
        // answers follow at once with no frame run.
        pLightMgr->m_Scene[1].ambient->SetLightAmbient(&color);
        EXPECT_EQ(c.bright, bright->IsShown());
        EXPECT_EQ(!c.bright, dark->IsShown());
        // Type 2 is neither a bright nor a dark piece and stays shown whatever the light.
        EXPECT_TRUE(plain->IsShown());
        frame.Frame(true);
    }
}

TEST_F(StagePartsTest, TheShotPropStartsOneEffectAndKeepsItsCapsule)
{
    SArticleCreateParam r = Record(ARTICLE_KIND_STAGEPARTS01, 41);
    r.pos[0] = 3, r.pos[1] = 4, r.pos[2] = 5;
    CSTAGEPARTS01* crate = Make<CSTAGEPARTS01>(r);
    EXPECT_EQ(CHARACOLLI_KIND_PROP, crate->CharaColliData::m_Kind);
    // The collision data points at the prop's own capsule member, so the prop has to outlive its
    // use there.
    EXPECT_EQ(&crate->m_Capsule, crate->m_pCapsule);
    // The capsule is almost a ball: it starts at the placed height of 4, ends 0.1 above it and has
    // a radius of 30.
    EXPECT_FLOAT_EQ(4.0f, crate->m_Capsule.p0.y);
    EXPECT_FLOAT_EQ(4.1f, crate->m_Capsule.p1.y);
    EXPECT_FLOAT_EQ(30.0f, crate->m_Capsule.radius);
    EXPECT_EQ(nullptr, crate->m_pTrunk);
    HitMsgParam shot = Hit(HITMSG_SHOT);
    crate->ColliHitMsg(&shot);
    // The first effect is kept for comparison, because a second shot that replaced it would still
    // leave a pointer that is not null.
    AckTrunk* first = crate->m_pTrunk;
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(unsigned(STAGEPARTS01_EFFECT), first->m_index);
    crate->ColliHitMsg(&shot);
    EXPECT_EQ(first, crate->m_pTrunk);
    EXPECT_EQ(0, crate->m_bDisable) << "the capsule stays";
    frame.Frame(true);
    EXPECT_EQ(first, crate->m_pTrunk) << "kept when it runs on";
}

// The fittings' bank: 66 models, so every broken model item is there.
class FittingsTest : public StagePartsTest {
protected:
    void SetUp() override
    {
        // The boss and part banks come from the parent fixture; only the train car's models are
        // added here.
        StagePartsTest::SetUp();
        std::vector<CkItem> models;
        // The highest object needed is a broken model of type 6, 62 plus a draw from 0 to 3, so 65
        // is the last one.
        for (int i = 0; i < 66; ++i)
            models.push_back(CkPropModelItem(1));
        ASSERT_EQ(1, frame.LoadBank(STAGEPARTS02_BANK, models));
    }
    // The variant goes in the record's type field and decides which fittings are left out.
    CSTAGEPARTS02* Car(int variant, KfVectorNNGL at = KfPoint(0, 0, 0))
    {
        SArticleCreateParam r = Record(ARTICLE_KIND_STAGEPARTS02, 42, variant);
        r.pos[0] = at.x, r.pos[1] = at.y, r.pos[2] = at.z;
        return Make<CSTAGEPARTS02>(r);
    }
    static int CountType(const CSTAGEPARTS02* car, int type)
    {
        int n = 0;
        for (int i = 0; i < car->m_PartsNum; ++i)
            n += car->m_ppParts[i]->m_Type == type;
        return n;
    }
};

TEST_F(FittingsTest, EachVariantLeavesOutItsMaskedFittingsAndLeafQuads)
{
    struct Case {
        int variant, fittings, left9, right7, quads;
    };
    // Variant 0 has all 146 fittings, 73 on each side. The quads match the leaves of types 9 and 7
    // together: 4 + 4 = 8 for variant 0, 3 + 4 = 7 for 15 and 4 + 2 = 6 for 18. Variants 16 and 17
    // lose 16 fittings, among them all eight of these leaves.
    const Case cases[] = {
        {0, 146, 4, 4, 8}, {15, 142, 3, 4, 7}, {16, 130, 0, 0, 0}, {17, 130, 0, 0, 0}, {18, 142, 4, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        CSTAGEPARTS02* car = Car(c.variant);
        EXPECT_EQ(c.fittings, car->m_PartsNum);
        EXPECT_EQ(c.left9, CountType(car, 9));
        EXPECT_EQ(c.right7, CountType(car, 7));
        EXPECT_EQ(c.quads, PreQuads());
        KillAll();
    }
    Car(0);
    // The same variant gave eight quads above, so the zero comes from the pause alone.
    frame.SetPause(1);
    EXPECT_EQ(0, PreQuads()) << "not while paused";
}

TEST_F(FittingsTest, RightFittingsMirrorTheRowsAsTheHandCheckedRowsSay)
{
    // The height of 100 separates world from local values: a fitting at 106.533 lies 6.533 above
    // the car's base.
    CSTAGEPARTS02* car = Car(0, KfPoint(0, 100, 0));
    // The left fittings come first, in row order, then the right ones.
    struct Case {
        int index, type;
        float x, y, z;
        int rx, ry, rz;
        float p0x, p0y, p1x, p1y, radius;
        int disabled;
    };
    // Each index from 73 on is the right-hand partner of the index 73 lower. Its x and the sign of
    // its z angle are reversed, and some types change with the side: 2 becomes 1, 4 becomes 3 and
    // 9 becomes 7. Where the y angle gains half a turn, 0 becomes 32768 and 32768 becomes 65536, a
    // full turn. Leaf rows have a disabled capsule.
    const Case cases[] = {
        {0, 0, -15.504f, 106.533f, -8.06f, 0, 0, 0, -15.504f, 106.533f, -15.504f, 106.633f, 3, 0},
        {14, 2, -17.001f, 114, -14.401f, 0, 0, 0, -12.501f, 112, -12.501f, 106, 3, 0},
        {22, 4, -13, 109.2f, -14.5f, 0, 32768, 0, -13, 109.2f, -13, 109.3f, 5.5f, 0},
        {30, 5, -11.799f, 120.5f, -14.5f, 0, 0, 1301, -12.499f, 125.5f, -11.099f, 115.5f, 0.5f, 0},
        {57, 9, -16, 100, -27, 0, 0, 0, -16, 100, -16, 100, 0, 1},
        {73 + 0, 0, 15.504f, 106.533f, -8.06f, 0, 32768, 0, 15.504f, 106.533f, 15.504f, 106.633f, 3, 0},
        {73 + 14, 1, 17.001f, 114, -14.401f, 0, 0, 0, 12.501f, 112, 12.501f, 106, 3, 0},
        {73 + 22, 3, 13, 109.2f, -14.5f, 0, 65536, 0, 13, 109.2f, 13, 109.3f, 5.5f, 0},
        {73 + 30, 5, 11.799f, 120.5f, -14.5f, 0, 32768, -1301, 12.499f, 125.5f, 11.099f, 115.5f, 0.5f, 0},
        {73 + 57, 7, 16, 100, -27, 0, 0, 0, 16, 100, 16, 100, 0, 1},
        {73 + 65, 11, 17.4456f, 117.2562f, -22.2496f, 0, 32768, 0, 17.4456f, 120.2562f, 17.4456f, 114.2562f, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const CSTAGEPARTS02_Parts* f = car->m_ppParts[c.index];
        EXPECT_EQ(c.type, f->m_Type);
        EXPECT_NEAR(c.x, f->m_Matrix.m[12], 1e-3f);
        EXPECT_NEAR(c.y, f->m_Matrix.m[13], 1e-3f);
        EXPECT_NEAR(c.z, f->m_Matrix.m[14], 1e-3f);
        // The expected turn is built from the angles and compared as a matrix, since different
        // angles can mean the same turn: 65536 and 0, for example. Only the 3 x 3 part is compared
        // here, as the translation was checked above.
        KfMatrixNNGL want;
        KfUnitMatrix(&want);
        KfRotateMatrixXYZ(&want, &want, c.rx, c.ry, c.rz);
        for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_NEAR(want.m[k], f->m_Matrix.m[k], 1e-4f) << k;
        EXPECT_EQ(c.disabled, f->m_bDisable);
        if (!c.disabled) {
            EXPECT_NEAR(c.p0x, f->m_Capsule.p0.x, 1e-3f);
            EXPECT_NEAR(c.p0y, f->m_Capsule.p0.y, 1e-3f);
            EXPECT_NEAR(c.p1x, f->m_Capsule.p1.x, 1e-3f);
            EXPECT_NEAR(c.p1y, f->m_Capsule.p1.y, 1e-3f);
            EXPECT_FLOAT_EQ(c.radius, f->m_Capsule.radius);
            EXPECT_EQ(CHARACOLLI_KIND_STAGEPART, f->m_Kind);
        }
    }
    KfMatrixNNGL base;
    car->GetBaseMatrix(base);
    EXPECT_FLOAT_EQ(100.0f, base.m[13]);
    // Message 18: every fitting's translation less the base's; the capsules stay.
    const float capsuleY = car->m_ppParts[0]->m_Capsule.p0.y;
    car->Message(STAGEPARTS02_MSG_LOCAL, 0);
    EXPECT_NEAR(6.533f, car->m_ppParts[0]->m_Matrix.m[13], 1e-3f);
    EXPECT_FLOAT_EQ(capsuleY, car->m_ppParts[0]->m_Capsule.p0.y);
}

TEST_F(FittingsTest, PlainShotsBreakOnlyFittingsThatTakeThemAndForcedHitsBreakAll)
{
    CSTAGEPARTS02* car = Car(0);
    // Skips fittings that were hit already, so rows of the same type get a fresh one each. A
    // fitting that refused its hit keeps a count of 0 and is used again, as the type 11 rows do.
    auto first = [&](int type) {
        for (int i = 0; i < car->m_PartsNum; ++i)
            if (car->m_ppParts[i]->m_Type == type && !car->m_ppParts[i]->m_HitCount)
                return car->m_ppParts[i];
        return static_cast<CSTAGEPARTS02_Parts*>(nullptr);
    };
    struct Case {
        int type;
        HitMsgParam hit;
        int hits, disabled;
        bool effect;
        std::vector<int> sounds;
    };
    // A third argument of -1 makes the hit a forced one. Type 11 ignores a plain shot but breaks
    // by a forced one; type 5 breaks by the boss's hit and not by a probe. Type 6 alone takes a
    // hit and stays enabled.
    const Case cases[] = {
        {0, Hit(HITMSG_SHOT), 1, 1, true, {}},
        {11, Hit(HITMSG_SHOT), 0, 0, false, {}},
        {11, Hit(HITMSG_SHOT, 0, -1), 1, 1, true, {STAGEPARTS02_SE_WINDOW}},
        {0, Hit(HITMSG_SHOT, 1, -1), 1, 1, true, {}},
        {5, Hit(HITMSG_ST3BOSS), 1, 1, true, {STAGEPARTS02_SE_TYPE5}},
        {5, Hit(HITMSG_PROBE), 0, 0, false, {}},
        {6, Hit(HITMSG_SHOT), 1, 0, true, {STAGEPARTS02_SE_TYPE6}},
        {3, Hit(HITMSG_SHOT), 1, 1, true, {}},
        {1, Hit(HITMSG_SHOT), 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSTAGEPARTS02_Parts* f = first(c.type);
        ASSERT_NE(nullptr, f);
        Asked();
        // A copy is needed because the handler takes a pointer it may write through, while the
        // table is constant.
        HitMsgParam h = c.hit;
        f->ColliHitMsg(&h);
        EXPECT_EQ(c.hits, f->m_HitCount);
        EXPECT_EQ(c.disabled, f->m_bDisable);
        EXPECT_EQ(c.effect, f->m_pTrunk != nullptr);
        if (c.effect) {
            // The trunk started must be the one the fitting itself names, whatever its type.
            EXPECT_EQ(unsigned(f->m_EffectNo), f->m_pTrunk->m_index);
        }
        EXPECT_EQ(c.sounds, Asked());
    }
    // A type-6 fitting takes shots again once its effect is gone.
    CSTAGEPARTS02_Parts* six = nullptr;
    for (int i = 0; i < car->m_PartsNum && !six; ++i)
        if (car->m_ppParts[i]->m_Type == 6 && car->m_ppParts[i]->m_HitCount)
            six = car->m_ppParts[i];
    ASSERT_NE(nullptr, six);
    // Ends the effect by hand. The pointer has to be cleared too, as the fitting takes it to mean
    // that its effect still runs and would refuse the next shot.
    delete six->m_pTrunk;
    six->m_pTrunk = nullptr;
    HitMsgParam h = Hit(HITMSG_SHOT);
    six->ColliHitMsg(&h);
    EXPECT_EQ(2, six->m_HitCount);
    EXPECT_NE(nullptr, six->m_pTrunk);
    // One sound only: those of the rows above were taken out of the list by the check in each row.
    EXPECT_EQ(std::vector<int>{STAGEPARTS02_SE_TYPE6}, Asked());
}

TEST_F(FittingsTest, MessageFifteenBreaksAllButTheLeavesWithSeededBrokenModels)
{
    CSTAGEPARTS02* car = Car(0);
    const uint64_t seed = 4242;
    // Setting the seed returns the old one, which is put back after the message so that the random
    // numbers of other code are not tied to this test.
    const uint64_t saved = KfRandomSeedI(seed);
    std::vector<int> draws;
    // Draws in advance what the message is expected to draw: one number from 0 to 3 for each type
    // 6 fitting and none for other types.
    for (int i = 0; i < CountType(car, 6); ++i)
        draws.push_back(KfRandomI(4));
    // Seeded again so that the message starts from the same point as the draws above. Nothing else
    // may draw between here and the message.
    KfRandomSeedI(seed);
    car->Message(STAGEPARTS02_MSG_BREAK_ALL, 0);
    KfRandomSeedI(saved);
    size_t draw = 0;
    bool varied = false;
    for (int i = 0; i < car->m_PartsNum; ++i) {
        const CSTAGEPARTS02_Parts* f = car->m_ppParts[i];
        SCOPED_TRACE(std::to_string(i) + " type " + std::to_string(f->m_Type));
        // The leaves, types 7 to 10, are passed over by the message and keep a hit count of 0.
        const bool leaf = f->m_Type >= 7 && f->m_Type <= 10;
        EXPECT_EQ(leaf ? 0 : 1, f->m_HitCount);
        const int object = ObjectOf(STAGEPARTS02_BANK, f->m_pObj, 66);
        if (f->m_Type == 6) {
            ASSERT_LT(draw, draws.size());
            // The draws are used up in the order of the fittings, so the n-th type 6 fitting must
            // show 62 plus the n-th draw; a draw of 2 gives object 64.
            EXPECT_EQ(62 + draws[draw], object);
            // Notes whether a draw differs from the first. If all were equal, a fixed model would
            // pass the check above unnoticed.
            varied |= draws[draw] != draws[0];
            ++draw;
        } else if (f->m_Type == 1) {
            EXPECT_EQ(7, object);
        } else if (f->m_Type == 2) {
            EXPECT_EQ(9, object);
        } else if (f->m_Type == 0) {
            EXPECT_EQ(38, object);
        }
    }
    // Shows that no draw was left over, so the loop met as many type 6 fittings as were counted at
    // the start.
    EXPECT_EQ(draws.size(), draw);
    EXPECT_TRUE(varied) << "the seed gives more than one model";
    frame.Frame(true);
    // Killing the car must take its fittings along: the capsules are disabled and the running
    // effects released. The fittings are read right after the call, with no frame run in between.
    car->Kill();
    for (int i = 0; i < car->m_PartsNum; ++i) {
        EXPECT_EQ(1, car->m_ppParts[i]->m_bDisable);
        EXPECT_EQ(nullptr, car->m_ppParts[i]->m_pTrunk);
    }
}

} // namespace stagepartstest
