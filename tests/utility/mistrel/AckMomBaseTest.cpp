/*
 * Tests the base class of effect modules through a probe that records the callbacks it receives.
 * The fixture registers the probe's factory, builds an instance over kit-made effect data and
 * points its cursors at a branch and leaf; modules then read their record through that instance
 * and their timing from status records all modules of a test share. Load must come before any
 * module is made. The tests cover the calling protocol, the registry, counters and flags, blending
 * and translation, interpolation rates and the leaf's resource lookup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "tests/nn/SpkArena.h"
#include "tests/utility/mistrel/AckKit.h"
#include "utility/mistrel/AckMomBase.h"

namespace {

constexpr unsigned int kProbeId = 9001;

// A module that writes each call it receives, with its step, into a shared log.
class ProbeModule : public _ackMomBase {
public:
    ProbeModule(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l) : _ackMomBase(t, b, l)
    {
        m_tag = SpkMakeTag("PRBE");
        // Records with an odd control id ask for draw calls.
        if (m_mom && (m_mom->control & 1)) {
            m_callFlags |= ACK_MOM_WANTS_DRAW;
        }
    }
    // Has the signature the registry stores. The module comes from new, and the test that asked
    // for it must delete it.
    static _ackMomBase* SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
    {
        return new ProbeModule(t, b, l);
    }
    static unsigned int GetId() { return kProbeId; }

    void ExecCalling1st(SpMatrix*, float s) override { Log("E1", s); }
    void ExecCallingNow(SpMatrix*, float s) override { Log("En", s); }
    void ExecCallingFinished(SpMatrix*, float s) override { Log("Ef", s); }
    void ExecCallingAfter(SpMatrix*, float s) override { Log("Ea", s); }
    void Exec(SpMatrix*, float s) override { Log("Ex", s); }
    void DrawCalling1st(SpMatrix*, float s) override { Log("D1", s); }
    void DrawCallingNow(SpMatrix*, float s) override { Log("Dn", s); }
    void DrawCallingFinished(SpMatrix*, float s) override { Log("Df", s); }
    void DrawCallingAfter(SpMatrix*, float s) override { Log("Da", s); }
    void Draw(SpMatrix*, float s) override { Log("Dr", s); }
    void ControlCallback(int a, int b) override { log += "C" + std::to_string(a) + "," + std::to_string(b) + " "; }
    void ClearExternControlParam() override { log += "X "; }

    void Log(const char* call, float step)
    {
        // Names and steps are kept apart so that the order of calls can be compared as one string
        // and the steps checked by value. The control and clear callbacks carry no step and append
        // to the log directly, leaving steps with update and draw calls only.
        log += std::string(call) + " ";
        steps.push_back(step);
    }
    std::string log;
    std::vector<float> steps;
};

// A started layer, a kit-made instance whose cursors point at the records the test
// builds modules for, and the three status records of a trunk, branch and leaf.
class AckMomTest : public SpkArenaTest {
protected:
    void SetUp() override
    {
        // The arena is set up before the server is created and torn down after the instance and
        // server are deleted, so both live entirely within it.
        SpkArenaTest::SetUp();
        server_ = new AckMomServer;
        ASSERT_NE(nullptr, server_);
        ASSERT_EQ(1, server_->AttachMomentum(ProbeModule::SetUp, ProbeModule::GetId));
        trunk_ = _ackTrunkStatus{};
        branch_ = _ackBranchStatus{};
        leaf_ = _ackLeafStatus{};
        trunk_.fixedStep = 1.0f;
        trunk_.frameStep = 1.0f;
        trunk_.momServer = server_;
    }
    void TearDown() override
    {
        // Deleting null is harmless, which covers tests that never call Load. A test that deletes
        // the instance itself must reset inst_ to null, or it would be deleted twice here.
        delete inst_;
        delete server_;
        SpkArenaTest::TearDown();
    }

    // An instance over effect data whose leaf has one list of these records.
    void Load(const std::vector<CkMomentum>& records)
    {
        // Only the first momentum list of the sample's first leaf is replaced, so record i of the
        // argument is record i of that list and the rest of the effect stays as the sample has it.
        CkEffectData d = CkSampleEffectData();
        CkLeafControl& leaf = d.trunks[0].trunk->branches[0].leaves[0];
        leaf.momentumLists[0].momentums = records;
        // The instance and the leaf's resource pointer refer into this chunk, so data_ has to
        // outlive inst_. Call Load once per test: a second call would replace the chunk under the
        // first instance and lose the pointer to it.
        data_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        inst_ = new AckDataInst(data_->Chunk());
        ASSERT_NE(nullptr, inst_->m_header);
        // The branch is selected before the leaf, because the leaf index counts within the current
        // branch.
        ASSERT_EQ(1, inst_->SetCurrentBranchData(0));
        ASSERT_EQ(1, inst_->SetCurrentLeafData(0));
        trunk_.dataInst = inst_;
        leaf_.resource = &inst_->m_curLeaf->resource;
    }

    // Makes the module of record i through the registry, as a leaf does.
    ProbeModule* Make(unsigned int i)
    {
        // The cursor must move before the factory runs, since the module picks up its record while
        // it is being constructed. The caller owns the result, which is null when the record's id
        // has no registered factory. The downcast holds because the ids used here are registered
        // with the probe's factory.
        EXPECT_EQ(1, inst_->SetCurrentMomData(-1, i));
        AckMomSetup setup = server_->_GetMomentumSetup(inst_->m_curMom->id);
        EXPECT_NE(nullptr, setup);
        return setup ? static_cast<ProbeModule*>(setup(&trunk_, &branch_, &leaf_)) : nullptr;
    }

    AckMomServer* server_ = nullptr;
    AckDataInst* inst_ = nullptr;
    std::unique_ptr<AckHeldChunk> data_;
    _ackTrunkStatus trunk_;
    _ackBranchStatus branch_;
    _ackLeafStatus leaf_;
};

// What the calling rules give a module at own time t, frame by frame: inside the
// window the first call is announced, every call is "now" and ends in Exec; the first
// call after the window announces the end (and gets no Exec); keep-calling adds the
// after-step and Exec to every call outside; draw steps mirror the update steps for
// modules that want them; the post pass clears the extern parameters.
std::string Expected(float s, float e, bool keep, bool draw, float t, bool* wasInside, bool* ended)
{
    // Both ends belong to the window, and a negative end means it never closes: 3 to 5 contains
    // times 3, 4 and 5.
    const bool inside = s <= t && (e < 0.0f || t <= e);
    std::string exec, drawn;
    if (inside) {
        // The first-call mark depends on the old value of wasInside, so both strings are built
        // before it is set. The same holds for ended below. The caller carries these two values
        // from frame to frame.
        exec = std::string(*wasInside ? "" : "E1 ") + "En Ex ";
        drawn = std::string(*wasInside ? "" : "D1 ") + "Dn Dr ";
        *wasInside = true;
    } else if (*wasInside) {
        exec = std::string(*ended ? "" : "Ef ") + (keep ? "Ea Ex " : "");
        drawn = std::string(*ended ? "" : "Df ") + (keep ? "Da Dr " : "");
        *ended = true;
    } else {
        // Before the window has ever opened, keep-calling yields Exec alone; the after-step needs
        // a window that has already been entered.
        exec = keep ? "Ex " : "";
        drawn = keep ? "Dr " : "";
    }
    return exec + (draw ? drawn : "") + "X ";
}

TEST_F(AckMomTest, CallingProtocolFollowsWindowsFlagsAndSteps)
{
    struct Window {
        const char* name;
        float start, end;
    };
    // Over 24 frames the largest step of 2 shows modules times 0 to 46, so the first window never
    // closes and the last never opens. The closing window is passed even at step 0.5, where the
    // last time seen is 11.5.
    const Window windows[] = {{"inside", 0, 100}, {"closing", 3, 5}, {"open-ended", 2, -1}, {"not yet open", 50, 60}};
    std::vector<CkMomentum> records;
    std::vector<std::string> names;
    for (const Window& w : windows) {
        for (uint32_t keep = 0; keep < 2; ++keep) {
            for (uint32_t draw = 0; draw < 2; ++draw) {
                for (uint32_t fixed = 0; fixed < 2; ++fixed) {
                    CkMomentum m;
                    m.id = kProbeId;
                    m.flags = (keep ? ACD_MOM_KEEP_CALLING : 0) | (fixed ? ACD_MOM_FIXED_STEP : 0);
                    m.control = draw;
                    m.start = w.start;
                    m.end = w.end;
                    records.push_back(m);
                    names.push_back(std::string(w.name) + (keep ? " keep" : "") + (draw ? " draw" : "") +
                                    (fixed ? " fixed" : ""));
                }
            }
        }
    }
    Load(records);
    for (int rate = 0; rate < 2; ++rate) {
        // Fixed step 2; frame step 1, or 0.5 under a local rate of 0.5.
        trunk_.fixedStep = 2.0f;
        trunk_.frameStep = 1.0f;
        leaf_.flags = rate ? ACK_LEAF_LOCAL_RATE : 0;
        // The rate is stored in both passes, but the flag is set only in the second. The first
        // pass thus also shows that a stored rate without its flag has no effect.
        leaf_.localRate = 0.5f;
        std::vector<ProbeModule*> modules;
        for (unsigned int i = 0; i < records.size(); ++i) {
            modules.push_back(Make(i));
            ASSERT_NE(nullptr, modules.back());
        }
        std::vector<std::string> expected(records.size());
        std::vector<bool> inside(records.size(), false), ended(records.size(), false);
        SpMatrix m;
        SpkMatrixUnit(&m);
        for (int frame = 0; frame < 24; ++frame) {
            for (unsigned int i = 0; i < modules.size(); ++i) {
                // A vector of bool has no real bool elements to point at, so the state goes
                // through locals and is written back. The expectation is computed before the
                // update, while m_time still holds the time this frame is judged by.
                bool wasInside = inside[i], hasEnded = ended[i];
                expected[i] += Expected(records[i].start, records[i].end, records[i].flags & ACD_MOM_KEEP_CALLING,
                                        records[i].control & 1, modules[i]->m_time, &wasInside, &hasEnded);
                inside[i] = wasInside;
                ended[i] = hasEnded;
                modules[i]->_serverExec(&m, modules[i]->_getStep());
            }
            // Each frame updates all modules, then draws them all, then runs the post pass, which
            // is the order the expected string assumes: update calls, draw calls, then the
            // clearing of extern parameters.
            for (ProbeModule* p : modules) p->_serverDraw(&m, p->_getStep());
            for (ProbeModule* p : modules) p->_serverPostExec(p->_getStep());
        }
        for (unsigned int i = 0; i < modules.size(); ++i) {
            const std::string name = names[i] + (rate ? " at rate 0.5" : "");
            EXPECT_EQ(expected[i], modules[i]->log) << name;
            // A fixed-step module takes the trunk's fixed step and ignores the local rate; the
            // others get 1 * 0.5 = 0.5 in the second pass. Time advances once per frame, so 24
            // frames end at 48, 24 or 12.
            const float step = records[i].flags & ACD_MOM_FIXED_STEP ? 2.0f : rate ? 0.5f : 1.0f;
            for (float s : modules[i]->steps) {
                ASSERT_FLOAT_EQ(step, s) << name;
            }
            EXPECT_FLOAT_EQ(24 * step, modules[i]->m_time) << name;
            delete modules[i];
        }
    }
}

// The window of three to five in single steps, spelled out.
TEST_F(AckMomTest, WindowFromThreeToFive)
{
    CkMomentum m;
    m.id = kProbeId;
    m.start = 3;
    m.end = 5;
    Load({m});
    ProbeModule* p = Make(0);
    ASSERT_NE(nullptr, p);
    SpMatrix matrix;
    std::vector<std::string> frames;
    for (int i = 0; i < 8; ++i) {
        p->log.clear();
        p->_serverExec(&matrix, 1.0f);
        p->_serverPostExec(1.0f);
        frames.push_back(p->log);
    }
    // The eight frames see times 0 to 7. Time 5 is still inside, 6 brings the single end call, and
    // 7 is silent apart from the post pass.
    const std::vector<std::string> want = {"X ", "X ", "X ", "E1 En Ex X ", "En Ex X ", "En Ex X ", "Ef X ", "X "};
    EXPECT_EQ(want, frames);
    // Both marks stay set after the window has passed, which is what keeps the first and end calls
    // from being repeated.
    EXPECT_EQ(ACK_MOM_STARTED | ACK_MOM_FINISHED, p->m_callFlags);
    delete p;
}

TEST_F(AckMomTest, ServerRegistrationsAndDefault)
{
    // ProbeModule is in already; the same id again and a null factory are refused.
    EXPECT_EQ(0, server_->AttachMomentum(ProbeModule::SetUp, ProbeModule::GetId));
    EXPECT_EQ(0, server_->AttachMomentum(nullptr, [] { return 7u; }));
    EXPECT_EQ(1, server_->AttachMomentum(ProbeModule::SetUp, [] { return 9006u; })); // bucket of 9001
    // Two ids can share a bucket and even a factory, so a lookup has to compare ids along the
    // chain. The newer entry hangs behind the older one.
    EXPECT_EQ(ProbeModule::SetUp, server_->_GetMomentumSetup(9006));
    EXPECT_EQ(nullptr, server_->_GetMomentumSetup(7));
    EXPECT_EQ(nullptr, server_->_GetMomentumSetup(9011));
    EXPECT_EQ(ACK_TAG_MOM_SERVER, server_->m_tag);
    ASSERT_NE(nullptr, server_->m_buckets.head[1]);
    EXPECT_EQ(9006u, server_->m_buckets.head[1]->next->id);

    EXPECT_EQ(nullptr, _ackGetDefaultMomentumServer());
    // The first default stays until it is erased; setting another is refused meanwhile. Erasing
    // only forgets the pointer: the server is not deleted and is used again below.
    EXPECT_EQ(1, AckSetDefaultMomentumServer(server_));
    AckMomServer other;
    EXPECT_EQ(0, AckSetDefaultMomentumServer(&other));
    EXPECT_EQ(server_, _ackGetDefaultMomentumServer());
    AckEraseDefaultMomentumServer();
    EXPECT_EQ(nullptr, _ackGetDefaultMomentumServer());

    // No entry to be had: reported as done, nothing entered.
    while (SpkHeapAlloc(4096, 0)) {}
    // Large blocks are taken until none is left, then small ones use up the remains, so no
    // registry entry can be allocated. The return value is 1 even so, which means that only a
    // lookup reveals the missing entry.
    while (SpkHeapAlloc(32, 0)) {}
    EXPECT_EQ(1, server_->AttachMomentum(ProbeModule::SetUp, [] { return 12u; }));
    EXPECT_EQ(nullptr, server_->_GetMomentumSetup(12));
}

TEST_F(AckMomTest, CountersFlagsAndControl)
{
    CkMomentum a;
    a.id = kProbeId;
    a.start = -2; // a negative start counts as 0
    a.control = 6;
    a.flags = ACD_MOM_KEEP_AFFECTION | ACD_MOM_DEBUG;
    CkMomentum b = a;
    b.start = 1.5f;
    b.flags = 0;
    Load({a, b});
    ProbeModule* pa = Make(0);
    ProbeModule* pb = Make(1);
    ASSERT_TRUE(pa && pb);
    // The module points at the instance's own leaf control and at the parameter block inside the
    // chunk, not at copies.
    EXPECT_EQ(inst_->m_curLeaf, pa->m_leafControl);
    EXPECT_EQ(inst_->m_curLeaf->momLists[0]->momentums[0]->param, pa->m_param);
    pa->m_time = 4;
    pb->m_time = 4;
    branch_.timer = 10; // the sample's leaf control starts emitting at 2
    const _GT_COUNTER kinds[] = {ACK_GT_MY_COUNTER, ACK_GT_BRANCH, ACK_GT_EMISSION, ACK_GT_WINDOW};
    // Own time is 4 less the start, with -2 counted as 0: 4 and 2.5. The branch timer is 10, and
    // emission is 10 - 2 = 8 for both. The window figures are that 8 less the start as written, so
    // -2 gives 10 and 1.5 gives 6.5; here the negative start is not raised to 0.
    const float wantA[] = {4, 10, 8, 10};
    const float wantB[] = {2.5f, 10, 8, 6.5f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(wantA[k], pa->GetGTCounter(kinds[k])) << k;
        EXPECT_FLOAT_EQ(wantB[k], pb->GetGTCounter(kinds[k])) << k;
    }
    EXPECT_EQ(1, pa->_isKeepAffection());
    EXPECT_EQ(0, pb->_isKeepAffection());
    EXPECT_EQ(0, pa->IsDebug());
    // Debugging needs both the trunk's switch and the record's flag, so the second module stays
    // off.
    trunk_.debug = 1;
    EXPECT_EQ(1, pa->IsDebug());
    EXPECT_EQ(0, pb->IsDebug());
    EXPECT_EQ(0, pa->IsSendParam());
    pa->SetSendParam();
    EXPECT_EQ(1, pa->IsSendParam());

    // The rate is written to the shared leaf status, not to the module, so it reaches the leaf's
    // other modules too. The step becomes 1 * 0.25. Resetting clears the flag bit, which is why
    // the detached flag stands alone further down.
    pa->SetLocalTimeRate(0.25f);
    EXPECT_EQ(ACK_LEAF_LOCAL_RATE, leaf_.flags);
    EXPECT_FLOAT_EQ(0.25f, pa->_getStep());
    pa->ResetLocalTimeRate();
    EXPECT_FLOAT_EQ(1.0f, pa->_getStep());
    pa->DetachCoordinate();
    EXPECT_EQ(ACK_LEAF_DETACHED, leaf_.flags);

    // Both records have control id 6. The call for id 5 is dropped, and the one for 6 reaches the
    // callback with its two values.
    pa->_setMomentumControlId(5, 1, 2);
    pa->_setMomentumControlId(6, 3, 4);
    EXPECT_EQ("C3,4 ", pa->log);
    delete pa;
    delete pb;
}

TEST_F(AckMomTest, ColorBlendsAndTranslations)
{
    struct ColorCase {
        int mode;
        bool withB;
        SpColorReal want;
    };
    const SpColorReal a{0.5f, 2.0f, -1.0f, 1.0f};
    const SpColorReal b{0.25f, 0.5f, 3.0f, 0.0f};
    const SpColorReal out0{1.0f, 1.0f, 1.0f, 2.0f};
    // Mode 0 multiplies, 1 adds and 2 subtracts a from b, so red is 0.25 - 0.5 = -0.25. Without b,
    // the current output takes its place: 1 - 0.5 = 0.5. An unknown mode leaves the output alone.
    // Results are not clamped, as 4 and -3 show.
    const ColorCase colors[] = {
        {0, true, {0.125f, 1.0f, -3.0f, 0.0f}}, {1, true, {0.75f, 2.5f, 2.0f, 1.0f}},
        {2, true, {-0.25f, -1.5f, 4.0f, -1.0f}}, {0, false, {0.5f, 2.0f, -1.0f, 2.0f}},
        {2, false, {0.5f, -1.0f, 2.0f, 1.0f}},  {3, true, out0},
    };
    Load({CkMomentum{}});
    ProbeModule probe(&trunk_, &branch_, &leaf_);
    for (const ColorCase& c : colors) {
        SpColorReal out = out0;
        probe.SetColor(&out, _COLOR_BLEND_MODE(c.mode), &a, c.withB ? &b : nullptr);
        EXPECT_FLOAT_EQ(c.want.r, out.r) << c.mode;
        EXPECT_FLOAT_EQ(c.want.g, out.g) << c.mode;
        EXPECT_FLOAT_EQ(c.want.b, out.b) << c.mode;
        EXPECT_FLOAT_EQ(c.want.a, out.a) << c.mode;
    }

    // A camera looking from +X at the origin: its view turns world axes.
    SpkCamera* camera = _gpCurrentEnv->m_camera;
    ASSERT_NE(nullptr, camera);
    camera->SetPosition(10.0f, 0.0f, 0.0f);
    camera->SetTarget(0.0f, 0.0f, 0.0f);
    const SpMatrix view = *camera->GetMatrix();
    const SpVector v = V(1.0f, 2.0f, 3.0f);
    // The inverse rotation of the view, in double precision: R^T v.
    double turned[3];
    // The translation sits in elements 12 to 14, so turning a vector forward would sum elements r,
    // 4 + r and 8 + r. Summing along a group of four applies the transpose instead, which for a
    // pure rotation is the inverse.
    for (int r = 0; r < 3; ++r) {
        turned[r] = double(view.m[4 * r + 0]) * v.x + double(view.m[4 * r + 1]) * v.y + double(view.m[4 * r + 2]) * v.z;
    }
    SpMatrix base;
    SpkMatrixUnit(&base);
    SpkMatrixRotateY(&base, 0x4000);
    const SpVector at = V(5.0f, 6.0f, 7.0f);
    SpkMatrixSetTranslate(&base, &at);
    // Type 0 moves along the matrix's own axes: Y turned a quarter maps x to -z.
    struct TransCase {
        int type;
        double x, y, z;
    };
    // With v = (1, 2, 3), type 1 adds it along world axes and type 2 replaces the position with
    // it. Types 3 and 4 do the same with v turned from camera to world axes. The unknown type 5
    // changes nothing.
    const TransCase cases[] = {
        {0, 5 + 3, 8, 7 - 1},
        {1, 6, 8, 10},
        {2, 1, 2, 3},
        {3, 5 + turned[0], 6 + turned[1], 7 + turned[2]},
        {4, turned[0], turned[1], turned[2]},
        {5, 5, 6, 7},
    };
    for (const TransCase& c : cases) {
        SpMatrix m = base;
        probe.CalcTranslateVectorMain(&m, _TRANS_VEC_TYPE(c.type), &v, 0);
        EXPECT_NEAR(c.x, m.m[12], 1e-4) << c.type;
        EXPECT_NEAR(c.y, m.m[13], 1e-4) << c.type;
        EXPECT_NEAR(c.z, m.m[14], 1e-4) << c.type;
        m = base;
        // The draw form must leave the matrix untouched byte for byte for these types, so the
        // offset is not added a second time when drawing.
        probe.CalcTranslateVectorDraw(&m, _TRANS_VEC_TYPE(c.type), &v, 0);
        EXPECT_EQ(0, std::memcmp(&m, &base, sizeof m)) << c.type;
    }
    // Without a camera the camera-relative types do nothing.
    _gpCurrentEnv->m_camera = nullptr;
    for (int type : {3, 4}) {
        SpMatrix m = base;
        probe.CalcTranslateVectorMain(&m, _TRANS_VEC_TYPE(type), &v, 0);
        EXPECT_EQ(0, std::memcmp(&m, &base, sizeof m)) << type;
    }
    // The environment is global, so the camera goes back before the fixture is torn down.
    _gpCurrentEnv->m_camera = camera;
}

TEST_F(AckMomTest, GoalInterpolationRatesAgainstDoubles)
{
    Load({CkMomentum{}});
    ProbeModule probe(&trunk_, &branch_, &leaf_);
    const double pi = 3.14159265358979;
    struct Case {
        int type;
        float t, T;
        unsigned flag;
        float power;
        double want;
    };
    // Type 0 is t / T and may pass 1. Type 1 follows a quarter sine: flag 0 starts fast, flag 1
    // starts slowly. Type 2 with flag 1 is the ratio to the power, 0.25 squared = 0.0625; with
    // flag 0 it is 1 - (1 - ratio)^power, 1 - 0.5625. A negative base under a fractional power
    // counts as 0 instead of giving NaN, and a T of zero or less gives 1.
    const Case cases[] = {
        {0, 3, 12, 0, 1, 0.25},
        {0, 15, 12, 0, 1, 1.25},
        {1, 6, 12, 0, 1, std::sin(pi / 4)},
        {1, 6, 12, 1, 1, 1 - std::cos(pi / 4)},
        {1, 12, 12, 0, 1, 1.0},
        {2, 3, 12, 1, 2, 0.0625},
        {2, 3, 12, 0, 2, 1 - 0.5625},
        {2, 3, 12, 0, 0.5f, 1 - std::sqrt(0.75)},
        {2, 15, 12, 0, 2, 1 - 0.0625},   // overshoot keeps its integer power
        {2, 15, 12, 0, 0.5f, 1.0},       // no real root of a negative base
        {2, -3, 12, 1, 0.5f, 0.0},
        {0, 5, 0, 0, 1, 1.0},            // no time to reach the goal
        {2, 5, -4, 1, 0.5f, 1.0},
    };
    for (const Case& c : cases) {
        const float r = probe.CalcGoalInterpolationRate(_GOAL_INTERPOLATION(c.type), c.t, c.T, c.flag, c.power);
        EXPECT_FALSE(std::isnan(r));
        EXPECT_NEAR(c.want, r, 2e-4) << c.type << " t=" << c.t << " T=" << c.T << " flag=" << c.flag;
    }
}

// Models and textures of the leaf come from its lists through the instance's table.
TEST_F(AckMomTest, LeafModelsAndTexturesByResourceType)
{
    auto* essences = new SpkEssenceServer;
    ASSERT_NE(nullptr, essences);
    // The number is the tag "DDS " read with its first byte highest, so the factory answers for
    // the chunks below. What it builds hardly matters, as the test compares only pointers. The
    // server must be the default before the resources are attached.
    essences->AttachEssence([](SpChunk*) -> SpkEssenceBase* { return new SpkEssenceMotion(0); },
                            [] { return 0x44445320u; });
    SpkSetDefaultEssenceServer(essences);
    Load({CkMomentum{}});
    CkEffectResources r;
    r.resources = {{AckResourceChunk("DDS "), 0}, {AckResourceChunk("DDS "), 0}, {AckResourceChunk("DDS "), 0}};
    AckHeldChunk abrs(CkWriteEffectResources(r));
    ASSERT_EQ(1u, inst_->AttachResource(abrs.Chunk()));
    SpkEssenceBase* slot[3] = {inst_->GetResourcePtr(0), inst_->GetResourcePtr(1), inst_->GetResourcePtr(2)};
    ASSERT_TRUE(slot[0] && slot[1] && slot[2]);
    ProbeModule probe(&trunk_, &branch_, &leaf_);
    // The sample's leaf: list 1 = {1, 0}, list 4 = {2}.
    auto* spangle = reinterpret_cast<SpkSpangleBase*>(&branch_);
    struct Case {
        const char* name;
        SpkSpangleBase* spangle;
        uint32_t type;
        uint32_t models;
        SpkEssenceBase* model0;
        uint32_t textures;
        SpkEssenceBase* texture0;
    };
    // Type 0 takes models from list 1, so the first is slot 1, and textures from list 4. Type 8
    // has no models and reads list 1 as textures, falling back to list 4 without a spangle. Type 4
    // uses list 4 for its texture.
    const Case cases[] = {
        {"model", spangle, 0, 2, slot[1], 1, slot[2]},
        {"model without spangle", nullptr, 0, 0, nullptr, 1, slot[2]},
        {"primitive", spangle, 8, 0, nullptr, 2, slot[1]},
        {"primitive without spangle", nullptr, 8, 0, nullptr, 1, slot[2]},
        {"cell sprite", spangle, 4, 0, nullptr, 1, slot[2]},
    };
    for (const Case& c : cases) {
        leaf_.spangle = c.spangle;
        leaf_.resourceType = c.type;
        EXPECT_EQ(c.models, probe.GetLeafModelCount()) << c.name;
        EXPECT_EQ(c.model0, probe.GetLeafModel(0)) << c.name;
        EXPECT_EQ(c.textures, probe.GetLeafTextureCount()) << c.name;
        EXPECT_EQ(c.texture0, probe.GetLeafTexture(0)) << c.name;
        EXPECT_EQ(nullptr, probe.GetLeafTexture(c.textures)) << c.name;
    }
    leaf_.spangle = spangle;
    leaf_.resourceType = 0;
    EXPECT_EQ(slot[0], probe.GetLeafModel(1));
    EXPECT_EQ(nullptr, probe.GetLeafModel(2));
    // The instance goes first, while the attached chunk, a local of this test, and the essence
    // server still exist; the fixture's teardown would come too late for both.
    delete inst_;
    inst_ = nullptr;
    SpkEraseDefaultEssenceServer();
    delete essences;
}

} // namespace
