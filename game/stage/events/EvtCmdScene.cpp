// The commands that start and steer effect plays, count check points, register
// collision shapes and let the sub-weapon be made again. None waits; a skipped scene
// runs them as they are.
#include "game/stage/events/EvtMgr.h"

#include "game/effect/AcrPlayMgr.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/CheckPointMgr.h"
#include "game/stage/events/EventArgs.h"

using evtarg::Arg;

namespace {

constexpr int kEffectEnv = 5;

} // namespace

int CEvtMgr::EVENT_EFFECTMESSAGE_func(int argc, const int32_t* args, unsigned int)
{
    AcrPlyMgr_SendMessage(Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2));
    return Advance();
}

// A play of its own set (loaded from the record's bank and items), at the origin; it
// loops only for the keyword on.
int CEvtMgr::EVENT_EFFECTCREATE_func(int argc, const int32_t* args, unsigned int)
{
    SAcrPlayCreateParam p{};
    p.id = Arg(argc, args, 0);
    p.mode = 0;
    p.bank = Arg(argc, args, 1);
    p.abdaItem = Arg(argc, args, 2);
    p.abrsItem = Arg(argc, args, 3);
    p.set = nullptr;
    p.trunk = 0;
    p.loop = Arg(argc, args, 4, kEventKeywordOff) == kEventKeywordOn ? 1 : 0;
    p.env = Arg(argc, args, 5, kEffectEnv);
    AcrPlyMgr_CreateAcrPlay(&p);
    return Advance();
}

int CEvtMgr::EVENT_EFFECTDESTROY_func(int argc, const int32_t* args, unsigned int)
{
    const int id = Arg(argc, args, 0);
    if (id == -1)
        AcrPlyMgr_KillAcrPlayAll();
    else
        AcrPlyMgr_KillAcrPlayFromID(id);
    return Advance();
}

int CEvtMgr::EVENT_SETENEMYCOLLISION_func(int argc, const int32_t* args, unsigned int)
{
    CCollisionFileManage::Create(Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2));
    return Advance();
}

int CEvtMgr::EVENT_SETSUBWEAPONCOLLISION_func(int argc, const int32_t* args, unsigned int skipping)
{
    return EVENT_SETENEMYCOLLISION_func(argc, args, skipping);
}

int CEvtMgr::EVENT_ENABLESUBWEAPON_func(int, const int32_t*, unsigned int)
{
    SWMgr_Enable();
    return Advance();
}

// Through the manager's bounded setter: a point outside 0..39 marks nothing.
int CEvtMgr::EVENT_PASSCHECKPOINT_func(int argc, const int32_t* args, unsigned int)
{
    ChkPntMgr_PassCheckPoint(Arg(argc, args, 0));
    return Advance();
}

int CEvtMgr::EVENT_SETSUBCHECKPOINTCOUNT_func(int argc, const int32_t* args, unsigned int)
{
    ChkPntMgr_SetSubPointCount(Arg(argc, args, 0));
    return Advance();
}

int CEvtMgr::EVENT_PASSSUBCHECKPOINT_func(int, const int32_t*, unsigned int)
{
    ChkPntMgr_PassSubPoint();
    return Advance();
}
