// The commands that place the scenery: background models, the arenas' layout rows,
// background effects and background collision. None waits; a skipped scene runs them
// as they are, so that what it places is there afterwards.
#include "game/stage/events/EvtMgr.h"

#include "game/player/collision/BgColliMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/events/EventArgs.h"

using evtarg::Arg;
using evtarg::ArgAngle;
using evtarg::ArgF;

namespace {

// Three floats from argument `first` when the record has `needed` arguments, else the
// origin.
KfVectorNNGL Position(int argc, const int32_t* args, int first, int needed)
{
    KfVectorNNGL v;
    v.Init();
    v.w = 1.0f;
    if (argc >= needed)
        v.Set(ArgF(argc, args, first, 0.0f), ArgF(argc, args, first + 1, 0.0f), ArgF(argc, args, first + 2, 0.0f));
    return v;
}

// Three angles in radians from argument `first` when the record has `needed`
// arguments, else no turn.
KfRotationWIN Rotation(int argc, const int32_t* args, int first, int needed)
{
    KfRotationWIN r{};
    if (argc >= needed)
        r.Set(ArgAngle(argc, args, first), ArgAngle(argc, args, first + 1), ArgAngle(argc, args, first + 2));
    return r;
}

} // namespace

int CEvtMgr::EVENT_BGCLEAR_func(int, const int32_t*, unsigned int)
{
    BgMgr_SetBgClear();
    return Advance();
}

int CEvtMgr::EVENT_BGMODEL_func(int argc, const int32_t* args, unsigned int)
{
    KfVectorNNGL pos = Position(argc, args, 2, 5);
    KfRotationWIN rot = Rotation(argc, args, 5, 8);
    const bool scrolls = argc >= 10;
    BgMgr_AddBgModel(Arg(argc, args, 0), Arg(argc, args, 1), &pos, &rot, scrolls ? ArgF(argc, args, 8, 0.0f) : 0.0f,
                     scrolls ? ArgF(argc, args, 9, 0.0f) : 0.0f);
    return Advance();
}

int CEvtMgr::EVENT_BGREFLECTMODEL_func(int argc, const int32_t* args, unsigned int)
{
    const KfVectorNNGL pos = Position(argc, args, 2, 5);
    if (pBgMgr)
        pBgMgr->AddBgModel(Arg(argc, args, 0), Arg(argc, args, 1), &pos, nullptr, 0.0f, 0.0f, BGMGR_PASS_REFLECT);
    return Advance();
}

int CEvtMgr::EVENT_BGCHANGETEXMODEL_func(int argc, const int32_t* args, unsigned int)
{
    KfVectorNNGL pos = Position(argc, args, 6, 9);
    if (pBgMgr)
        pBgMgr->AddChangeTexBgModel(Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2), Arg(argc, args, 3),
                                    &pos, nullptr, ArgF(argc, args, 4, 0.0f), ArgF(argc, args, 5, 0.0f));
    return Advance();
}

int CEvtMgr::EVENT_BGSET_func(int argc, const int32_t* args, unsigned int)
{
    KfVectorNNGL offset = Position(argc, args, 1, 4);
    if (pBgMgr)
        pBgMgr->AddBgSet(Arg(argc, args, 0), &offset, 2, 0, 0);
    return Advance();
}

int CEvtMgr::EVENT_BGSETMISTRELADATA_func(int argc, const int32_t* args, unsigned int)
{
    BgMgr_SetMistrelaData(Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2));
    return Advance();
}

int CEvtMgr::EVENT_BGADDMISTRELA_func(int argc, const int32_t* args, unsigned int)
{
    KfVectorNNGL pos = Position(argc, args, 2, 5);
    KfRotationWIN rot = Rotation(argc, args, 5, 8);
    BgMgr_AddBgMistrela(Arg(argc, args, 0), Arg(argc, args, 1), &pos, &rot);
    return Advance();
}

// Exactly one argument names the effects' id; none, or more than one, clears them all.
int CEvtMgr::EVENT_BGCLEARMISTRELA_func(int argc, const int32_t* args, unsigned int)
{
    BgMgr_ClearBgMistrela(argc == 1 ? args[0] : -1);
    return Advance();
}

int CEvtMgr::EVENT_BGSORTGROUP_func(int argc, const int32_t* args, unsigned int)
{
    BgMgr_SetBgSortGroup(unsigned(Arg(argc, args, 0)));
    return Advance();
}

int CEvtMgr::EVENT_CREATEBGCOLLISION_func(int argc, const int32_t* args, unsigned int)
{
    const KfVectorNNGL pos = Position(argc, args, 2, 5);
    CBgColliMgr::CreateBgCollision(Arg(argc, args, 0), Arg(argc, args, 1), &pos);
    return Advance();
}

int CEvtMgr::EVENT_DESTROYBGCOLLISION_func(int argc, const int32_t* args, unsigned int)
{
    CBgColliMgr::DestroyBgCollision(Arg(argc, args, 0), Arg(argc, args, 1));
    return Advance();
}

int CEvtMgr::EVENT_DESTROYBGCOLLISIONALL_func(int, const int32_t*, unsigned int)
{
    CBgColliMgr::DestroyBgCollisionAll();
    return Advance();
}
