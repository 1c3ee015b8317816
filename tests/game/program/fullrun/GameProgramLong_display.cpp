// The game program's long runs, as the boot script runs it with the simulated board
// driven by an input script: the whole attract loop on its own screens, stage 1 shot
// through to stage 2's start, a game left alone to its game over; and played at the
// desk, the continues taken, and a whole game of six stages, the ending and the
// ranking. Under emulation with software rendering the game plays at a few frames a
// second, so each takes from minutes to hours: they carry the label "fullrun", outside
// scripts/test's set.
#include <gtest/gtest.h>

#include "board/am_backup.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/GameStageBankTable.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/screen/Advertise.h"
#include "game/screen/Ranking.h"
#include "tests/fixtures/GameMgrHost.h"
#include "tests/desk/DeskPlayer.h"
#include "tests/desk/DeskSight.h"
#include "tests/fixtures/GameOverMapLabels.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/fixtures/UserEepImage.h"
#include "tests/game/program/GameProgramRun.h"
#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/writers/CkLabel.h"
#include "tools/contentkit/content/CkLogo.h"
#include "tools/contentkit/content/CkRanking.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/content/CkScreenSprites.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The game window at 640 x 480, where every screen takes its 4:3 banks.
constexpr int kWalkWidth = 640, kWalkHeight = 480;
// How often the game left alone is looked at: on a fast machine its game-over walk
// lasts two seconds, its trail reads whole (no list ahead of it half drawn) for less
// than half of one, and a read of the map takes about a tenth.
constexpr std::chrono::milliseconds kWalkPoll{50};

// Whether the advertise's two id lines start with "MAIN BD ID" and "BASE BD ID", each
// character read back as its own glyph cell better than as any other glyph.
bool ShowsTheBoardIdTitles(const WindowPicture& p)
{
    const int cropsItem = CkLogoCropsItem(CK_LOGO_GLYPH_SCENE);
    static const CkPicture atlas = CkLogoAtlas(CkLogoTextureItem(cropsItem));
    const CkPictureLayout layout = CkLogoAtlasLayout(cropsItem);
    const CkRgba paper = CkLogoColour(CK_LOGO_GLYPH_SCENE, CkLogoTextureItem(cropsItem));
    const struct {
        const char* text;
        int y;
    } lines[] = {{"MAIN BD ID", 360}, {"BASE BD ID", 390}};
    for (const auto& line : lines)
        for (int i = 0; line.text[i]; ++i) {
            if (line.text[i] == ' ')
                continue;
            auto mismatches = [&](int glyph) {
                const int crop = CkLogoCropId(CK_LOGO_GLYPH_SCENE, ADVERTISE_GLYPH_COUNT + glyph);
                return LabelInkMismatches(p.rgb, unsigned(p.width), float(157 + 13 * i), float(line.y), 1.0f,
                                          atlas, CkCellArea(layout, uint32_t(crop)), paper);
            };
            const int glyph = int(std::strchr(ADVERTISE_GLYPHS, line.text[i]) - ADVERTISE_GLYPHS);
            const int own = mismatches(glyph);
            if (own > 3)
                return false;
            for (int g = 0; g < ADVERTISE_GLYPH_COUNT; ++g)
                if (g != glyph && mismatches(g) <= own)
                    return false;
        }
    return true;
}

// The tutorial caption (0..7) whose opening or closing cell stands a quarter of the
// height above the middle, -1 for none.
int TutorialCaptionShown(const WindowPicture& p)
{
    static const CkPicture atlas = CkTutorialAtlas(CK_TUTORIAL_TEXTURE_LANGUAGE0);
    const CkPictureLayout layout = CkTutorialAtlasLayout();
    const CkRgba paper = CkTutorialColour(3, CK_TUTORIAL_TEXTURE_LANGUAGE0);
    const int cellW = int(float(layout.cellWidth) * CK_LOGO_MAGNIFY);
    const int cellH = int(float(layout.cellHeight) * CK_LOGO_MAGNIFY);
    const int left = p.width / 2 - cellW / 2, top = p.height / 4 - cellH / 2;
    for (int caption = 0; caption < 8; ++caption)
        // The 4:3 banks: opening 16 + 2i, closing the next.
        for (int bank : {16 + 2 * caption, 17 + 2 * caption})
            if (LabelInkMismatches(p.rgb, unsigned(p.width), float(left), float(top), CK_LOGO_MAGNIFY, atlas,
                                   CkCellArea(layout, uint32_t(CkTutorialCropId(3, bank))), paper) <= 4)
                return caption;
    return -1;
}

// The ranking rows (0 = the best) whose row number reads back at its place: rows 10
// to 6 and 5 to 1 share five places, 70 pixels apart. The cells dim as their
// animation runs, so each is read at the dimming of every frame.
std::set<int> RankingRowsShown(const WindowPicture& p)
{
    const CkSpriteSheetDesc& sheet = CkRankingSheet();
    static const CkPicture atlas = CkSpriteAtlas(sheet);
    const CkSpriteSceneDesc& scene = sheet.scenes[size_t(RANKING_SCENE_ROW_NUMBER)];
    std::set<int> rows;
    for (int r = 0; r < 10; ++r) {
        const int bank = 11 + r;
        const CkSheetPlace place = CkSheetPlaceOf(scene, CkSpriteWideBank(scene, bank));
        const CkCellRect cell = CkSpriteCropArea(sheet, CkSpriteCell(sheet, RANKING_SCENE_ROW_NUMBER, bank, 0));
        const float left = place.x - float(cell.w) * place.magnify / 2;
        const float top = place.y + float(r % 5) * 70.0f - float(cell.h) * place.magnify / 2;
        for (int frame = 0; frame < CK_SCENE_FRAMES; frame += 4) {
            const float last = float(CK_SCENE_FRAMES - 1);
            const float dim = (255.0f + (float(CK_SCENE_DIMMED.r) - 255.0f) * float(frame) / last) / 255.0f;
            if (LabelInkMismatches(p.rgb, unsigned(p.width), left, top, place.magnify, atlas, cell,
                                   CkSpriteColour(sheet, RANKING_SCENE_ROW_NUMBER), dim) <= 4) {
                rows.insert(r);
                break;
            }
        }
    }
    return rows;
}

// The whole attract loop from an empty state folder on the generated data tree, as
// the cabinet plays it: warning, logo, advertise, title, tutorial, demo, ranking and
// the advertise again, each screen in the real game with its own banks, which go
// with it. The window is read back while the loop runs: the advertise's board id
// titles in glyph cells, the tutorial's eight captions, the ten ranking rows. The
// tutorial alone is 2880 fixed frames (1600 unpaused, eight captions of 160), which the
// emulated, software-rendered game takes a long time over.
TEST(GameProgram, WalksTheWholeAttractLoopOnItsOwnScreens)
{
    TempDir dir;
    Started game(dir, GameArgv(), "", GameFolder());
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    // A window gone with its program (an early end) is read no more: not a fatal X error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window w = 0;
    bool boardIds = false;
    std::set<int> captions, rows;
    const auto start = std::chrono::steady_clock::now();
    // The eighth mode line is the second advertise; three hours at most.
    while (game.Count("=== [") < 8 && !game.Ended() &&
           std::chrono::steady_clock::now() - start < std::chrono::hours(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!w)
            w = FindWindow(d, kTitle);
        const std::vector<int> modes = ModeLines(game.Out());
        if (!w || modes.empty() || (modes.back() != 1 && modes.back() != 5 && modes.back() != 7))
            continue;
        const WindowPicture p = ReadWindow(d, w);
        if (p.width != kWalkWidth || p.height != kWalkHeight)
            continue;
        if (modes.back() == 1)
            boardIds = boardIds || ShowsTheBoardIdTitles(p);
        else if (modes.back() == 5) {
            if (const int caption = TutorialCaptionShown(p); caption >= 0)
                captions.insert(caption);
        } else {
            const std::set<int> shown = RankingRowsShown(p);
            rows.insert(shown.begin(), shown.end());
        }
    }
    XCloseDisplay(d);
    XSetErrorHandler(nullptr);
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    const std::string out = game.Out();
    std::vector<int> modes = ModeLines(out);
    modes.resize(std::min<size_t>(modes.size(), 8));
    ASSERT_EQ((std::vector<int>{9, 10, 1, 2, 5, 6, 7, 1}), modes) << out;
    EXPECT_EQ(0, CountIn(out, "databank ")) << "no bank failed to load: " << out;
    EXPECT_EQ(0, CountIn(out, "EVENT: ")) << "no script stopped on a fault: " << out;
    const std::vector<std::string> sections = ModeSections(out);
    // Each mode's banks go with it (all but the last, cut short by SIGTERM).
    for (size_t i = 0; i + 1 < 8; ++i) {
        SCOPED_TRACE(sections[i].substr(0, sections[i].find('\n')));
        EXPECT_EQ(BankLines(sections[i], "entry"), BankLines(sections[i], "free")) << sections[i];
    }
    const struct {
        size_t section;
        std::vector<const char*> banks;
    } own[] = {{2, {"advertise", "logo"}},
               {3, {"logo", "title"}},
               {4, {"tutorial", "stage0t_0common"}},
               {6, {"ranking", "AAB_ranking_vr", "AAA_COMMONTEX_stage01_all", "stage01_zboss01"}}};
    for (const auto& k : own)
        for (const char* bank : k.banks)
            EXPECT_EQ(1u, BankLines(sections[k.section], "entry").count(bank)) << bank << " in " << sections[k.section];
    // The advertise ends with its script: 300 units of walk-in, the movie (2 s), the
    // board ids for 240 units. A unit is at most a 60th of a second.
    const int adver = ModeSeconds(sections[3]) - ModeSeconds(sections[2]);
    EXPECT_GE(adver, (300 + 240) / 60 + 2 - 1) << "seconds, rounded to whole ones";
    // The demo reclaims memory before its movie, after the mode change's own reclaim.
    EXPECT_EQ(2, CountIn(sections[5], "AppGarbageCollectionOnce:")) << sections[5];
    EXPECT_TRUE(boardIds) << "the advertise's board ids in glyph cells";
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}), captions) << "the tutorial's captions read back";
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), rows) << "the ranking rows read back";
}

// ---------------------------------------------------------------------------
// Whole games

// The raster threads of a game played at the desk: as many as the machine has, up to
// eight. Under emulation most of a frame's work is in llvmpipe's drawing threads, which
// two leave at a few frames a second; the long runs run alone.
int DeskRasterThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 2, 8); }

// The ranking the long runs' board holds: the default rows at a hundredth of their
// scores. The stand-in's six stages hold a fraction of the zako the default rows were
// set for, and a cleared game's total stays under the lowest of them (75000): against
// these the run's total enters the table, and its name entry is written.
UserRankData LowRanking()
{
    UserRankData r = UserRankData_DefaultTbl_JPN;
    for (tagRANKDATA& row : r.row)
        row.score /= 100;
    return r;
}

// The board of an easy whole game in the simulated EEPROM and backup memory of the
// state folder under `dir`, written by the game's own configuration manager: the
// easiest difficulty and the most lives, and the low ranking.
void WriteEasyBoard(const TempDir& dir, int lives = 9)
{
    GameMgrBoard board;
    board.PowerOnAndStart(0);
    UserEepData& eep = *pConfigMgr->m_pEep;
    eep.difficulty = 0;
    eep.lifeInitial = uint8_t(lives);
    eep.lifeMax = uint8_t(lives);
    ConfigMgr_ReqEepDataUpdate();
    *pConfigMgr->m_pRank = LowRanking();
    ConfigMgr_ReqRankDataUpdate();
    board.AdvanceMilli(CONFIGMGR_BOOK_WRITE_MS + 1);
    ConfigMgr_ExecServer();
    board.PowerOff();
    const std::string image = board.Dir().Read(GameMgrBoard::PL_SIM_EEPROM_FILE_NAME);
    UserEepData copies[2];
    ASSERT_TRUE(ReadUserEepCopies(image, copies));
    for (const UserEepData& c : copies)
        ASSERT_TRUE(c.difficulty == 0 && c.lifeInitial == lives && c.lifeMax == lives);
    dir.Write("state/sim/eeprom.bin", image);
    dir.Write("state/sim/baseboard-sram.bin", board.Dir().Read(std::string(PL_SIM_SRAM_FILE).substr(1)));
}

// Looks at the output every `poll` until `done` says it is complete, the program has
// ended or `limit` has passed; `look` (if any) is called each time with the output.
// Answers whether `done` was reached.
bool WaitLong(Started& game, std::chrono::minutes limit, const std::function<bool(const std::string&)>& done,
              const std::function<void(const std::string&)>& look = {},
              std::chrono::milliseconds poll = std::chrono::seconds(1))
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const bool ended = game.Ended();
        const std::string out = game.Out();
        if (look)
            look(out);
        if (done(out))
            return true;
        if (ended || std::chrono::steady_clock::now() - start > limit)
            return false;
        std::this_thread::sleep_for(poll);
    }
}

// Where the n-th (from 1) line `line` starts in the output; npos when there are fewer.
size_t NthLine(const std::string& out, const std::string& line, int n)
{
    const std::string whole = "\n" + line + "\n";
    size_t at = std::string::npos;
    for (size_t from = 0; n > 0; --n, from = at + 1) {
        at = out.find(whole, from);
        if (at == std::string::npos)
            return at;
    }
    return at + 1;
}

std::string BankEntry(int bank) { return std::string("entry : ") + DataBankTypeTable[bank].name; }

// Where stage `stage`'s part of the output begins: the game's start (stage 0) or the
// result screen that leads to it, which loads the stage's first banks ahead; npos while
// the stage has not begun.
size_t StageStart(const std::string& out, int stage)
{
    return stage == 0 ? out.find("=== [8]") : NthLine(out, BankEntry(71), stage);
}

// Stage `stage`'s part of the output, to the next result screen or, after the last
// stage, the ending; empty while the stage has not begun.
std::string StagePart(const std::string& out, int stage)
{
    const size_t from = StageStart(out, stage);
    if (from == std::string::npos)
        return "";
    size_t to = NthLine(out, BankEntry(71), stage + 1);
    if (to == std::string::npos || stage + 1 == GAMESTAGEBANK_ROWS - 1)
        to = std::min(to, NthLine(out, BankEntry(63), 1));
    return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Whether the bank is loaded at `at` in the output: its last "entry :" line before
// there comes after its last "free :" line.
bool LoadedAt(const std::string& out, const std::string& name, size_t at)
{
    const size_t entry = out.rfind("\nentry : " + name + "\n", at);
    const size_t free = out.rfind("\nfree : " + name + "\n", at);
    return entry != std::string::npos && (free == std::string::npos || free < entry);
}

// The banks of stage row `stage` that its part of the output does not load: each has
// its "entry :" line there, but for one the stage before used too, which the result
// screen keeps.
std::vector<std::string> StageBanksMissing(const std::string& out, int stage)
{
    const std::multiset<std::string> loaded = BankLines(StagePart(out, stage), "entry");
    std::vector<std::string> missing;
    const GameStageBankRow& row = GameStageBankTable[stage];
    for (int i = 0; i < row.count; ++i) {
        const int bank = row.entries[i].bank;
        const std::string name = DataBankTypeTable[bank].name;
        bool kept = false;
        if (stage > 0) {
            const GameStageBankRow& before = GameStageBankTable[stage - 1];
            for (int k = 0; k < before.count; ++k)
                kept = kept || before.entries[k].bank == bank;
        }
        if (!loaded.count(name) && !(kept && LoadedAt(out, name, StageStart(out, stage))))
            missing.push_back(name);
    }
    return missing;
}

// Whether the game-over scene began before the ending did (or with no ending): the
// game ended for good, the players out of lives with no continue to take (none is
// offered at the last boss).
bool OverBeforeTheEnding(const std::string& out)
{
    const size_t over = NthLine(out, BankEntry(65), 1);
    return over != std::string::npos && over < NthLine(out, BankEntry(63), 1);
}

// How far a game got, for the messages: the stages whose banks all loaded.
std::string StagesReached(const std::string& out)
{
    std::string said;
    for (int stage = 0; stage < GAMESTAGEBANK_ROWS - 1; ++stage)
        if (!StagePart(out, stage).empty())
            said += "stage " + std::to_string(stage + 1) +
                    (StageBanksMissing(out, stage).empty() ? " (all banks), " : " (begun), ");
    return said.empty() ? "no stage" : said;
}

// The backup memory a game left, read by the game's configuration manager: both copies
// of the ranking record checked, then the records as the next power-on takes them.
struct BackupAfterTheGame {
    bool bothRankCopiesValid = false;
    UserRankData rank[2] = {};
    tagRANKDATA rows[CONFIGMGR_RANK_ROWS] = {};
    tagBOOKKEEPING_DATA book = {};
};

BackupAfterTheGame ReadBackup(const TempDir& dir)
{
    BackupAfterTheGame b;
    const std::string sram = dir.Read("state/sim/baseboard-sram.bin");
    GameMgrBoard board;
    board.Dir().Write(std::string(PL_SIM_SRAM_FILE).substr(1), sram);
    board.Dir().Write(GameMgrBoard::PL_SIM_EEPROM_FILE_NAME, dir.Read("state/sim/eeprom.bin"));
    board.PowerOnAndStart(0);
    b.bothRankCopiesValid = sram.size() >= CONFIGMGR_RANK_ADDRESS[1] + sizeof(UserRankData);
    for (int copy = 0; copy < 2 && b.bothRankCopiesValid; ++copy) {
        // The record as the manager describes it, checked on the image the game left
        // (the power-on mends a bad copy from the good one).
        AM_BACKUP_RECORD record = pConfigMgr->m_Record[CConfigMgr::REC_RANK][copy];
        memcpy(&b.rank[copy], sram.data() + record.address, sizeof(UserRankData));
        b.bothRankCopiesValid = amBackupRecordCheckValid(&record, &b.rank[copy]) >= 0;
    }
    memcpy(b.rows, ConfigMgr_GetRankDataPtr(), sizeof b.rows);
    ConfigMgr_GetBookkeepingData(&b.book);
    board.PowerOff();
    return b;
}

bool SameRow(const tagRANKDATA& a, const tagRANKDATA& b)
{
    return a.score == b.score && memcmp(a.name, b.name, sizeof a.name) == 0 && a.grade == b.grade;
}

// The rows of a ranking that are not the long runs' low ranking, which their board
// starts with.
std::vector<tagRANKDATA> NewRows(const tagRANKDATA* rows)
{
    std::vector<tagRANKDATA> fresh;
    for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i) {
        bool known = false;
        for (const tagRANKDATA& d : LowRanking().row)
            known = known || SameRow(rows[i], d);
        if (!known)
            fresh.push_back(rows[i]);
    }
    return fresh;
}

// Stage 1 shot through: a coin and a start, the gun sweeping; the game loads stage 1's
// banks, its scenes run to the boss fight, the boss's death clears the stage, the
// result screen shows and stage 2 begins with its banks.
TEST(GameProgram, ShootsThroughStageOneIntoStageTwo)
{
    TempDir dir;
    dir.Write("state/var/tmp/warning", "");
    dir.Write("state/var/tmp/mwlogo", "");
    WriteEasyBoard(dir);
    Started game(dir, GameArgv(), "", GameFolder(), true, DeskRasterThreads());
    DeskPlayer player;
    const bool reached = WaitLong(game, std::chrono::hours(4), [](const std::string& out) {
        return (!StagePart(out, 1).empty() && StageBanksMissing(out, 1).empty()) || OverBeforeTheEnding(out);
    });
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    const std::string out = game.Out();
    ASSERT_TRUE(reached) << StagesReached(out) << ", " << player.Shots() << " shots, " << player.BossShots()
                         << " at a boss:\n" << out;
    ASSERT_FALSE(OverBeforeTheEnding(out)) << "a game over in " << StagesReached(out) << ":\n" << out;
    ASSERT_NE(std::string::npos, out.find("=== [8]")) << out;
    EXPECT_EQ((std::vector<std::string>{}), StageBanksMissing(out, 0)) << out;
    EXPECT_EQ(1, CountIn(out, "\n" + BankEntry(71) + "\n")) << "one result screen: " << out;
    EXPECT_EQ(0, CountIn(out, "databank ")) << "no bank failed to load: " << out;
    EXPECT_EQ(0, CountIn(out, "EVENT: ")) << "no script stopped on a fault: " << out;
    EXPECT_EQ(0, CountIn(out, "\n" + BankEntry(65) + "\n")) << "no game over: " << out;
}

// A game left alone: a coin and a start, then nothing. The continue countdown shows
// where the desk looks for it (at its place, clear of the credit display), runs out, and
// the game-over scene walks the characters along the route the passed check points cover:
// read back from the window while the walk runs, the map's labels, read texel by texel,
// place the map, name stage 1's route lists, "65/5 route 0" among them, and the glowing
// trail lies on the lists they name. Then message 7, the ranking; the bookkeeping holds
// one game, started and ended.
TEST(GameProgram, LeftAloneEndsInTheGameOverWalkAndTheRanking)
{
    TempDir dir;
    dir.Write("state/var/tmp/warning", "");
    dir.Write("state/var/tmp/mwlogo", "");
    const std::string script = "100 coin 0 1 4\n"
                               "160 player 0 1 0x80 0\n"
                               "170 player 0 1 0 0\n";
    Started game(dir, GameArgv(), script, GameFolder());
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    // A window gone with its program (an early end) is read no more: not a fatal X error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window w = 0;
    // Frames of the walk whose map labels place the map, the trail on the route lists
    // they name (stage 1's, list 0 among them); the read with the most trail for the
    // message.
    int labelledFrames = 0, countdownFrames = 0;
    // The lives the desk reads off the HUD before the game over, a change at a time.
    std::vector<int> lives;
    GameOverMapRead most;
    const bool ranked = WaitLong(
        game, std::chrono::hours(3),
        [](const std::string& out) {
            const size_t over = out.find("\n" + BankEntry(65) + "\n");
            return over != std::string::npos && out.find("=== [7]", over) != std::string::npos;
        },
        [&](const std::string& out) {
            if (out.find("=== [8]") == std::string::npos || out.find("=== [7]") != std::string::npos)
                return;
            if (!w)
                w = FindWindow(d, kTitle);
            const WindowPicture p = w ? ReadWindow(d, w) : WindowPicture{};
            if (p.width != kWalkWidth || p.height != kWalkHeight)
                return;
            if (out.find("\n" + BankEntry(65) + "\n") == std::string::npos) {
                const DeskPixels rgb = [&](int x, int y) { return p.At(x, y); };
                countdownFrames += DeskContinueShows(p.width, p.height, rgb);
                const int read = DeskLives(p.width, p.height, rgb);
                if (read >= 0 && (lives.empty() || lives.back() != read))
                    lives.push_back(read);
                return;
            }
            const GameOverMapRead map = ReadGameOverMap(p.rgb, p.width, p.height);
            if (map.placed && map.TrailPixels() >= most.TrailPixels())
                most = map;
            bool named = map.placed && map.agreeing == int(map.tiles.size()) && map.agreeing >= 3 &&
                         map.trailOn.count(0) && map.trailOff == 0 && map.TrailPixels() >= 20;
            for (const auto& [list, pixels] : map.trailOn)
                named = named && list < 8 && map.routesNamed.count(list);
            labelledFrames += named;
        },
        kWalkPoll);
    XCloseDisplay(d);
    XSetErrorHandler(nullptr);
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    const std::string out = game.Out();
    ASSERT_TRUE(ranked) << out;
    const std::vector<int> modes = ModeLines(out);
    EXPECT_EQ(1, std::count(modes.begin(), modes.end(), 8)) << out;
    EXPECT_EQ(0, CountIn(out, "\n" + BankEntry(71) + "\n")) << "no result screen: " << out;
    EXPECT_LT(out.find("=== [8]"), out.find("\n" + BankEntry(65) + "\n"));
    EXPECT_EQ(0, CountIn(out, "databank ")) << "no bank failed to load: " << out;
    EXPECT_GE(countdownFrames, 1) << "the continue countdown seen before the game over";
    // The board's default lives, each lost in turn: never one read more than the last.
    const int initial = UserEepData_DefaultTbl_JPN.lifeInitial;
    ASSERT_FALSE(lives.empty()) << "no lives read off the HUD";
    EXPECT_EQ(initial, lives.front()) << ::testing::PrintToString(lives);
    EXPECT_TRUE(std::is_sorted(lives.rbegin(), lives.rend())) << ::testing::PrintToString(lives);
    for (int left = initial; left >= 1; --left)
        EXPECT_NE(lives.end(), std::find(lives.begin(), lives.end(), left)) << left << " lives never read: "
                                                                        << ::testing::PrintToString(lives);
    EXPECT_GE(labelledFrames, 1) << "a frame of the walk with the trail on the lists the map's labels name: "
                                 << most;
    const BackupAfterTheGame backup = ReadBackup(dir);
    EXPECT_EQ(1u, backup.book.firstPlays);
    EXPECT_EQ(1u, backup.book.plays) << "the play was counted at its end";
    EXPECT_EQ(0u, backup.book.continues);
    EXPECT_GT(backup.book.gameTime, 0u) << "the game's end was booked";
}

// The desk's continues: a desk whose every pull goes off the window, on a board of one
// life, so the zako take each life it is given and the continue countdown comes up
// again and again; each time the desk must take the continue (a start, with a coin
// before each start after the first), and the game go on. The bookkeeping counts a
// continue when the play it began ends, at the next continue taken: the run stops once
// the last countdown has gone again, its continue taken.
TEST(GameProgram, TheDeskTakesTheContinuesItIsOffered)
{
    constexpr int kCountdowns = 4;
    TempDir dir;
    WriteEasyBoard(dir, 1);
    Started game(dir, GameArgv(), "", GameFolder(), true, DeskRasterThreads());
    const std::string over = "\n" + BankEntry(65) + "\n";
    int countdowns = 0;
    {
        DeskPlayer player(false);
        WaitLong(game, std::chrono::minutes(30), [&](const std::string& out) {
            countdowns = player.Countdowns();
            return (countdowns >= kCountdowns && !player.CountdownShows()) || out.find(over) != std::string::npos;
        });
    }
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    const std::string out = game.Out();
    const BackupAfterTheGame backup = ReadBackup(dir);
    EXPECT_EQ(std::string::npos, out.find(over))
        << "a game over after " << countdowns << " countdowns, " << backup.book.continues
        << " continues booked: " << out;
    EXPECT_GE(countdowns, kCountdowns) << out;
    EXPECT_GE(backup.book.continues, uint32_t(kCountdowns - 1));
}

// A whole game from an empty state folder, the settings at their easiest with the most
// lives: a coin and a start, the gun sweeping, continues taken. Each stage loads its
// row of banks in stage order, five result screens lead from stage to stage, after
// stage 6 the ending loads its banks, then the whole-game ranking with its name entry,
// the game-over scene and message 7, the ranking. The backup memory holds both copies
// of the ranking with the run's row, and one game in the bookkeeping.
TEST(GameProgram, PlaysAWholeGameToTheRanking)
{
    TempDir dir;
    WriteEasyBoard(dir);
    Started game(dir, GameArgv(), "", GameFolder(), true, DeskRasterThreads());
    DeskPlayer player;
    auto ranked = [](const std::string& out) {
        const size_t ending = NthLine(out, BankEntry(63), 1);
        return ending != std::string::npos && out.find("=== [7]", ending) != std::string::npos;
    };
    WaitLong(
        game, std::chrono::hours(9), [&](const std::string& out) { return ranked(out) || OverBeforeTheEnding(out); },
        [&](const std::string& out) {
            if (!StagePart(out, GAMESTAGEBANK_ROWS - 2).empty())
                player.LastStageBegan();
            if (NthLine(out, BankEntry(63), 1) != std::string::npos)
                player.EndingBegan();
        });
    game.Signal(SIGTERM);
    EXPECT_EQ(0, game.Wait()) << game.Out();
    const std::string out = game.Out();
    const BackupAfterTheGame backup = ReadBackup(dir);
    ASSERT_TRUE(ranked(out)) << (OverBeforeTheEnding(out) ? "a game over in " : "") << StagesReached(out) << ", "
                             << player.Shots() << " shots, " << player.BossShots() << " at a boss, "
                             << player.ZakoShots() << " at zako seen in the last rooms; lives read as the "
                             << "last boss came " << player.LivesAtLastBoss() << ", fewest read in its fight "
                             << player.FewestLivesInTheLastFight() << ", fire held for lives "
                             << player.HeldForLives() << " times; countdowns seen " << player.Countdowns()
                             << ", continues booked " << backup.book.continues << "; trigger pulls "
                             << player.Triggers() << ", the game booked " << backup.book.triggerPresses[0]
                             << "; the last stage:"
                             << player.LastStageDiary() << ":\n" << out;
    const std::vector<int> modes = ModeLines(out);
    EXPECT_EQ(1, std::count(modes.begin(), modes.end(), 8)) << "one game: " << out;
    for (int stage = 0; stage < GAMESTAGEBANK_ROWS - 1; ++stage)
        EXPECT_EQ((std::vector<std::string>{}), StageBanksMissing(out, stage)) << "stage " << stage + 1 << ": " << out;
    EXPECT_EQ(5, CountIn(out, "\n" + BankEntry(71) + "\n")) << "five result screens: " << out;
    const std::string after = out.substr(NthLine(out, BankEntry(63), 1));
    const std::multiset<std::string> ending = BankLines(after, "entry");
    for (int bank : {63, 64, 68, 65})
        EXPECT_EQ(1u, ending.count(DataBankTypeTable[bank].name)) << bank << " after the ending: " << after;
    EXPECT_LT(after.find(BankEntry(68)), after.find(BankEntry(65))) << "the ranking, then the game over";
    EXPECT_LT(after.find(BankEntry(65)), after.find("=== [7]"));
    EXPECT_EQ(0, CountIn(out, "databank ")) << "no bank failed to load: " << out;
    EXPECT_EQ(0, CountIn(out, "EVENT: ")) << "no script stopped on a fault: " << out;

    EXPECT_TRUE(backup.bothRankCopiesValid);
    const std::vector<tagRANKDATA> fresh = NewRows(backup.rows);
    ASSERT_EQ(1u, fresh.size()) << "the run's row; the rows' scores: " << [&] {
        std::string scores;
        for (const tagRANKDATA& row : backup.rows)
            scores += std::to_string(row.score) + " ";
        return scores;
    }();
    EXPECT_EQ(-999, fresh[0].endMark) << "a name was entered";
    for (const UserRankData& copy : backup.rank)
        EXPECT_EQ(1u, NewRows(copy.row).size()) << "the run's row in both copies";
    EXPECT_EQ(1u, backup.book.firstPlays) << "one game";
    EXPECT_EQ(backup.book.firstPlays + backup.book.continues, backup.book.plays);
    EXPECT_GT(backup.book.gameTime, 0u);
}

} // namespace
