// The writer's strips drawn by GL as triangle strips with back faces culled: seen from
// the side of the normals the mesh builder gives them, every triangle is drawn; seen
// from the other side, none is. So the picture of a strip and its collision faces agree.
#include "tests/fixtures/NnGlPbuffer.h"

#include "tests/game/player/collision/BgColliKit.h"

namespace {

constexpr int kSide = 64;

int Lit(const std::vector<uint8_t>& px)
{
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        n += px[i] > 128;
    return n;
}

// Draws the strip in white, seen along -n from its side n (or from behind), fitted to
// the buffer; returns the lit pixels.
int DrawStrip(NnGlPbuffer& gl, const std::vector<CkBgcPoint>& strip, KfVectorNNGL n, bool behind, bool cull)
{
    if (behind)
        n = n * -1;
    // An orthonormal frame (u, v, n): eye space looks down -z, so n becomes +z.
    KfVectorNNGL helper = std::fabs(n.y) < 0.9f ? V(0, 1, 0, 0) : V(1, 0, 0, 0);
    KfVectorNNGL u, v;
    KfOuterProduct(&u, &helper, &n);
    KfNormalizeVector(&u, &u);
    KfOuterProduct(&v, &n, &u);
    double c[3] = {0, 0, 0};
    for (const CkBgcPoint& p : strip)
        c[0] += p.x, c[1] += p.y, c[2] += p.z;
    for (double& x : c)
        x /= double(strip.size());
    const float m[16] = {u.x, v.x, n.x, 0, u.y, v.y, n.y, 0, u.z, v.z, n.z, 0, 0, 0, 0, 1};
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-60, 60, -60, 60, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
    glTranslated(-c[0], -c[1], -c[2]);
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glColor3f(1, 1, 1);
    glBegin(GL_TRIANGLE_STRIP);
    for (const CkBgcPoint& p : strip)
        glVertex3f(p.x, p.y, p.z);
    glEnd();
    glDisable(GL_CULL_FACE);
    return Lit(gl.ReadPixels());
}

TEST_F(BgColliTest, StripsDrawnWithCullingFaceTheWayTheirNormalsPoint)
{
    NnGlPbuffer gl(kSide, kSide);
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::vector<CkStagePiece> pieces = CkStage01Pieces();
    // A longer zig-zag strip in a slanted plane: its winding alternates five times.
    pieces.push_back({"slanted zig-zag", 3, {{-40, 0, 0}, {-40, 20, 20}, {-20, 0, 0}, {-20, 20, 20},
                                              {0, 0, 0}, {0, 20, 20}, {20, 0, 0}, {20, 20, 20}}});
    std::vector<CkBgcItem> items;
    for (const CkStagePiece& p : pieces)
        items.push_back(OnePart(p.material, {p.strip}));
    Load(items);
    for (size_t k = 0; k < pieces.size(); ++k) {
        SCOPED_TRACE(pieces[k].name);
        CBgColliMgr::CreateBgCollision(110, int(k), nullptr);
        const CBgColliSub* mesh = Mesh(BgColliItemKey(110, int(k)));
        ASSERT_NE(nullptr, mesh);
        const auto& tris = mesh->m_Parts[0]->m_Tri;
        ASSERT_EQ(pieces[k].strip.size() - 2, tris.size());
        for (const CTriData& t : tris)
            EXPECT_TRUE(Near(t.m_Norm, tris[0].m_Norm, 1e-5)) << "a flat strip has one normal";
        const int all = DrawStrip(gl, pieces[k].strip, tris[0].m_Norm, false, false);
        ASSERT_GT(all, 50);
        EXPECT_EQ(all, DrawStrip(gl, pieces[k].strip, tris[0].m_Norm, false, true)) << "front: nothing culled";
        EXPECT_EQ(0, DrawStrip(gl, pieces[k].strip, tris[0].m_Norm, true, true)) << "behind: all culled";
    }
}

} // namespace
