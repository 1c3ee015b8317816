// What the human zako tests stand on: the enemy manager's rig (the fake game frame,
// the camera controller, the real manager, the players' side recorded), the figure
// banks 193 and 210 as the tree writes them (less their pictures), a small bank 60
// for the shadow, a floor and a wall of background collision, and the players, camera
// shakes and sounds of the human zako recorded.
#pragma once

#include "tests/game/enemy/EnemyMgrKit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "game/enemy/ZakoHuman.h"
#include "game/frame/app/ZellRandom.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CharaColli.h"
#include "game/player/collision/CollisionFile.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace humankit {

using enemykit::At;

// The wall of the rig: the plane x = kWallX facing +x, beside the camera's line.
constexpr float kWallX = -10.0f;
constexpr int kCollisionBank = 110;

// The game's streams modelled apart from the game's code.
struct Stream {
    uint64_t state;
    uint32_t Next()
    {
        state = state * 0x5851F42D4C957F2DULL + 1ULL;
        return uint32_t(state >> 32) & 0x7FFFFFFFu;
    }
    int Rand(int n) { return int(Next() % uint32_t(n)); }
    float Unit() { return float(Next()) * 0x1p-31f; }
};

// A figure bank as the tree writes it, its pictures left out.
inline CkBank FigureBankOf(const CkFigureBankDesc& d)
{
    CkBank bank = CkFigureBank(d);
    bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(d.nodesPerModel.size()) + d.motions,
                        bank.lists[0].end());
    bank.variants.clear();
    return bank;
}

// The figure bank of `index` in the resident list, its pictures left out.
inline CkBank FigureBank(int index) { return FigureBankOf(CkResidentFigures()[size_t(index)]); }

inline CkBgcItem FloorAndWall()
{
    const float h = 200.0f;
    CkBgcPart floor;
    floor.material = 0;
    floor.strips.push_back(CkBgcPlainStrip({{-h, 0, h}, {h, 0, h}, {-h, 0, -h}, {h, 0, -h}}));
    CkBgcPart wall;
    wall.material = 0;
    wall.strips.push_back(CkBgcPlainStrip({{kWallX, 0, h}, {kWallX, 0, -h}, {kWallX, 40, h}, {kWallX, 40, -h}}));
    CkBgcItem item;
    item.groups = {{floor, wall}};
    CkBgcFitBounds(item);
    return item;
}

inline bool Logged(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Lines of the log that start with `prefix`.
inline int Count(const std::vector<std::string>& log, const std::string& prefix)
{
    return int(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Type 0 as the bare human zako, without a family's hit handling and push-down.
inline CZakoBase* MakeHuman(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
{
    return new CZakoHuman(parent, record, slot);
}

inline HitMsgParam Shot(int part, const KfVectorNNGL& dir)
{
    HitMsgParam m{};
    m.m_MsgKind = 0;
    m.m_Owner = 0;
    m.m_Dir[0] = dir.x;
    m.m_Dir[1] = dir.y;
    m.m_Dir[2] = dir.z;
    m.m_PartCode = part;
    return m;
}

// A capsule or sphere of the collision data cached for `kind` as the zako names it: its
// node, the part row the zako's bones give the node, and that row's damage in the
// zako's table (0 past its rows). Triangles and rectangles are left out: they ride
// nodes past the bones.
struct ShapePart {
    int node, row;
    float damage;
};
inline std::vector<ShapePart> ShapeParts(CZakoBase* z, int kind)
{
    constexpr int kRows = int(std::size(g_DamageTbl_ZN00A));
    int count = 0;
    const CCollisionFileManage::ShapeRecord* shapes = CCollisionFileManage::GetPtr(kind, &count);
    std::vector<ShapePart> out;
    for (int i = 0; shapes && i < count; ++i)
        if (shapes[i].m_Kind == HITPART_CAPSULE || shapes[i].m_Kind == HITPART_SPHERE) {
            const int row = z->GetNodeName(shapes[i].m_Node);
            const bool rated = z->m_pDamageTbl && row >= 0 && row < kRows;
            out.push_back({shapes[i].m_Node, row, rated ? z->m_pDamageTbl[row].m_Damage : 0.0f});
        }
    return out;
}

} // namespace humankit

class RecordingHumanNeighbours : public CZakoHumanNeighbours {
public:
    int CatchType() override { return catchType; }
    float PushDownRate() override { return pushDownRate; }
    void ShooterPosition(KfVectorNNGL* out) override { *out = shooter; }
    void PreThrowPlayer(int player, float a, float b) override
    {
        log.push_back(emgrkit::Fmt("PreThrowPlayer %g %g %g", player, a, b));
    }
    void ThrowPlayer(int player, int bank, int index) override
    {
        log.push_back(emgrkit::Fmt("ThrowPlayer %g %g %g", player, bank, index));
    }
    void Shake(float y, float duration, int type) override
    {
        log.push_back(emgrkit::Fmt("Shake %g %g %g", y, duration, type));
    }
    void SePlay(int id) override { log.push_back(emgrkit::Fmt("Se %g", id)); }

    int catchType = 0;
    float pushDownRate = 0.0f;
    KfVectorNNGL shooter = humankit::At(0, 0, 0);
    std::vector<std::string> log;
};

// The manager's rig with type 0 the bare human zako, the banks loaded and the floor
// and wall made; the camera controller holds the game camera at the origin looking
// down -z.
class ZakoHumanTest : public EnemyMgrTest {
protected:
    void SetUp() override
    {
        EnemyMgrTest::SetUp();
        EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &humankit::MakeHuman);
        ZakoHumanNeighbours_Install(&human);
        ASSERT_EQ(1, frame.LoadBank(humankit::FigureBank(0)));
        ASSERT_EQ(1, frame.LoadBank(humankit::FigureBank(2)));
        const CkFigureDesc small{CK_COMMON_FIGURE_NODES, {}, 0.6f};
        ASSERT_EQ(1, frame.LoadBank(60, {CkItem("HMDL", CkModelImage(small)), CkItem("HMDL", CkModelImage(small))}));
        new_BgColliMgr(frame.ModeTask());
        ASSERT_EQ(1, frame.LoadBank(humankit::kCollisionBank,
                                    {CkItem("HBCL", CkBgCollisionBytes(humankit::FloorAndWall()))}));
        const KfVectorNNGL origin = humankit::At(0, 0, 0);
        CBgColliMgr::CreateBgCollision(humankit::kCollisionBank, 0, &origin);
        ZellRandomSeed(0x1234);
        ZellRandomSeedI(0x5678);
    }
    void TearDown() override
    {
        CBgColliMgr::DestroyBgCollisionAll();
        ZakoHumanNeighbours_Install(nullptr);
        EnemyMgrTest::TearDown();
    }

    // A human zako through the manager, at a place, in a state, with an appearance
    // delay; of type 0 unless another is named.
    CZakoHuman* Human(const KfVectorNNGL& at, int state = ZXALL_WAIT, uint32_t flags = 0, float appearDelay = 0.0f,
                      int type = emgrkit::kZakoType, int eventId = 7)
    {
        SEnemyCreateParam r = emgrkit::Record(type, flags, eventId);
        r.m_InitState = state;
        r.m_AppearDelay = appearDelay;
        r.m_Pos[0] = at.x;
        r.m_Pos[1] = at.y;
        r.m_Pos[2] = at.z;
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && mgr->m_pZako[slot])
            ++slot;
        if (!mgr->CreateZako(&r))
            return nullptr;
        return dynamic_cast<CZakoHuman*>(mgr->m_pZako[slot]);
    }
    // A dead zako of a type (made in `initState`) entering a death, flung by a blast of
    // that type with that vector; a seed not 0 sets the integer stream first.
    CZakoHuman* Dying(const KfVectorNNGL& at, int state, int mode, int blastType, const KfVectorNNGL& vec,
                      uint64_t seed = 0, int type = emgrkit::kZakoType, int initState = ZXALL_WAIT)
    {
        CZakoHuman* z = Human(at, initState, 0, 0.0f, type);
        if (!z)
            return nullptr;
        if (seed)
            ZellRandomSeedI(seed);
        z->m_Rot.y = 0;
        z->m_HP = 0.0f;
        z->m_BombType = blastType;
        z->m_BombVec = vec;
        Enter(z, state, mode);
        return z;
    }
    std::vector<std::string> HumanLog()
    {
        std::vector<std::string> all = human.log;
        human.log.clear();
        return all;
    }

    RecordingHumanNeighbours human;
};
