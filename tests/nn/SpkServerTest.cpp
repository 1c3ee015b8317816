/*
 * Checks how the two servers keep their factories and how the pair of default servers is set and
 * cleared. A factory is registered with a function that answers its id, is filed in a chain picked
 * by that id, and is found again by id alone. The first registration of an id wins, and the same
 * holds for the defaults until they are erased. Servers are created on the heap that the arena
 * fixture sets up, so the tests can also fill that heap or count its blocks.
 */
#include <gtest/gtest.h>

#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "tests/nn/SpkArena.h"

namespace {

// Factories that tell each other apart by the object they answer.
SpkSpangleBase* const kA = reinterpret_cast<SpkSpangleBase*>(0xA0);
SpkSpangleBase* const kB = reinterpret_cast<SpkSpangleBase*>(0xB0);
// The tests compare the factories as function pointers and do not call them, so the made-up
// addresses they return are never dereferenced.
SpkSpangleBase* FactoryA() { return kA; }
SpkSpangleBase* FactoryB() { return kB; }
SpkEssenceBase* EssenceA(SpChunk*) { return reinterpret_cast<SpkEssenceBase*>(0xA0); }
SpkEssenceBase* EssenceB(SpChunk*) { return reinterpret_cast<SpkEssenceBase*>(0xB0); }

// Registration takes a plain function without arguments, so the id has to be built into the
// function itself.
template <unsigned int N>
unsigned int Id() { return N; }

class SpkServerTest : public SpkArenaTest {};

// One registration after another on one server; each row: factory, id function,
// expected result, then which lookups must answer what.
TEST_F(SpkServerTest, SpangleRegistrationsAndLookups)
{
    struct Step {
        SpkSpangleSetup factory;
        SpkMatchingId id;
        int result;
    };
    // There are five buckets, chosen by id % 5. 0xFFFFFFFF is 4294967295, a multiple of 5, and so
    // joins ids 0 and 5 in bucket 0; id 8 goes to bucket 3.
    const Step steps[] = {
        {FactoryA, Id<0>, 1},           // bucket 0
        {FactoryB, Id<5>, 1},           // shares bucket 0 with id 0
        {FactoryB, Id<0>, 0},           // duplicate id: refused, the first stays
        {nullptr, Id<7>, 0},            // null factory: refused, nothing added
        {FactoryA, nullptr, 0},         // no id function
        {FactoryB, Id<8>, 1},
        {FactoryA, Id<0xFFFFFFFFu>, 1}, // unsigned modulo: bucket 0
    };
    auto* server = new SpkSpangleServer(0);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->m_sortManager, nullptr);
    for (const Step& s : steps) {
        EXPECT_EQ(server->AttachSpangle(s.factory, s.id), s.result);
    }
    struct Lookup {
        unsigned int id;
        SpkSpangleSetup factory;
    };
    // 10 and 3 fall into the occupied buckets 0 and 3 but were not registered, so the lookup has
    // to compare whole ids along the chain.
    const Lookup lookups[] = {{0, FactoryA}, {5, FactoryB}, {7, nullptr}, {8, FactoryB},
                              {0xFFFFFFFFu, FactoryA}, {10, nullptr}, {3, nullptr}};
    for (const Lookup& l : lookups) {
        EXPECT_EQ(server->_GetSpangleSetup(l.id), l.factory) << l.id;
    }
    // Chain order in the shared bucket: registration order.
    const auto* n = server->m_buckets.head[0];
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->id, 0u);
    EXPECT_EQ(n->next->id, 5u);
    EXPECT_EQ(n->next->next->id, 0xFFFFFFFFu);
    EXPECT_EQ(n->next->next->next, nullptr);
    delete server;
}

TEST_F(SpkServerTest, EssenceRegistrationsFollowTheSameRules)
{
    auto* server = new SpkEssenceServer;
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->AttachEssence(EssenceA, Id<0x4E4C4946u>), 1); // 'NLIF'
    EXPECT_EQ(server->AttachEssence(EssenceB, Id<0x4E4C4946u>), 0);
    EXPECT_EQ(server->AttachEssence(nullptr, Id<0x44445320u>), 0);
    EXPECT_EQ(server->AttachEssence(EssenceB, Id<0x44445320u>), 1); // 'DDS '
    EXPECT_EQ(server->_GetEssenceSetup(0x4E4C4946u), EssenceA);
    EXPECT_EQ(server->_GetEssenceSetup(0x44445320u), EssenceB);
    EXPECT_EQ(server->_GetEssenceSetup(0x44424C4Bu), nullptr); // 'DBLK'
    delete server;
}

TEST_F(SpkServerTest, RegistrationWhoseNodeCannotBeHadReportsSuccessAndAddsNothing)
{
    // Fill the heap so that no 12-byte node fits.
    auto* server = new SpkSpangleServer(0);
    ASSERT_NE(server, nullptr);
    // Large blocks use up most of the heap quickly, then small ones take the gaps that are left,
    // until neither size can be had.
    while (SpkHeapAlloc(4096, 0)) {}
    while (SpkHeapAlloc(32, 0)) {}
    // The result is 1 here too, so only a lookup tells whether the factory was really added.
    EXPECT_EQ(server->AttachSpangle(FactoryA, Id<1>), 1);
    EXPECT_EQ(server->_GetSpangleSetup(1), nullptr);
}

TEST_F(SpkServerTest, SpangleServerOwnsItsSortManager)
{
    auto* server = new SpkSpangleServer(4096);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(server->m_sortManager, nullptr);
    EXPECT_EQ(server->m_sortManager->m_capacity, 4096);
    IzHeapStatus with;
    _spkHeapGetGlobal()->GetStatus(&with, 0);
    delete server;
    IzHeapStatus without;
    // Read again after the delete, so the difference is exactly what the server gave back.
    _spkHeapGetGlobal()->GetStatus(&without, 0);
    EXPECT_EQ(with.used_count - without.used_count, 4u); // server, manager, two arrays
}

TEST_F(SpkServerTest, DefaultServersAreSetOnceAndErased)
{
    auto* e1 = new SpkEssenceServer;
    auto* e2 = new SpkEssenceServer;
    auto* s1 = new SpkSpangleServer(0);
    auto* s2 = new SpkSpangleServer(0);
    ASSERT_TRUE(e1 && e2 && s1 && s2);
    EXPECT_EQ(_spkGetDefaultEssenceServer(), nullptr);
    EXPECT_EQ(SpkSetupCorvennaVMLSystem(e1, s1), 1);
    // Setup answers 1 even though both defaults are taken, while the single setters below answer 0
    // in the same situation.
    EXPECT_EQ(SpkSetupCorvennaVMLSystem(e2, s2), 1); // keeps the first defaults
    EXPECT_EQ(_spkGetDefaultEssenceServer(), e1);
    EXPECT_EQ(_spkGetDefaultSpangleServer(), s1);
    EXPECT_EQ(SpkSetDefaultSpangleServer(s2), 0);
    EXPECT_EQ(SpkSetDefaultEssenceServer(e2), 0);
    EXPECT_EQ(_spkGetDefaultSpangleServer(), s1);
    EXPECT_EQ(SpkExitCorvennaVMLSystem(), 1);
    EXPECT_EQ(_spkGetDefaultEssenceServer(), nullptr);
    EXPECT_EQ(_spkGetDefaultSpangleServer(), nullptr);
    EXPECT_EQ(SpkSetDefaultSpangleServer(s2), 1);
    EXPECT_EQ(_spkGetDefaultSpangleServer(), s2);
    // Erasing only forgets the pointer. The servers still belong to the test, which deletes all
    // four itself.
    SpkEraseDefaultSpangleServer();
    EXPECT_EQ(_spkGetDefaultSpangleServer(), nullptr);
    delete e1;
    delete e2;
    delete s1;
    delete s2;
}

} // namespace
