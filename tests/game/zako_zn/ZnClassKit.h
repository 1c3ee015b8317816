// What the ZN behaviour class tests stand on: the ZN zako rig (the fake game frame, the
// camera controller holding the game camera at the origin looking down -z, the real
// enemy manager with the players' side recorded, a floor and a wall) with the classes'
// own factories for types 0-4, 9, 10, 14 and 15-17, the figure banks as the tree writes
// them (193, 196, 210 and the classes' 194, 195, 197, 202, 203, 207, 208, 209, less
// their pictures), the players'
// messages recorded in the player manager's absence, and classes that record every
// motion change their states ask for.
#pragma once

#include "tests/game/enemy/HitKit.h"
#include "tests/game/enemy/ZnZakoKit.h"

#include <string>
#include <vector>

#include "game/zako_zn/ZN00A.h"
#include "game/zako_zn/ZN01A.h"
#include "game/zako_zn/ZN05A.h"
#include "game/zako_zn/ZN10A.h"
#include "game/zako_zn/ZN11A.h"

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
constexpr int kTypes[] = {0, 1, 2, 3, 4, 9, 10, 14, 15, 16, 17};

// A class's wait and stand-still states and its walk's motion, by type.
inline int WaitOf(int type)
{
    switch (type) {
    case 3: case 4: case 9: return ZN01A_WAIT;
    case 10: return ZN05A_WAIT;
    case 14: return ZN10A_WAIT;
    default: return type < 15 ? int(ZN00A_WAIT) : int(ZN11A_WAIT);
    }
}
inline int NoMoveOf(int type)
{
    switch (WaitOf(type)) {
    case ZN01A_WAIT: return ZN01A_NOMOVE;
    case ZN05A_WAIT: return ZN05A_NOMOVE;
    case ZN10A_WAIT: return ZN10A_NOMOVE;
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
    case ZN11A_WAIT: return ZN11A_MOT_WALK;
    default: return ZN00A_MOT_WALK;
    }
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
        LaterMgrHost_Install(&messages);
        for (int type : znclass::kTypes) {
            saved[type] = EnemyMgr_SetZakoFactory(type, nullptr);
            EnemyMgr_SetZakoFactory(type, saved[type]);
        }
    }
    void TearDown() override
    {
        for (int type : znclass::kTypes)
            EnemyMgr_SetZakoFactory(type, saved[type]);
        LaterMgrHost_Install(nullptr);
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
        case 14: return &Zn_Create<znclass::Recorded<CZN10AAI>>;
        case 15: return &Zn_Create<znclass::Recorded<CZN11AAI>>;
        case 16: return &Zn_Create<znclass::Recorded<CZN11BAI>>;
        default: return &Zn_Create<znclass::Recorded<CZN11XAI>>;
        }
    }
    // The motion changes a zako of a recording class asked for; null for another class.
    static std::vector<znclass::Call>* Calls(CZakoHumanZN* z)
    {
        return CallsOf<CZN00AAI, CZN00BAI, CZN00ZAI, CZN01AAI, CZN01ZAI, CZN04AAI, CZN05AAI, CZN10AAI, CZN11AAI,
                       CZN11BAI, CZN11XAI>(z);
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

    RecordingPlayerMessages messages;
    EnemyZakoFactory saved[ENEMYMGR_ZAKO_TYPES] = {};
};
