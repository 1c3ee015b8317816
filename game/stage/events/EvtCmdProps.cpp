// The commands that place and address props through the article manager, and start,
// step and end the boss fight scripts. None waits; a skipped scene runs them as they
// are.
#include "game/stage/events/EvtMgr.h"

#include "game/bosses/base/BossMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/events/EventArgs.h"

using evtarg::Arg;
using evtarg::ArgAngle;
using evtarg::ArgF;

namespace {

constexpr int32_t kBossStageStart = 287;
constexpr int32_t kBossStageNext = 288;
constexpr int32_t kBossStageFinish = 289;
// A prop record of this many arguments also names its motion and start frame.
constexpr int kArticleWithMotion = 18;

} // namespace

int CEvtMgr::EVENT_BOSSSTAGE_func(int argc, const int32_t* args, unsigned int)
{
    switch (Arg(argc, args, 0)) {
    case kBossStageStart: BossMgr_StartBossStage(GmMgr_GetStageNo()); break;
    case kBossStageNext: BossMgr_ReqNextBlock(); break;
    case kBossStageFinish: BossMgr_FinishBossStage(); break;
    default: break;
    }
    return Advance();
}

int CEvtMgr::EVENT_BOSSSTAGEPARAM_func(int argc, const int32_t* args, unsigned int)
{
    int32_t value = Arg(argc, args, 1);
    BossMgr_SetBossStageParam(Arg(argc, args, 0), &value);
    return Advance();
}

// The record's words in its field order; the prop may read further words through the
// pointer to the record's arguments.
int CEvtMgr::EVENT_ARTICLECREATE_func(int argc, const int32_t* args, unsigned int)
{
    SArticleCreateParam r{};
    r.id = Arg(argc, args, 0);
    r.kind = Arg(argc, args, 1);
    r.variant = Arg(argc, args, 2);
    r.param = Arg(argc, args, 3);
    for (int k = 0; k < 3; ++k) {
        r.pos[k] = ArgF(argc, args, 4 + k, 0.0f);
        r.rot[k] = ArgAngle(argc, args, 7 + k);
        r.scale[k] = ArgF(argc, args, 10 + k, 0.0f);
    }
    r.modelBank = Arg(argc, args, 13);
    r.modelItem = Arg(argc, args, 14);
    const bool motion = argc >= kArticleWithMotion;
    r.motionBank = motion ? Arg(argc, args, 15) : -1;
    r.motionItem = motion ? Arg(argc, args, 16) : -1;
    r.startFrame = motion ? float(Arg(argc, args, 17)) : -1.0f;
    r.instanceNum = 0;
    r.instances = const_cast<int32_t*>(args);
    ArticleMgr_CreateArticle(&r);
    return Advance();
}

int CEvtMgr::EVENT_ARTICLEDESTROY_func(int argc, const int32_t* args, unsigned int)
{
    const int id = Arg(argc, args, 0);
    if (id == -1)
        ArticleMgr_KillArticleAll();
    else
        ArticleMgr_KillArticleFromID(id);
    return Advance();
}

int CEvtMgr::EVENT_ARTICLEMESSAGE_func(int argc, const int32_t* args, unsigned int)
{
    ArticleMgr_MessageArticleFromID(Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2));
    return Advance();
}

int CEvtMgr::EVENT_ARTICLESETPARAM_func(int argc, const int32_t* args, unsigned int)
{
    ArticleMgr_SetParamFromID(Arg(argc, args, 0), Arg(argc, args, 1), const_cast<int32_t*>(args + 2));
    return Advance();
}

int CEvtMgr::EVENT_ARTICLEMESSAGERANDOM_func(int argc, const int32_t* args, unsigned int)
{
    ArticleMgr_MessageArticleFromIDRandom(Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2),
                                          Arg(argc, args, 3));
    return Advance();
}

int CEvtMgr::EVENT_ARTICLESETITEMMISTRELA_func(int argc, const int32_t* args, unsigned int)
{
    ArticleMgr_SetMistrelaData(Arg(argc, args, 0), Arg(argc, args, 1), Arg(argc, args, 2));
    return Advance();
}

// The template of a multi-instance prop; its entry records follow this one.
int CEvtMgr::EVENT_ARTICLECREATEMULTI_func(int argc, const int32_t* args, unsigned int)
{
    SEventMultiCreate& t = m_pCurrent->multi;
    t.id = Arg(argc, args, 0);
    t.kind = Arg(argc, args, 1);
    t.bank = Arg(argc, args, 2);
    t.item = Arg(argc, args, 3);
    t.count = 0;
    t.first = m_pCurrent->record->Next();
    return Advance();
}

int CEvtMgr::EVENT_ARTICLEMULTIENTRY_func(int, const int32_t*, unsigned int)
{
    ++m_pCurrent->multi.count;
    return Advance();
}

// One prop for the template, its instances the entry records as they lie in the script.
int CEvtMgr::EVENT_ARTICLECREATEMULTIEND_func(int, const int32_t*, unsigned int)
{
    const SEventMultiCreate& t = m_pCurrent->multi;
    SArticleCreateParam r{};
    r.id = t.id;
    r.kind = t.kind;
    r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
    r.modelBank = t.bank;
    r.modelItem = t.item;
    r.motionBank = r.motionItem = -1;
    r.startFrame = 0.0f;
    r.instanceNum = t.count;
    r.instances = const_cast<EventRecord*>(t.first);
    ArticleMgr_CreateArticle(&r);
    return Advance();
}
