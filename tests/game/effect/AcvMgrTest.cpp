// The system registration against the kits' lists of each module family: every id
// answers its class's factory and the module it makes carries the class's tag; the
// ids entered to make nothing, unknown ids, the two repeated entries; a server that
// cannot be had; the manager's start and end; and a leaf naming a retired id.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "game/effect/AcvMgr.h"
#include "game/effect/acm_translate_wrap.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "graphics/HySystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/game/effect/AcmMotionKit.h"
#include "tests/game/effect/AcmScreenKit.h"
#include "tests/game/effect/RibbonKit.h"
#include "tests/game/effect/SceneStateKit.h"
#include "tests/utility/mistrel/AckTrunkFixture.h"
#include "tests/utility/mistrel/momentum/AcmBlurBeltKit.h"
#include "tests/utility/mistrel/momentum/AcmFixture.h"
#include "tests/utility/mistrel/momentum/AcmFlareKit.h"
#include "tests/utility/mistrel/momentum/AcmLineKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleKit.h"
#include "tests/utility/mistrel/momentum/AcmPlaceKit.h"
#include "tests/utility/mistrel/momentum/AcmSceneKit.h"
#include "tests/utility/mistrel/momentum/AcmSendKit.h"
#include "tests/utility/mistrel/momentum/AcmTailKit.h"
#include "tests/utility/mistrel/momentum/AcmTextureKit.h"

namespace {

// The tag word of four characters as a class stores it.
uint32_t TagOf(const char* t)
{
    char s[5] = {t[0], t[1], t[2], t[3], 0};
    return SpkMakeTag(s);
}

// The one class that no family's list holds.
constexpr AcmModuleClass kWrapClass[] = {{_acmTranslateWrap::SetUp, _acmTranslateWrap::GetId, "TRSR"}};

// Every family's list as the kits keep it, apart from the registration.
std::vector<AcmModuleClass> KitClasses()
{
    const std::span<const AcmModuleClass> families[] = {
        kAcmTranslateClasses, kAcmPathClasses,     kAcmRotateClasses,      kAcmScaleClasses,
        kAcmSendParamClasses, kAcmMaterialColorClasses, kAcmTextureClasses, kAcmSceneClasses,
        kAcmPlaceClasses,     kAcmFlareClasses,    kAcmLineClasses,        kAcmParticleClasses,
        kAcmTailClasses,      kAcmBlurBeltClasses, kAcmScreenClasses,      kAcmRibbonClasses,
        kAcmMotionClasses,    kAcmSceneStateClasses, kWrapClass,
    };
    std::vector<AcmModuleClass> all;
    for (std::span<const AcmModuleClass> f : families) all.insert(all.end(), f.begin(), f.end());
    return all;
}

class AcvRegistryTest : public AcmModuleTest {
protected:
    void SetUp() override
    {
        AcmModuleTest::SetUp();
        delete server_; // the translate modules alone; the registration makes the whole one
        server_ = new AckMomServer;
        ASSERT_NE(nullptr, server_);
        trunk_.momServer = server_;
        ASSERT_EQ(1, _acvAttachAllSystemMomentums(server_));
    }
};

TEST_F(AcvRegistryTest, EachIdAnswersItsClassAndTheModuleCarriesItsTag)
{
    const std::vector<AcmModuleClass> kit = KitClasses();
    std::set<unsigned int> kitIds;
    for (const AcmModuleClass& c : kit) {
        const unsigned int id = c.getId();
        kitIds.insert(id);
        EXPECT_EQ(c.setUp, server_->_GetMomentumSetup(id)) << id;
        // A block of zero words: enough for every class to make itself and look.
        CkBlock zeros;
        for (int i = 0; i < 64; ++i) zeros.U32(0);
        Load({AcmRecord(id, zeros.Done())});
        ASSERT_EQ(1u, modules_.size()) << id;
        EXPECT_EQ(TagOf(c.tag), modules_[0]->m_tag) << id << " " << c.tag;
    }
    // The four retired ids answer a factory, and it makes nothing.
    for (unsigned int id : kAcmMakesNothingIds) {
        AckMomSetup setUp = server_->_GetMomentumSetup(id);
        ASSERT_NE(nullptr, setUp) << id;
        EXPECT_EQ(nullptr, setUp(&trunk_, &branch_, &leaf_)) << id;
        kitIds.insert(id);
    }
    // The kits between them name every class the registration enters, and no other.
    std::set<unsigned int> registered;
    for (unsigned int i = 0; i < kAcvSystemMomentumCount; ++i) registered.insert(kAcvSystemMomentums[i].getId());
    EXPECT_EQ(119u, registered.size());
    for (unsigned int id : registered) EXPECT_TRUE(kitIds.count(id)) << id << " is in no kit's list";
    for (unsigned int id : kitIds) EXPECT_TRUE(registered.count(id)) << id << " is not registered";
}

TEST_F(AcvRegistryTest, OtherIdsAnswerNothing)
{
    for (unsigned int id : {12u, 19u, 32u, 100u, 104u, 349u, 354u, 375u, 5005u, 5033u, 9001u, 810002u, 0xFFFFFFFFu}) {
        EXPECT_EQ(nullptr, server_->_GetMomentumSetup(id)) << id;
    }
}

// 121 entries make 119 classes: 9 and 21 stand twice, and the server kept the first
// of each (entering them again is refused).
TEST_F(AcvRegistryTest, TheRepeatedEntriesKeepTheFirst)
{
    ASSERT_EQ(121u, kAcvSystemMomentumCount);
    std::map<unsigned int, std::vector<unsigned int>> at;
    for (unsigned int i = 0; i < kAcvSystemMomentumCount; ++i) at[kAcvSystemMomentums[i].getId()].push_back(i);
    std::map<unsigned int, std::vector<unsigned int>> twice;
    for (const auto& [id, places] : at)
        if (places.size() > 1) twice[id] = places;
    const std::map<unsigned int, std::vector<unsigned int>> want = {{9u, {9u, 12u}}, {21u, {15u, 17u}}};
    EXPECT_EQ(want, twice);
    for (unsigned int id : {9u, 21u}) {
        const AcvMomentumClass& first = kAcvSystemMomentums[want.at(id)[0]];
        EXPECT_EQ(first.setUp, server_->_GetMomentumSetup(id));
        EXPECT_EQ(0, server_->AttachMomentum(AckLogProbe::SetUp, first.getId)) << id;
        EXPECT_EQ(first.setUp, server_->_GetMomentumSetup(id));
    }
}

class AcvServerTest : public SpkArenaTest {
protected:
    void TearDown() override
    {
        AckEraseDefaultMomentumServer();
        SpkArenaTest::TearDown();
    }
};

// With the layer's heap full no server is made, nothing is entered and no default
// is set; with room, the server is the default and answers every class.
TEST_F(AcvServerTest, NoServerMeansNothingEnteredAndNoDefault)
{
    std::vector<void*> held;
    for (unsigned size : {65536u, 4096u, 256u, 16u})
        for (void* p = SpkHeapAlloc(size, 0); p; p = SpkHeapAlloc(size, 0)) held.push_back(p);
    EXPECT_EQ(nullptr, CAcvMgr::MakeServer());
    EXPECT_EQ(nullptr, _ackGetDefaultMomentumServer());
    EXPECT_EQ(0, _acvAttachAllSystemMomentums(nullptr));
    for (void* p : held) SpkHeapFree(p, 0);

    AckMomServer* server = CAcvMgr::MakeServer();
    ASSERT_NE(nullptr, server);
    EXPECT_EQ(server, _ackGetDefaultMomentumServer());
    EXPECT_EQ(_zellacmPostEffect2::SetUp, server->_GetMomentumSetup(5001));
    AckEraseDefaultMomentumServer();
    delete server;
}

// A trunk queued into a fresh render environment of a framework started without a
// display: its draw-request word, which only the effect runtime's hooks set.
uint32_t QueuedTrunkMark()
{
    HySystemConfigure config = HyGameConfigure(640, 480);
    void* block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
    EXPECT_EQ(1, HySystemInit(nullptr, 0, nullptr, &config, block));
    HySystemBeginFrame();
    HyEnv* const saved = _hy_env_current;
    auto* env = new HyEnv(4, 4);
    _hy_env_current = env;
    CTrunk trunk;
    trunk.m_trunkStatus.sort = 0;
    EXPECT_EQ(1, HyMistrelDraw(&trunk, nullptr, 0));
    const uint32_t mark = trunk.m_trunkStatus.sort;
    delete env;
    _hy_env_current = saved;
    HySystemFinish();
    IzHeapFree(block, 0);
    return mark;
}

// The manager starts the spangle runtime with its server as the default and the
// framework's way of drawing trunks, and takes all down again, so a second start works
// as the first.
TEST(AcvMgrTest, StartAndEndTwice)
{
    EXPECT_EQ(nullptr, GetAckMomServer());
    for (int round = 0; round < 2; ++round) {
        AcvMgrInit();
        ASSERT_NE(nullptr, g_AcvMgr) << round;
        AckMomServer* server = GetAckMomServer();
        ASSERT_NE(nullptr, server) << round;
        EXPECT_EQ(server, _ackGetDefaultMomentumServer()) << round;
        EXPECT_EQ(_acmScratch::SetUp, server->_GetMomentumSetup(5032)) << round;
        EXPECT_EQ(1u, QueuedTrunkMark()) << round << ": a trunk the game queues is drawn";
        AcvMgrExit();
        EXPECT_EQ(nullptr, g_AcvMgr);
        EXPECT_EQ(nullptr, GetAckMomServer());
        EXPECT_EQ(nullptr, _ackGetDefaultMomentumServer());
        EXPECT_EQ(0u, QueuedTrunkMark()) << round << ": the hooks went with the manager";
    }
    AcvMgrExit(); // without a manager: nothing
}

class AcvTrunkTest : public AckTrunkRun {
protected:
    void SetUp() override
    {
        AckTrunkRun::SetUp();
        ASSERT_EQ(1, _acvAttachAllSystemMomentums(servers_.modules));
    }
};

// A leaf whose list names a retired id is not made; the other leaf of the branch
// runs its modules and the trunk plays to its end.
TEST_F(AcvTrunkTest, ALeafNamingARetiredIdFailsAndTheTrunkRunsOn)
{
    CkMomentum retired;
    retired.id = 350;
    std::string log;
    g_ackProbe.log = &log;
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({AckLeafWith({AckLogRecord(1), retired}), AckLeafWith({AckLogRecord(2)})})},
                                 4.0f)));
    Frames(3);
    const std::vector<_ackLeaf*> named = Leaves(0, 0), other = Leaves(0, 1);
    ASSERT_EQ(1u, other.size());
    EXPECT_FALSE(other[0]->Failed());
    for (const _ackLeaf* l : named) EXPECT_TRUE(l->Failed());
    EXPECT_NE(std::string::npos, log.find("U:2:")) << log;
    EXPECT_EQ(std::string::npos, log.find("U:1:")) << log;
    EXPECT_EQ(0, trunk_->IsEnd());
    Frames(4);
    EXPECT_EQ(1, trunk_->IsEnd());
    g_ackProbe.log = nullptr;
}

} // namespace
