// Stages 2 to 6 of the stand-in game walked scene by scene on the game's own managers
// (the game-init step's, under the fake frame's mode task) over the data tree the
// build writes: from each stage's first scene, every scene reaches its scene change
// (on each route where the scenes branch: variable 1 left unset, or set to 292), its
// zako, each with hit shapes, shot down before any wait for them runs out by player 1,
// whose trigger is pulled with the gun on each zako's best part on the screen once a
// second (through the gun manager, the player's shot and the attack collision scan
// into the zako's own hit handling; one that keeps out of the gun's way is blasted in
// the end), while the camera stays by the scene's rail; the
// fight, its boss given a lethal hit through its own hit handling until it is gone,
// ends in the stage's FINISH. On the way every bank of the stage's row loads, the
// zako types the stage places are made and each the gun can reach is wounded by it,
// and the check points passed are those of the route's lists. On a display, which the
// banks' textures need; the fights of stages 3 to 6 are also drawn every few
// seconds, and the window shows little of the clear colour (stage 3's tunnel wherever
// the boss's rides put the camera behind the section laid), the hall round the boss in
// stages 4 to 6, and the boss's figure of stages 4 to 6 large enough to see and read;
// stage 4's clock hall is drawn once its clock stands, and each of the clock's panels
// shows its label in three lines of glyphs tall enough to read. The last stage's rooms
// are also played by the whole-game run's desk player and by a person's aim, counting
// the lives they take.
#include <gtest/gtest.h>

#include <GL/gl.h>

// Before X11's headers (through the event kit), whose macros would hide the command
// table's and the collision files' own names in the files compiled after this one.
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/EventCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/bosses/base/BossBase.h"
#include "game/bosses/stage6/St6Boss.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/GameStageBankTable.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/GunMgrHost.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyScreen.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/background/LateArenaRows.h"
#include "game/stage/events/CheckPointMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/desk/DeskCadence.h"
#include "tests/desk/DeskSight.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/enemy/ShotKit.h"
#include "tests/game/stage/events/EventKit.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkStage4Boss.h"
#include "tools/contentkit/content/CkStage5Boss.h"
#include "tools/contentkit/content/CkStage6Boss.h"
// After the event kit: it undoes X11's DestroyAll for the collision files.
#include "tests/fixtures/EventSceneHost.h"

namespace stagewalk {

constexpr int kModeGame = 8;
constexpr int kRight = 292;
// A second between shots at a zako and between lethal hits on a boss; a scene's limit
// is its timed wait (900) and its loads, a fight's the longest fight's.
constexpr int kHitEvery = 60;
constexpr int kGameCamera = 5;
constexpr int kBossGrace = 240;
// The time the gun has on a zako before a lethal blast ends it.
constexpr int kGunTime = 480;
constexpr float kSliver = 0.01f;
// The camera's hand sway and shakes move it a little off the rail's pose.
constexpr float kNearRail = 1.5f;
constexpr int kSceneFrames = 2400;
constexpr int kFightFrames = 20000;
// The gun's trigger is pulled at most every fourth frame (the gun fires every third).
constexpr int kPullEvery = 4;
// The mouse buttons that stand for the trigger and for a shake of the gun.
constexpr uint8_t kGunTrigger = 0x01;
constexpr uint8_t kGunShake = 0x02;
constexpr int kWidth = 640, kHeight = 480;
// How much of the window outside the boss's figure a fight's hall's papers must fill
// (its labels' ink and the gauges take the rest) and how near a pixel must be to a
// paper; how far round the boss's figure (as far as its pictures' paper shows, and its
// centre), in pixels, the hall is looked for, in patches how wide, which show it when
// a quarter of them is paper (the rest may be a label's strokes).
constexpr float kHallShare = 0.6f;
constexpr int kPaperReach = 24;
constexpr int kAround = 48;
constexpr int kPatch = 17;
constexpr float kPatchPaper = 0.25f;
// The share of the window that may show the clear colour (every channel below
// kVoidLevel): the ends of the halls seen far off, never a void round the camera.
constexpr float kVoidShare = 0.15f;
constexpr int kVoidLevel = 12;
// The boss's figure at a fight's frames: a fifth of the window's height at least, where
// a face of its boxes shows its label's glyphs (an eighth of the face) 12 pixels tall,
// and that many of its pictures' pixels (a person sees the boss, a screenshot reads it).
constexpr int kBossRows = kHeight / 5;
constexpr int kBossPixels = 2000;
// A clock panel's label: its lines (bank and object, row, hour) and the least height,
// in pixels, of the glyphs of each (the panels' one-line labels, stretched over them,
// stood some 20 pixels tall and a pixel wide); the frames the panels have stood when the hall
// is looked at; how many rows and columns of a panel's face are looked at, less a few
// at its edges (its frame), and the share of them that may show neither its paper nor
// its ink (the blending of the glyphs' edges); how many panels at least must show whole.
constexpr int kClockLines = 3;
constexpr float kGlyphPixels = 6.0f;
constexpr int kClockFrames = 60;
constexpr int kPanelSamples = 64;
constexpr int kPanelEdge = 3;
constexpr size_t kGlyphGap = 2;
constexpr float kForeign = 0.2f;
constexpr size_t kClockPanelsSeen = 8;

struct WalkCase {
    const char* name;
    int stage;     // table index: 1 is stage 2
    int route;     // variable 1 through the walk: EVTMGR_VAR_UNSET or 292
    std::vector<int> scenes;      // the scenes in the order played
    std::vector<int> checkPoints; // passed at the end
    std::set<int> zako;           // the types made
    // The frames of the fight (counted from the boss's coming) at which the window is
    // looked at for its hall (the right way's fight is the left's).
    std::vector<int> looks = {};
    // The first scene shows the clock (layout rows 24 and 25) and is looked at for it.
    bool clock = false;
    // The frames the boss stands (from its coming) before the lethal hits begin.
    int bossGrace = kBossGrace;
    // The last boss's arena positions the looks see at least.
    size_t bossPositions = 0;
};

const WalkCase kWalks[] = {
    {"Stage2Left", 1, EVTMGR_VAR_UNSET, {0, 1, 2, 3, 4, 6, 7, 9, 11}, {8, 9, 10, 11, 12, 14, 16, 17, 18},
     {0, 3, 4, 9, 19, 20, 21, 22, 23, 24, 30}},
    {"Stage2Right", 1, kRight, {0, 1, 2, 3, 5, 6, 7, 9, 11}, {8, 9, 10, 11, 13, 14, 16, 17, 18},
     {0, 1, 3, 4, 9, 19, 20, 21, 22, 23, 24, 30}},
    {"Stage3Left", 2, EVTMGR_VAR_UNSET, {0, 2, 3, 4, 6, 8, 9}, {19, 20, 21, 22, 24, 26, 27},
     {0, 5, 6, 7, 8, 11, 18, 25, 26, 27},
     // Sections 1 to 5 (a bend, the straight aside, the other bend, the straight, the
     // other straight aside) from the rides' places, 230 to 700 units behind them.
     {800, 1200, 1800, 2600, 3300, 3500, 4100, 5000}},
    {"Stage3Right", 2, kRight, {0, 2, 3, 5, 6, 8, 9}, {19, 20, 21, 23, 24, 26, 27},
     {0, 1, 5, 6, 7, 8, 11, 18, 25, 26, 27}},
    {"Stage4Left", 3, EVTMGR_VAR_UNSET, {0, 1, 3, 4}, {28, 29, 31, 32}, {2, 10, 14, 28, 31},
     // The first area from either spot, the second, the second's last spots, the third.
     {200, 1200, 2000, 2600, 3200}, true},
    {"Stage4Right", 3, kRight, {0, 2, 3, 4}, {28, 30, 31, 32}, {2, 10, 14, 28, 31}},
    {"Stage5", 4, EVTMGR_VAR_UNSET, {0, 1, 2, 3, 5, 6}, {33, 34, 35, 36, 37}, {0, 12, 13, 32},
     // Rising, then circling high.
     {100, 200}},
    {"Stage6", 5, EVTMGR_VAR_UNSET, {0, 1, 2, 3, 5}, {38, 39}, {0, 15, 16, 17, 29},
     // The boss stands long enough for its fight to turn it: the cameras go round it,
     // and the hall is looked at from the views of more than one position (0 and 3, and
     // on the turns between them), still, locked on the boss and under its attacks.
     {100, 200, 300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700}, false, 3000, 2},
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

// Whether the zako has hit shapes this frame (those of the collision data its type
// was given, on the nodes its pose has): without them every shot passes through it.
bool HasHitShapes(CZakoBase* z)
{
    std::unique_ptr<tagPartsCollision> shapes(
        CCollisionUtl::SetNodeSubFunction(z, z->m_pTarget, z->m_pMatShot, z->m_Type));
    return shapes && shapes->m_Num > 0;
}

// Where a player would aim at the zako: the middle of the capsule or sphere on the part
// its damage table rates highest. A shot on a part the zako's bones do not name (the
// triangle's or the rectangle's, on nodes past the bones) lands but hurts these
// families nothing. False when it has no such shape.
bool AimPoint(CZakoBase* z, KfVectorNNGL* at)
{
    std::unique_ptr<tagPartsCollision> shapes(
        CCollisionUtl::SetNodeSubFunction(z, z->m_pTarget, z->m_pMatShot, z->m_Type));
    float best = 0.0f;
    bool found = false;
    for (int i = 0; shapes && z->m_pDamageTbl && i < shapes->m_Num; ++i) {
        const tagHitPart& part = shapes->m_pParts[i];
        const int row = z->GetNodeName(part.m_Node);
        if (row < 0 || row >= 10 || z->m_pDamageTbl[row].m_Damage <= best)
            continue;
        if (part.m_Kind == HITPART_CAPSULE)
            *at = part.Capsule().m_BoundCenter;
        else if (part.m_Kind == HITPART_SPHERE)
            *at = part.Sphere().center;
        else
            continue;
        best = z->m_pDamageTbl[row].m_Damage;
        found = true;
    }
    return found;
}

// The frames the zako wait the context stands on has run, or -1 when it stands on none.
float ZakoWaitFrames(const SEventContext& c, int* limit)
{
    const EventRecord* r = c.record;
    if (!r || r->code != EVENT_WAIT || r->count < 3 || r->Args()[0] != EVKW_WAIT_FRAMES_ZAKO ||
        c.waitTimer == EVTMGR_TIMER_OFF)
        return -1.0f;
    *limit = r->Args()[1];
    return c.waitTimer;
}

// How far the game camera stands from where the scene's rail motion puts it at the
// motion's current frame (plus the rail's offset), or -1 without a rail motion: a lock
// on the zako holds the camera where the rail stood when the lock began, and the rail
// does not move on while it holds.
float DistanceFromRail()
{
    const CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr ? pCamCtrlMgr->m_Work : nullptr;
    KfVectorNNGL eye, rail;
    if (!w || !w->railMotion || !CamCtrlMgr_GetCamPosition(&eye))
        return -1.0f;
    HyCamera posed;
    posed.ExecMotion(w->railMotion, w->railFlags);
    KfVectorNNGL offset = w->railOffset;
    posed.Translate(&offset);
    posed.GetPosition(&rail);
    const KfVectorNNGL d = eye - rail;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Where the game camera shows the point, in the screen's pixels; false off the screen.
bool OnScreen(const KfVectorNNGL& at, float* x, float* y)
{
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    HyScreen* screen = CamMgr_GetScreenPtr(kGameCamera);
    float px = 0.0f, py = 0.0f, x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    if (!camera || !screen || !camera->CalculateProjection(nullptr, &at, &px, &py, screen))
        return false;
    screen->GetRect(&x0, &y0, &x1, &y1);
    unsigned w = 0, h = 0;
    ConfigMgr_GetScreenSize(&w, &h);
    if (x1 <= x0 || y1 <= y0)
        return false;
    *x = px / (x1 - x0) * float(w);
    *y = py / (y1 - y0) * float(h);
    return true;
}

// Whether the line from the camera to the point is clear of the background: a player
// does not shoot at a wall.
bool InReach(const KfVectorNNGL& at)
{
    IzCollisionLine line;
    if (!CamCtrlMgr_GetCamPosition(&line.origin))
        return false;
    line.direction = at - line.origin;
    return CBgColliMgr::CheckCollision(&line, 1, COLORDER_01, 1) == 0;
}

// The papers of the hall a fight's scenery places round the boss: stage 4's, whose
// layouts place bank 160's first objects, stage 5's in bank 162 and stage 6's in bank
// 176.
std::vector<CkRgba> HallPapers(int stage)
{
    std::vector<CkRgba> papers;
    if (stage == 3)
        for (int object = 0; object < CK_ST4_ARENA_MODELS; ++object)
            papers.push_back(CkSt4ArenaColour(object));
    if (stage == 4)
        for (int object = 0; object < CK_CLOSED_HALL_OBJECTS; ++object)
            papers.push_back(CkSt5HallColour(object));
    if (stage == 5)
        for (int object = 0; object < CK_CLOSED_HALL_OBJECTS; ++object)
            papers.push_back(CkSt6HallColour(object));
    return papers;
}

// The paper of the fight's boss's pictures: its figure bank's colour.
std::vector<CkRgba> BossPaper(int stage)
{
    if (stage == 3)
        return {CkBankColour(CK_ST4BOSS_BANK)};
    if (stage == 4)
        return {CkBankColour(CK_ST5BOSS_BANK)};
    if (stage == 5)
        return {CkBankColour(CK_ST6BOSS_BANK)};
    return {};
}

// Whether the read-back pixel (RGB) shows one of the papers.
bool OnPaper(const uint8_t* pixel, const std::vector<CkRgba>& papers)
{
    return std::any_of(papers.begin(), papers.end(), [&](const CkRgba& c) {
        return std::abs(pixel[0] - c.r) <= kPaperReach && std::abs(pixel[1] - c.g) <= kPaperReach &&
               std::abs(pixel[2] - c.b) <= kPaperReach;
    });
}

// The share of the read-back window's pixels in the clear colour.
float VoidShare(const std::vector<uint8_t>& rgb)
{
    size_t black = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        black += rgb[i] < kVoidLevel && rgb[i + 1] < kVoidLevel && rgb[i + 2] < kVoidLevel;
    return float(black) / float(kWidth * kHeight);
}

// What the window shows of the boss's figure: its pixels on the paper of its pictures,
// and the window's rows and columns from the first to the last of them (from the top).
struct BossSeen {
    int pixels = 0;
    int top = kHeight, bottom = -1, left = kWidth, right = -1;
    int Rows() const { return bottom >= top ? bottom - top + 1 : 0; }
};
BossSeen SeeBoss(const std::vector<uint8_t>& rgb, const std::vector<CkRgba>& paper)
{
    BossSeen seen;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            if (OnPaper(&rgb[(size_t(kHeight - 1 - py) * kWidth + size_t(px)) * 3], paper)) {
                ++seen.pixels;
                seen.top = std::min(seen.top, py), seen.bottom = std::max(seen.bottom, py);
                seen.left = std::min(seen.left, px), seen.right = std::max(seen.right, px);
            }
    return seen;
}

// What the window shows of the hall: the share of its pixels outside the boss's figure's
// extent (a giant stands across much of the window) on the papers, and of the eight
// patches `kAround` pixels round the boss's figure (its seen extent and its centre
// at (x, y)), at the corners and the middles of the sides, those wholly in the window
// and of them those showing the hall.
struct HallSeen {
    float share = 0.0f;
    int around = 0, aroundHall = 0;
};
HallSeen SeeHall(const std::vector<uint8_t>& rgb, const std::vector<CkRgba>& papers, const BossSeen& figure, float x,
                 float y)
{
    auto onPaper = [&](int px, int py) {
        return OnPaper(&rgb[(size_t(kHeight - 1 - py) * kWidth + size_t(px)) * 3], papers);
    };
    HallSeen seen;
    // Every other pixel of every other row: the walls and floor are far larger.
    int count = 0, looked = 0;
    for (int py = 0; py < kHeight; py += 2)
        for (int px = 0; px < kWidth; px += 2)
            if (px < figure.left || px > figure.right || py < figure.top || py > figure.bottom) {
                ++looked;
                count += onPaper(px, py);
            }
    seen.share = looked ? float(count) / float(looked) : 0.0f;
    const int left = std::min(figure.left, int(x)) - kAround, right = std::max(figure.right, int(x)) + kAround;
    const int top = std::min(figure.top, int(y)) - kAround, bottom = std::max(figure.bottom, int(y)) + kAround;
    for (int k = 0; k < 9; ++k) {
        if (k == 4)
            continue;
        const int column = k % 3, row = k / 3;
        const int x0 = left + (right - left) * column / 2 - kPatch / 2;
        const int y0 = top + (bottom - top) * row / 2 - kPatch / 2;
        if (x0 < 0 || y0 < 0 || x0 + kPatch > kWidth || y0 + kPatch > kHeight)
            continue;
        ++seen.around;
        int paper = 0;
        for (int py = y0; py < y0 + kPatch; ++py)
            for (int px = x0; px < x0 + kPatch; ++px)
                paper += onPaper(px, py);
        seen.aroundHall += float(paper) >= kPatchPaper * float(kPatch * kPatch);
    }
    return seen;
}

// The clock's panels standing in the background (their objects' models of pass 0) and
// wholly in the window, unhidden, with the lines of ink each one's label shows: the
// panel sampled across its face in kPanelSamples rows (the camera's sway tilts it a
// little), the heights in pixels, from the top, of the runs of rows with ink on them.
struct ClockPanelSeen {
    int object;
    std::vector<float> lines;
};
std::vector<ClockPanelSeen> SeeClock(const std::vector<uint8_t>& rgb)
{
    std::vector<ClockPanelSeen> panels;
    for (const CBgMgr::BgModelData& m : pBgMgr->m_Model) {
        const LateArenaRow* row = nullptr;
        for (const LateArenaRow& r : LateArenaRows)
            if (m.use && m.pass == 0 && m.bank == r.bank && r.bank == LATEARENA_CLOCK_BANK &&
                m.item >= r.firstObject && m.item < r.firstObject + r.count)
                row = &r;
        if (!row)
            continue;
        // The window's pixel at (u, v) across the face (from its top left), if shown.
        auto at = [&](float u, float v, const uint8_t** pixel) {
            KfVectorNNGL p = m.pos;
            p.x += (u - 0.5f) * row->panelSize;
            p.y += (0.5f - v) * row->panelSize;
            p.w = 1.0f;
            float x = 0.0f, y = 0.0f;
            if (!OnScreen(p, &x, &y) || x < 0.0f || y < 0.0f || x >= kWidth || y >= kHeight)
                return false;
            *pixel = &rgb[(size_t(kHeight - 1 - int(y)) * kWidth + size_t(x)) * 3];
            return true;
        };
        const CkRgba paper = CkSt4ArenaColour(m.item), ink = CkInkColour(paper);
        auto d2 = [](const uint8_t* p, const CkRgba& c) {
            return (p[0] - c.r) * (p[0] - c.r) + (p[1] - c.g) * (p[1] - c.g) + (p[2] - c.b) * (p[2] - c.b);
        };
        // The face's height in the window.
        float tx = 0.0f, ty = 0.0f, bx = 0.0f, by = 0.0f;
        KfVectorNNGL top = m.pos, bottom = m.pos;
        top.y += row->panelSize / 2, bottom.y -= row->panelSize / 2;
        top.w = bottom.w = 1.0f;
        if (!OnScreen(top, &tx, &ty) || !OnScreen(bottom, &bx, &by))
            continue;
        const float height = std::hypot(bx - tx, by - ty);
        // The rows with ink, and of the samples those far from both paper and ink. A
        // glyph's thin strokes blend with the paper (its texels stand under a pixel
        // wide): a sample a third of the way to the ink shows ink.
        std::vector<bool> inked;
        bool whole = true;
        int foreign = 0, samples = 0;
        const int inkX = ink.r - paper.r, inkY = ink.g - paper.g, inkZ = ink.b - paper.b;
        const int span = inkX * inkX + inkY * inkY + inkZ * inkZ;
        for (int i = kPanelEdge; i < kPanelSamples - kPanelEdge && whole; ++i) {
            inked.push_back(false);
            for (int j = kPanelEdge; j < kPanelSamples - kPanelEdge && whole; ++j) {
                const uint8_t* p = nullptr;
                whole = at((float(j) + 0.5f) / kPanelSamples, (float(i) + 0.5f) / kPanelSamples, &p);
                if (!whole)
                    break;
                ++samples;
                const int along = (p[0] - paper.r) * inkX + (p[1] - paper.g) * inkY + (p[2] - paper.b) * inkZ;
                inked.back() = inked.back() || 3 * along > span;
                foreign += std::min(d2(p, ink), d2(p, paper)) > kPaperReach * kPaperReach * 3;
            }
        }
        // The lines: runs of inked rows, a gap of a row or two within a glyph closed.
        ClockPanelSeen seen{m.item, {}};
        for (size_t i = 0; i < inked.size();) {
            if (!inked[i]) {
                ++i;
                continue;
            }
            size_t end = i;
            for (size_t k = i; k < inked.size() && k <= end + kGlyphGap; ++k)
                if (inked[k])
                    end = k;
            seen.lines.push_back(float(end + 1 - i) * height / kPanelSamples);
            i = end + 1;
        }
        // Some other scenery before it (the hall's wall) or the window's edge.
        if (whole && float(foreign) <= kForeign * float(samples))
            panels.push_back(seen);
    }
    return panels;
}

// Player 1's gun as the desk's mouse drives it when no I/O board is fitted.
class WalkGun : public CGunMgrHost {
public:
    int GetMainMode() override { return kModeGame; }
    int GetMouse(GunMgrMouseState* out) override
    {
        *out = state;
        return 1;
    }

    GunMgrMouseState state{};
};

// The game's managers over the data tree, on a display, for stage `stage` (table index).
class StageWalkFixture : public ::testing::Test {
protected:
    void Open(int stage)
    {
        capture = std::make_unique<IzErrorCapture>();
        // A display of the cabinet's smaller size: the banks' textures go up to it.
        ConfigMgr_Init(kWidth, kHeight);
        ASSERT_TRUE(window.Open(kWidth, kHeight));
        nnCheckSupportedGLExtensions();
        InitCorvenna();
        EnvMgrInit();
        library.Open();
        frame.Open(false);
        opened = true;
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
        frame.SetMode(kModeGame);
        // The game reads the tree as the build wrote it, the resident banks first, as
        // the power-on loads them.
        IzFileServerUnassign("data+");
        ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, VARN_FS_DIR "/test/", IZFS_ACCESS_STDIO));
        for (int bank = 0; bank < DATABANK_NUM; ++bank)
            if (DataBankTypeTable[bank].type == 0 || DataBankTypeTable[bank].type == 1)
                frame.data.Load(bank);
        g_pJobMgr->Flush();
        side = std::make_unique<SceneSideGame>(stage);
        side->game->m_Phase = GMMGR_PHASE_PLAY;
        // The gun manager first under the mode, as it is stepped before the game's
        // managers; player 1 plays.
        GunMgrHost_Install(&gun);
        new_GunMgr(frame.ModeTask());
        ASSERT_EQ(GUNMGR_SOURCE_MOUSE, pGunMgr->m_Input[0].source);
        GameInitMgr(frame.ModeTask());
        EvtMgr_InstallTables(nullptr);
        ASSERT_NE(nullptr, pPlayerMgr);
        pPlayerMgr->m_pPlayer[0]->m_State = PLSTATE_CHARAINIT;
    }
    void TearDown() override
    {
        if (opened) {
            frame.Close();
            CBgColliMgr::DestroyBgCollisionAll();
            CCollisionFileManage::DestroyAll();
            library.Close();
            EnvMgrExit();
            ExitCorvenna();
        }
        EvtMgr_InstallTables(nullptr);
        GunMgrHost_Install(nullptr);
        side.reset();
        window.Close();
        ConfigMgr_Finish();
    }

    // A frame of the tree, then the loads it queued. With `shown`, the frame is first
    // drawn into the window over the clear colour (black) and read back there (rows from
    // the bottom, RGB).
    void Step(std::vector<uint8_t>* shown = nullptr)
    {
        frame.Frame(true);
        if (shown) {
            glViewport(0, 0, kWidth, kHeight);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            g_EnvMgr->RenderEnv(-1);
            glFinish();
            shown->assign(size_t(kWidth) * kHeight * 3, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, shown->data());
        }
        if (JobMgr_GetNumQueuedJob() > 0)
            g_pJobMgr->Flush();
        HySystemEndFrame();
        HySystemBeginFrame();
    }

    std::unique_ptr<IzErrorCapture> capture;
    HyWindowFramework window;
    EffectKitLibrary library;
    FakeGameFrame frame;
    WalkGun gun;
    bool opened = false;
    std::unique_ptr<SceneSideGame> side;
};

class StageWalkTest : public StageWalkFixture, public ::testing::WithParamInterface<WalkCase> {
protected:
    void SetUp() override { Open(GetParam().stage); }
};

TEST_P(StageWalkTest, EveryScenePlaysIntoTheNextAndTheFightClearsTheStage)
{
    const WalkCase& c = GetParam();
    ASSERT_NE(nullptr, pEvtMgr);
    ASSERT_NE(nullptr, pEnemyMgr);
    ASSERT_NE(nullptr, g_pCAttackColliMgr);
    ASSERT_EQ(1, pEvtMgr->SetEventTable(c.stage, 0));
    std::vector<int> scenes = {GmMgr_GetSceneNo()};
    std::set<int> zako, hittable, inReach, shotWounded;
    int sceneFrames = 0, bossFrames = 0;
    CPlayer* player = pPlayerMgr->m_pPlayer[0];
    // The frames each standing zako came and was last aimed at, and the zako the
    // trigger was pulled on.
    struct Seen {
        int came, aimed;
    };
    std::map<CZakoBase*, Seen> seen;
    CZakoBase* aimed = nullptr;
    float aimedHp = 0.0f;
    int aimedAmmo = 0;
    const std::vector<CkRgba> papers = HallPapers(c.stage), bossPaper = BossPaper(c.stage);
    int looks = 0, clockFrames = 0;
    std::set<int> positions;
    bool clockLooked = false;
    std::vector<uint8_t> shown;
    for (int f = 0; side->game->m_Phase == GMMGR_PHASE_PLAY; ++f) {
        // The clock hall drawn once its clock has stood a little.
        bool clockLook = false;
        if (c.clock && !clockLooked && pBgMgr && GmMgr_GetSceneNo() == c.scenes.front()) {
            bool standing = false;
            for (const CBgMgr::BgModelData& m : pBgMgr->m_Model)
                standing = standing || (m.use && m.bank == LATEARENA_CLOCK_BANK && m.item == LateArenaRows[0].firstObject);
            clockFrames = standing ? clockFrames + 1 : 0;
            clockLook = clockFrames == kClockFrames;
        }
        // The fight drawn at its frames: the boss stands large in the window, its hall fills
        // the window and stands round the boss wherever the camera shows it.
        const bool look = pEnemyMgr->m_pBoss && std::count(c.looks.begin(), c.looks.end(), bossFrames);
        Step(look || clockLook ? &shown : nullptr);
        // The panels whole in the window (the rail camera's sway and height cut the
        // top ring's upper marks off at times), each label in its three lines of glyphs.
        if (clockLook) {
            clockLooked = true;
            const std::vector<ClockPanelSeen> panels = SeeClock(shown);
            EXPECT_GE(panels.size(), kClockPanelsSeen) << "the clock's panels whole in the window";
            for (const ClockPanelSeen& p : panels) {
                EXPECT_EQ(size_t(kClockLines), p.lines.size()) << "object " << p.object << ": the label's lines";
                for (float height : p.lines)
                    EXPECT_GE(height, kGlyphPixels) << "object " << p.object << ": the glyphs' height";
            }
        }
        if (look && pEnemyMgr->m_pBoss) {
            KfVectorNNGL centre;
            float x = -1.0f, y = -1.0f;
            pEnemyMgr->m_pBoss->GetCenterPos(centre);
            centre.w = 1.0f;
            const bool boss = OnScreen(centre, &x, &y) && x >= 0.0f && y >= 0.0f && x < kWidth && y < kHeight;
            const BossSeen figure = SeeBoss(shown, bossPaper);
            const HallSeen seen = SeeHall(shown, papers, figure, x, y);
            ++looks;
            if (CST6BOSSAI::m_pCurrent)
                positions.insert(CST6BOSSAI::m_pCurrent->m_ArenaPos);
            // The figures drawn large enough to read.
            if (!bossPaper.empty()) {
                EXPECT_GE(figure.Rows(), kBossRows) << "fight frame " << bossFrames << ": the boss's height in the window";
                EXPECT_GE(figure.pixels, kBossPixels) << "fight frame " << bossFrames << ": the boss's pixels";
            }
            EXPECT_LE(VoidShare(shown), kVoidShare) << "fight frame " << bossFrames << ": the clear colour shows";
            // The halls' papers round the boss: stages 4 to 6 (stage 3's tunnel runs off to
            // its far end behind the boss, where the gauges' captions stand).
            if (!papers.empty()) {
                EXPECT_GE(seen.share, kHallShare) << "fight frame " << bossFrames << ": the hall fills the window";
                if (boss) {
                    EXPECT_GE(seen.aroundHall, seen.around - 1)
                        << "fight frame " << bossFrames << ": the hall round the boss at " << x << ", " << y;
                }
            }
        }
        // The pull went through the gun and the player (a round gone) into the frame's scan.
        if (aimed && player->m_Ammo < aimedAmmo &&
            std::count(std::begin(pEnemyMgr->m_pZako), std::end(pEnemyMgr->m_pZako), aimed) && aimed->m_HP < aimedHp)
            shotWounded.insert(aimed->m_Type);
        aimed = nullptr;
        gun.state = {};
        // The walk is of the scenes, not of the player's life: nothing hurts the player
        // (and so no zako grabs or pushes it down, which would stop its gun).
        player->m_ProtectTimer = PLAYER_PROTECT_TIME;
        if (c.route != EVTMGR_VAR_UNSET && pEvtMgr->m_pCurrent->record)
            pEvtMgr->m_Main.var[1] = c.route;
        // Every zako standing has hit shapes and is shot at each second; the waits for
        // them end with the last one down, not on their frame limits.
        int limit = 0;
        const float waited = ZakoWaitFrames(pEvtMgr->m_Main, &limit);
        if (waited >= 0.0f) {
            ASSERT_LT(waited, float(limit) - 10.0f) << "scene " << GmMgr_GetSceneNo() << "'s zako outlast their wait";
            // While the scene's zako stand, the camera looks at them from the scene's rail
            // (locked on them, or back on the rail), not from where an earlier scene left it.
            const int mode = CamCtrlMgr_GetCamCtrlMode();
            if (mode == CAMCTRL_MODE_ENMLOCK || mode == CAMCTRL_MODE_MOTION) {
                const float off = DistanceFromRail();
                ASSERT_GE(off, 0.0f) << "scene " << GmMgr_GetSceneNo() << " has no rail camera";
                ASSERT_LT(off, kNearRail) << "scene " << GmMgr_GetSceneNo() << "'s camera is off its rail";
            }
        }
        // An empty gun is shaken to reload, as a player does.
        const bool ready = player->m_State == PLSTATE_PLAY && player->m_ReloadTimer <= 0.0f;
        if (ready && player->m_Ammo <= 0)
            gun.state.pressed = kGunShake;
        HitMsgParam lethal{};
        lethal.m_MsgKind = HITMSG_SHOT;
        lethal.m_PartCode = -1;
        std::map<CZakoBase*, Seen> standing;
        for (CZakoBase* z : pEnemyMgr->m_pZako)
            if (z && !z->IsKilled()) {
                zako.insert(z->m_Type);
                if (HasHitShapes(z))
                    hittable.insert(z->m_Type);
                const auto was = seen.find(z);
                Seen& s = standing[z] = was != seen.end() ? was->second : Seen{f, -kHitEvery};
                // One the gun has not brought down in its time (it keeps off the screen,
                // or behind the scenery) is blasted, so that the scene goes on.
                if (z->m_HP > 0.0f && f - s.came >= kGunTime && f % kHitEvery == kHitEvery / 2) {
                    z->SetSpecialDamage(&lethal, z->m_HP + 1.0f, 0);
                    continue;
                }
                if (z->m_HP <= 0.0f || aimed || !ready || player->m_Ammo <= 0 || f % kPullEvery != 0 ||
                    f - s.aimed < kHitEvery)
                    continue;
                // The trigger pulled with the gun on the part's place on the screen.
                KfVectorNNGL at;
                float x = 0.0f, y = 0.0f;
                if (AimPoint(z, &at) && OnScreen(at, &x, &y) && InReach(at)) {
                    inReach.insert(z->m_Type);
                    gun.state.x = x;
                    gun.state.y = y;
                    gun.state.held = kGunTrigger;
                    s.aimed = f;
                    aimed = z;
                    aimedHp = z->m_HP;
                    aimedAmmo = player->m_Ammo;
                }
            }
        seen.swap(standing);
        // The boss four seconds after it came (its fight's first phase has begun by then:
        // the last boss's takes a second), then each second.
        CBossBase* boss = pEnemyMgr->m_pBoss;
        bossFrames = boss ? bossFrames + 1 : 0;
        // Its life brought to a sliver, a blast through its own hit handling, which
        // tells its fight of the death.
        if (boss && !boss->IsKilled() && boss->m_HP > 0.0f && bossFrames >= c.bossGrace &&
            bossFrames % kHitEvery == 0) {
            boss->m_HP = std::min(boss->m_HP, kSliver);
            boss->ColliHitMsg(&lethal);
        }
        if (GmMgr_GetSceneNo() != scenes.back()) {
            scenes.push_back(GmMgr_GetSceneNo());
            sceneFrames = 0;
        }
        ASSERT_LT(++sceneFrames, scenes.back() == c.scenes.back() ? kFightFrames : kSceneFrames)
            << "scene " << scenes.back() << " stalls";
    }
    EXPECT_EQ(GMMGR_PHASE_STAGE_CLEAR_INIT, side->game->m_Phase) << "the fight's FINISH clears the stage";
    EXPECT_EQ(int(c.looks.size()), looks) << "the fight was looked at whenever asked";
    EXPECT_GE(positions.size(), c.bossPositions) << "the arena positions the fight was looked at from";
    EXPECT_EQ(c.clock, clockLooked) << "the clock hall was looked at";
    EXPECT_EQ(nullptr, pEvtMgr->m_Main.record);
    EXPECT_EQ(c.scenes, scenes);
    EXPECT_EQ(c.zako, zako);
    EXPECT_EQ(zako, hittable) << "every zako type the stage makes has hit shapes";
    EXPECT_EQ(inReach, shotWounded) << "every zako type the gun reaches is wounded by it";
    std::set<int> beyond;
    std::set_difference(zako.begin(), zako.end(), inReach.begin(), inReach.end(), std::inserter(beyond, beyond.end()));
    EXPECT_TRUE(beyond.empty()) << "a zako type the gun never reaches: " << (beyond.empty() ? -1 : *beyond.begin());
    std::vector<int> passed;
    for (int i = 0; i < CHKPNT_NUM; ++i)
        if (pCheckPointMgr->m_Pass[i])
            passed.push_back(i);
    EXPECT_EQ(c.checkPoints, passed);
    // Every bank the stage's row names came in, and none the scenes asked for failed.
    EXPECT_EQ(std::string::npos, capture->Take().find("databank"));
    const GameStageBankRow& row = GameStageBankTable[c.stage];
    for (int i = 0; i < row.count; ++i) {
        EXPECT_EQ(1, DataMgr_IsLoadDataBank(row.entries[i].bank)) << row.entries[i].bank;
        EXPECT_EQ(0, DataMgr_IsLoadFailed(row.entries[i].bank)) << row.entries[i].bank;
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, StageWalkTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

// ---- The desk player in the last stage's rooms ----

// The enemy manager's neighbours as the game has them, noting each hurt the player
// takes: its damage kind and the zako the manager last let attack, with its state (-1:
// none standing, a shot of a zako's that flies on after its attack).
class HurtNotingNeighbours : public CEnemyMgrNeighbours {
public:
    struct Hurt {
        int kind, zako, state;
    };
    int DamagePlayer(int player, int kind) override
    {
        const int hurt = CEnemyMgrNeighbours::DamagePlayer(player, kind);
        if (hurt) {
            Hurt h{kind, -1, -1};
            for (CZakoBase* z : pEnemyMgr->m_pZako)
                if (z && static_cast<CEnemyBase*>(z) == pEnemyMgr->m_pAttacker)
                    h.zako = z->m_Type, h.state = z->m_State;
            hurts.push_back(h);
        }
        return hurt;
    }
    std::vector<Hurt> hurts;
};

constexpr int kSt6Stage = 5, kSt6BossScene = 5, kSt6Rooms = 4;

// What a room took and how its zako fared: the frame it began, the lives, each hurt as
// "kind/zako type(its state) at frame", and each zako as "type: frames it stood (hits
// that wounded it)", "+" when the room ended with it standing.
struct DeskRoom {
    int from = 0, lives = 0;
    std::string hurts, zako;
};

// A player through the rooms: the desk's sweep of the whole window, a person's aim at
// the nearest zako's best part on the screen, or the whole-game run's desk aiming at the
// zako it finds on the window drawn before each pull (DeskZakoAim) (each the sweep where
// none shows), on a seed of the game's random streams, and the most lives the four rooms
// may take from it.
enum class RoomsAim { kSweep, kPerson, kSeen };

struct RoomsPlayer {
    const char* name;
    RoomsAim aims;
    uint64_t seed;
    int lives;
};

void PrintTo(const RoomsPlayer& p, std::ostream* out) { *out << p.name; }

class St6RoomsDeskTest : public StageWalkFixture, public ::testing::WithParamInterface<RoomsPlayer> {
protected:
    void SetUp() override
    {
        Open(kSt6Stage);
        const uint64_t seed = GetParam().seed;
        savedSeed = ZellRandomSeed(seed);
        savedSeedI = ZellRandomSeedI(seed * 3 + 1);
        savedKf = KfRandomSeed(seed * 7 + 5);
        EnemyMgrNeighbours_Install(&neighbours);
    }
    void TearDown() override
    {
        EnemyMgrNeighbours_Install(nullptr);
        ZellRandomSeed(savedSeed);
        ZellRandomSeedI(savedSeedI);
        KfRandomSeed(savedKf);
        StageWalkFixture::TearDown();
    }

    // Where a person aims: the best part of the nearest zako standing, on the screen
    // and clear of the walls; false when none shows.
    static bool PersonAim(int* x, int* y)
    {
        float nearest = 1e9f;
        bool found = false;
        for (CZakoBase* z : pEnemyMgr->m_pZako) {
            KfVectorNNGL at;
            float sx = 0.0f, sy = 0.0f;
            if (z && !z->IsKilled() && z->m_HP > 0.0f && z->GetDistance() < nearest && AimPoint(z, &at) &&
                OnScreen(at, &sx, &sy) && sx >= 0.0f && sy >= 0.0f && sx < kWidth && sy < kHeight && InReach(at)) {
                nearest = z->GetDistance();
                *x = int(sx), *y = int(sy);
                found = true;
            }
        }
        return found;
    }

    HurtNotingNeighbours neighbours;

private:
    uint64_t savedSeed = 0, savedSeedI = 0, savedKf = 0;
};

// The whole-game run's desk player through the last stage's four rooms on their own
// scripts, at the emulated frame step and the run's settings (the easiest operator
// difficulty, the game's own where a game starts), its cadence (DeskCadence) and its
// shots through the game camera; the player is hurt as the game hurts it (a life a hurt,
// none while it is protected after one, each lowering the game's difficulty) and is kept
// in play.
//
// A person's aim takes every zako down with a shot or two as it comes, and the rooms
// none of its lives (its bound: one). The sweep of the whole window cannot: the zako
// come 45 units off, small on the screen, and close in to strike, while the sweep's aims
// fall 40 pixels apart along rows 96 apart (each ten-pixel column of a row is shot at
// once in 320 shots, more than three rooms' worth), so most zako stand the room's whole
// wait (225 frames at the step). The ZN11s' strikes (damage kind 14, kind 3 for the
// ZN11X) and the crawler's discs (kind 17), thrown from a second after it comes, two to
// four a room, take its lives: the desk can shoot neither the crawler nor the discs in
// flight, a person does. Where the zako stand and when the crawlers come change little
// of that; its bound is what a blind sweep loses, with a life to spare.
//
// The desk's aim at the zako it sees aims at the head's cell of the figure it finds by
// their papers (DeskZakoAim), the crawler's first. A zako's head (a sphere a cell wide)
// kills most at a shot; its body lies over its figure's middle, its waist over the stem
// below the block, its arms and legs beside and under the body, all on parts the damage
// tables rate. So the zako fall to their first hits and the crawler to its first two
// shots, before it throws a disc; a ZN11 the aim leaves unhit may still strike, which
// the bound allows, with a life to spare. The crawler's head is placed by its own
// papers: its figure, drawn beside a ZN11's, joins it, and a head's cell placed in the
// pair would miss it; placed in its papers with the white blocks joined to them (the
// floor's streaks among them) the aim strays, and aimed at the middle of the papers the
// crawler takes four to six hits, throwing discs meanwhile.
TEST_P(St6RoomsDeskTest, LivesTakenInTheRooms)
{
    const RoomsPlayer& p = GetParam();
    ASSERT_EQ(1, pEvtMgr->SetEventTable(kSt6Stage, 0));
    pConfigMgr->m_pEep->difficulty = 0;
    side->game->m_Difficulty = GMMGR_DIFFICULTY_START;
    // The gun's record is the desk's to write.
    pGunMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
    frame.SetStep(kDeskStep);
    CPlayer* player = pPlayerMgr->m_pPlayer[0];
    // Each room's wait and its loads, at the emulated step, with room to spare.
    const int kBound = kSt6Rooms * 600;
    DeskRoom rooms[kSt6Rooms];
    struct Stand {
        int type, came, down, hits;
        float hp;
    };
    std::map<CZakoBase*, Stand> standing;
    // The hits that wounded each zako type over the rooms.
    std::map<int, int> hitsOf;
    auto tell = [&](int room, const Stand& s, int now) {
        hitsOf[s.type] += s.hits;
        rooms[room].zako += " " + std::to_string(s.type) + ": " + std::to_string((s.down >= 0 ? s.down : now) - s.came) +
                            (s.down >= 0 ? "" : "+") + " (" + std::to_string(s.hits) + " hits);";
    };
    DeskCadence desk;
    std::vector<uint8_t> shown;
    int f = 0, room = 0, personShots = 0;
    for (; f < kBound && side->game->m_Phase == GMMGR_PHASE_PLAY && GmMgr_GetSceneNo() < kSt6BossScene; ++f) {
        // Kept in play: the count of lives is the test's.
        player->m_Life = std::max(player->m_Life, 5);
        const bool pull = desk.Next(neighbours.IsCatched() != 0) == DeskAct::kPull;
        if (pull)
            desk.Aimed(false);
        if (pull && desk.Fires() && player->m_State == PLSTATE_PLAY) {
            int x = 0, y = 0;
            const DeskPixels rgb = [&](int px, int py) {
                return &shown[(size_t(kHeight - 1 - py) * kWidth + size_t(px)) * 3];
            };
            if (p.aims == RoomsAim::kPerson ? PersonAim(&x, &y)
                : p.aims == RoomsAim::kSeen ? !shown.empty() && DeskZakoAim(kWidth, kHeight, rgb, &x, &y)
                                            : false)
                ++personShots;
            else
                DeskSweepPoint(desk.Pulls() - 1, &x, &y, false);
            ShootDeskPixel(g_pCAttackColliMgr, pGunMgr, x, y, kWidth, kHeight);
        }
        // The window as the desk sees it before a pull.
        Step(p.aims == RoomsAim::kSeen && desk.PullNext() ? &shown : nullptr);
        const int scene = GmMgr_GetSceneNo();
        if (scene != room && scene < kSt6Rooms) {
            for (const auto& [z, s] : standing)
                tell(room, s, f);
            standing.clear();
            room = scene;
            rooms[room].from = f;
        }
        for (const HurtNotingNeighbours::Hurt& h : neighbours.hurts) {
            ++rooms[room].lives;
            rooms[room].hurts += " " + std::to_string(h.kind) + "/" + std::to_string(h.zako) + "(" +
                                 std::to_string(h.state) + ") at " + std::to_string(f) + ";";
        }
        neighbours.hurts.clear();
        // The zako of the room: when each came, the shots that wounded it and when it
        // fell (or went).
        std::map<CZakoBase*, Stand> now;
        for (CZakoBase* z : pEnemyMgr->m_pZako)
            if (z) {
                const auto was = standing.find(z);
                Stand s = was != standing.end() ? was->second : Stand{z->m_Type, f, -1, 0, z->m_HP};
                if (s.down < 0 && z->m_HP <= 0.0f)
                    s.down = f;
                s.hits += z->m_HP < s.hp;
                s.hp = z->m_HP;
                now[z] = s;
            }
        for (const auto& [z, s] : standing)
            if (!now.count(z) && room < kSt6Rooms)
                tell(room, s, f);
        standing.swap(now);
    }
    EXPECT_EQ(kSt6BossScene, GmMgr_GetSceneNo()) << "the rooms led to the fight within " << kBound << " frames";
    int lives = 0;
    std::string told;
    for (int r = 0; r < kSt6Rooms; ++r) {
        lives += rooms[r].lives;
        told += "room " + std::to_string(r) + " from frame " + std::to_string(rooms[r].from) + ": " +
                std::to_string(rooms[r].lives) + " lives (" + rooms[r].hurts + " ), zako (" + rooms[r].zako + " ); ";
    }
    RecordProperty("rooms", told);
    RecordProperty("lives", lives);
    SCOPED_TRACE(desk.Told());
    if (p.aims != RoomsAim::kSweep) {
        EXPECT_GT(personShots, 0) << "the person aimed at no zako";
    }
    // The laser crawler (in the last two rooms) throws the discs that take most lives
    // from a desk that misses it: the desk's aim must find its head's cell.
    if (p.aims == RoomsAim::kSeen) {
        EXPECT_GT(hitsOf[kDeskCrawlerType], 0) << told;
    }
    EXPECT_LE(lives, p.lives) << told;
}

const RoomsPlayer kRoomsPlayers[] = {
    {"Sweep1", RoomsAim::kSweep, 0x1001ULL, 12}, {"Sweep2", RoomsAim::kSweep, 0x2002ULL, 12},
    {"Sweep3", RoomsAim::kSweep, 0x3003ULL, 12},  {"Aimed1", RoomsAim::kPerson, 0x1001ULL, 1},
    {"Aimed2", RoomsAim::kPerson, 0x2002ULL, 1},  {"Aimed3", RoomsAim::kPerson, 0x3003ULL, 1},
    {"Seen1", RoomsAim::kSeen, 0x1001ULL, 3},     {"Seen2", RoomsAim::kSeen, 0x2002ULL, 3},
    {"Seen3", RoomsAim::kSeen, 0x3003ULL, 3},
};

INSTANTIATE_TEST_SUITE_P(Players, St6RoomsDeskTest, ::testing::ValuesIn(kRoomsPlayers),
                         [](const ::testing::TestParamInfo<RoomsPlayer>& info) { return info.param.name; });

} // namespace stagewalk
