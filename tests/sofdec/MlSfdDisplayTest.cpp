// The display part's settings and the one-object movie's construction, without GL.
#include <gtest/gtest.h>

#include "graphics/HySystem.h"
#include "sofdec/MlSfdSimple.h"

namespace {

TEST(MlSfdDisplay, SettingsStartAtTheirDefaultsAndIgnoreBadIndexes)
{
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    static const char kBytes[16] = {};
    auto* m = new MlSfdSimple(const_cast<char*>(kBytes), sizeof kBytes);
    EXPECT_FALSE(m->m_status & MLSFD_STATUS_FAILED);
    EXPECT_EQ(MLSFD_TAG_WORK, m->m_tag);
    EXPECT_EQ(HySystemGetDisplayWidth(), m->GetDrawWidth());
    EXPECT_EQ(HySystemGetDisplayHeight(), m->GetDrawHeight());
    EXPECT_EQ(-10.0f, m->GetPosition()->z);
    EXPECT_EQ(1u, m->GetFilterMode());
    EXPECT_EQ(127u, m->GetSortGroup());
    EXPECT_EQ(3, m->GetBlendMode());
    EXPECT_EQ(0u, m->m_plane);

    m->SetBaseColor(0x80102030u);
    m->SetBaseColor(0x11223344u, 2);
    m->SetBaseColor(0x55667788u, 4);
    const unsigned want[5] = {0x80102030u, 0x80102030u, 0x11223344u, 0x80102030u, 0xFFFFFFFFu};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(want[i], m->GetBaseColor(i)) << i;
    m->Destroy();
    MlSfdSystemServer();
    MlSfdSystemFinish();
}

TEST(MlSfdDisplay, ConstructionFailsWithoutServerOrSource)
{
    // No server: the base cannot register the object.
    auto* orphan = new MlSfdSimple(nullptr, 0u);
    EXPECT_TRUE(orphan->m_status & MLSFD_STATUS_FAILED);
    delete orphan;

    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    auto* noName = new MlSfdSimple("fsys+/sfd", nullptr);
    EXPECT_TRUE(noName->m_status & MLSFD_STATUS_FAILED);
    noName->Destroy();
    MlSfdSystemServer();
    MlSfdSystemFinish();
}

} // namespace
