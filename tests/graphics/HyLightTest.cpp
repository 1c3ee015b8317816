// Lights: the records every setter writes, clamping, the pack's typing, slots and
// switches, model-renderer lights of every kind with the rotation orders, and light
// motions from built model data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/HyLight.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "system/IzHeap.h"
#include "tests/graphics/GraphicsKit.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace {

// Each test builds HyLight or HyLightMotion objects inside an open object manager and checks the
// record in a light's m_handle, either directly, through the getters, or as it arrives in the
// renderer's light context. SetUp opens the manager before it initialises that context, and
// objects handed to made_ are destroyed in TearDown while the manager is still open. Data reaches
// a light by three roads: its own setters, conversion of a model-renderer light, and a motion
// evaluated at its current frame. A HyLightPack then gives lights their kind codes and slots, and
// loads and switches them.
class HyLightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _hyObjectManagerOpenLibrary();
        ASSERT_EQ(_hyObjectManagerInit(nullptr), 1);
        KfInitLightContext();
    }
    void TearDown() override
    {
        // Containers go first, then the manager's server runs, and then finish and close undo
        // SetUp in reverse order. Closing earlier would leave Destroy running on objects whose
        // manager is gone.
        for (HyContainer* c : made_)
            c->Destroy();
        _hyObjectManagerServer();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
    }
    // The pointer stays in made_, so a test must not delete or destroy the light itself.
    HyLight* NewLight()
    {
        HyLight* l = new HyLight();
        made_.push_back(l);
        return l;
    }
    // Holds the base type so that tests can add their motions beside the lights; all are destroyed
    // in the order they were added.
    std::vector<HyContainer*> made_;
};

TEST_F(HyLightTest, NewLight)
{
    HyLight* l = NewLight();
    EXPECT_EQ(l->GetTag(), IzMakeTag("HLIT"));
    EXPECT_TRUE(l->GetStatus() & IZ_STATUS_DONE);
    EXPECT_EQ(l->GetLightType(), HY_LIGHT_PARALLEL);
    EXPECT_EQ(l->m_handle.kind, 0u);
    // Seeded with 9s, so a getter that writes nothing fails the checks that follow.
    KfVectorNNGL p = Pt(9, 9, 9);
    l->GetPoint(&p);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, -1.0f);
    EXPECT_EQ(l->m_handle.vector[3], 1.0f);
    KfColorNNGL c, s;
    l->GetColor(&c);
    l->GetSpecular(&s);
    for (float v : {c.r, c.g, c.b, c.a, s.r, s.g, s.b, s.a})
        EXPECT_EQ(v, 1.0f);
    float n = 0, f = 0;
    l->GetRange(&n, &f);
    EXPECT_EQ(n, 10.0f);
    EXPECT_EQ(f, 20.0f);
    // The handle keeps the squares of the range beside the range itself: 10 * 10 and 20 * 20.
    EXPECT_EQ(l->m_handle.near2, 100.0f);
    EXPECT_EQ(l->m_handle.far2, 400.0f);
    EXPECT_EQ(l->GetIntensity(), 1.0f);

    // Into a pack it becomes a parallel light without specular.
    HyLightPack pack{};
    // Placing a light writes into the light's own handle: the kind, 0 until now, takes the
    // parallel code, and the specular drops from 1 to 0, alpha included.
    pack._setLight(0, l);
    EXPECT_EQ(l->m_handle.kind & 0xFF, KF_LIGHT_KIND_PARALLEL);
    l->GetSpecular(&s);
    EXPECT_EQ(s.r, 0.0f);
    EXPECT_EQ(s.a, 0.0f);
}

// Every word of the record each setter builds.
TEST_F(HyLightTest, SetterRecords)
{
    // All eight colour values differ, so a swapped channel or a specular stored as colour shows
    // up.
    const KfColorNNGL col{0.1f, 0.2f, 0.3f, 0.4f};
    const KfColorNNGL spec{0.5f, 0.6f, 0.7f, 0.8f};
    const KfVectorNNGL pos = Pt(1, 2, 3), dir = Pt(0, -1, 0), tgt = Pt(4, 5, 6);
    struct Case {
        const char* what;
        void (*set)(HyLight*, const KfColorNNGL&, const KfColorNNGL&, const KfVectorNNGL&,
                    const KfVectorNNGL&, const KfVectorNNGL&);
        HyLightType kind;
        KfLightNNGL record;
    };
    // Builds an expected record. r0 and r1 go to near2 and far2, n and f to the plain range;
    // intensity is 1 throughout, as no setter here is given one.
    auto rec = [](uint32_t code, std::initializer_list<float> v, std::initializer_list<float> t, int in, int out,
                  const KfColorNNGL& c, const KfColorNNGL* s, float r0, float r1, float n, float f) {
        KfLightNNGL l;
        // Clearing first makes what a case leaves out, such as an empty target, an expected 0 and
        // not leftover stack data.
        std::memset(&l, 0, sizeof l);
        l.kind = code;
        std::copy(v.begin(), v.end(), l.vector);
        std::copy(t.begin(), t.end(), l.target);
        l.inner_angle = in;
        l.outer_angle = out;
        l.color[0] = c.r, l.color[1] = c.g, l.color[2] = c.b, l.color[3] = c.a;
        // Without a specular the expected value is 0, although a new light starts with 1: the
        // plain setters have to clear it.
        if (s)
            l.specular[0] = s->r, l.specular[1] = s->g, l.specular[2] = s->b, l.specular[3] = s->a;
        l.intensity = 1.0f;
        l.near2 = r0, l.far2 = r1, l.near_range = n, l.far_range = f;
        return l;
    };
    // The parallel direction is stored negated: (0,-1,0) is expected as (0,1,0) with w 1. Point
    // lights keep squared ranges, 3 and 7 giving 9 and 49. The target spot uses the same two words
    // differently: for 10 and 30 they are 1/(10-30) = -0.05 and 30/(30-10) = 1.5. Ambient and
    // parallel replace the constructor's range of 10 to 20 with 0 to 1.
    const Case cases[] = {
        {"ambient", [](HyLight* l, auto& c, auto&, auto&, auto&, auto&) { EXPECT_EQ(l->SetLightAmbient(&c), 1); },
         HY_LIGHT_AMBIENT, rec(0, {0, 0, 0, 1}, {}, 0, 0, col, nullptr, 0, 0, 0, 1)},
        {"parallel", [](HyLight* l, auto& c, auto&, auto&, auto& d, auto&) { EXPECT_EQ(l->SetLightParallel(&d, &c), 1); },
         HY_LIGHT_PARALLEL, rec(1, {0, 1, 0, 1}, {}, 0, 0, col, nullptr, 0, 0, 0, 1)},
        {"parallel specular",
         [](HyLight* l, auto& c, auto& s, auto&, auto& d, auto&) { l->SetLightParallelSpecular(&d, &c, &s); },
         HY_LIGHT_PARALLEL_SPECULAR, rec(1, {0, 1, 0, 1}, {}, 0, 0, col, &spec, 0, 0, 0, 1)},
        {"point", [](HyLight* l, auto& c, auto&, auto& p, auto&, auto&) { l->SetLightPoint(&p, &c, 3, 7); },
         HY_LIGHT_POINT, rec(2, {1, 2, 3, 1}, {}, 0, 0, col, nullptr, 9, 49, 3, 7)},
        {"point specular",
         [](HyLight* l, auto& c, auto& s, auto& p, auto&, auto&) { l->SetLightPointSpecular(&p, &c, &s, 3, 7); },
         HY_LIGHT_POINT_SPECULAR, rec(2, {1, 2, 3, 1}, {}, 0, 0, col, &spec, 9, 49, 3, 7)},
        {"pseudo point", [](HyLight* l, auto& c, auto&, auto& p, auto&, auto&) { l->SetLightPseudoPoint(&p, &c, 3, 7); },
         HY_LIGHT_PSEUDO_POINT, rec(18, {1, 2, 3, 1}, {}, 0, 0, col, nullptr, 9, 49, 3, 7)},
        {"target spot",
         [](HyLight* l, auto& c, auto&, auto& p, auto&, auto& t) { l->SetLightTargetSpot(&p, &t, &c, 10, 30, 1000, 2000); },
         HY_LIGHT_TARGET_SPOT, rec(7, {1, 2, 3, 1}, {4, 5, 6, 1}, 1000, 2000, col, nullptr, -0.05f, 1.5f, 10, 30)},
    };
    for (const Case& k : cases) {
        // A fresh light per case, so values left by one setter cannot pass for another's.
        HyLight* l = NewLight();
        k.set(l, col, spec, pos, dir, tgt);
        EXPECT_EQ(l->GetLightType(), k.kind) << k.what;
        const float* got = reinterpret_cast<const float*>(&l->m_handle);
        const float* want = reinterpret_cast<const float*>(&k.record);
        for (int w = 0; w < 24; ++w)
            EXPECT_FLOAT_EQ(got[w], want[w]) << k.what << " word " << w;
    }
    // The parallel direction reads back as given.
    HyLight* l = NewLight();
    l->SetLightParallel(&dir, &col);
    KfVectorNNGL back = Pt(9, 9, 9);
    back.w = 7.0f;
    // GetVector turns the sign back, so the stored y of 1 reads as -1. The 9s and the 7 in w tell
    // written components from untouched ones.
    l->GetVector(&back);
    EXPECT_EQ(back.x, 0.0f);
    EXPECT_EQ(back.y, -1.0f);
    EXPECT_EQ(back.w, 7.0f) << "only x, y, z are written";
}

TEST_F(HyLightTest, FieldSettersAndClamping)
{
    HyLight* l = NewLight();
    // Colour channels are clamped to 0..1 on the way in: 2 becomes 1, -1 becomes 0, and NaN ends
    // as 0 and does not pass through.
    l->SetColorRGBA(2.0f, -1.0f, 0.5f, std::nanf(""));
    KfColorNNGL c;
    l->GetColor(&c);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.5f);
    EXPECT_EQ(c.a, 0.0f);
    l->SetSpecularRGBA(0.25f, 1.5f, -0.1f, 1.0f);
    l->GetSpecular(&c);
    EXPECT_EQ(c.r, 0.25f);
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_EQ(c.b, 0.0f);

    // A negative near is raised to 0 while far keeps its 20, and far2 follows as 20 * 20.
    l->SetRange(-5, 20);
    float n, f;
    l->GetRange(&n, &f);
    EXPECT_EQ(n, 0.0f);
    EXPECT_EQ(f, 20.0f);
    EXPECT_EQ(l->m_handle.far2, 400.0f);
    // Setting one end updates its own square, 4 * 4 = 16, and leaves the other end alone.
    l->SetRangeNear(4);
    EXPECT_EQ(l->m_handle.near2, 16.0f);
    EXPECT_EQ(l->GetRangeFar(), 20.0f);
    // Far is clamped to 0 by itself. Near stays at 4, so the setters do not keep near below far.
    l->SetRangeFar(-3);
    EXPECT_EQ(l->GetRangeFar(), 0.0f);
    EXPECT_EQ(l->GetRangeNear(), 4.0f);

    l->SetInnerAngle(100);
    l->SetOuterAngle(200);
    l->SetIntensity(0.5f);
    EXPECT_EQ(l->GetInnerAngle(), 100);
    EXPECT_EQ(l->GetOuterAngle(), 200);
    EXPECT_EQ(l->GetIntensity(), 0.5f);
    const KfVectorNNGL t = Pt(1, 2, 3);
    // SetTarget takes a point and fills in w as 1, as the spot setter does.
    l->SetTarget(&t);
    KfVectorNNGL tb;
    l->GetTarget(&tb);
    EXPECT_EQ(tb.z, 3.0f);
    EXPECT_EQ(l->m_handle.target[3], 1.0f);

    // The type and the handle's kind are separate: SetLightType changes the first, and the kind
    // catches up when a pack places the light.
    const uint32_t code = l->m_handle.kind;
    l->SetLightType(HY_LIGHT_TARGET_SPOT);
    EXPECT_EQ(l->GetLightType(), HY_LIGHT_TARGET_SPOT);
    EXPECT_EQ(l->m_handle.kind, code) << "the handle is not touched";
}

// _setLight picks the kind code from the light's type. Parallel, point and pseudo point lose their
// specular; their specular variants share a code but keep it, and so does the target spot.
TEST_F(HyLightTest, PackTypesLightsByKind)
{
    struct Case {
        HyLightType kind;
        uint32_t code; // 0xFF: left as it was
        bool specularCleared;
    };
    const Case cases[] = {
        {HY_LIGHT_AMBIENT, 0xFF, false},         {HY_LIGHT_TYPE_1, 0xFF, false},
        {HY_LIGHT_PARALLEL, 1, true},            {HY_LIGHT_PARALLEL_SPECULAR, 1, false},
        {HY_LIGHT_POINT, 2, true},               {HY_LIGHT_POINT_SPECULAR, 2, false},
        {HY_LIGHT_PSEUDO_POINT, 18, true},       {HY_LIGHT_TARGET_SPOT, 7, false},
        {HyLightType(8), 0xFF, false},
    };
    for (const Case& k : cases) {
        HyLight* l = NewLight();
        // A marker that matches none of the codes in the table, so an untouched kind can be told
        // from a written one. Types without a code, 8 among them, must leave it at 0x55.
        l->m_handle.kind = 0x55;
        l->SetLightType(k.kind);
        HyLightPack pack{};
        pack._setLight(3, l);
        EXPECT_EQ(pack.lights[3], l);
        EXPECT_EQ(l->m_handle.kind & 0xFF, k.code == 0xFF ? 0x55u : k.code) << k.kind;
        KfColorNNGL s;
        l->GetSpecular(&s);
        EXPECT_EQ(s.r, k.specularCleared ? 0.0f : 1.0f) << k.kind;
    }
    HyLightPack pack{};
    pack._setLight(2, NewLight());
    // A null light empties the place again.
    pack._setLight(2, nullptr);
    EXPECT_EQ(pack.lights[2], nullptr);
}

TEST_F(HyLightTest, SlotsInPackOrder)
{
    HyLightPack pack{};
    // Entries that _updateLightSlot does not write stay -1, which makes them visible in the
    // expected table.
    for (int& s : pack.slots)
        s = -1;
    HyLight* a = NewLight();
    HyLight* b = NewLight();
    HyLight* c = NewLight();
    HyLight* amb = NewLight();
    amb->SetLightType(HY_LIGHT_AMBIENT);
    pack._setLight(0, a);
    pack._setLight(1, amb);
    pack._setLight(2, b);
    pack._setLight(5, c);
    // Slots are handed out from 3 upward in pack order, skipping empty places and ambient lights:
    // a gets 3, the ambient none, b 4 and c 5. The result is the next free slot, 6.
    EXPECT_EQ(pack._updateLightSlot(), 6);
    const int expected[8] = {3, -1, 4, -1, -1, 5, -1, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pack.slots[i], expected[i]) << i;

    // A light removed keeps its old slot word; the others move down.
    pack._setLight(0, nullptr);
    // With a gone, b takes 3 and c takes 4. Entry 0 still says 3 as well, so a slot word means
    // something only while the pack has a light at that index.
    pack._updateLightSlot();
    EXPECT_EQ(pack.slots[0], 3);
    EXPECT_EQ(pack.slots[2], 3);
    EXPECT_EQ(pack.slots[5], 4);

    HyLightPack full{};
    for (int i = 0; i < 8; ++i)
        full._setLight(i, NewLight());
    // Eight lights fill slots 3 to 10, hence a result of 11.
    EXPECT_EQ(full._updateLightSlot(), 11);
    EXPECT_EQ(full.slots[7], 10);
}

TEST_F(HyLightTest, SetupSwitchesAndLoadsSlots)
{
    KfLightParam* ctx = KfGetLightParam();
    HyLight* amb = NewLight();
    const KfColorNNGL grey{0.2f, 0.2f, 0.2f, 1};
    amb->SetLightAmbient(&grey);
    HyLight* emission = NewLight();
    HyLight* l0 = NewLight();
    HyLight* l2 = NewLight();
    const KfVectorNNGL p = Pt(1, 2, 3);
    l2->SetLightPoint(&p, &grey, 1, 2);
    HyLightPack pack{};
    // The pack's own mask is opened fully, because it limits whatever mask _setup is given.
    pack.mask = HY_LIGHT_MASK_ALL;
    pack._setLightAmbient(amb);
    pack._setLightEmission(emission);
    pack._setLight(0, l0);
    pack._setLight(2, l2);
    // Must run before _setup, which loads by these slots: l0 at index 0 gets 3, and l2 at index 2
    // gets 4.
    pack._updateLightSlot();

    // A slot left on by someone else is switched off first.
    KfSetLightSwitch(9, 1);
    KfMatrixNNGL view;
    // A rotated view, so the comparison with nngLightMtx cannot succeed on a matrix left at unit.
    KfRotateMatrixXYZ(&view, &_kf_unit_matrix, 100, 200, 300);
    // Mask 1 asks for the ambient light alone, which lives in slot 1. Slot 9, switched on above,
    // has to be off afterwards though the pack has no light there.
    pack._setup(&view, 1);
    EXPECT_EQ(std::memcmp(&nngLightMtx, &view, sizeof view), 0);
    for (int s = 1; s <= 10; ++s)
        EXPECT_EQ(ctx->light_switch[s] == 1, s == 1) << "mask 1, slot " << s;
    EXPECT_EQ(std::memcmp(&ctx->light[1], &amb->m_handle, sizeof amb->m_handle), 0);

    // With ten mask bits set, slots 1, 3 and 4 come on. Slot 2 stays off even though the pack has
    // an emission light.
    pack._setup(&_kf_unit_matrix, 0x3FF);
    for (int s = 1; s <= 10; ++s)
        EXPECT_EQ(ctx->light_switch[s] == 1, s == 1 || s == 3 || s == 4) << "mask 0x3FF, slot " << s;
    EXPECT_EQ(std::memcmp(&ctx->light[3], &l0->m_handle, sizeof l0->m_handle), 0);
    EXPECT_EQ(std::memcmp(&ctx->light[4], &l2->m_handle, sizeof l2->m_handle), 0);
    EXPECT_NE(std::memcmp(&ctx->light[2], &emission->m_handle, sizeof emission->m_handle), 0)
        << "the emission light is never loaded";

    // The pack's own mask limits what a caller's mask asks for.
    pack.mask = HY_LIGHT_MASK_AMBIENT | HyLightMaskBit(2);
    pack._setup(&_kf_unit_matrix, 0x3FF);
    for (int s = 1; s <= 10; ++s)
        EXPECT_EQ(ctx->light_switch[s] == 1, s == 1 || s == 4) << "pack mask, slot " << s;

    // Another mask only switches: the handles stay as loaded.
    pack.mask = HY_LIGHT_MASK_ALL;
    // Despite its name this is the record before the change. Slot 3 must still equal it after the
    // mask call, which shows that a changed light reaches the context through _setup and not
    // through _setupLightMask.
    KfLightHandle changed = l0->m_handle;
    l0->SetIntensity(0.25f);
    pack._setupLightMask(HyLightMaskBit(0));
    for (int s = 1; s <= 10; ++s)
        EXPECT_EQ(ctx->light_switch[s] == 1, s == 3) << "light mask, slot " << s;
    EXPECT_EQ(std::memcmp(&ctx->light[3], &changed, sizeof changed), 0);

    // Opening the light system switches off all ten slots, slot 3 from the step above included.
    _hyLightSystemOpenLibrary();
    for (int s = 1; s <= 10; ++s)
        EXPECT_NE(ctx->light_switch[s], 1u);
    EXPECT_EQ(_hyLightSystemCloseLibrary(), 1);
}

// Model-renderer lights of every kind.
TEST_F(HyLightTest, ModelRendererLights)
{
    const NNS_LIGHT_HEAD head{0, {0.1f, 0.2f, 0.3f, 0.4f}, 0.75f};
    // One light takes all the conversions in turn, so each has to replace the type and values left
    // by the one before.
    HyLight* l = NewLight();
    KfVectorNNGL v;
    KfColorNNGL c;

    // The direction is taken over without normalising: a length of 2 reads back as -2 in z.
    NNS_LIGHT_PARALLEL par{head, {0, 0, -2}};
    NNS_LIGHTPTR ptr{NND_LIGHT_PARALLEL, &par};
    EXPECT_EQ(l->_setNnLight(&ptr), 1);
    EXPECT_EQ(l->GetLightType(), HY_LIGHT_PARALLEL);
    l->GetVector(&v);
    EXPECT_EQ(v.z, -2.0f);
    EXPECT_EQ(l->GetIntensity(), 0.75f);
    l->GetColor(&c);
    EXPECT_EQ(c.a, 0.4f);

    NNS_LIGHT_POINT point{head, {1, 2, 3}, 4, 9};
    ptr = {NND_LIGHT_POINT, &point};
    EXPECT_EQ(l->_setNnLight(&ptr), 1);
    EXPECT_EQ(l->GetLightType(), HY_LIGHT_POINT);
    EXPECT_EQ(l->GetRangeNear(), 4.0f);
    EXPECT_EQ(l->GetRangeFar(), 9.0f);
    EXPECT_EQ(l->GetIntensity(), 0.75f);

    NNS_LIGHT_TARGET_SPOT spot{head, {1, 2, 3}, {4, 5, 6}, 300, 600, 2, 12};
    ptr = {NND_LIGHT_TARGET_SPOT, &spot};
    EXPECT_EQ(l->_setNnLight(&ptr), 1);
    EXPECT_EQ(l->GetLightType(), HY_LIGHT_TARGET_SPOT);
    l->GetTarget(&v);
    EXPECT_EQ(v.y, 5.0f);
    EXPECT_EQ(l->GetInnerAngle(), 300);
    EXPECT_EQ(l->GetOuterAngle(), 600);
    // The same form as in the setter: 1/(2-12) = -0.1.
    EXPECT_FLOAT_EQ(l->m_handle.near2, -0.1f);

    // Rotation spot: accepted, nothing changes.
    const KfLightHandle before = l->m_handle;
    NNS_LIGHT_ROTATION_SPOT rspot{};
    ptr = {NND_LIGHT_ROTATION_SPOT, &rspot};
    EXPECT_EQ(l->_setNnLight(&ptr), 1);
    EXPECT_EQ(std::memcmp(&before, &l->m_handle, sizeof before), 0);

    // The direction is target minus position, (1,4,5) - (1,1,1) = (0,3,4), kept at its length of
    // 5, and the result is a plain parallel light.
    NNS_LIGHT_TARGET_DIRECTIONAL td{head, {1, 1, 1}, {1, 4, 5}, 0, 0, 0, 0};
    ptr = {NND_LIGHT_TARGET_DIRECTIONAL, &td};
    EXPECT_EQ(l->_setNnLight(&ptr), 1);
    EXPECT_EQ(l->GetLightType(), HY_LIGHT_PARALLEL);
    l->GetVector(&v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 3.0f);
    EXPECT_EQ(v.z, 4.0f);

    // Unhandled kinds leave the light as it is.
    const KfLightHandle kept = l->m_handle;
    // The pointer still leads to a valid light record, so it is the kind alone that makes
    // _setNnLight return 0.
    for (uint32_t kind : {0u, 3u, 64u, NND_LIGHT_STANDARD_GL}) {
        ptr = {kind, &td};
        EXPECT_EQ(l->_setNnLight(&ptr), 0) << kind;
    }
    EXPECT_EQ(std::memcmp(&kept, &l->m_handle, sizeof kept), 0);
}

// The expected direction is the +z axis turned by the three angles in the sequence the order value
// selects, worked out here independently of the renderer's matrices.
TEST_F(HyLightTest, RotationLightOrders)
{
    const NNS_LIGHT_HEAD head{0, {1, 1, 1, 1}, 1.0f};
    struct Case {
        int32_t order;
        int32_t x, y, z;
    };
    const Case cases[] = {
        {4, 0, 0, 0}, {4, 4096, 0, 0}, {4, 0, 8192, 0}, {4, 1000, 2000, 3000},
        {1, 0, 0, 0}, {1, 1000, 2000, 3000}, {0, 1000, 2000, 3000}, {7, -4000, 12000, 600},
    };
    HyLight* l = NewLight();
    for (const Case& k : cases) {
        NNS_LIGHT_ROTATION_DIRECTIONAL r{head, {0, 0, 0}, k.order, {k.x, k.y, k.z}, 0, 0, 0, 0};
        NNS_LIGHTPTR ptr{NND_LIGHT_ROTATION_DIRECTIONAL, &r};
        ASSERT_EQ(l->_setNnLight(&ptr), 1);
        // Angles are integers with 65536 to a full turn, so 8192 is 45 degrees. With order 4 and y
        // = 8192 the direction is about (0.707, 0, 0.707).
        const float ax = k.x * 6.283185307f / 65536, ay = k.y * 6.283185307f / 65536, az = k.z * 6.283185307f / 65536;
        const float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay);
        const float sz = std::sin(az), cz = std::cos(az);
        float d[3];
        // Order 1 turns about x, then z, then y. Order 4 turns about x, then y, and the z angle
        // has no effect. Other values, 0 and 7 here, turn about x, y and then z.
        if (k.order == 1) {
            d[0] = sy * cx + cy * sx * sz, d[1] = -sx * cz, d[2] = cy * cx - sy * sx * sz;
        } else if (k.order == 4) {
            d[0] = sy * cx, d[1] = -sx, d[2] = cy * cx;
        } else {
            d[0] = cz * sy * cx + sz * sx, d[1] = sz * sy * cx - cz * sx, d[2] = cy * cx;
        }
        // A turned unit axis already has length 1; dividing only removes rounding from the sines
        // and cosines.
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        KfVectorNNGL v;
        l->GetVector(&v);
        EXPECT_NEAR(v.x, d[0] / len, 2e-4f) << k.order << " " << k.x;
        EXPECT_NEAR(v.y, d[1] / len, 2e-4f) << k.order << " " << k.x;
        EXPECT_NEAR(v.z, d[2] / len, 2e-4f) << k.order << " " << k.x;
    }
    // Order 4, all angles 0: along +z.
    NNS_LIGHT_ROTATION_DIRECTIONAL r{head, {0, 0, 0}, 4, {0, 0, 0}, 0, 0, 0, 0};
    NNS_LIGHTPTR ptr{NND_LIGHT_ROTATION_DIRECTIONAL, &r};
    l->_setNnLight(&ptr);
    KfVectorNNGL v;
    l->GetVector(&v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 1.0f);
}

// A point light whose colour and intensity are animated over frames 0 to 10.
std::vector<uint32_t> LightImage(bool withLight, bool withMotion)
{
    NnImageBuilder b;
    if (withLight) // colour, intensity, position, fall-off start and end
        NnWriteKindRecord(b, "NLLI", NND_LIGHT_POINT, {0, 1, 1, 1, 1, 1, 1, 2, 3, 5, 15});
    if (withMotion) {
        NnMotionDesc m{NN_MOTION_KIND_LIGHT | NN_MOTION_PLAY_CLAMP, 0, 10, {}};
        // Two keys, each a frame followed by red, green and blue: (0,0,0) at frame 0 and (1, 0.5,
        // 0.25) at frame 10.
        m.subs.push_back({0xE00000, 2 | NN_MOTION_PLAY_CLAMP, 0, 0, 10, 0, 10, 2,
                          NnKeyBytes().F(0).F(0).F(0).F(0).F(10).F(1).F(0.5f).F(0.25f).bytes});
        // Intensity, again as frame and value: 0 at frame 0, 1 at frame 10.
        m.subs.push_back({0x2000000, 2 | NN_MOTION_PLAY_CLAMP, 0, 0, 10, 0, 10, 2,
                          NnKeyBytes().F(0).F(0).F(10).F(1).bytes});
        NnWriteMotion(b, "NLML", m);
    }
    return b.Build();
}

TEST_F(HyLightTest, MotionPosesTheLight)
{
    std::vector<uint32_t> image = LightImage(true, true);
    HyLightMotion* m = new HyLightMotion(image.data());
    made_.push_back(m);
    EXPECT_EQ(m->GetTag(), IzMakeTag("HLMT"));
    ASSERT_TRUE(m->GetStatus() & IZ_STATUS_DONE);
    EXPECT_EQ(m->GetMinMotionFrame(), 0.0f);
    EXPECT_EQ(m->GetMaxMotionFrame(), 10.0f);
    // Moves the motion from frame 0 to 5, halfway between the keys, and returns the motion itself.
    EXPECT_EQ(m->AddFrame(5.0f), m);

    // The renderer's own evaluation is the reference.
    std::vector<uint8_t> work(8 + nnEstimateLightBufferSize(NND_LIGHT_POINT));
    NNS_LIGHTPTR* w = reinterpret_cast<NNS_LIGHTPTR*>(work.data());
    // Evaluated at the frame the motion now stands on, so the light's values can be compared with
    // it exactly.
    nnCalcLightMotion(w, m->m_nn->m_light, m->m_nn->m_motion, 5.0f);
    const auto* ref = static_cast<const NNS_LIGHT_POINT*>(w->light);

    HyLight* l = NewLight();
    EXPECT_EQ(l->ExecMotion(m), 1);
    EXPECT_EQ(l->GetLightType(), HY_LIGHT_POINT);
    KfColorNNGL c;
    l->GetColor(&c);
    EXPECT_EQ(c.r, ref->head.color[0]);
    EXPECT_EQ(c.g, ref->head.color[1]);
    // Fixed numbers beside the reference, so that both being wrong alike would show: half of 1 is
    // 0.5, and half of 0.25 is 0.125.
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.125f);
    EXPECT_EQ(c.a, 1.0f) << "alpha not animated";
    EXPECT_EQ(l->GetIntensity(), ref->head.intensity);
    // 1 is the intensity of both a new light and the unanimated record, so any other value shows
    // that the intensity track was applied.
    EXPECT_NE(ref->head.intensity, 1.0f);
    // Range and position have no track and come from the light record.
    EXPECT_EQ(l->GetRangeFar(), 15.0f);
    KfVectorNNGL p;
    l->GetPoint(&p);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.z, 3.0f);

    EXPECT_EQ(l->ExecMotion(nullptr), 0);
}

TEST_F(HyLightTest, MotionWithoutRecordsIsNotReady)
{
    // Pass 0 has a motion but no light, pass 1 a light but no motion. Either way the frame range
    // reads 0 to 0, although the motion record in pass 0 spans 0 to 10, and ExecMotion returns 0
    // without touching the light.
    for (int which = 0; which < 2; ++which) {
        std::vector<uint32_t> image = LightImage(which == 1, which == 0);
        HyLightMotion* m = new HyLightMotion(image.data());
        made_.push_back(m);
        EXPECT_EQ(m->GetMaxMotionFrame(), 0.0f);
        EXPECT_EQ(m->GetMinMotionFrame(), 0.0f);
        HyLight* l = NewLight();
        const KfLightHandle before = l->m_handle;
        EXPECT_EQ(l->ExecMotion(m), 0);
        EXPECT_EQ(std::memcmp(&before, &l->m_handle, sizeof before), 0);
    }
}

TEST_F(HyLightTest, TruncatedItemFails)
{
    std::vector<uint32_t> image = LightImage(true, true);
    // The size is in bytes and falls one 32-bit word short of the image. The item is then marked
    // failed and m_nn stays null, which the frame getter and ExecMotion have to cope with.
    HyLightMotion* m = new HyLightMotion(image.data(), unsigned(image.size() * 4 - 4));
    made_.push_back(m);
    EXPECT_TRUE(m->IsFailed());
    EXPECT_EQ(m->m_nn, nullptr);
    EXPECT_EQ(m->GetMaxMotionFrame(), 0.0f);
    EXPECT_EQ(NewLight()->ExecMotion(m), 0);
}

TEST_F(HyLightTest, NoWorkBufferKeepsTheLight)
{
    std::vector<uint32_t> image = LightImage(true, true);
    HyLightMotion* m = new HyLightMotion(image.data());
    made_.push_back(m);
    HyLight* l = NewLight();
    const KfLightHandle before = l->m_handle;
    // A heap of 160 bytes in all is too small for the work buffer. The motion and the light are
    // created before the swap, so just the two calls under test run on it.
    alignas(32) static uint8_t area[160];
    IzHeap heap(area, sizeof area, 0);
    IzHeap* saved = _iz_global_heap;
    _iz_global_heap = &heap;
    const int direct = l->_execNnMotion(m);
    const int exec = l->ExecMotion(m);
    // Restored before the checks and TearDown, since the small heap is a local and must not stay
    // the global one.
    _iz_global_heap = saved;
    // _execNnMotion reports the failed allocation with 0, while ExecMotion still returns 1. Its
    // result therefore does not tell whether the light was posed; the unchanged handle does.
    EXPECT_EQ(direct, 0);
    EXPECT_EQ(exec, 1);
    EXPECT_EQ(std::memcmp(&before, &l->m_handle, sizeof before), 0);
}

} // namespace
