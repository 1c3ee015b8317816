// The sound manager over a recording kit (RecordingKit.cpp replaces the platform's cue
// players): start-up, handles and their generations, the archive waits, volumes and
// muting, the repeat window, the rotation of the shared players, packages by bank,
// the mode-change clear and shut-down.
#include "tests/game/frame/sound/SoundFixture.h"

#include "audio/ArAdxPort.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "platform/PlAdx.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/IzStatusBits.h"
#include "tests/game/frame/sound/RecordingKit.h"
#include "tools/contentkit/formats/CkAfs.h"

#include <string>
#include <vector>

namespace {

// Resets the kit around the sound world. The reset in TearDown has to come after
// SoundFixture::TearDown, because that finishes the manager, which still destroys its players
// through pointers the kit owns.
class SoundMgrTest : public SoundFixture {
protected:
    void SetUp() override
    {
        g_kit.Reset();
        SoundFixture::SetUp();
    }
    void TearDown() override
    {
        SoundFixture::TearDown();
        g_kit.Reset();
    }
    // Starts the manager and empties the log, so a test sees just the calls made after start-up;
    // the recorded players, sheets and callback stay. A failed assertion here leaves this helper
    // alone, not the calling test.
    void Init()
    {
        SoundMgr_Init();
        ASSERT_NE(nullptr, pSoundMgr);
        g_kit.log.clear();
    }
    CSoundMgr& Mgr() { return *pSoundMgr; }
    // Takes a slot number, not a player id. The two agree after start-up but part once a slot is
    // reused: slot 19 can hold player 20.
    _criauply_obj* PlayerOf(int slot) { return Mgr().m_Slot[slot].player; }
    // The players that were asked to play a cue, in order, and clears the log.
    std::vector<int> Played()
    {
        std::vector<int> ids;
        for (const std::string& l : g_kit.Lines("PlayCue")) {
            int player, sheet, cue;
            sscanf(l.c_str(), "PlayCue %d %d %d", &player, &sheet, &cue);
            ids.push_back(player);
        }
        g_kit.log.clear();
        return ids;
    }
    // A package for pack 1 (bank 73); the fake only records the bytes' place.
    void LoadCommonPack() { SoundMgr_SeEntryPackExec(73, package, sizeof package); }
    // The clock moves before the pass, so the pass already sees the new time.
    void Server(uint64_t microAfter = 0)
    {
        clock.AdvanceMicro(microAfter);
        SoundMgr_ExecServer();
    }

    char package[64] = {};
};

// Follows the links from a list head to the terminator and collects the slot numbers, which are
// the low byte of each handle. There are 32 slots, so the bound of 40 is reached just when the
// links form a loop, and the test then fails instead of hanging.
std::vector<int> Walk(const CSoundMgr::Slot* from, const CSoundMgr::Slot* term)
{
    std::vector<int> slots;
    for (const CSoundMgr::Slot* s = from; s != term && slots.size() <= 40; s = s->next)
        slots.push_back(s->handle & 0xFF);
    return slots;
}

TEST_F(SoundMgrTest, StartUpStartsTheKitAndFillsNineteenSlotsInOrder)
{
    SoundMgr_Init();
    ASSERT_NE(nullptr, pSoundMgr);
    const std::vector<std::string> head(g_kit.log.begin(), g_kit.log.begin() + 3);
    EXPECT_EQ((std::vector<std::string>{"Setup 0x4000 0 0x1 0x18 0x6e000", "Initialize", "SetErrCallback"}), head);
    EXPECT_EQ(&ErrFunc_Criau, g_kit.callback);
    EXPECT_EQ(19, g_kit.Count("Create"));
    EXPECT_EQ(19, g_kit.Count("Volume"));
    for (const _criauply_obj* p : g_kit.players)
        EXPECT_EQ(0.0f, p->volume) << "the applied effect volume is still 0";

    // Each slot taken goes to the head of the used list, so slots 0 to 18 read back as 18 down to
    // 0. The 13 others stay in the free list in rising order.
    std::vector<int> used;
    for (int i = 18; i >= 0; --i)
        used.push_back(i);
    EXPECT_EQ(used, Walk(Mgr().m_UsedHead, &Mgr().m_Term)) << "most recently taken first";
    std::vector<int> spare;
    for (int i = 19; i < 32; ++i)
        spare.push_back(i);
    EXPECT_EQ(spare, Walk(Mgr().m_FreeHead, &Mgr().m_Term));
    EXPECT_EQ(-1, Mgr().m_Term.handle);

    // A handle is the slot number in the low byte and a generation above it. At start-up the
    // generation counts the players made so far, so slot 2 has 0x202 and the last shared player,
    // slot 18, has 0x1212.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i | i << 8, Mgr().SeGetPlyHandleResident(i));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((3 + i) | (3 + i) << 8, Mgr().m_Shared[i]);
    EXPECT_EQ(-1, Mgr().SeGetPlyHandleResident(3));
    EXPECT_EQ(-1, Mgr().SeGetPlyHandleResident(-1));
    EXPECT_EQ(1, bInitFlag);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(1, ArAdxHandleCheck(unsigned(ch))) << ch;
}

// The waits run the server pass until each archive's load has ended; missing
// archives (as in a tree without music) end them failed instead of hanging.
TEST_F(SoundMgrTest, ArchiveWaitsEndLoadedOrFailed)
{
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        if (present) {
            const std::string tone = SfdEncodeAdx(SfdToneFrames(440, 48000, 480, 2), 2, 48000);
            dir.Write("bgm/bgm.afs", CkMakeAfsArchive({tone, tone}));
            dir.Write("bgm/voice.afs", CkMakeAfsArchive({tone, tone, tone}));
        } else {
            dir.Write("bgm/bgm.afs", "");
            dir.Write("bgm/voice.afs", "not an archive");
        }
        Init();
        // A failed load must still set kDone next to kFailed and clear kBusy, as the wait would
        // otherwise have no end state to see.
        const uint32_t want = present ? kDone : (kDone | kFailed);
        EXPECT_EQ(want, Mgr().m_BgmAfs->m_status & (kBusy | kFailed | kDone));
        EXPECT_EQ(want, Mgr().m_VoiceAfs->m_status & (kBusy | kFailed | kDone));
        EXPECT_EQ(present ? ADXF_PTSTAT_READY : ADXF_PTSTAT_ERROR, ADXF_GetPtStat(0));
        EXPECT_EQ(present ? 2 : 0, ADXF_GetNumFiles(0));
        EXPECT_EQ(present ? 3 : 0, ADXF_GetNumFiles(1));
        EXPECT_EQ(1, bInitFlag) << "the manager starts either way";
        // The manager has to be finished inside the loop, so that the second pass starts afresh on
        // the unusable files written under the same names.
        SoundMgr_Finish();
    }
    EXPECT_NE(std::string::npos, errors.Take().find("AFS partition loading is failed"));
}

TEST_F(SoundMgrTest, HandlesCarryGenerationsSoStaleAndResidentFreesDoNothing)
{
    Init();
    // Without this pass the applied effect volume would still be 0, and the new player below would
    // start at 0 instead of 0.92.
    Server(); // applies the effect volume
    const int h = SoundMgr_SeGetPlyHandle();
    EXPECT_EQ(19 | 19 << 8, h);
    EXPECT_EQ(1, Mgr().SeCheckPlyHandle(h));
    EXPECT_FLOAT_EQ(0.92f, PlayerOf(19)->volume);
    _criauply_obj* first = PlayerOf(19);

    SoundMgr_SeFreePlyHandle(h);
    EXPECT_FALSE(first->alive);
    EXPECT_EQ(nullptr, PlayerOf(19));
    // Freeing strips the generation and leaves the bare slot number, so the old handle 0x1313 no
    // longer matches slot 19.
    EXPECT_EQ(19, Mgr().m_Slot[19].handle);
    EXPECT_EQ(0, Mgr().SeCheckPlyHandle(h));

    const int again = SoundMgr_SeGetPlyHandle();
    EXPECT_EQ(19 | 20 << 8, again) << "the same slot under a new generation";
    g_kit.log.clear();
    SoundMgr_SeFreePlyHandle(h);
    // The first three are the live handles of the resident players. 0x7702 names resident slot 2
    // under a generation it never had.
    for (int resident : {0, 0x101, 0x202, 0x7702})
        SoundMgr_SeFreePlyHandle(resident);
    SoundMgr_SeFreePlyHandle(-1);
    EXPECT_EQ(0, g_kit.Count("Destroy")) << "stale, resident and invalid handles free nothing";
    EXPECT_EQ(1, Mgr().SeCheckPlyHandle(again));
    EXPECT_EQ(1, Mgr().SeCheckPlyHandle(0));

    EXPECT_EQ(0, SoundMgr_SeStop(h));
    EXPECT_EQ(1, SoundMgr_SeStop(again));
    // The player's id is 20 although it sits in slot 19: player 19 was destroyed and the next one
    // created took the following number.
    EXPECT_EQ(std::vector<std::string>{"Stop 20"}, g_kit.log);

    std::vector<int> spare;
    // Slot 19 is in use again, which leaves 12 of the 13 spare slots. The next request finds the
    // free list empty and gets -1.
    for (int i = 0; i < 12; ++i)
        spare.push_back(SoundMgr_SeGetPlyHandle() & 0xFF);
    EXPECT_EQ((std::vector<int>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}), spare);
    EXPECT_EQ(-1, SoundMgr_SeGetPlyHandle()) << "all 13 spare slots reserved";
    EXPECT_EQ(0, Mgr().SeCheckPlyHandle(-1));
}

// The first server pass applies every volume; muted outside GAME with the attract
// sound off, except the coin player of slot 0.
TEST_F(SoundMgrTest, FirstServerPassAppliesVolumesByModeAndSetting)
{
    struct Case {
        int mode, adver;
        bool audible;
    } cases[] = {{8, 0, true}, {8, 1, true}, {1, 1, true}, {1, 0, false}, {6, 0, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " adver " << c.adver);
        // The mode comes before Init, so the first pass already works out the volumes from it.
        // Sound is audible in mode 8 whatever the setting, and in the other modes tried only with
        // the setting on.
        SetMode(c.mode, c.adver);
        Init();
        Server();
        EXPECT_NEAR(c.audible ? 0.88f : 0.0f, ArAdxVolumeGet(0), 0.01f);
        EXPECT_NEAR(c.audible ? 1.0f : 0.0f, ArAdxVolumeGet(1), 0.01f);
        EXPECT_NEAR(c.audible ? 1.0f : 0.0f, ArAdxVolumeGet(2), 0.01f);
        EXPECT_FLOAT_EQ(0.92f, PlayerOf(0)->volume) << "the coin player";
        for (int slot = 1; slot < 19; ++slot)
            EXPECT_FLOAT_EQ(c.audible ? 0.92f : 0.0f, PlayerOf(slot)->volume) << slot;
        // The comma expression clears the log, runs one more pass and yields the log. A single
        // "ExecuteMain" line means that no volume was sent again.
        EXPECT_EQ(std::vector<std::string>{"ExecuteMain"}, (g_kit.log.clear(), Server(), g_kit.log))
            << "later passes apply nothing unchanged";
        SoundMgr_Finish();
    }
}

TEST_F(SoundMgrTest, ModeChangeStopsAndMutesEveryPlayerButTheCoinPlayer)
{
    const std::string tone = SfdEncodeAdx(SfdToneFrames(440, 48000, 48000, 2), 2, 48000);
    dir.Write("bgm/bgm.afs", CkMakeAfsArchive({tone}));
    Init();
    Server();
    const int reserved = SoundMgr_SeGetPlyHandle();
    SoundMgr_StreamStart(0, 0);
    ArServerExecute(); // the ports read their stream's state here
    EXPECT_NE(ADXT_STAT_STOP, ArAdxStatusGet(0));

    SetMode(1, 0);
    g_kit.log.clear();
    SoundMgr_ClearOnGame();
    // Slots 1 to 18 make 18 and the reserved slot 19 makes the nineteenth. Slot 0 is left out so
    // that a coin sound survives the change of mode.
    EXPECT_EQ(19, g_kit.Count("Stop")) << "18 start-up players and the reserved one";
    EXPECT_EQ(0, g_kit.Count("Stop 0"));
    // No server pass runs between the clear and these checks, so SoundMgr_ClearOnGame has to apply
    // the new volumes itself.
    EXPECT_FLOAT_EQ(0.92f, PlayerOf(0)->volume);
    for (int slot = 1; slot < 20; ++slot)
        EXPECT_FLOAT_EQ(0.0f, PlayerOf(slot)->volume) << slot;
    ArServerExecute();
    EXPECT_EQ(ADXT_STAT_STOP, ArAdxStatusGet(0));
    for (unsigned ch = 0; ch < 3; ++ch)
        EXPECT_EQ(0.0f, ArAdxVolumeGet(ch)) << ch;

    // The clear works in both directions: back in mode 8 it restores the volumes, the reserved
    // player's included.
    SetMode(8, 0);
    SoundMgr_ClearOnGame();
    EXPECT_FLOAT_EQ(0.92f, PlayerOf(reserved & 0xFF)->volume);
    EXPECT_NEAR(0.88f, ArAdxVolumeGet(0), 0.01f);
    EXPECT_NEAR(1.0f, ArAdxVolumeGet(2), 0.01f);
}

TEST_F(SoundMgrTest, AnEffectStartsOncePerWindowOfFourFrames)
{
    Init();
    LoadCommonPack();
    Server();
    g_kit.log.clear();
    EXPECT_EQ(1, SoundMgr_SePlay(0x10005, 0.0f));
    EXPECT_EQ(0, SoundMgr_SePlay(0x10005, 1.0f));
    EXPECT_EQ(std::vector<int>{3}, Played()) << "two requests in one frame start once";
    // After 50 ms the request is refused, and that refusal does not start a new window: 20 ms
    // later, at 70 ms, the time is past four frames (about 67 ms) and the effect starts.
    Server(50000);
    EXPECT_EQ(0, SoundMgr_SePlay(0x10005, 0.0f)) << "50 ms on, still the same window";
    Server(20000);
    EXPECT_EQ(1, SoundMgr_SePlay(0x10005, 0.0f)) << "a new window";
    Server(100000);
    EXPECT_EQ(1, SoundMgr_SePlay(0x10005, 0.0f)) << "100 ms later";
    // Five requests took players 3 to 7 in turn. Those of players 4 and 5 were refused as repeats,
    // yet their turns were used up.
    EXPECT_EQ((std::vector<int>{6, 7}), Played()) << "the shared index advanced on every request";
}

TEST_F(SoundMgrTest, SharedPlayersRotateAndTheRecordCapLetsRepeatsThrough)
{
    Init();
    LoadCommonPack();
    Server();
    g_kit.log.clear();
    // The ids differ, so none counts as a repeat. With 16 shared players, request 17 comes back to
    // player 3, and so does request 33.
    for (int i = 1; i <= 33; ++i)
        SoundMgr_SePlay(0x10000 | i, 0.0f);
    std::vector<int> want;
    for (int i = 0; i < 33; ++i)
        want.push_back(3 + i % 16);
    EXPECT_EQ(want, Played()) << "the seventeenth effect cuts the oldest";
    EXPECT_EQ(32, Mgr().m_RecentCount);
    // Ids 1 to 32 are on record and refused. The 33rd found the record full, so it plays again; it
    // is request 66 overall, index 65, and 65 % 16 = 1 gives player 4.
    for (int i = 1; i <= 33; ++i)
        SoundMgr_SePlay(0x10000 | i, 0.0f);
    EXPECT_EQ(std::vector<int>{3 + 65 % 16}, Played()) << "only the unrecorded 33rd repeats";
}

TEST_F(SoundMgrTest, EffectsWithoutIdPackageOrLivePlayerPlayNothing)
{
    Init();
    LoadCommonPack();
    Server();
    g_kit.log.clear();
    EXPECT_EQ(0, SoundMgr_SePlay(0, 0.0f));
    EXPECT_EQ(0, Mgr().m_SharedIndex) << "id 0 takes no shared player";
    EXPECT_EQ(0, SoundMgr_SePlay(0x20001, 0.0f)) << "package 2 not loaded";
    EXPECT_EQ(0, SoundMgr_SePlay(int(0xFFFF0001u), 0.0f)) << "no such package";
    // The two requests for missing packages used up shared indices 0 and 1, so the next one meets
    // index 2, whose handle is freed here. It plays nothing but still moves the index on, and the
    // request after it gets index 3, player 6.
    Mgr().SeFreePlyHandle(Mgr().m_Shared[2]);
    EXPECT_EQ(0, SoundMgr_SePlay(0x10001, 0.0f)) << "the shared handle was given back";
    EXPECT_EQ(1, SoundMgr_SePlay(0x10002, 0.0f));
    EXPECT_EQ(std::vector<int>{6}, Played());
    EXPECT_EQ(4, Mgr().m_SharedIndex);
}

TEST_F(SoundMgrTest, SeStartPlaysOnlyOnALiveHandle)
{
    Init();
    LoadCommonPack();
    Server();
    // Slots 19 and 20 are taken in turn, and slot 20 is then given back, which makes its handle
    // stale.
    const int reserved = SoundMgr_SeGetPlyHandle();
    const int stale = SoundMgr_SeGetPlyHandle();
    SoundMgr_SeFreePlyHandle(stale);
    g_kit.log.clear();
    struct Case {
        int handle;
        int played; // player id, -1 for nothing
    } cases[] = {
        {-1, 3},        // a shared player, as SePlay
        {-1, -1},       // the repeat is suppressed
        {reserved, 19}, // no repeat check on a given handle
        {reserved, 19},
        {0, 0},         // the coin player
        {stale, -1},
        {25, -1},       // a slot that holds no player
        {0x1F, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        // All cases ask for the same id without moving the clock, so what differs is the handle
        // alone: -1 goes through the repeat check, a given handle skips it. Handle 0 is valid and
        // names the coin player.
        EXPECT_EQ(c.played >= 0 ? 1 : 0, SoundMgr_SeStart(c.handle, 0x10009, 0.0f));
        EXPECT_EQ(c.played >= 0 ? std::vector<int>{c.played} : std::vector<int>{}, Played());
    }
    // Effect id 0 is refused even on a live handle.
    EXPECT_EQ(0, SoundMgr_SeStart(reserved, 0, 0.0f));
}

TEST_F(SoundMgrTest, BankPackagesMapToTheirNumbersAndLoadOnce)
{
    const struct {
        int bank, pack;
    } map[] = {{0, 0},   {72, 0},  {73, 1},  {74, 2},  {75, 8},   {76, 3},  {83, 12}, {84, 7},
               {85, 13}, {86, 14}, {87, 15}, {108, 36}, {109, 37}, {110, 0}, {-1, 0}, {200, 0}};
    // Banks without a package of their own, such as -1, 110 and 200, give 0, which is also the
    // number of bank 72's real package. The result alone can't tell the two apart.
    for (const auto& m : map)
        EXPECT_EQ(m.pack, CSoundMgr::BankNoToPackId(m.bank)) << "bank " << m.bank;

    Init();
    char data[100] = {};
    // The return value is -1 although the load succeeds, as the loaded flag shows, so it can't
    // serve as an error check.
    EXPECT_EQ(-1, Mgr().SeEntryPackExec(74, data, sizeof data));
    EXPECT_EQ((std::vector<std::string>{"SheetCreate 0", "SheetBuffer 0 0 0", "SheetLoad 0 100"}), g_kit.log);
    EXPECT_EQ(data, g_kit.sheets[0]->data) << "read in place";
    EXPECT_EQ(1, Mgr().m_Pack[2].loaded);
    g_kit.log.clear();
    SoundMgr_SeEntryPackExec(74, data, sizeof data);
    SoundMgr_SeFreePackExec(76);
    EXPECT_TRUE(g_kit.log.empty()) << "a loaded package loads once; an unloaded one frees nothing";

    Server();
    g_kit.log.clear();
    EXPECT_EQ(1, SoundMgr_SePlay(0x20007, 0.0f));
    // The upper half of id 0x20007 picks package 2 and the lower half is cue 7. The middle number
    // is the sheet's creation index, 0, not the package number.
    EXPECT_EQ(std::vector<std::string>{"PlayCue 3 0 7"}, g_kit.log);
    g_kit.log.clear();
    EXPECT_EQ(-1, Mgr().SeFreePackExec(74));
    // The second call finds the package already freed, so the sheet is destroyed just once.
    SoundMgr_SeFreePackExec(74);
    EXPECT_EQ(std::vector<std::string>{"SheetDestroy 0"}, g_kit.log);
    EXPECT_EQ(0, SoundMgr_SePlay(0x20008, 0.0f));
}

TEST_F(SoundMgrTest, StreamsStartTheirArchiveEntryOnTheirChannel)
{
    const std::string a = SfdEncodeAdx(SfdToneFrames(440, 48000, 48000, 2), 2, 48000);
    dir.Write("bgm/bgm.afs", CkMakeAfsArchive({a, a}));
    dir.Write("bgm/voice.afs", CkMakeAfsArchive({a, a, a}));
    Init();
    // The first argument is the channel. In the id the upper half picks the archive and the lower
    // half the entry: 0x10002 is entry 2 of voice.afs, its third and last file.
    SoundMgr_StreamStart(1, 0x10002);
    ArServerExecute(); // the ports read their stream's state here
    EXPECT_NE(ADXT_STAT_STOP, ArAdxStatusGet(1));
    EXPECT_EQ(0, ArAdxErrorCodeGet(1));
    SoundMgr_StreamStart(0, 0x00005);
    ArServerExecute();
    EXPECT_NE(0, ArAdxErrorCodeGet(0)) << "bgm.afs has two files";
    SoundMgr_StreamStop(1);
    ArServerExecute();
    EXPECT_EQ(ADXT_STAT_STOP, ArAdxStatusGet(1));
}

// The credit panel's coin cue and the subtitles' voices go through the game's UI host.
TEST_F(SoundMgrTest, TheGamesUiHostPlaysCoinCuesOnTheResidentPlayerAndStartsStreams)
{
    const std::string a = SfdEncodeAdx(SfdToneFrames(440, 48000, 48000, 2), 2, 48000);
    dir.Write("bgm/bgm.afs", CkMakeAfsArchive({a}));
    dir.Write("bgm/voice.afs", CkMakeAfsArchive({a, a, a}));
    UiHost_InstallGame();
    CUiHost* host = UiHost();
    host->PlayResidentCue(0, 0, 1); // no manager: nothing, and no crash
    Init();
    SoundMgr_SeEntryPackExec(72, package, sizeof package);
    Server();
    g_kit.log.clear();
    host->PlayResidentCue(0, 0, 2);
    EXPECT_EQ(std::vector<std::string>{"PlayCue 0 0 2"}, g_kit.log) << "coin player, package 0, cue 2";
    g_kit.log.clear();
    host->PlayResidentCue(0, 0, 2);
    EXPECT_EQ(std::vector<int>{0}, Played()) << "a resident player has no repeat check";
    // A resident handle gone stale falls back to a shared player, with its repeat check.
    const int resident = Mgr().m_Resident[0];
    // Slot 31 has never held a player, so this handle is not live.
    Mgr().m_Resident[0] = 0x1F;
    host->PlayResidentCue(0, 0, 1);
    EXPECT_EQ(std::vector<int>{3}, Played());
    host->PlayResidentCue(0, 0, 1);
    EXPECT_EQ(std::vector<int>{}, Played());
    Mgr().m_Resident[0] = resident;

    host->StreamStart(1, 0x10002);
    ArServerExecute();
    EXPECT_NE(ADXT_STAT_STOP, ArAdxStatusGet(1));
    EXPECT_EQ(0, ArAdxErrorCodeGet(1));
    SoundMgr_StreamStop(1);
    // The installed host is global, so it is taken out again before the next test.
    UiHost_Install(nullptr);
}

TEST_F(SoundMgrTest, FinishDestroysEveryUsedPlayerAndShutsTheKitDown)
{
    Init();
    SoundMgr_SeGetPlyHandle();
    SoundMgr_Finish();
    // These are the 19 start-up players and the one reserved above. The kit may be finalized only
    // once they are gone, which the last two log lines confirm.
    EXPECT_EQ(20, g_kit.Count("Destroy"));
    const std::vector<std::string> tail(g_kit.log.end() - 2, g_kit.log.end());
    EXPECT_EQ((std::vector<std::string>{"Finalize", "Shutdown"}), tail);
    EXPECT_EQ(nullptr, pSoundMgr);
    EXPECT_EQ(0, bInitFlag);
    for (unsigned ch = 0; ch < 3; ++ch)
        EXPECT_EQ(0, ArAdxHandleCheck(ch));
    g_kit.log.clear();
    EXPECT_EQ(0, SoundMgr_SePlay(0x10001, 0.0f));
    EXPECT_EQ(-1, SoundMgr_SeGetPlyHandle()) << "no player to reserve (0 is resident handle 0)";
    SoundMgr_ExecServer();
    SoundMgr_ClearOnGame();
    EXPECT_TRUE(g_kit.log.empty()) << "without the manager nothing reaches the kit";
}

TEST_F(SoundMgrTest, KitErrorsArePrintedWithTheirCode)
{
    Init();
    // Drops what start-up may have printed, so the text found below comes from the callback.
    errors.Take();
    g_kit.callback(5);
    EXPECT_NE(std::string::npos, errors.Take().find("ErrFunc_Criau:Err : 5"));
}

} // namespace
