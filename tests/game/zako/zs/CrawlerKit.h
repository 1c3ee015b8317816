// What the crawler tests stand on: the enemy manager's rig (the fake game frame, the
// camera controller holding the game camera at the origin looking down +z, the real
// manager with the players' side scripted), the crawlers' banks as the tree writes
// them (222 and 227, less their pictures) with a small bank 60, a room of background
// collision (a floor, a wall, a ceiling, a slope and a strip of material 5), the
// players, camera shakes and sounds of the crawlers recorded, and a crawler class that
// records the motion changes its states ask for.
#pragma once

#include "tests/game/enemy/ZakoHumanKit.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako/zs/ZS01A.h"
#include "game/zako/zs/ZS01ATables.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace crawler {

using emgrkit::At;

// The room: floor y = -20 (x -40..20), the wall x = -40 facing +x, the ceiling y = 40
// facing down, the slope rising from (20, -20) to (40, 0) facing up and left, and a
// strip of material 5 at y = -15 over x -10..10, z 200..220. All run z 0..300.
constexpr float kFloorY = -20.0f;
constexpr float kWallX = -40.0f;
constexpr float kCeilingY = 40.0f;
constexpr float kStripY = -15.0f;
constexpr int kRoomBank = 110;
constexpr int kTiltBank = 111;

inline CkBgcPart Quad(std::vector<CkBgcPoint> points, int material = 0)
{
    CkBgcPart part;
    part.material = material;
    part.strips.push_back(CkBgcPlainStrip(points));
    return part;
}

inline CkBgcItem Room()
{
    CkBgcItem item;
    item.groups = {{
        Quad({{-40, kFloorY, 300}, {20, kFloorY, 300}, {-40, kFloorY, 0}, {20, kFloorY, 0}}),
        Quad({{kWallX, -20, 300}, {kWallX, -20, 0}, {kWallX, 40, 300}, {kWallX, 40, 0}}),
        Quad({{-40, kCeilingY, 0}, {40, kCeilingY, 0}, {-40, kCeilingY, 300}, {40, kCeilingY, 300}}),
        Quad({{20, -20, 300}, {40, 0, 300}, {20, -20, 0}, {40, 0, 0}}),
        Quad({{-10, kStripY, 220}, {10, kStripY, 220}, {-10, kStripY, 200}, {10, kStripY, 200}}, MATBG_WATER),
    }};
    CkBgcFitBounds(item);
    return item;
}

// A wall at x = 0 facing +x whose normal is tilted up by `rise` (its normal's y).
inline CkBgcItem TiltedWall(float rise)
{
    // The wall leans so that its normal (cos, rise, 0) stays unit: over a height h it
    // moves -rise / cos x h in x... toward the normal's side at the top.
    const float c = std::sqrt(1.0f - rise * rise);
    const float dx = -rise / c * 40.0f;
    CkBgcItem item;
    item.groups = {{Quad({{0, -20, 300}, {0, -20, 0}, {dx, 20, 300}, {dx, 20, 0}})}};
    CkBgcFitBounds(item);
    return item;
}

// The game's streams modelled apart from the game's code.
using humankit::Stream;

struct Call {
    int motion;
    unsigned link;
    float start, speed;
};

// The type with its motion changes recorded (from after its construction).
class Recorded : public CZS01AAI {
public:
    using CZS01AAI::CZS01AAI;
    int ChangeMotion(int motion, unsigned link, float start, float speed, int bank, unsigned noRemap) override
    {
        calls.push_back({motion, link, start, speed});
        return CZS01AAI::ChangeMotion(motion, link, start, speed, bank, noRemap);
    }
    std::vector<Call> calls;
};

inline CZakoBase* MakeRecorded(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
{
    return new Recorded(parent, param, slot);
}

class Neighbours : public CCrawlerNeighbours {
public:
    void PlayerPosition(int player, KfVectorNNGL* out) override { *out = player == 0 ? p0 : player == 1 ? p1 : camera; }
    int CanDamagePlayer(int player) override { return player == 0 ? can0 : can1; }
    int CamTarget(KfVectorNNGL* out) override
    {
        *out = look;
        return 1;
    }
    void Shake(const KfVectorNNGL& a, float frames, int speed, int kind) override
    {
        log.push_back(emgrkit::Fmt("Shake %g %g", a.y, frames) + emgrkit::Fmt(" %g %g", speed, kind));
    }
    void SePlay(int id) override { log.push_back(emgrkit::Fmt("Se %g", id)); }
    // The players spread about the camera's place by the scale.
    void PlayerPositionScaled(int player, float scale, KfVectorNNGL* out) override
    {
        PlayerPosition(player, out);
        if (player != 2) {
            *out = camera + (*out - camera) * scale;
            out->w = 1.0f;
        }
    }
    void Effect(int set, int entry, KfMatrixNNGL* m) override { effects.push_back({set, entry, *m}); }

    struct Played {
        int set, entry;
        KfMatrixNNGL matrix;
    };
    std::vector<Played> effects;

    KfVectorNNGL p0 = At(-5.0f, 0.0f, 0.0f);
    KfVectorNNGL p1 = At(5.0f, 0.0f, 0.0f);
    KfVectorNNGL camera = At(0.0f, 0.0f, 0.0f);
    KfVectorNNGL look = At(0.0f, 0.0f, 100.0f);
    int can0 = 1, can1 = 1;
    std::vector<std::string> log;
};

inline double Len(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

} // namespace crawler

class CrawlerTest : public EnemyMgrTest {
protected:
    void SetUp() override
    {
        EnemyMgrTest::SetUp();
        saved25 = EnemyMgr_SetZakoFactory(25, &crawler::MakeRecorded);
        CrawlerNeighbours_Install(&crawlers);
        for (const CkFigureBankDesc& d : CkZsClassFigures()) {
            CkBank bank = CkFigureBank(d);
            bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(d.nodesPerModel.size()) + d.motions,
                                bank.lists[0].end());
            bank.variants.clear();
            ASSERT_EQ(1, frame.LoadBank(bank));
        }
        const CkFigureDesc small{CK_COMMON_FIGURE_NODES, {}, 0.6f};
        ASSERT_EQ(1, frame.LoadBank(60, {CkItem("HMDL", CkModelImage(small)), CkItem("HMDL", CkModelImage(small))}));
        new_BgColliMgr(frame.ModeTask());
        ASSERT_EQ(1, frame.LoadBank(crawler::kRoomBank, {CkItem("HBCL", CkBgCollisionBytes(crawler::Room()))}));
        const KfVectorNNGL origin = At(0, 0, 0);
        CBgColliMgr::CreateBgCollision(crawler::kRoomBank, 0, &origin);
        savedSeed = ZellRandomSeed(0x1234);
        savedSeedI = ZellRandomSeedI(0x5678);
    }
    void TearDown() override
    {
        CBgColliMgr::DestroyBgCollisionAll();
        CrawlerNeighbours_Install(nullptr);
        EnemyMgr_SetZakoFactory(25, saved25);
        ZellRandomSeed(savedSeed);
        ZellRandomSeedI(savedSeedI);
        EnemyMgrTest::TearDown();
    }

    static KfVectorNNGL At(float x, float y, float z) { return emgrkit::At(x, y, z); }

    // A crawler through the manager at a root, in a state, with a hold-off and a turn
    // delay, its creation rotation `rot`.
    crawler::Recorded* Crawler(const KfVectorNNGL& at, int state = ZS01A_WAIT, float holdOff = 0.0f,
                               float turnDelay = 0.0f, const int (&rot)[3] = {0, 0, 0}, uint32_t flags = 0)
    {
        SEnemyCreateParam r = emgrkit::Record(25, flags);
        r.m_InitState = state;
        r.m_AppearDelay = holdOff;
        r.m_TurnDelay = turnDelay;
        for (int i = 0; i < 3; ++i)
            r.m_Rot[i] = rot[i];
        r.m_Pos[0] = at.x;
        r.m_Pos[1] = at.y;
        r.m_Pos[2] = at.z;
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && mgr->m_pZako[slot])
            ++slot;
        if (!mgr->CreateZako(&r))
            return nullptr;
        return dynamic_cast<crawler::Recorded*>(mgr->m_pZako[slot]);
    }
    std::vector<std::string> CrawlerLog()
    {
        std::vector<std::string> got;
        got.swap(crawlers.log);
        return got;
    }
    static KfVectorNNGL Root(CEnemyBase* z)
    {
        KfVectorNNGL p;
        z->GetBasePos(p);
        return p;
    }

    crawler::Neighbours crawlers;
    EnemyZakoFactory saved25 = nullptr;
    uint64_t savedSeed = 0, savedSeedI = 0;
};
