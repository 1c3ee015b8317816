/*
 * Runs a prop that counts the shots on its capsule and, when its hit points run out, starts an
 * effect and sets the route variable. From then on a set m_ppTrunk[0] marks it as burst: Main
 * steps the effect, Post finishes its frame and Draw queues it in place of the model.
 */
#include "game/stage/articles/route/Container.h"

#include "game/effect/EffectCommon.h"
#include "game/frame/render/LightMgr.h"
#include "game/stage/articles/doors/Trigger.h"
#include "game/stage/events/EvtMgr.h"
#include "utility/mistrel/AckTrunk.h"

CST1CTR01::CST1CTR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PROP), m_Capsule{},
      m_LastShooter(0), m_HitPoints(ST1CTR_HIT_POINTS)
{
    Init(this, 1);
    m_Capsule.p0 = m_Pos;
    m_Capsule.p1 = m_Pos;
    m_Capsule.p1.y += 0.1f;
    m_Capsule.radius = ST1CTR_RADIUS;
}

CST1CTR01::~CST1CTR01()
{
    m_bDisable = 1;
    Release();
}

void CST1CTR01::ColliHitMsg(HitMsgParam* hit)
{
    // Other kinds of hit, and shots with part code -1, neither cost a hit point nor get reported
    // to the player.
    if (hit->m_MsgKind != HITMSG_SHOT || hit->m_PartCode == -1)
        return;
    // Counting down from 10, the tenth accepted shot reaches 0 and bursts it.
    if (--m_HitPoints <= 0) {
        // A second burst (a hit in the frame it burst) only keeps the capsule off.
        if (m_Num > 0 && !m_ppTrunk[0]) {
            ArticleEffect_Start(*this, 0, ArticleMgr_GetMistrelaData(1), ST1CTR_EFFECT);
            Article_SetEventVar(EVTMGR_VAR_ROUTE, ARTICLE_ROUTE_B);
            Article_InfoCaption(ST1CTR_CAPTION_WIDE, ST1CTR_CAPTION);
        }
        m_bDisable = 1;
    }
    m_LastShooter = hit->m_Owner;
    Article_ReportHit(hit->m_Owner);
}

void CST1CTR01::Message(int message, int)
{
    if (message == TRIGGER_MSG_DISARM)
        m_bDisable = 1;
}

void CST1CTR01::Main()
{
    if (Effect_Paused() || m_Num <= 0 || !m_ppTrunk[0])
        return;
    KfMatrixNNGL m;
    CalcMatrix(&m, false);
    ArticleEffect_Run(*this, m, Effect_FrameStep());
}

void CST1CTR01::Post()
{
    if (!Effect_Paused())
        ArticleEffect_Post(*this);
}

void CST1CTR01::Draw()
{
    LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_PROP);
    // Once burst, the base class no longer draws the model.
    if (m_Num > 0 && m_ppTrunk[0]) {
        ArticleEffect_Queue(*this, 0, SceneEnv());
        return;
    }
    CArticleBase::Draw();
}

void CST1CTR01::Kill()
{
    Release();
    CArticleBase::Kill();
    m_bDisable = 1;
}
