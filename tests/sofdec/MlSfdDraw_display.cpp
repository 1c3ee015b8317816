// The one-object movie drawn through the framework on a real 64 x 64 display: a movie
// played in RGBA mode is queued by Draw as a screen quad, the queued entry carries
// the movie's sort group and control bits, and the pixels drawn show the frame's
// number.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "platform/PlSfd.h"
#include "platform/PlSystem.h"
#include "sofdec/MlSfdSimple.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/MovieFixture.h"
#include "tests/sofdec/MlSfdGameParam.h"
#include "tests/sofdec/MlSfdQuadMovie.h"

namespace {

constexpr int kDrawSide = 64;

class MlSfdDrawDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window_.Open(kDrawSide));
        env = new HyEnv(16, 4);
        PlSetClock(&clock);
        PlSfdUseThread(0);
        ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    }
    void TearDown() override
    {
        MlSfdSystemFinish();
        _hyObjectManagerServer();
        delete env;
        PlSfdUseThread(1);
        PlSetClock(nullptr);
        window_.Close();
    }
    HyWindowFramework window_;
    HyEnv* env = nullptr;
    PlManualClock clock;
};

} // namespace

TEST_F(MlSfdDrawDisplay, PlayedFrameIsDrawnAsAScreenQuad)
{
    MovieSpec spec;
    spec.frames = 8;
    spec.firstNumber = 90;
    const std::string movie = SfdPackProgramStream(SfdEncodeMovieEs(spec), "");
    auto* m = NewQuadMovie(movie, env);
    m->SetSortGroup(100);
    MlSfdParam p = MlSfdGameParam();
    p.ftype = MWSFD_FTYPE_SFD_NOSOUND;
    p.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420; // plane flag clear: RGBA through the conversion buffer
    ASSERT_EQ(1, m->PlayStart(&p, 0));

    m->Draw();
    EXPECT_EQ(0, env->m_main.used) << "nothing before the first frame";
    for (int i = 0; i < 7; ++i) {
        MlSfdSystemServer();
        clock.AdvanceMicro(16667);
    }
    ASSERT_TRUE(m->m_status & MLSFD_STATUS_READY);
    const int fno = m->GetFrame()->fno;
    ASSERT_LT(0, fno);
    EXPECT_EQ(0u, m->IsTranslucent());

    m->Draw();
    ASSERT_EQ(1, env->m_main.used);
    HyEnvEntry* e = &env->m_main.entries[0];
    EXPECT_EQ(100u, e->Layer());
    EXPECT_EQ(HY_ATTR_NO_CAMERA, e->work->control & (HY_ATTR_NO_CAMERA | HY_ATTR_FOG));
    EXPECT_EQ(nullptr, _hy_env_current) << "the environment current before Draw is back";

    HyProjectDisplay(kHyDisplayOrtho, kDrawSide);
    glClearColor(0, 0, 1, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    HyNnObjectSetDrawType(0, 0x305);
    ASSERT_EQ(1, _hyDrawPrimitive(e, env));
    glFinish();
    std::vector<uint8_t> px(size_t(kDrawSide) * kDrawSide * 4);
    glReadPixels(0, 0, kDrawSide, kDrawSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom up: the quad covers display rows 8 to 55, GL rows 8 to 55.
    EXPECT_EQ(90 + fno, ReadBarsRgba(px.data() + size_t(8) * kDrawSide * 4, kDrawSide * 4, kDrawSide, 48));
    const uint8_t* outside = px.data() + size_t(2) * kDrawSide * 4; // GL row 2: below the quad
    EXPECT_EQ(255, outside[2]) << "the clear colour outside the quad";

    // Any base colour with less than full alpha, or a movie that is not opaque,
    // makes the quad translucent.
    m->SetBaseColor(0xFEFFFFFFu, 3);
    EXPECT_EQ(1u, m->IsTranslucent());
    m->SetBaseColor(0xFFFFFFFFu);
    m->m_handleParam.compo_mode = MWSFD_COMPO_ALPHFULL;
    EXPECT_EQ(1u, m->IsTranslucent());
    m->m_handleParam.compo_mode = MWSFD_COMPO_OPAQ;

    m->Destroy();
    for (int i = 0; i < 4; ++i)
        MlSfdSystemServer();
}
