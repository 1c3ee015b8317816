// The commands that create, steer and remove the zako and the boss, set the horde
// sound and load the enemy types' effect data sets. None waits; a skipped scene runs
// them as they are, so that the enemies it places are there afterwards.
#include "game/stage/events/EvtMgr.h"

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/PrepareDraw.h"
#include "game/player/PlayerMgr.h"
#include "game/stage/events/EventArgs.h"
#include "graphics/HyDraw.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

using evtarg::Arg;
using evtarg::ArgAngle;
using evtarg::ArgF;

namespace {

// ZAKOCREATE's a0: 297 places the zako only when both players are in.
constexpr int32_t kZakoTwoPlayers = 297;
constexpr int kBothPlayers = 2;
// The enemy type whose effect set is drawn once as soon as it is loaded, so that its
// first real play does not stall on textures and programs made at first use.
constexpr int kWarmUpType = 30;

// The set's trunk 0 drawn once into the game scene, off the picture.
void DrawSetOnce(CAvpDiamante* set)
{
    if (!set || !set->m_dataInst || !EnvMgr_SetEnv(ENVMGR_GAME_ENV))
        return;
    CPrepareDraw prepare;
    if (CTrunk* trunk = Effect_StartTrunk(set, 0, nullptr)) {
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        HyMistrelDrawDirectTrunkInitial(trunk, &unit);
        delete trunk;
    }
}

} // namespace

// The record's words in its field order: the state comes before the flags in the
// record, after them in the arguments; the four delays are whole frames.
int CEvtMgr::EVENT_ZAKOCREATE_func(int argc, const int32_t* args, unsigned int)
{
    if (Arg(argc, args, 0) == kZakoTwoPlayers && PlMgr_GetNowPlayer(0) != kBothPlayers)
        return Advance();
    SEnemyCreateParam r{};
    r.m_EventId = Arg(argc, args, 1);
    r.m_Type = Arg(argc, args, 2);
    r.m_InitState = Arg(argc, args, 4);
    r.m_CreateFlag = uint32_t(Arg(argc, args, 3));
    for (int k = 0; k < 3; ++k) {
        r.m_Pos[k] = ArgF(argc, args, 5 + k, 0.0f);
        r.m_Rot[k] = ArgAngle(argc, args, 8 + k);
    }
    r.m_AppearDelay = float(Arg(argc, args, 11));
    r.m_DrawDelay = float(Arg(argc, args, 12));
    r.m_VerticalStart = float(Arg(argc, args, 13));
    r.m_TurnDelay = float(Arg(argc, args, 14));
    r.m_MountId = Arg(argc, args, 15);
    r.m_MountNo = Arg(argc, args, 16);
    r.m_Spare = Arg(argc, args, 17);
    EnemyMgr_CreateZako(&r);
    return Advance();
}

int CEvtMgr::EVENT_ZAKODESTROY_func(int argc, const int32_t* args, unsigned int)
{
    const int id = Arg(argc, args, 0);
    if (id == -1)
        EnemyMgr_KillZakoAll();
    else
        EnemyMgr_KillZakoFromID(id);
    return Advance();
}

int CEvtMgr::EVENT_ZAKODESTROYBACK_func(int argc, const int32_t* args, unsigned int)
{
    const int id = Arg(argc, args, 0);
    if (id == -1)
        EnemyMgr_KillZakoBackAll();
    else
        EnemyMgr_KillZakoBackFromID(id);
    return Advance();
}

int CEvtMgr::EVENT_ENEMYSTATE_func(int argc, const int32_t* args, unsigned int)
{
    EnemyMgr_ChangeStateAll(Arg(argc, args, 0), Arg(argc, args, 1));
    return Advance();
}

int CEvtMgr::EVENT_ENEMYMODE_func(int argc, const int32_t* args, unsigned int)
{
    EnemyMgr_ChangeModeAll(Arg(argc, args, 0), Arg(argc, args, 1));
    return Advance();
}

// -1 reaches every zako but never the boss, whatever its own event id.
int CEvtMgr::EVENT_ENEMYEVTMESSAGE_func(int argc, const int32_t* args, unsigned int)
{
    if (!pEnemyMgr)
        return Advance();
    const int id = Arg(argc, args, 0);
    const int a = Arg(argc, args, 1), b = Arg(argc, args, 2);
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && (id == -1 || z->m_EventId == id))
            z->OnEnemyMessage(a, b, -1);
    if (CBossBase* boss = pEnemyMgr->m_pBoss; boss && id != -1 && boss->m_EventId == id)
        boss->OnEnemyMessage(a, b, -1);
    return Advance();
}

int CEvtMgr::EVENT_BOSSCREATE_func(int argc, const int32_t* args, unsigned int)
{
    SEnemyCreateParam r{};
    r.m_EventId = Arg(argc, args, 0);
    r.m_Type = Arg(argc, args, 1);
    r.m_InitState = Arg(argc, args, 2);
    for (int k = 0; k < 3; ++k) {
        r.m_Pos[k] = ArgF(argc, args, 3 + k, 0.0f);
        r.m_Rot[k] = ArgAngle(argc, args, 6 + k);
    }
    EnemyMgr_CreateBoss(&r);
    return Advance();
}

int CEvtMgr::EVENT_BOSSDESTROY_func(int, const int32_t*, unsigned int)
{
    EnemyMgr_KillBoss();
    return Advance();
}

int CEvtMgr::EVENT_SETTAIGUNSE_func(int argc, const int32_t* args, unsigned int)
{
    EnemyMgr_SetTaigunSE(Arg(argc, args, 0), float(Arg(argc, args, 1)));
    return Advance();
}

int CEvtMgr::EVENT_SETENEMYMISTRELA_func(int argc, const int32_t* args, unsigned int)
{
    const int type = Arg(argc, args, 0);
    EnemyMgr_SetDiamante(type, Arg(argc, args, 1), Arg(argc, args, 2), Arg(argc, args, 3));
    if (type == kWarmUpType)
        DrawSetOnce(EnemyMgr_GetDiamante(type));
    return Advance();
}

int CEvtMgr::EVENT_DESTROYENEMYMISTRELA_func(int argc, const int32_t* args, unsigned int)
{
    EnemyMgr_DeleteDiamante(Arg(argc, args, 0));
    return Advance();
}
