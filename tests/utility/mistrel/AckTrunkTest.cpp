#include <gtest/gtest.h>

#include "graphics/HyDraw.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

class CountingTrunk : public AckTrunk {
public:
    void ServerDraw() override { ++serverDraws; }
    void DirectDrawInitial(const KfMatrixNNGL* m) override
    {
        initial = *m;
        ++directDraws;
    }
    int serverDraws = 0;
    int directDraws = 0;
    KfMatrixNNGL initial{};
};

class AckTrunkFramework : public HyQueueFramework {
protected:
    AckTrunkFramework() : HyQueueFramework(4, 4) {}
    void TearDown() override
    {
        AckCloseLibrary();
        HyQueueFramework::TearDown();
    }
};

// Once the effect runtime has started, the framework marks a queued trunk, has it
// draw in the pass and draws its initial state on request; once it has closed, the
// framework leaves trunks alone.
TEST_F(AckTrunkFramework, TheRuntimeStartHandsTheFrameworkItsTrunkHooks)
{
    ASSERT_EQ(1, AckOpenLibrary());
    CountingTrunk trunk;
    ASSERT_EQ(1, HyMistrelDraw(&trunk, nullptr, 0));
    EXPECT_EQ(1u, trunk.m_drawRequest);
    ASSERT_EQ(1, env->m_spk.used);
    EXPECT_EQ(1, _hyDrawMistrel(&env->m_spk.entries[0], env));
    EXPECT_EQ(1, trunk.serverDraws);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    m.m[12] = 4.0f;
    EXPECT_EQ(1, HyMistrelDrawDirectTrunkInitial(&trunk, &m));
    EXPECT_EQ(1, trunk.directDraws);
    EXPECT_FLOAT_EQ(4.0f, trunk.initial.m[12]);

    ASSERT_EQ(1, AckCloseLibrary());
    CountingTrunk later;
    ASSERT_EQ(1, HyMistrelDraw(&later, nullptr, 0));
    EXPECT_EQ(0u, later.m_drawRequest);
    EXPECT_EQ(1, _hyDrawMistrel(&env->m_spk.entries[1], env));
    EXPECT_EQ(1, HyMistrelDrawDirectTrunkInitial(&later, &m));
    EXPECT_EQ(0, later.serverDraws + later.directDraws);
}

} // namespace
