// What the ZN zako tests stand on: the human zako's rig with type 0 a bare ZN zako
// (the family's shared states and nothing of a type class, its initial state started
// as it is made, as the type classes do), ZN zako made through the manager or without
// one, a push-down in progress to join, and headings in double precision.
#pragma once

#include "tests/game/enemy/ZakoHumanKit.h"

#include <cmath>

#include "game/enemy/ZakoHumanZN.h"

namespace znkit {

using humankit::At;

// On the floor `ahead` units in front of the rig's camera (at the origin, looking down
// -z once the camera controller has run a frame), `x` to the side.
inline KfVectorNNGL Front(float x, float ahead) { return At(x, 0.0f, -ahead); }

// The heading of (x, z) in 16-bit angle units, 0 to 65535.
inline double Heading(double x, double z)
{
    const double pi = 3.14159265358979323846;
    double h = std::atan2(x, z) * 32768.0 / pi;
    return h < 0.0 ? h + 65536.0 : h;
}

// The signed difference a - b of two yaws, -32768 to 32767.
inline double YawDiff(double a, double b)
{
    double d = std::fmod(a - b, 65536.0);
    if (d >= 32768.0)
        d -= 65536.0;
    if (d < -32768.0)
        d += 65536.0;
    return d;
}

// A ZN zako with no states of its own: every shared human and ZN state runs.
class BareZnZako : public CZakoHumanZN {
public:
    BareZnZako(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot) : CZakoHumanZN(parent, record, slot)
    {
        Switch_Init();
    }
};

inline CZakoBase* MakeBareZn(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
{
    return new BareZnZako(parent, record, slot);
}

} // namespace znkit

class ZnZakoTest : public ZakoHumanTest {
protected:
    void SetUp() override
    {
        ZakoHumanTest::SetUp();
        EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &znkit::MakeBareZn);
        Frames(1);  // the camera controller takes the camera
    }

    // A ZN zako through the manager, allowed to throw and so to push down.
    CZakoHumanZN* Zn(const KfVectorNNGL& at, int state = ZXALL_WAIT, uint32_t flags = ENEMY_CF_MAY_THROW)
    {
        return dynamic_cast<CZakoHumanZN*>(Human(at, state, flags));
    }
    // One made without a manager, under the mode task.
    CZakoHumanZN* Orphan(const KfVectorNNGL& at, int state = ZXALL_WAIT)
    {
        SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType, ENEMY_CF_MAY_THROW);
        r.m_InitState = state;
        r.m_Pos[0] = at.x;
        r.m_Pos[1] = at.y;
        r.m_Pos[2] = at.z;
        return static_cast<CZakoHumanZN*>(znkit::MakeBareZn(frame.ModeTask(), &r, nullptr));
    }
    // Deletes the manager with its zako and makes a new one: the next row of a table
    // starts afresh.
    void FreshManager()
    {
        delete mgr;
        mgr = new CEnemyMgr(frame.ModeTask());
    }
    // Marks a zako as pushing the players down from a place.
    static void Pushing(CZakoHumanZN* z, int place)
    {
        z->m_bPushDown = 1;
        z->m_PushDownPlace = place;
        z->m_Mode = ENEMYMODE_Pushdown;
    }
    // A push-down under way: its leader at place 0 in front of the camera and a
    // bystander, so that a third zako finds the places beside the leader.
    CZakoHumanZN* PushDownUnderWay()
    {
        CZakoHumanZN* leader = Zn(znkit::Front(0, 40));
        CZakoHumanZN* bystander = Zn(znkit::Front(-30, 60));
        if (!leader || !bystander)
            return nullptr;
        Pushing(leader, 0);
        return leader;
    }
    // A push-down under way and a zako setting out to join it: the walker, the place the
    // manager gives it (the one on the leader's right) and the leader; null when any of
    // them could not be had.
    CZakoHumanZN* Walker(KfVectorNNGL* place, CZakoHumanZN** leader = nullptr)
    {
        CZakoHumanZN* first = PushDownUnderWay();
        CZakoHumanZN* z = Zn(znkit::Front(-8, 45));
        if (!first || !z || z->GetPushDownPos(*place) != 1)
            return nullptr;
        if (leader)
            *leader = first;
        return z;
    }
};
