// Effect plays on a manual frame step: the 128-slot table, kills by id and all,
// freezing, end and loop queries, the cross-fade; placement in the creation frame,
// vanishing, looping restarts; the message callback's kinds over a recording sound
// manager, the subtitle manager and scripted event variables.
#include "tests/game/effect/EffectKit.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "game/effect/AcrPlayMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// Drives the effect play functions frame by frame and checks what they leave in the slot table,
// the trunks and the neighbouring managers. A test fills its request with Param, writes effect
// data with WriteBank where it needs some, creates plays, steps the frame, then reads the
// AcrPlyMgr answers or the slots themselves. The mode picks the source of the trunks: 0 loads a
// set of the play's own from the bank, 1 takes one trunk of a set the caller passes, 2 serves here
// for plays with nothing to play. The bank must be written before a mode 0 play is created,
// because creation already loads from it.
SAcrPlayCreateParam Param(int id, int mode)
{
    // Zeroed first, so a test that sets nothing more gets a play that is not frozen, does not
    // loop, has no set and stands at the origin unrotated.
    SAcrPlayCreateParam p{};
    p.id = id;
    p.mode = mode;
    p.bank = kEffectBank;
    // These two item numbers must match the ones WriteBank stores: effect data under 0, resources
    // under 1.
    p.abdaItem = 0;
    p.abrsItem = 1;
    // The cross-fade test relies on this value to tell an untouched play from a moved one.
    p.env = 5;
    return p;
}

class AcrPlayTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        // The manager hangs on the mode's task, so the base set-up has to build the frame first.
        new_AcrPlayMgr(frame.ModeTask());
        ASSERT_NE(nullptr, pAcrPlayMgr);
    }

    // Bank 60: effect data 0 (and 2) with resources 1.
    void WriteBank(const CkEffectData& data)
    {
        ASSERT_EQ(1, frame.LoadBank(kEffectBank, EffectKitItems({{0, CkEffectDataItem(data)},
                                                           {1, CkEffectResourceItem(CkEffectResources{})}})));
    }
    CAcrPlayBase* Slot(int i) const { return pAcrPlayMgr->m_slot[i]; }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame();
    }
};

TEST_F(AcrPlayTest, TheSlotTableFillsFromTheLowestFreeSlot)
{
    for (int i = 0; i < ACRPLAY_SLOT_NUM; ++i) {
        // Slots 0 and 1 share id 7, and from slot 2 on the id is 100 plus the slot, so id 105 sits
        // in slot 5. That gives one kill by id that hits two plays and one that opens a gap in the
        // middle.
        SAcrPlayCreateParam p = Param(i < 2 ? 7 : 100 + i, 2);
        ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&p)) << i;
    }
    SAcrPlayCreateParam extra = Param(500, 2);
    EXPECT_EQ(0, AcrPlyMgr_CreateAcrPlay(&extra)) << "the 129th";
    EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(7));
    EXPECT_EQ(1, AcrPlyMgr_KillAcrPlayFromID(7));
    // A kill empties the slot at once, without a frame; the task itself stays under the manager
    // until the frame's clean-up, as the end of the test shows.
    EXPECT_EQ(nullptr, Slot(0));
    EXPECT_EQ(nullptr, Slot(1));
    EXPECT_EQ(1, AcrPlyMgr_IsEndTheID(7));
    EXPECT_EQ(0, AcrPlyMgr_KillAcrPlayFromID(7));
    EXPECT_EQ(1, AcrPlyMgr_KillAcrPlayFromID(105));
    Frames(2);
    EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(104)) << "empty plays never end by themselves";
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&extra));
    ASSERT_NE(nullptr, Slot(0));
    EXPECT_EQ(500, Slot(0)->m_param.id);
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&extra));
    EXPECT_EQ(500, Slot(1)->m_param.id);
    // Slots 0, 1 and 5 were free and the first two are taken again, so the third play must skip
    // the occupied 2 to 4 and land in 5.
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&extra));
    EXPECT_EQ(500, Slot(5)->m_param.id);
    EXPECT_EQ(1, AcrPlyMgr_KillAcrPlayAll());
    EXPECT_EQ(0, AcrPlyMgr_KillAcrPlayAll());
    frame.Frame();
    EXPECT_EQ(nullptr, pAcrPlayMgr->GetChild()) << "killed plays are gone after the clean-up";
}

// Plays the task tree kills with their family give their slots back when deleted.
TEST_F(AcrPlayTest, PlaysKilledByTheTreeFreeTheirSlots)
{
    SAcrPlayCreateParam p = Param(8, 2);
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&p));
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&p));
    pAcrPlayMgr->KillFamily();
    frame.Frame();
    EXPECT_EQ(nullptr, Slot(0));
    EXPECT_EQ(nullptr, Slot(1));
    EXPECT_EQ(1, AcrPlyMgr_IsEndTheID(8));
}

TEST_F(AcrPlayTest, WithoutTheManagerEveryFunctionAnswersZero)
{
    frame.Close();
    EXPECT_EQ(nullptr, pAcrPlayMgr) << "the manager died with the mode's task";
    SAcrPlayCreateParam p = Param(1, 2);
    EXPECT_EQ(0, AcrPlyMgr_CreateAcrPlay(&p));
    EXPECT_EQ(0, AcrPlyMgr_KillAcrPlayFromID(1));
    EXPECT_EQ(0, AcrPlyMgr_KillAcrPlayAll());
    // Zero here does not mean a running play: with a manager, an id that no slot holds answers 1.
    EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(1));
    EXPECT_EQ(0, AcrPlyMgr_LoopNumTheID(1));
    AcrPlyMgr_SendMessage(1, 0, 0);
    AcrPlyMgr_StartCrossFade();
    AcrPlyMgr_FinishCrossFade();
}

TEST_F(AcrPlayTest, AnOwnSetPlayIsPlacedInItsCreationFrameAndVanishesAtItsEnd)
{
    // Two trunks and an absent one, which plays nothing.
    CkEffectData data = EffectKitData({EffectKitTrunk(5), EffectKitTrunk(3)});
    // The absent trunk still counts in m_trunkNum, hence 3 below, but it has no object to look at,
    // so the loop stops at 2.
    data.trunks.push_back(CkTrunkSlot{std::nullopt, 0});
    WriteBank(data);
    SAcrPlayCreateParam p = Param(3, 0);
    p.pos[0] = 1;
    p.pos[1] = 2;
    p.pos[2] = 3;
    p.rot[1] = 0x4000; // a quarter turn about y
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&p));
    CAcrPlayBase* play = Slot(0);
    ASSERT_NE(nullptr, play);
    ASSERT_NE(nullptr, play->m_set);
    ASSERT_EQ(1, play->m_set->m_ready);
    ASSERT_EQ(3u, play->m_set->m_trunkNum);
    EXPECT_NE(0u, play->GetStatus() & IZ_STATUS_DONE);
    for (uint32_t i = 0; i < 2; ++i) {
        const AckTrunk* t = play->m_set->m_trunks[i];
        EXPECT_EQ(1u, t->m_trunkStatus.updated) << "advanced before any frame";
        EXPECT_EQ(AcrPlyMgr_MessageCallback, t->m_trunkStatus.callback);
        const float* m = t->m_trunkStatus.root.m;
        EXPECT_FLOAT_EQ(1.0f, m[12]);
        EXPECT_FLOAT_EQ(2.0f, m[13]);
        EXPECT_FLOAT_EQ(3.0f, m[14]);
        // For a quarter turn the cosine in m[0] is 0 and the sine in m[2] has size 1; fabs leaves
        // the direction of the turn open.
        EXPECT_NEAR(0.0f, m[0], 1e-5f);
        EXPECT_NEAR(1.0f, std::fabs(m[2]), 1e-5f);
    }
    EXPECT_EQ(AcrPlyMgr_MessageCallback, play->m_set->m_callback);
    // The 5-frame trunk ends in the fifth frame's post step, and the play is found finished and
    // leaves its slot one frame later, in the sixth.
    Frames(5);
    EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(3)) << "the longer trunk still runs";
    frame.Frame();
    EXPECT_EQ(1, AcrPlyMgr_IsEndTheID(3));
    EXPECT_EQ(nullptr, Slot(0));
}

TEST_F(AcrPlayTest, LoopingPlaysRestartTheirTrunksAndCountEachRestart)
{
    // The 40-frame trunk outlasts the test, so the counts of the first play can come only from its
    // short trunk restarting by itself, not from the whole set ending.
    WriteBank(EffectKitData({EffectKitTrunk(4), EffectKitTrunk(40)}));
    CAvpDiamante set(0);
    set.Load(kEffectBank, 0, 1);
    ASSERT_EQ(1, set.m_ready);
    SAcrPlayCreateParam own = Param(1, 0);
    own.loop = 1;
    SAcrPlayCreateParam one = Param(2, 1);
    // A mode 1 play points at the caller's set, which must be loaded by now; an unloaded one would
    // leave the play without a trunk.
    one.set = &set;
    one.trunk = 0;
    one.loop = 1;
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&own));
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&one));
    std::vector<int> ownLoops, oneLoops;
    for (int f = 0; f < 12; ++f) {
        frame.Frame();
        ownLoops.push_back(AcrPlyMgr_LoopNumTheID(1));
        oneLoops.push_back(AcrPlyMgr_LoopNumTheID(2));
    }
    // A 4-frame trunk ends in the 4th frame's post step and starts again in the 5th's.
    const std::vector<int> expected = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2};
    EXPECT_EQ(expected, ownLoops);
    EXPECT_EQ(expected, oneLoops);
    EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(1));
    EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(2));
    ASSERT_NE(nullptr, Slot(1)->m_trunk);
    EXPECT_EQ(AcrPlyMgr_MessageCallback, Slot(1)->m_trunk->m_trunkStatus.callback);
    EXPECT_EQ(1, AcrPlyMgr_KillAcrPlayAll());
}

TEST_F(AcrPlayTest, AModeOnePlayWithoutAUsableTrunkIsEmptyUntilKilled)
{
    WriteBank(EffectKitData({EffectKitTrunk(2)}));
    CAvpDiamante loaded(0), empty(0);
    loaded.Load(kEffectBank, 0, 1);
    ASSERT_EQ(1, loaded.m_ready);
    struct Case {
        const char* name;
        CAvpDiamante* set;
        int trunk;
    };
    // The bank holds a single trunk, so index 1 is the first one past the end. In each case
    // creation still succeeds and takes a slot.
    const Case cases[] = {{"no set", nullptr, 0}, {"not loaded", &empty, 0}, {"past the trunks", &loaded, 1},
                          {"negative trunk", &loaded, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SAcrPlayCreateParam p = Param(9, 1);
        p.set = c.set;
        p.trunk = c.trunk;
        ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&p));
        EXPECT_EQ(nullptr, Slot(0)->m_trunk);
        Frames(5);
        EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(9));
        EXPECT_EQ(0, AcrPlyMgr_LoopNumTheID(9));
        // Frees slot 0, so that the next case's play lands where the test looks for it.
        EXPECT_EQ(1, AcrPlyMgr_KillAcrPlayFromID(9));
        frame.Frame();
    }
}

TEST_F(AcrPlayTest, FrozenPlaysStandStillUntilLetGo)
{
    WriteBank(EffectKitData({EffectKitTrunk(3)}));
    SAcrPlayCreateParam p = Param(4, 0);
    p.frozen = 1;
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&p));
    const AckTrunk* t = Slot(0)->m_set->m_trunks[0];
    EXPECT_EQ(0u, t->m_trunkStatus.updated) << "not even the creation step";
    Frames(10);
    EXPECT_EQ(0.0f, t->m_elapsed);
    EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(4));
    AcrPlyMgr_SendMessage(4, 7, 0);
    frame.Frame();
    EXPECT_EQ(0.0f, t->m_elapsed) << "other messages change nothing";
    // Message 1 lets the play run and message 0 freezes it again; the trunk keeps its elapsed time
    // across the stop.
    AcrPlyMgr_SendMessage(4, 1, 0);
    frame.Frame();
    EXPECT_EQ(1.0f, t->m_elapsed);
    AcrPlyMgr_SendMessage(4, 0, 0);
    Frames(3);
    EXPECT_EQ(1.0f, t->m_elapsed);
    frame.SetPause(1);
    // The release is sent during the pause and still counts: once the pause is lifted the play
    // runs on without a second message.
    AcrPlyMgr_SendMessage(4, 1, 0);
    Frames(3);
    EXPECT_EQ(1.0f, t->m_elapsed) << "paused";
    frame.SetPause(0);
    // The 3-frame trunk stands at 1.0, so four frames are enough for it to end and for the play to
    // leave its slot.
    Frames(4);
    EXPECT_EQ(1, AcrPlyMgr_IsEndTheID(4));
}

TEST_F(AcrPlayTest, TheCrossFadeMovesMarkedPlaysToTheOutgoingSceneAndEndsThem)
{
    SAcrPlayCreateParam a = Param(1, 2), b = Param(2, 2);
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&a));
    // Marks the plays that exist at this moment. The one created afterwards keeps its own
    // environment and survives the finish, which ends the marked play without waiting for a frame.
    AcrPlyMgr_StartCrossFade();
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&b));
    EXPECT_EQ(ACRPLAY_CROSSFADE_ENV, Slot(0)->Env());
    EXPECT_EQ(5, Slot(1)->Env());
    AcrPlyMgr_FinishCrossFade();
    EXPECT_EQ(1, AcrPlyMgr_IsEndTheID(1));
    EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(2));
}

// A sound manager with no packages: SePlay keeps what it was asked in its recent list.
class RecordingSound {
public:
    // Zeroed 64-bit words stand in for the manager and no constructor runs, so the recent list
    // starts empty. One word is reserved per byte of CSoundMgr, which is more than enough room and
    // keeps eight-byte alignment. The old pointer is saved before the body replaces it.
    RecordingSound() : bytes_(sizeof(CSoundMgr), 0), saved_(pSoundMgr)
    {
        pSoundMgr = reinterpret_cast<CSoundMgr*>(bytes_.data());
    }
    ~RecordingSound() { pSoundMgr = saved_; }
    // Reads through the global pointer, so it answers for this object only while it is the
    // installed one.
    std::vector<int> Played() const
    {
        std::vector<int> ids;
        for (int i = 0; i < pSoundMgr->m_RecentCount; ++i)
            ids.push_back(pSoundMgr->m_Recent[i].id);
        return ids;
    }

private:
    std::vector<uint64_t> bytes_;
    CSoundMgr* saved_;
};

TEST_F(AcrPlayTest, TheMessageCallbackActsByKind)
{
    RecordingSound sound;
    new_SubTitleMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pSubTitleMgr);
    neighbours.eventVars = 4;
    struct Case {
        int kind, index;
        std::vector<std::string> vars;
        std::vector<int> sounds;
        int subtitleText; // -1: no buffer taken
    };
    // Kind 0 clears an event variable if the index is within the 4 there are, so 3 passes while 4
    // and -1 do not. Kind 10 looks the index up in the sound table: 32015 gives 0x37D0F, package 3
    // above cue 0x7D0F, and the unlisted 10083 gives nothing. Kind 1 packs a subtitle: 10012180
    // less 10000000 is 12180, text 12 for 180 frames of time, and 9500000 lies below that base.
    // Kinds 5 and 20 leave no trace in what is checked.
    const Case cases[] = {
        {0, 3, {"var 3=0"}, {}, -1},
        {0, 4, {}, {}, -1},
        {0, -1, {}, {}, -1},
        {10, 32015, {}, {0x37D0F}, -1},
        {10, 10082, {}, {(1 << 16) | 10082}, -1},
        {10, 52012, {}, {(9 << 16) | 52012}, -1},
        {10, 10083, {}, {}, -1},
        {20, 60005, {}, {}, -1},
        {1, 10012180, {}, {}, 12},
        {1, 9500000, {}, {}, -1},
        {5, 32015, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.index);
        neighbours.log.clear();
        pSoundMgr->m_RecentCount = 0;
        // With all buffers free again, a subtitle must land in buffer 0, the one inspected below.
        std::memset(pSubTitleMgr->m_text, 0, sizeof pSubTitleMgr->m_text);
        AcrPlyMgr_MessageCallback(0, 0.0f, c.kind, c.index);
        EXPECT_EQ(c.vars, neighbours.log);
        EXPECT_EQ(c.sounds, sound.Played());
        const CSubTitleMgr::TEXT_BUF& b = pSubTitleMgr->m_text[0];
        if (c.subtitleText < 0) {
            EXPECT_EQ(0, b.active);
            continue;
        }
        EXPECT_EQ(1, b.active);
        EXPECT_EQ(0, b.fontNo);
        EXPECT_EQ(c.subtitleText, b.textNo);
        EXPECT_EQ(180.0f, b.time);
        EXPECT_EQ(0.0f, b.delay);
        EXPECT_EQ(-1, b.voice);
        EXPECT_EQ(pSubTitleMgr->m_font[0], b.font);
    }

    // The lowest free buffer is taken; with all ten active the text is dropped.
    std::memset(pSubTitleMgr->m_text, 0, sizeof pSubTitleMgr->m_text);
    // Leaves only buffers 3 and 6 free: text 5 takes 3, text 7 takes 6, and text 9 then finds
    // none.
    for (int i = 0; i < SUBTITLE_BUFFERS; ++i)
        pSubTitleMgr->m_text[i].active = i != 3 && i != 6;
    AcrPlyMgr_MessageCallback(0, 0.0f, 1, 10005060);
    EXPECT_EQ(5, pSubTitleMgr->m_text[3].textNo);
    EXPECT_EQ(60.0f, pSubTitleMgr->m_text[3].time);
    EXPECT_EQ(0, pSubTitleMgr->m_text[6].active);
    AcrPlyMgr_MessageCallback(0, 0.0f, 1, 10007060);
    EXPECT_EQ(7, pSubTitleMgr->m_text[6].textNo);
    CSubTitleMgr::TEXT_BUF before[SUBTITLE_BUFFERS];
    // Comparing the whole array shows that a dropped text overwrites no buffer, not just that it
    // is missing.
    std::memcpy(before, pSubTitleMgr->m_text, sizeof before);
    AcrPlyMgr_MessageCallback(0, 0.0f, 1, 10009060);
    EXPECT_EQ(0, std::memcmp(before, pSubTitleMgr->m_text, sizeof before));

    // Without an event manager (no running event) kind 0 writes nothing.
    neighbours.eventVars = 0;
    neighbours.log.clear();
    AcrPlyMgr_MessageCallback(0, 0.0f, 0, 0);
    EXPECT_TRUE(neighbours.log.empty());
}

TEST_F(AcrPlayTest, ATrunksTimedMessagesReachTheCallback)
{
    RecordingSound sound;
    neighbours.eventVars = 8;
    // Each message is a time, a kind and an index. The one at 2.0 arrives in the second frame and
    // those at 3.0 in the third, where index 99 is in no table and adds no sound beside 31016.
    WriteBank(EffectKitData({EffectKitTrunk(20, {{2.0f, 0, 5}, {3.0f, 10, 31016}, {3.0f, 10, 99}})}));
    SAcrPlayCreateParam p = Param(6, 0);
    ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&p));
    Frames(1);
    EXPECT_TRUE(neighbours.log.empty());
    Frames(1);
    EXPECT_EQ(std::vector<std::string>{"var 5=0"}, neighbours.log);
    EXPECT_TRUE(sound.Played().empty());
    Frames(1);
    EXPECT_EQ(std::vector<int>{(2 << 16) | 31016}, sound.Played());
}

TEST(AcrTables, SoundIdsPairPackageAndCueAndVoicesComeFromArchiveOne)
{
    for (const ACR_SOUND_PAIR& p : AcrSndTable) {
        EXPECT_EQ(p.index, p.id & 0xFFFF) << p.index;
        const int package = p.id >> 16;
        // Each bound is the highest index its package may hold, tested in rising order, so 31016
        // belongs to package 2 and anything above 51011 to package 9.
        const int expected = p.index <= 10104 ? 1 : p.index <= 31016 ? 2 : p.index <= 32029 ? 3 : p.index <= 51011 ? 8 : 9;
        EXPECT_EQ(expected, package) << p.index;
    }
    EXPECT_EQ(10082, AcrSndTable[0].index);
    EXPECT_EQ(52012, AcrSndTable[ACR_SND_TABLE_NUM - 1].index);
    const int files[ACR_VOICE_TABLE_NUM] = {73, 1, 75, 76, 124, 2, 78, 79, 3, 4, 5, 6, 219};
    for (int i = 0; i < ACR_VOICE_TABLE_NUM; ++i) {
        EXPECT_EQ(60001 + i, AcrVoiceTable[i].index);
        // 65536 is archive 1 in the upper half of the id, with the file number below it: the first
        // voice, 60001, is file 73 and so 65609.
        EXPECT_EQ(65536 + files[i], AcrVoiceTable[i].id);
    }
}

} // namespace
