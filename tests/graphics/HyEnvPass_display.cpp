// A whole render pass on a real display seen through the renderer's GL table: a table
// that passes every call on to the driver keeps the state the calls asked for, and
// at every clear and draw compares it with the driver's. A state the pass changes
// behind the table's back (a direct GL call) shows as a difference there.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyScreen.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "nn/SpkSpangleBase.h"
#include "nnlib/nnGL.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/nn/SpkArena.h"

namespace {

namespace track {

// The table in use before tracking. It must be taken before the tracking table is installed, or
// the forwards would end up calling themselves.
const NnGlTable* driver = nullptr;

// A shadow of the GL state as last requested through the table. A capability enters caps at its
// first tracked Enable or Disable, and Check compares just those present.
struct State {
    std::map<GLenum, bool> caps;
    GLfloat offset[2];
    GLboolean colorMask[4];
    GLint viewport[4];
    GLint scissor[4];
    GLboolean depthMask;
    GLuint stencilMask;
    GLfloat lineWidth;
    GLfloat clearColor[4];
};
State want;
std::set<std::string> changed;        // states a call moved away from what they were
std::vector<std::string> differences; // "state at call"
// Counts the comparisons, so that an empty differences list can't come from a pass that never
// reached a check.
int checks = 0;

const std::map<GLenum, const char*> kCaps = {{GL_BLEND, "blend"},
                                             {GL_POLYGON_OFFSET_FILL, "polygon offset fill"},
                                             {GL_DEPTH_TEST, "depth test"},
                                             {GL_STENCIL_TEST, "stencil test"}};

// Records the new value of a state before the driver gets it, and notes its name if the bytes
// differ from the last request. Repeating the same value therefore doesn't count as a change.
template <class T> void Set(const char* name, T* field, const T* value, int n)
{
    if (std::memcmp(field, value, sizeof(T) * size_t(n)) != 0)
        changed.insert(name);
    std::memcpy(field, value, sizeof(T) * size_t(n));
}

// Reads the state with direct GL queries instead of the table, so the result is the driver's own
// view. Must run outside glBegin and glEnd, where GL refuses queries.
void Check(const char* at)
{
    ++checks;
    auto compare = [at](const char* what, const void* got, const void* wanted, size_t bytes) {
        if (std::memcmp(got, wanted, bytes) != 0)
            differences.push_back(std::string(what) + " at " + at);
    };
    for (const auto& [cap, on] : want.caps) {
        const bool got = glIsEnabled(cap) == GL_TRUE;
        compare(kCaps.at(cap), &got, &on, sizeof(bool));
    }
    GLfloat f[4];
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &f[1]);
    compare("polygon offset", f, want.offset, sizeof(want.offset));
    GLboolean b[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, b);
    compare("colour mask", b, want.colorMask, sizeof(b));
    GLint i[4];
    glGetIntegerv(GL_VIEWPORT, i);
    compare("viewport", i, want.viewport, sizeof(i));
    glGetIntegerv(GL_SCISSOR_BOX, i);
    compare("scissor", i, want.scissor, sizeof(i));
    glGetBooleanv(GL_DEPTH_WRITEMASK, b);
    compare("depth mask", b, &want.depthMask, 1);
    glGetIntegerv(GL_STENCIL_WRITEMASK, i);
    // Both sides keep the low 8 bits, because a driver may report mask bits beyond the stencil
    // planes: a request of ~0u is stored as 0xFF and compared as 0xFF.
    const GLuint stencil = GLuint(i[0]) & 0xFF;
    compare("stencil mask", &stencil, &want.stencilMask, sizeof(stencil));
    glGetFloatv(GL_LINE_WIDTH, f);
    compare("line width", f, &want.lineWidth, sizeof(GLfloat));
    glGetFloatv(GL_COLOR_CLEAR_VALUE, f);
    compare("clear colour", f, want.clearColor, sizeof(f));
}

// Builds a plain function for one table member. The partial specialisation takes the return and
// argument types out of the pointer type, so Call has exactly the signature the member needs.
template <auto Member, class F> struct Forward;
template <auto Member, class R, class... A> struct Forward<Member, R (*)(A...)> {
    static R Call(A... a) { return (driver->*Member)(a...); }
};

void Enable(GLenum cap)
{
    // Capabilities outside kCaps pass through unrecorded. For a new one, caps[cap] starts out
    // false, so a first Enable counts as a change and a first Disable does not.
    if (kCaps.count(cap)) {
        const bool on = true;
        Set(kCaps.at(cap), &want.caps[cap], &on, 1);
    }
    driver->Enable(cap);
}
void Disable(GLenum cap)
{
    if (kCaps.count(cap)) {
        const bool off = false;
        Set(kCaps.at(cap), &want.caps[cap], &off, 1);
    }
    driver->Disable(cap);
}
void PolygonOffset(GLfloat factor, GLfloat units)
{
    const GLfloat v[2] = {factor, units};
    Set("polygon offset", want.offset, v, 2);
    driver->PolygonOffset(factor, units);
}
void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
    // Reduced to 0 or 1 because the driver reports GL_FALSE or GL_TRUE; an argument of 255 kept as
    // it is would show up as a false difference.
    const GLboolean v[4] = {GLboolean(r != 0), GLboolean(g != 0), GLboolean(b != 0), GLboolean(a != 0)};
    Set("colour mask", want.colorMask, v, 4);
    driver->ColorMask(r, g, b, a);
}
void Viewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    const GLint v[4] = {x, y, w, h};
    Set("viewport", want.viewport, v, 4);
    driver->Viewport(x, y, w, h);
}
void Scissor(GLint x, GLint y, GLsizei w, GLsizei h)
{
    const GLint v[4] = {x, y, w, h};
    Set("scissor", want.scissor, v, 4);
    driver->Scissor(x, y, w, h);
}
void DepthMask(GLboolean on)
{
    const GLboolean v = on != 0;
    Set("depth mask", &want.depthMask, &v, 1);
    driver->DepthMask(on);
}
void StencilMask(GLuint mask)
{
    const GLuint v = mask & 0xFF;
    Set("stencil mask", &want.stencilMask, &v, 1);
    driver->StencilMask(mask);
}
void LineWidth(GLfloat width)
{
    Set("line width", &want.lineWidth, &width, 1);
    driver->LineWidth(width);
}
void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    const GLfloat v[4] = {r, g, b, a};
    Set("clear colour", want.clearColor, v, 4);
    driver->ClearColor(r, g, b, a);
}
void Clear(GLbitfield mask)
{
    // Compared before the clear, since the masks, scissor and clear colour in force now decide
    // what it writes.
    Check("glClear");
    driver->Clear(mask);
}
void Begin(GLenum mode)
{
    // The check has to come before the driver's Begin, after which the queries would be errors.
    Check("glBegin");
    driver->Begin(mode);
}
void DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    Check("glDrawArrays");
    driver->DrawArrays(mode, first, count);
}

// Fills every slot with a forward, then replaces those that record or check. The entry point list
// must follow the member order of NnGlTable: two neighbours of the same type in the wrong order
// would compile and call each other's function.
NnGlTable MakeTable()
{
    NnGlTable t = {
#define TRACK_FORWARD(name, type) &Forward<&NnGlTable::name, type>::Call,
        NN_GL_ENTRY_POINTS(TRACK_FORWARD)
#undef TRACK_FORWARD
    };
    t.Enable = Enable;
    t.Disable = Disable;
    t.PolygonOffset = PolygonOffset;
    t.ColorMask = ColorMask;
    t.Viewport = Viewport;
    t.Scissor = Scissor;
    t.DepthMask = DepthMask;
    t.StencilMask = StencilMask;
    t.LineWidth = LineWidth;
    t.ClearColor = ClearColor;
    t.Clear = Clear;
    t.Begin = Begin;
    t.DrawArrays = DrawArrays;
    return t;
}

} // namespace track

// A spangle that draws one point through the table when the sort manager reaches it.
class PointSpangle : public SpkSpangleBase {
public:
    explicit PointSpangle(bool translucent)
    {
        m_passFlags = SPK_PASS_FOLLOW_TRANSLUCENT;
        m_drawFlags = translucent ? SPK_DRAW_TRANSLUCENT : 0;
    }
    // These hide any operators the base class declares, so a spangle made with new comes from the
    // global heap.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* p) { ::operator delete(p); }
    int AttachResource(SpkEssenceBase*) override { return 1; }
    float GetZDistanceToCamera(SpkCamera*) override { return 10.0f; }
    void ServerDraw(unsigned char) override
    {
        // Fetched at draw time, so the point goes through whichever table is installed during the
        // pass.
        const NnGlTable& gl = nnGetGlTable();
        gl.Begin(GL_POINTS);
        gl.Vertex3f(0.0f, 0.0f, -1.0f);
        gl.End();
    }
};

// Entry callback that only hands the spangle in work->data to the default server's sort manager;
// the drawing happens later, in ServerDraw. The spangle must therefore outlive the render.
int AttachSpangle(HyEnvEntry* e, HyEnv*)
{
    _gpDefSpangleServer->m_sortManager->AttachSpangle(static_cast<SpkSpangleBase*>(e->work->data));
    return 1;
}

class HyEnvPassDisplay : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        server_ = new SpkSpangleServer(32);
        SpkSetDefaultSpangleServer(server_);
        // A failed open leaves SetUp here with env and screen_ still null. TearDown runs all the
        // same, which is why it tests both.
        ASSERT_TRUE(window_.Open(64));
        env = new HyEnv(16, 4);
        _hy_env_current = env;
        screen_ = new HyScreen;
        screen_->SetDispRect(8.0f, 4.0f, 40.0f, 36.0f);
        env->m_screen = screen_;
    }
    void TearDown() override
    {
        // A table installed by a test is a local of that test and is gone by now, so it is dropped
        // before the cleanup can reach GL.
        nnSetGlTable(nullptr);
        if (env) {
            // The screen is detached first because the fixture destroys it itself, after the
            // environment.
            env->m_screen = nullptr;
            delete env;
        }
        if (screen_)
            screen_->Destroy();
        window_.Close();
        SpkEraseDefaultSpangleServer();
        delete server_;
        SpkArenaTest::TearDown();
    }
    // A quad of 2D polygon vertices in one sub-pass, under the current attribute.
    void QueueQuad(unsigned translucent, uint32_t argb)
    {
        const KfPolygonVertex v[4] = {{0, 0, -2, argb}, {32, 0, -2, argb}, {0, 32, -2, argb}, {32, 32, -2, argb}};
        // A failed assertion returns from this helper alone; the calling test carries on without
        // the quad.
        ASSERT_EQ(1, HyPrimitiveBegin());
        HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, translucent);
        HyPrimitiveSetBlendMode(KfBlendMode(translucent ? 1 : 4));
        HyPrimitiveSetPolygonVertex(v, 4, 4);
        HyPrimitiveEnd();
    }

    HyWindowFramework window_;
    SpkSpangleServer* server_ = nullptr;
    HyScreen* screen_ = nullptr;
    HyEnv* env = nullptr;
};

TEST_F(HyEnvPassDisplay, EveryStateChangeOfAPassGoesThroughTheTable)
{
    // The attribute is filled in before the quads are queued, and its offset and line width differ
    // from the starting values set below, so applying them shows up as a change.
    env->_stackAttribute();
    env->GetAttribute()->polygonOffsetFactor = 1.5f;
    env->GetAttribute()->polygonOffsetUnits = 3.0f;
    env->GetAttribute()->lineWidth = 2.0f;
    QueueQuad(0, 0xFFFF0000);
    QueueQuad(1, 0x8000FF00);
    PointSpangle opaque(false), translucent(true);
    for (PointSpangle* s : {&opaque, &translucent}) {
        HyEnvEntry* e = env->_getSpkEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
        ASSERT_NE(nullptr, e);
        e->work->data = s;
        e->work->callback = AttachSpangle;
    }

    track::driver = &nnGetGlTable();
    const NnGlTable table = track::MakeTable();
    nnSetGlTable(&table);
    // Start from values the pass never asks for, set through the table so they are known.
    for (const auto& [cap, name] : track::kCaps)
        (cap == GL_BLEND ? table.Enable : table.Disable)(cap);
    // Each call sets the shadow and the driver together. Without this the shadow would still hold
    // zeros, and the first check would report differences the pass did not cause.
    table.PolygonOffset(-7.0f, -9.0f);
    table.ColorMask(1, 0, 1, 0);
    table.Viewport(1, 2, 30, 31);
    table.Scissor(3, 4, 20, 21);
    table.DepthMask(0);
    table.StencilMask(0xF0);
    table.LineWidth(3.0f);
    table.ClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    // Forgets what the setup calls above recorded, so that only the pass is judged.
    track::changed.clear();
    track::differences.clear();
    track::checks = 0;

    EXPECT_EQ(1, env->Render(1));
    nnSetGlTable(nullptr);

    // One clear, two glBegin or glDrawArrays calls for the quads and two for the points give 1 + 2
    // + 2 = 5.
    EXPECT_GE(track::checks, 5) << "the clear, two quads and two spangles";
    EXPECT_TRUE(track::differences.empty()) << ::testing::PrintToString(track::differences);
    // An empty differences list would also come from a pass that changes nothing, so each of these
    // states must have moved at least once through the table.
    for (const char* state : {"polygon offset", "polygon offset fill", "blend", "colour mask", "viewport", "scissor",
                              "depth mask", "stencil mask", "line width"})
        EXPECT_TRUE(track::changed.count(state)) << state << " was never changed through the table";
    // After the pass the screen's rectangle is gone again: the saved viewport and
    // scissor came back through the table too.
    EXPECT_EQ(std::vector<GLint>({1, 2, 30, 31}), std::vector<GLint>(track::want.viewport, track::want.viewport + 4));
    EXPECT_EQ(std::vector<GLint>({3, 4, 20, 21}), std::vector<GLint>(track::want.scissor, track::want.scissor + 4));
}

// What the passes see of the stencil: its write mask and the value under the quad.
GLint g_passStencilMask = -1;
// -1 can't come from a one-byte read, so it shows that the probe never ran.
GLint g_passStencil = -1;

// Stands in for the quad's own callback, and so sees the stencil state at the point in the pass
// where the quad would be drawn.
int ProbeStencil(HyEnvEntry*, HyEnv*)
{
    glGetIntegerv(GL_STENCIL_WRITEMASK, &g_passStencilMask);
    // Preset to a value other than the expected 0, so a read that stores nothing fails the test.
    GLubyte s = 0xEE;
    glReadPixels(20, 20, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
    g_passStencil = s;
    return 1;
}

// The clear leaves every stencil bit 0 and the passes write bit 0 alone, whatever
// the stencil held and whatever mask was set before; afterwards every bit is
// writable again, so that the frame's own clear fills.
TEST_F(HyEnvPassDisplay, TheClearEmptiesTheStencilAndThePassesWriteItsLowBitAlone)
{
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    // The masks and fill values below assume exactly eight stencil planes.
    ASSERT_EQ(8, bits);
    QueueQuad(0, 0xFFFF0000);
    // The entry just queued is the last one used, so nothing may be queued between these two
    // lines.
    env->m_main.entries[env->m_main.used - 1].work->callback = ProbeStencil;
    // glClear obeys the stencil write mask, so every bit is opened to store 0xA5. The mask is then
    // narrowed to 0xF0: a pass that cleared to 0 without widening it again would leave 0x05 behind
    // instead of 0.
    glStencilMask(~0u);
    glClearStencil(0xA5);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilMask(0xF0);

    EXPECT_EQ(1, env->Render(1));
    EXPECT_EQ(1, g_passStencilMask);
    EXPECT_EQ(0, g_passStencil);
    GLint after = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &after);
    // Only the eight real planes count; the driver may report higher mask bits as well.
    EXPECT_EQ(0xFF, after & 0xFF);
}

} // namespace
