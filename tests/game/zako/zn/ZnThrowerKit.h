// What the tests of the gas-tank zombie (type 8) and the axe thrower (type 11) stand on:
// the ZN class rig with their banks 201 and 204 as the tree writes them (less their
// pictures and effect sets), type 8 made as a class whose view test a test may force,
// the players' positions scripted, and double-precision models of the placements.
#pragma once

#include "tests/game/zako/zn/ZnClassKit.h"

#include <cmath>
#include <functional>
#include <sstream>

#include "game/enemy/ZakoMissiles.h"
#include "game/zako/zn/ZN03A.h"
#include "game/zako/zn/ZN06A.h"
#include "kf_varn/KfMath.h"

namespace thrower {

// Type 8 with its view test forced (-1: the real one), recording its motion changes.
class ViewedZn03A : public znclass::Recorded<CZN03AAI> {
public:
    using znclass::Recorded<CZN03AAI>::Recorded;
    int InView() override { return view < 0 ? CZN03AAI::InView() : view; }
    int view = -1;
};

// The players' positions as a test sets them, at scale 1 (the scale is applied to
// their offset from the camera at the origin, as the player manager does); `none` as if
// there were no player manager.
class ScriptedPlayers : public CZnNeighbours {
public:
    int PlayerPosition(int player, float scale, KfVectorNNGL* out) override
    {
        if (none)
            return 0;
        const KfVectorNNGL& p = at[player];
        *out = KfPoint(p.x * scale, p.y * scale, p.z * scale);
        return 1;
    }
    bool none = false;
    KfVectorNNGL at[2] = {KfPoint(-5.0f, 0.0f, 0.0f), KfPoint(5.0f, 0.0f, 0.0f)};
};

// A 4 x 4 matrix in double precision, column-major as the game's (element (r, c) at
// c * 4 + r: a point is transformed as M x p).
struct DMat {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static DMat Of(const KfMatrixNNGL& f)
    {
        DMat d;
        for (int i = 0; i < 16; ++i)
            d.m[i] = f.m[i];
        return d;
    }
    double& at(int r, int c) { return m[c * 4 + r]; }
    double at(int r, int c) const { return m[c * 4 + r]; }
    DMat operator*(const DMat& b) const
    {
        DMat o;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                double s = 0.0;
                for (int k = 0; k < 4; ++k)
                    s += at(r, k) * b.at(k, c);
                o.at(r, c) = s;
            }
        return o;
    }
    void Point(const double (&p)[3], double (&out)[3]) const
    {
        for (int r = 0; r < 3; ++r)
            out[r] = at(r, 0) * p[0] + at(r, 1) * p[1] + at(r, 2) * p[2] + at(r, 3);
    }
    static DMat Translate(double x, double y, double z)
    {
        DMat d;
        d.at(0, 3) = x;
        d.at(1, 3) = y;
        d.at(2, 3) = z;
        return d;
    }
    // A turn of `units` 16-bit angle units about axis 0 (x), 1 (y) or 2 (z), right-handed.
    static DMat Turn(int axis, int units)
    {
        const double a = double(units) * 3.14159265358979323846 / 32768.0;
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        DMat d;
        d.at(i, i) = std::cos(a);
        d.at(j, j) = std::cos(a);
        d.at(j, i) = std::sin(a);
        d.at(i, j) = -std::sin(a);
        return d;
    }
    // The largest difference from a game matrix over the rotation and translation.
    double Off(const KfMatrixNNGL& f) const
    {
        double worst = 0.0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                worst = std::fmax(worst, std::fabs(at(r, c) - double(f.m[c * 4 + r])));
        return worst;
    }
};

// Each "keyN" item of a row's text (a key of letters, then a number) to `check`, traced.
inline void ForEachKey(const char* text, const std::function<void(const std::string&, float)>& check)
{
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        size_t k = 0;
        while (k < item.size() && std::isalpha(static_cast<unsigned char>(item[k])))
            ++k;
        SCOPED_TRACE(item);
        check(item.substr(0, k), std::strtof(item.c_str() + k, nullptr));
    }
}

// The zako's sounds by their whole ids ("Se 1310721"), where the human zako's record
// rounds them.
class ExactSounds : public RecordingHumanNeighbours {
public:
    void SePlay(int id) override { log.push_back("Se " + std::to_string(id)); }
};

} // namespace thrower

class ZnThrowerTest : public ZnClassTest {
protected:
    void SetUp() override
    {
        ZnClassTest::SetUp();
        for (const CkProjectileBankDesc& d : CkProjectileBanks()) {
            if (d.bank == ZN03A_BANK || d.bank == ZN06A_BANK) {
                ASSERT_EQ(1, frame.LoadBank(humankit::FigureBankOf(CkProjectileFigure(d))));
            }
        }
        savedThrowers[0] = EnemyMgr_SetZakoFactory(8, &Zn_Create<thrower::ViewedZn03A>);
        savedThrowers[1] = EnemyMgr_SetZakoFactory(11, &Zn_Create<znclass::Recorded<CZN06AAI>>);
        ZnNeighbours_Install(&aim);
        ZakoHumanNeighbours_Install(&sounds);
    }
    void TearDown() override
    {
        ZakoHumanNeighbours_Install(&human);
        ZnNeighbours_Install(nullptr);
        EnemyMgr_SetZakoFactory(8, savedThrowers[0]);
        EnemyMgr_SetZakoFactory(11, savedThrowers[1]);
        ZnClassTest::TearDown();
    }

    thrower::ViewedZn03A* Tank(const KfVectorNNGL& at, int state, uint32_t flags = 0, float wait = 0.0f)
    {
        return dynamic_cast<thrower::ViewedZn03A*>(Make(8, at, state, flags, wait));
    }
    znclass::Recorded<CZN06AAI>* Axes(const KfVectorNNGL& at, int state, uint32_t flags = 0, float wait = 0.0f)
    {
        return dynamic_cast<znclass::Recorded<CZN06AAI>*>(Make(11, at, state, flags, wait));
    }
    // The projectiles of a kind the manager has registered.
    template <class T> std::vector<T*> Registered()
    {
        std::vector<T*> out;
        if (!mgr)
            return out;
        for (CMissile* m : mgr->m_pMissile) {
            if (auto* t = dynamic_cast<T*>(m))
                out.push_back(t);
        }
        return out;
    }
    int BloodCount()
    {
        int n = 0;
        for (CBloodEffect* b : mgr->m_pBlood)
            n += b != nullptr;
        return n;
    }

    // The request a step left (-1: none) and the damage it dealt ("player kind", null:
    // none) against a row's.
    void ExpectStep(CEnemyBase* z, int req, int level, const char* damage)
    {
        if (req < 0) {
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << "requested " << z->m_ReqState;
        } else {
            EXPECT_EQ(req, z->m_ReqState);
            EXPECT_EQ(level, z->m_ReqLevel);
        }
        std::vector<std::string> dealt;
        for (const std::string& line : PlayerLog())
            if (line.rfind("DamagePlayer ", 0) == 0)
                dealt.push_back(line.substr(13));
        if (damage)
            EXPECT_EQ(std::vector<std::string>{damage}, dealt);
        else
            EXPECT_TRUE(dealt.empty()) << dealt.front();
    }

    // Runs every row of a state table from a fresh manager with the streams seeded as
    // the tutorial seeds them, and checks that each state first .. last has a row.
    template <class Row, size_t N>
    void EveryRow(const Row (&rows)[N], int first, int last, const std::function<void(const Row&)>& run)
    {
        std::vector<int> seen(size_t(last - first + 1), 0);
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.what << " (state " << r.state << ")");
            ZellRandomSeed(0x1234);
            ZellRandomSeedI(0x5678);
            run(r);
            if (r.state >= first && r.state <= last)
                ++seen[size_t(r.state - first)];
            FreshManager();
            players.hurtable = 1;
            players.caught = 0;
        }
        for (int s = first; s <= last; ++s)
            EXPECT_GT(seen[size_t(s - first)], 0) << "no row for state " << s;
    }

    // The zako's sounds, taken.
    std::vector<std::string> Sounds()
    {
        std::vector<std::string> got;
        got.swap(sounds.log);
        return got;
    }

    thrower::ScriptedPlayers aim;
    thrower::ExactSounds sounds;
    EnemyZakoFactory savedThrowers[2] = {};
};
