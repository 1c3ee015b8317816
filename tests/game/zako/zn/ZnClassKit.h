// What the ZN behaviour class tests stand on: the ZN zako rig (the fake game frame, the
// camera controller holding the game camera at the origin looking down -z, the real
// enemy manager with the players' side recorded, a floor and a wall) with the classes'
// own factories for types 0-7, 9, 10, 14 and 15-17, the figure banks as the tree writes
// them (193, 196, 210 and the classes' 194, 195, 197, 202, 203, 207, 208, 209, less
// their pictures), the players'
// messages recorded in the player manager's absence, and classes that record every
// motion change their states ask for.
#pragma once

#include "tests/game/enemy/HitKit.h"
#include "tests/game/enemy/ZnZakoKit.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectNeighbours.h"
#include "game/frame/data/DataMgr.h"
#include "game/zako/zn/ZN00A.h"
#include "game/zako/zn/ZN01A.h"
#include "game/zako/zn/ZN02A.h"
#include "game/zako/zn/ZN05A.h"
#include "game/zako/zn/ZN10A.h"
#include "game/zako/zn/ZN11A.h"

namespace znclass {

// A motion change as a state asked for it.
struct Call {
    int bank, motion;
    unsigned link;
    float start, speed;
};

// A class that records its motion changes. The changes of its first Init, made while
// the class itself is being built, are not seen.
template <class T> class Recorded : public T {
public:
    using T::T;
    int ChangeMotion(int motion, unsigned link, float start, float speed, int bank, unsigned noRemap) override
    {
        calls.push_back({bank, motion, link, start, speed});
        return T::ChangeMotion(motion, link, start, speed, bank, noRemap);
    }
    std::vector<Call> calls;
};

// The draws a stream took from `before` to `now`, by stepping a model of it; -1 when
// more than a few.
inline int DrawsBetween(uint64_t before, uint64_t now)
{
    humankit::Stream s{before};
    for (int n = 0; n < 64; ++n, s.Next())
        if (s.state == now)
            return n;
    return -1;
}

// Both streams' states, to count the draws a step takes.
struct Streams {
    uint64_t f = _zell_random_seed, i = _zell_random_seed_int;
    int Floats() const { return DrawsBetween(f, _zell_random_seed); }
    int Ints() const { return DrawsBetween(i, _zell_random_seed_int); }
};

// The zako types of the classes.
constexpr int kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 14, 15, 16, 17};

// A class's wait and stand-still states and its walk's motion, by type.
inline int WaitOf(int type)
{
    switch (type) {
    case 3: case 4: case 9: return ZN01A_WAIT;
    case 10: return ZN05A_WAIT;
    case 14: return ZN10A_WAIT;
    case 5: case 6: case 7: return ZN02A_WAIT;
    default: return type < 15 ? int(ZN00A_WAIT) : int(ZN11A_WAIT);
    }
}
inline int NoMoveOf(int type)
{
    switch (WaitOf(type)) {
    case ZN01A_WAIT: return ZN01A_NOMOVE;
    case ZN05A_WAIT: return ZN05A_NOMOVE;
    case ZN10A_WAIT: return ZN10A_NOMOVE;
    case ZN02A_WAIT: return ZN02A_NOMOVE;
    case ZN11A_WAIT: return ZN11A_NOMOVE;
    default: return ZN00A_NOMOVE;
    }
}
inline int WalkOf(int type)
{
    switch (WaitOf(type)) {
    case ZN01A_WAIT: return ZN01A_MOT_WALK;
    case ZN05A_WAIT: return ZN05A_MOT_WALK;
    case ZN10A_WAIT: return ZN10A_MOT_WALK;
    case ZN02A_WAIT: return ZN02A_MOT_APPROACH[0];
    case ZN11A_WAIT: return ZN11A_MOT_WALK;
    default: return ZN00A_MOT_WALK;
    }
}

// A motion change written "[bank:]motion" followed by L (linked), ~ (a start of 0.99 x
// the float draw) or ~F (F x the draw), /F (a start of F), xS (speed), nN (loop count);
// (^ skips a draw of the float stream before it); or a pick: idleM (own M, or 210:234
// when the integer draw is a multiple of 7), s17 (own 17, or own 18 when the draw is a
// multiple of 3), p8 (own 8 on an odd draw, else own 9), b4 (own 4, 5 or 6 by the draw
// modulo 3),
// runM (own M, or 210:221 when its two low bits are 0), esc36 (own 36 on an odd draw,
// else 210:234), x17 (196:17, or 196:18 when the draw is a multiple of 3); the
// surfacing zombie's picks: sidle (32, 34 or 33 by the draw modulo 3), idle02 (that
// by the first draw, or 210:234 when a second is a multiple of 7), srun (210:221 when
// the draw's two low bits are 0, else a second draw: 25 odd, 26 even), trun (25 odd,
// 26 even), walk3 (36, 37 or 38 by the draw modulo 3), back2 (23 odd, 24 even).
struct Want {
    int bank = -1, motion = 0;
    unsigned link = 0;
    float start = 0.0f, speed = 1.0f, phaseScale = 0.0f;
    int loops = -1;
};

inline Want Parse(const char* text, humankit::Stream ints, humankit::Stream floats)
{
    Want w;
    const char* p = text;
    char* end = nullptr;
    auto pick = [&](const char* word) { return std::strncmp(p, word, std::strlen(word)) == 0; };
    if (pick("idle") && !pick("idle02")) {
        const int own = int(std::strtol(p + 4, &end, 10));
        w.motion = ints.Next() % 7 ? own : (w.bank = 210, 234);
        p = end;
    } else if (pick("s17")) {
        w.motion = ints.Next() % 3 ? 17 : 18;
        p += 3;
    } else if (pick("p8")) {
        w.motion = ints.Next() & 1 ? 8 : 9;
        p += 2;
    } else if (pick("b4")) {
        w.motion = 4 + int(ints.Next() % 3);
        p += 2;
    } else if (pick("run")) {
        const int own = int(std::strtol(p + 3, &end, 10));
        w.motion = ints.Next() & 3 ? own : (w.bank = 210, 221);
        p = end;
    } else if (pick("esc36")) {
        w.motion = ints.Next() & 1 ? 36 : (w.bank = 210, 234);
        p += 5;
    } else if (pick("sidle")) {
        static constexpr int kIdle[3] = {32, 34, 33};
        w.motion = kIdle[ints.Next() % 3];
        p += 5;
    } else if (pick("idle02")) {
        static constexpr int kIdle[3] = {32, 34, 33};
        const uint32_t r1 = ints.Next(), r2 = ints.Next();
        w.motion = r2 % 7 ? kIdle[r1 % 3] : (w.bank = 210, 234);
        p += 6;
    } else if (pick("srun")) {
        w.motion = ints.Next() & 3 ? (ints.Next() & 1 ? 25 : 26) : (w.bank = 210, 221);
        p += 4;
    } else if (pick("trun")) {
        w.motion = ints.Next() & 1 ? 25 : 26;
        p += 4;
    } else if (pick("walk3")) {
        w.motion = 36 + int(ints.Next() % 3);
        p += 5;
    } else if (pick("back2")) {
        w.motion = ints.Next() & 1 ? 23 : 24;
        p += 5;
    } else if (pick("x17")) {
        w.bank = 196;
        w.motion = ints.Next() % 3 ? 17 : 18;
        p += 3;
    } else {
        const long n = std::strtol(p, &end, 10);
        if (*end == ':') {
            w.bank = int(n);
            w.motion = int(std::strtol(end + 1, &end, 10));
        } else {
            w.motion = int(n);
        }
        p = end;
    }
    while (*p) {
        const char c = *p++;
        end = const_cast<char*>(p);
        switch (c) {
        case 'L':
            w.link = 1;
            break;
        case '^':
            floats.Next();  // a draw taken before the phase
            break;
        case '~':
            w.phaseScale = std::isdigit(static_cast<unsigned char>(*p)) ? std::strtof(p, &end) : 0.99f;
            w.start = w.phaseScale * floats.Unit();
            break;
        case '/':
            w.start = std::strtof(p, &end);
            break;
        case 'x':
            w.speed = std::strtof(p, &end);
            break;
        case 'n':
            w.loops = int(std::strtol(p, &end, 10));
            break;
        default:
            break;
        }
        p = end;
    }
    return w;
}

} // namespace znclass

class ZnClassTest : public ZnZakoTest {
protected:
    void SetUp() override
    {
        ZnZakoTest::SetUp();
        // The rig's own type 0 gives way to the basic zombie; the others are the game's.
        EnemyMgr_SetZakoFactory(0, savedZako);
        ASSERT_EQ(1, frame.LoadBank(humankit::FigureBank(1)));
        for (const CkFigureBankDesc& d : CkZnClassFigures())
            ASSERT_EQ(1, frame.LoadBank(ClassBankOf(d)));
        MgrSetupHost_Install(&messages);
        for (int type : znclass::kTypes) {
            saved[type] = EnemyMgr_SetZakoFactory(type, nullptr);
            EnemyMgr_SetZakoFactory(type, saved[type]);
        }
    }
    void TearDown() override
    {
        for (int type : znclass::kTypes)
            EnemyMgr_SetZakoFactory(type, saved[type]);
        MgrSetupHost_Install(nullptr);
        ZnZakoTest::TearDown();
    }

    // A class's figure bank as the tree writes it, its pictures left empty in their
    // places (no display here), so that an effect set stays its last two items.
    static CkBank ClassBankOf(const CkFigureBankDesc& d)
    {
        CkBank bank = CkFigureBank(d);
        for (CkItem& item : bank.lists[0])
            if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                item = CkItem("HCCL", std::string());
        bank.variants.clear();
        return bank;
    }

    // A type's effect set from the last two items of its bank (effect data, resources).
    static void LoadLastEffectSet(int type, int bank)
    {
        const int items = DataMgr_GetDataNum(bank);
        ASSERT_GT(items, 2);
        ASSERT_EQ(1, EnemyMgr_SetDiamante(type, bank, items - 2, items - 1));
        CAvpDiamante* set = EnemyMgr_GetDiamante(type);
        ASSERT_TRUE(set && set->m_dataInst);
    }

    // The classes' types record their motion changes from here on.
    void Recording()
    {
        for (int type : znclass::kTypes)
            EnemyMgr_SetZakoFactory(type, RecordedFactory(type));
    }
    static EnemyZakoFactory RecordedFactory(int type)
    {
        switch (type) {
        case 0: return &Zn_Create<znclass::Recorded<CZN00AAI>>;
        case 1: return &Zn_Create<znclass::Recorded<CZN00BAI>>;
        case 2: return &Zn_Create<znclass::Recorded<CZN00ZAI>>;
        case 3: return &Zn_Create<znclass::Recorded<CZN01AAI>>;
        case 4: return &Zn_Create<znclass::Recorded<CZN01ZAI>>;
        case 9: return &Zn_Create<znclass::Recorded<CZN04AAI>>;
        case 10: return &Zn_Create<znclass::Recorded<CZN05AAI>>;
        case 5: return &Zn_Create<znclass::Recorded<CZN02AAI>>;
        case 6: return &Zn_Create<znclass::Recorded<CZN02BAI>>;
        case 7: return &Zn_Create<znclass::Recorded<CZN02CAI>>;
        case 14: return &Zn_Create<znclass::Recorded<CZN10AAI>>;
        case 15: return &Zn_Create<znclass::Recorded<CZN11AAI>>;
        case 16: return &Zn_Create<znclass::Recorded<CZN11BAI>>;
        default: return &Zn_Create<znclass::Recorded<CZN11XAI>>;
        }
    }
    // The motion changes a zako of a recording class asked for; null for another class.
    static std::vector<znclass::Call>* Calls(CZakoHumanZN* z)
    {
        return CallsOf<CZN00AAI, CZN00BAI, CZN00ZAI, CZN01AAI, CZN01ZAI, CZN02AAI, CZN02BAI, CZN02CAI, CZN04AAI,
                       CZN05AAI, CZN10AAI, CZN11AAI, CZN11BAI, CZN11XAI>(z);
    }
    template <class T, class... More> static std::vector<znclass::Call>* CallsOf(CZakoHumanZN* z)
    {
        if (auto* r = dynamic_cast<znclass::Recorded<T>*>(z))
            return &r->calls;
        if constexpr (sizeof...(More) > 0)
            return CallsOf<More...>(z);
        else
            return nullptr;
    }

    // A zako of a type through the manager, at a place, in a state.
    CZakoHumanZN* Make(int type, const KfVectorNNGL& at, int state, uint32_t flags = 0, float wait = 0.0f,
                       int eventId = 7)
    {
        return dynamic_cast<CZakoHumanZN*>(Human(at, state, flags, wait, type, eventId));
    }

    // Moves a zako straight ahead of the camera to camera distance `d` (its root stands
    // a little below the camera's height, which the distance counts).
    static void PlaceAt(CZakoHumanZN* z, float d)
    {
        const float now = z->GetDistance(), x = z->m_Pos.x, ahead = -z->m_Pos.z;
        const float rise2 = now * now - ahead * ahead - x * x;
        KfVectorNNGL at = znkit::Front(x, std::sqrt(d * d - rise2 - x * x));
        z->SetBasePosQuick(at);
    }

    // The players' messages, "player type index", taken.
    std::vector<std::string> Messages() { return messages.Take(); }
    // The manager's reports to the players' side, taken.
    std::vector<std::string> PlayerLog()
    {
        std::vector<std::string> got;
        got.swap(players.log);
        return got;
    }

    // Checks "key value" pairs of a row against the zako.
    // Keys the fixture does not know go to `more`, which answers whether it knew them.
    void ExpectAlso(CZakoHumanZN* z, const char* also, const std::vector<std::string>& messages,
                    const std::function<bool(const std::string&, float)>& more = nullptr)
    {
        std::istringstream in(also);
        std::string item;
        while (in >> item) {
            size_t k = 0;
            while (k < item.size() && std::isalpha(static_cast<unsigned char>(item[k])))
                ++k;
            const std::string key = item.substr(0, k);
            const float v = std::strtof(item.c_str() + k, nullptr);
            SCOPED_TRACE(item);
            if (key == "rank")
                EXPECT_EQ(int(v), z->m_RepelPriority);
            else if (key == "noint")
                EXPECT_EQ(int(v), z->m_bNoDeadByShot);
            else if (key == "nokill")
                EXPECT_EQ(int(v), z->m_bNoDead);
            else if (key == "attack")
                EXPECT_EQ(int(v), z->m_bAttack);
            else if (key == "cam")
                EXPECT_EQ(v, z->m_CamWeight);
            else if (key == "mode")
                EXPECT_EQ(int(v), z->m_Mode);
            else if (key == "react")
                EXPECT_EQ(int(v), z->m_bReaction);
            else if (key == "floor")
                EXPECT_EQ(int(v), z->m_bFloorSnap);
            else if (key == "wall")
                EXPECT_EQ(int(v), z->m_bBgColi);
            else if (key == "hp")
                EXPECT_NEAR(v, z->m_HP / z->m_MaxHP, 1e-6);
            else if (key == "cool")
                EXPECT_EQ(v, z->m_AttackCoolDown);
            else if (key == "stop")
                EXPECT_EQ(int(v), z->m_bStop);
            else if (key == "jumping")
                EXPECT_EQ(int(v), z->m_bJumping);
            else if (key == "catching")
                EXPECT_EQ(int(v), z->m_bCatching);
            else if (key == "domino")
                EXPECT_EQ(int(v), z->m_bDomino);
            else if (key == "knock")
                EXPECT_EQ(v, z->m_KnockOverLock);
            else if (key == "jumpreq")
                EXPECT_EQ(int(v), dynamic_cast<CZN00AAI&>(*z).m_Requests.jumpGrab);
            else if (key == "msg")
                EXPECT_TRUE(humankit::Logged(messages, "2 " + std::to_string(int(v)) + " 0"));
            else if (!more || !more(key, v))
                ADD_FAILURE() << "unknown key";
        }
    }

    // The last motion change of `calls` from `from` on against a written one.
    void ExpectMotion(CZakoHumanZN* z, const char* text, const std::vector<znclass::Call>& calls, size_t from,
                      const znclass::Streams& before)
    {
        if (!text)
            return;
        if (std::strcmp(text, "=") == 0) {
            EXPECT_EQ(from, calls.size()) << "no motion change";
            return;
        }
        ASSERT_LT(from, calls.size()) << "no motion change, " << text << " wanted";
        EXPECT_EQ(from + 1, calls.size()) << "one motion change";
        const znclass::Want w = znclass::Parse(text, humankit::Stream{before.i}, humankit::Stream{before.f});
        const znclass::Call& c = calls.back();
        EXPECT_EQ(w.bank, c.bank);
        EXPECT_EQ(w.motion, c.motion);
        EXPECT_EQ(w.link, c.link);
        EXPECT_FLOAT_EQ(w.start, c.start);
        EXPECT_EQ(w.speed, c.speed);
        if (w.loops >= 0) {
            EXPECT_EQ(w.loops, z->m_Main.m_nLoopCount);
        }
        // And the bank held it: it plays.
        const int bank = c.bank < 0 ? z->m_nDefaultBank : c.bank;
        EXPECT_EQ(DataMgr_GetMotion(bank, c.motion), z->m_Main.m_pMotion) << "bank " << bank;
    }

    // What an Exec left against a row: the state it requested (-1 none) at its level,
    // the motion it changed to, the draws it took of each stream (-1 unchecked) and the
    // damage it dealt the players ("player kind", null none).
    void ExpectExecLeft(CZakoHumanZN* z, int req, int level, const char* motion, int ints, int floats,
                        const char* wantDamage, const std::vector<znclass::Call>& calls, size_t from,
                        const znclass::Streams& before)
    {
        if (req < 0) {
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << "requested " << z->m_ReqState;
        } else {
            EXPECT_EQ(req, z->m_ReqState);
            EXPECT_EQ(level, z->m_ReqLevel);
        }
        ExpectMotion(z, motion, calls, from, before);
        if (ints >= 0) {
            EXPECT_EQ(ints, before.Ints()) << "Exec's integer draws";
        }
        if (floats >= 0) {
            EXPECT_EQ(floats, before.Floats()) << "Exec's float draws";
        }
        std::vector<std::string> damage;
        for (const std::string& line : PlayerLog())
            if (line.rfind("DamagePlayer ", 0) == 0)
                damage.push_back(line.substr(13));
        if (wantDamage)
            EXPECT_EQ(std::vector<std::string>{wantDamage}, damage);
        else
            EXPECT_TRUE(damage.empty()) << damage.front();
    }

    RecordingPlayerMessages messages;
    EnemyZakoFactory saved[ENEMYMGR_ZAKO_TYPES] = {};
};
