// The display part's settings and the one-object movie's construction, without GL.
#include <gtest/gtest.h>

#include "graphics/HySystem.h"
#include "sofdec/MlSfdSimple.h"
#include "tests/sofdec/PrintedPage.h"

namespace {

// Checks what a movie object holds before it is ever played. The first test reads the defaults,
// changes the settings and compares the debug page printed from them. The second makes
// construction fail in two ways and reads the failed flag. Objects made while the system is up go
// through Destroy, then a server run, before the system is finished.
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
    // The call without an index fills colours 0 to 3, then index 2 alone is replaced. Index 4 is
    // out of range: the write is dropped and the read gives opaque white.
    const unsigned want[5] = {0x80102030u, 0x80102030u, 0x11223344u, 0x80102030u, 0xFFFFFFFFu};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(want[i], m->GetBaseColor(i)) << i;

    PrintedPage print;
    KfVectorNNGL at{};
    at.Set(1.5f, -2.0f, -3.25f);
    m->SetPosition(&at);
    m->SetDrawWidth(320.0f);
    m->SetDrawHeight(240.0f);
    m->SetSortGroup(90);
    m->DrawDisplayInfo(0, 12, 12, 0xFFFFFFFFu);
    const std::map<int, std::string> page = print.Rows(12);
    const std::map<int, std::string> expect = {
        {1, "W/H  320.000/240.000"},   {2, "POS  1.500/-2.000"},         {3, "Z    -3.250"},
        {4, "COL  0x80102030/0x11223344"}, {5, "     0x80102030/0x80102030"}, {7, "FILTER     1"},
        {8, "SORT GRP   90"},          {9, "BLEND MODE 3"}};
    EXPECT_EQ(expect, page);
    m->Destroy();
    MlSfdSystemServer();
    MlSfdSystemFinish();
}

TEST(MlSfdDisplay, ConstructionFailsWithoutServerOrSource)
{
    // No server: the base cannot register the object.
    auto* orphan = new MlSfdSimple(nullptr, 0u);
    EXPECT_TRUE(orphan->m_status & MLSFD_STATUS_FAILED);
    // No server is up to run here, so the object is deleted directly instead of through Destroy.
    delete orphan;

    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    auto* noName = new MlSfdSimple("fsys+/sfd", nullptr);
    EXPECT_TRUE(noName->m_status & MLSFD_STATUS_FAILED);
    noName->Destroy();
    MlSfdSystemServer();
    MlSfdSystemFinish();
}

} // namespace
