// Projection on the real driver: the GL projection read back is the installed
// matrix with its depth row remapped, and quads drawn through it land on the
// predicted pixels and vanish before the near and past the far distance.
#include "tests/fixtures/NnGlPbuffer.h"

#include <cmath>

#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"

namespace {

constexpr int kSysSide = 64;

// Red pixels of a quad (x, y in [-h, h]) drawn at eye depth z.
int DrawQuad(NnGlPbuffer& gl, float h, float z, std::vector<uint8_t>* pixels)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(-h, -h, z);
    glVertex3f(h, -h, z);
    glVertex3f(h, h, z);
    glVertex3f(-h, h, z);
    glEnd();
    *pixels = gl.ReadPixels();
    int red = 0;
    for (size_t i = 0; i < pixels->size(); i += 4)
        red += (*pixels)[i] == 255;
    return red;
}

bool Red(const std::vector<uint8_t>& px, int x, int y) { return px[size_t((y * kSysSide + x) * 4)] == 255; }

TEST(nnSetProjection, ReadBackAndQuadsLandOnPredictedPixels)
{
    NnGlPbuffer gl(kSysSide, kSysSide);
    ASSERT_TRUE(gl.ok()) << gl.error();

    const int32_t size[2] = {kSysSide, kSysSide};
    nnConfigureSystemGL(size);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    EXPECT_EQ(units, nngGLExtensions.textureImageUnits);
    EXPECT_GT(nngGLExtensions.maxShininess, 0.0f);

    NNS_MATRIX p;
    nnMakePerspectiveMatrix(&p, 0x4000, 1.0f, 1.0f, 100.0f);  // 90 degrees: focal length 1
    nnSetProjection(&p, 0);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_PROJECTION, mode);
    const std::vector<float> got = gl.Floats(GL_PROJECTION_MATRIX, 16);
    for (int i = 0; i < 16; ++i) {
        const float want = i % 4 == 2 ? 2 * p.m[i] + p.m[i + 1] : p.m[i];
        EXPECT_FLOAT_EQ(want, got[size_t(i)]) << i;
    }

    // A quad of half size 1 at depth -5 spans NDC +-0.2: window 25.6 .. 38.4,
    // so pixel columns and rows 26 .. 37.
    std::vector<uint8_t> px;
    EXPECT_EQ(12 * 12, DrawQuad(gl, 1.0f, -5.0f, &px));
    EXPECT_TRUE(Red(px, 26, 26));
    EXPECT_TRUE(Red(px, 37, 37));
    EXPECT_FALSE(Red(px, 25, 32));
    EXPECT_FALSE(Red(px, 38, 32));
    EXPECT_FALSE(Red(px, 32, 38));
    // The same angular size nearer than the near distance and past the far one.
    EXPECT_EQ(0, DrawQuad(gl, 0.1f, -0.5f, &px));
    EXPECT_EQ(0, DrawQuad(gl, 30.0f, -150.0f, &px));
    // Just inside both distances it is drawn.
    EXPECT_EQ(12 * 12, DrawQuad(gl, 0.24f, -1.2f, &px));
    EXPECT_EQ(12 * 12, DrawQuad(gl, 19.0f, -95.0f, &px));
}

} // namespace
