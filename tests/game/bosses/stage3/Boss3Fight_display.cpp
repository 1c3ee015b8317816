// The stage-3 boss fight as the desk player of the whole-game run plays it, on a real
// 640 x 480 display: the program's own scene script under the event manager loads the
// banks as the content kit writes them for the tree (its cues aside: no sound manager
// plays them here), makes the boss and starts the real fight script on the kit's rail
// camera and rides, with the real enemy, boss, camera and attack-scan managers and the
// tunnel's collision meshes, at the hardest game difficulty (the weak point's least
// damage a shot). The players are recorded, never hurt. Every second frame the desk
// player looks at the picture: where a patch of the common sprites' paper shows outside
// the HUD's fixed places, it aims at the middle of the first one, a marker's target
// mark, through the cabinet's gun bytes and the player's aim, and the shot goes from the
// camera through the attack scan in the next frame; otherwise it sweeps, which is left
// out here. It reloads off the window every 24 pulls, adds coins every 40 and, in a long
// run of pulls at the markers, shakes the gun, which starts a reload it waits out, as it
// does at the desk; pulls pressed while a reload runs fire nothing. Those shots alone
// must take the boss through its phases to its death and the scene to its FINISH. The
// boss's marker and the thrown projectiles' markers are both of that paper: the first
// in reading order is aimed at, and a shot at a projectile's takes one of its hit
// points. The aim is worked out from the markers' places; once in each cell of the boss
// the frame is read back and the desk's own search of its pixels must find the same
// point.
// Xlib's close-down mode DestroyAll (from a display header of this unit) would take the
// collision manager's member of that name.
#include "tests/game/bosses/BossDisplayKit.h"
#undef DestroyAll

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage3/Boss3AI.h"
#include "game/bosses/stage3/Boss3Missile.h"
#include "game/bosses/stage3/BossStage3.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"
#include "platform/PlSimCabinet.h"
#include "tests/desk/DeskCadence.h"
#include "tests/desk/DeskSight.h"
#include "tests/fixtures/EventSceneHost.h"
#include "tests/fixtures/FakeArticleMgr.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkStage3Boss.h"

namespace st3desk {

constexpr int kStage = 2;     // stage 3: fight type 2
constexpr int kBossScene = 9; // stage03_boss
// The hardest the game's difficulty gets: the weak point's smallest damage a shot.
constexpr int kHardest = 15;
// The weak point's node, and how far (pixels) it may move between the picture and the
// shot and still be where the desk aimed.
constexpr int kWeakNode = 35;
constexpr float kStill = 3.0f;

// The boss with every shot's hit part written down, so that a test tells the weak point
// from the saw and the body.
class LoggedSt3Boss : public CST3BOSSAI {
public:
    using CST3BOSSAI::CST3BOSSAI;
    void ColliHitMsg(HitMsgParam* msg) override
    {
        if (msg->m_MsgKind == HITMSG_SHOT)
            parts.push_back(msg->m_PartCode);
        CST3BOSSAI::ColliHitMsg(msg);
    }
    static inline std::vector<int> parts;
};

CBossBase* MakeLoggedBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    return new LoggedSt3Boss(parent, param, slot);
}

CkBank PropBank(int number)
{
    for (CkBank& bank : CkPropBanks())
        if (bank.number == number)
            return bank;
    return CkBank{number, {}, {}};
}

// The projectiles alive under a task, depth first.
void Missiles(MlTask* t, std::vector<CMissileSt3Boss*>* out)
{
    for (MlTask* c = t ? t->GetChild() : nullptr; c; c = c->GetNext()) {
        if (auto* m = dynamic_cast<CMissileSt3Boss*>(c))
            out->push_back(m);
        Missiles(c, out);
    }
}

class Boss3FightDisplay : public BossDisplayTest {
protected:
    void SetUp() override
    {
        BossDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        // Into the data folder only: the scene loads them.
        for (const CkBank& bank : {PropBank(CK_ST3_FIGHT_BANK), CkSt3CommonBank(), CkSt3BossBank()})
            frame.data.Write(bank.number, CkBankLists(bank, bank.number));
        // The game's integer stream chooses the boss's way through cell 33.
        savedSeed_ = _zell_random_seed_int;
        _zell_random_seed_int = 1;
        new_CamCtrlMgr(frame.ModeTask());
        EnemyMgrNeighbours_Install(&players);
        savedBoss_ = EnemyMgr_SetBossFactory(ST3BOSS_TYPE, &MakeLoggedBoss);
        LoggedSt3Boss::parts.clear();
        mgr = new CEnemyMgr(frame.ModeTask());
        articles.Install(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
        attack = new CAttackColliMgr(frame.ModeTask());
        scene.Install(frame.ModeTask());
        side = std::make_unique<SceneSideGame>(kStage);
        side->game->m_Difficulty = kHardest;
        // The gun record the player's aim reads; no frame of its own runs.
        new_GunMgr(&side->side);
        frame.SetStep(kDeskStep);
    }
    void TearDown() override
    {
        scene.Uninstall();
        frame.Close();
        delete pGunMgr;
        EnemyMgr_SetBossFactory(ST3BOSS_TYPE, savedBoss_);
        EnemyMgrNeighbours_Install(nullptr);
        side.reset();
        _zell_random_seed_int = savedSeed_;
        BossDisplayTest::TearDown();
    }

    // One game frame; drawn and read back when `look`. The rest go undrawn: the
    // markers' places follow the boss's nodes and the projectiles whether drawn or not.
    std::vector<uint8_t> Advance(bool look)
    {
        if (!look) {
            frame.Frame();
            return {};
        }
        std::vector<uint8_t> px = Shown();
        HyTextureSystemLoadBackGroundFlush();
        return px;
    }

    // What the desk player aims at in a picture.
    bool DeskAim(const std::vector<uint8_t>& px, int* ax, int* ay) const
    {
        return DeskMarkerAim(GetParam().width, GetParam().height, [&](int x, int y) { return Pixel(px, x, y); }, ax,
                             ay);
    }

    // The desk player's shot at window pixel (x, y): the cabinet's gun bytes for the
    // pointer there, the player's aim through them, from the camera into the attack
    // scan of the next frame.
    void Shoot(int x, int y)
    {
        ASSERT_TRUE(ShootDeskPixel(attack, pGunMgr, x, y, GetParam().width, GetParam().height));
    }

    // The desk player's aim worked out from the markers on show: the boss's at its
    // node's projection, a projectile's at its place's at 0.6 of the size; each mark's
    // middle stands on its point, its paper reaches half its span about it, and the
    // desk aims at the middle of the first patch in reading order.
    // `target`: the projectile aimed at, null for the boss.
    bool MarkerAim(CST3BOSSAI* boss, const std::vector<CMissileSt3Boss*>& missiles, int* ax, int* ay,
                   CMissileSt3Boss** target) const
    {
        struct Patch {
            float left, top, x, y;
            CMissileSt3Boss* missile;
        };
        std::vector<Patch> patches;
        const int w = GetParam().width, h = GetParam().height;
        auto add = [&](const KfVectorNNGL& at, float scale, CMissileSt3Boss* missile) {
            float x = 0, y = 0;
            if (!Project(at, &x, &y))
                return;
            const float left = x - scale * float(CK_HUD_MARKER_PAPER) / 2.0f;
            const float top = y - scale * float(CK_HUD_MARKER_PAPER) / 2.0f;
            if (x >= 0 && y >= 0 && x < float(w) && y < float(h))
                patches.push_back({std::max(left, 0.0f), std::max(top, 0.0f), x, y, missile});
        };
        if (boss && boss->m_PointMarkerFlag) {
            KfVectorNNGL at;
            boss->GetNodePos(at, boss->m_PointMarkerNode);
            add(at, 1.0f, nullptr);
        }
        for (CMissileSt3Boss* m : missiles)
            if (!m->IsDead() && m->m_bMarkerShown)
                add(m->m_Pos, BOSS3MISSILE_MARKER_SCALE, m);
        if (patches.empty())
            return false;
        // A patch's first pixel: its top row, then its left column.
        const Patch first = *std::min_element(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) {
            const int ta = int(std::ceil(a.top)), tb = int(std::ceil(b.top));
            return ta != tb ? ta < tb : a.left < b.left;
        });
        DeskMarkerPixel(first.x, first.y, ax, ay);
        *target = first.missile;
        return true;
    }

    // Where the boss's weak point (the node its marker follows) shows.
    bool WeakPointOnScreen(CST3BOSSAI* boss, float* x, float* y) const
    {
        KfVectorNNGL at;
        boss->GetNodePos(at, kWeakNode);
        return Project(at, x, y);
    }

    CEnemyMgr* mgr = nullptr;
    CAttackColliMgr* attack = nullptr;
    RecordingEnemyMgrNeighbours players;
    FakeArticleMgr articles;
    EventSceneHost scene;
    std::unique_ptr<SceneSideGame> side;

private:
    EnemyBossFactory savedBoss_ = nullptr;
    uint64_t savedSeed_ = 0;
};

TEST_P(Boss3FightDisplay, TheDeskPlayersShotsAtTheMarkersKillTheBoss)
{
    // Some 2000 frames of four units: under seven minutes at the desk's five frames a second.
    constexpr int kFrameBound = 2000;
    ASSERT_EQ(1, scene.evt->SetEventTable(kStage, kBossScene));
    int frames = 0, diedAt = -1, lastCell = -1;
    // Looks: the frames read back (the first with the boss's marker up in each cell
    // before a pull), and those where the desk found a patch there.
    int looks = 0, found = 0;
    // Shots at the boss's marker while it could be hurt, and those that struck the weak
    // point; shots at a projectile's marker, and those that took one of its hit points.
    int atBoss = 0, weak = 0, atMissile = 0, struck = 0;
    // The shots at the boss's marker where its weak point stood still on the screen
    // between the picture and the shot, and those that struck it.
    int atStill = 0, stillWeak = 0;
    bool started = false;
    DeskCadence desk;
    auto script = [] { return pBossMgr ? dynamic_cast<CBossStage_St3*>(pBossMgr->m_pScript) : nullptr; };
    auto bossNow = [&] { return dynamic_cast<LoggedSt3Boss*>(mgr->m_pBoss); };
    while (frames < kFrameBound) {
        if (script())
            started = true;
        else if (started)
            break;
        // The frame's press, on the picture of the last frame: a pull goes at the markers
        // there, else along the sweep (left out here); the shot is scanned in this frame.
        LoggedSt3Boss* boss = bossNow();
        const bool pull = desk.Next(PlMgr_IsCatched() != 0) == DeskAct::kPull;
        std::vector<CMissileSt3Boss*> missiles;
        Missiles(frame.ModeTask(), &missiles);
        int x = 0, y = 0;
        CMissileSt3Boss* target = nullptr;
        const bool aim = pull && MarkerAim(boss, missiles, &x, &y, &target);
        if (pull)
            desk.Aimed(aim);
        const bool shot = aim && desk.Fires();
        const bool hurtable = boss && !target && boss->m_State == ST3BOSS_BOSS01 && !boss->m_DamageOff &&
                              !boss->m_bDisable && boss->m_bDamageEnable;
        const float hitPoints = target ? target->m_HitPoint : 0.0f;
        const size_t before = LoggedSt3Boss::parts.size();
        const int cell = boss ? boss->m_Cell : -1;
        float sx = 0, sy = 0;
        const bool seen = hurtable && WeakPointOnScreen(boss, &sx, &sy);
        if (shot)
            Shoot(x, y);
        // The frame, read back where the desk looks at it before its next pull.
        boss = bossNow();
        const bool look = desk.PullNext() && boss && boss->m_PointMarkerFlag && boss->m_Cell != lastCell;
        ++frames;
        const std::vector<uint8_t> px = Advance(look);
        LoggedSt3Boss* now = bossNow();
        if (now && now->m_State == ST3BOSS_DEAD && diedAt < 0)
            diedAt = frames;
        if (shot && hurtable) {
            ++atBoss;
            const bool struckWeak = LoggedSt3Boss::parts.size() > before && LoggedSt3Boss::parts.back() == kWeakNode;
            weak += struckWeak;
            // The shot leaves a frame after the picture: where the boss changed its cell
            // or swung its weak point away in between, the shot may go past.
            float nx = 0, ny = 0;
            if (seen && now && now->m_Cell == cell && WeakPointOnScreen(now, &nx, &ny) &&
                std::hypot(nx - sx, ny - sy) <= kStill) {
                ++atStill;
                stillWeak += struckWeak;
            }
        }
        if (shot && target) {
            ++atMissile;
            missiles.clear();
            Missiles(frame.ModeTask(), &missiles);
            const bool alive = std::find(missiles.begin(), missiles.end(), target) != missiles.end();
            struck += alive && (target->m_HitPoint < hitPoints || target->IsDead());
        }
        if (look && now) {
            lastCell = now->m_Cell;
            ++looks;
            missiles.clear();
            Missiles(frame.ModeTask(), &missiles);
            int ax = 0, ay = 0, dx = 0, dy = 0;
            CMissileSt3Boss* aimedMissile = nullptr;
            const bool aimNow = MarkerAim(now, missiles, &ax, &ay, &aimedMissile);
            if (DeskAim(px, &dx, &dy)) {
                ++found;
                SCOPED_TRACE(testing::Message() << "frame " << frames << ", cell " << now->m_Cell);
                EXPECT_TRUE(aimNow);
                EXPECT_NEAR(ax, dx, 1);
                EXPECT_NEAR(ay, dy, 1);
            }
        }
    }
    // The fight's measure, in the test's XML record.
    RecordProperty("frames", frames);
    RecordProperty("diedAtFrame", diedAt);
    desk.Record();
    RecordProperty("shotsAtBoss", atBoss);
    RecordProperty("weakPointHits", weak);
    RecordProperty("shotsAtProjectiles", atMissile);
    RecordProperty("looksFound", std::to_string(found) + " of " + std::to_string(looks));
    const std::string numbers = std::to_string(frames) + " frames, " + desk.Told() + ", " + std::to_string(atBoss) +
                                " shots at the boss, " + std::to_string(weak) + " on its weak point";
    ASSERT_TRUE(started);
    EXPECT_GE(diedAt, 0) << "the boss died; " << numbers;
    EXPECT_EQ(nullptr, script()) << "the scene finished the fight within " << kFrameBound << " frames; " << numbers;
    EXPECT_GE(found, looks / 2) << "the desk found a marker in most frames read back";
    EXPECT_EQ(atStill, stillWeak) << "every shot at the boss's standing weak point strikes it";
    EXPECT_GE(atStill, atBoss / 2) << "it stands still for most shots";
    EXPECT_GE(weak, atBoss * 9 / 10) << "most shots at the boss's marker strike its weak point";
    EXPECT_EQ(atMissile, struck) << "every shot at a projectile's marker takes one of its hit points";
}

INSTANTIATE_TEST_SUITE_P(Screen, Boss3FightDisplay, ::testing::Values(GaugeScreen{640, 480, 1, 1}), BossDisplayName);

} // namespace st3desk
