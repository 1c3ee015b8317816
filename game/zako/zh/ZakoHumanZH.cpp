/*
 * Picks the next attack of a ZH zako from what the enemy manager grants, and keeps its body out of
 * walls. The wall check sweeps the body nodes in turn and stops at the first that touches the
 * background. That one contact's normal decides both the push on m_Pos and the returned wall flag.
 */
#include "game/zako/zh/ZakoHumanZH.h"

#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "kf_varn/KfMath.h"

CZakoHumanZH::CZakoHumanZH(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHuman(parent, record, slot)
{
    m_Category = ZH_CATEGORY;
}

int CZakoHumanZH::GetMyNextAttack()
{
    if (LetsCatch() == 1 && pEnemyMgr && pEnemyMgr->GetDirectCatchPermission(this, 0, 0))
        return 3;
    if (pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0))
        return 4;
    return 5;
}

int CZakoHumanZH::ColiCheckWall()
{
    if (!IsBgColiEnable() || m_Mount.m_bRide)
        return 0;
    const eColOrder order = m_HP > 0.0f ? COLORDER_02 : COLORDER_01;
    bool hit = false;
    for (int i = 0; i < 4 && !hit; ++i) {
        // Swept from last frame's place, so that a fast body cannot skip a wall.
        GetPrevNodePos(m_ProbeSphere.center, ColNodeList[i]);
        m_ProbeSphere.center.w = 1.0f;
        m_ProbeSphere.radius = ColNodeRad[i] * ZH_COL_NODE_RAD_UNIT;
        KfVectorNNGL end, nearest;
        GetNodePos(end, ColNodeList[i]);
        end.w = 1.0f;
        hit = CBgColliMgr::CheckCollision(&m_ProbeSphere, &end, 1, &nearest, order, 0) != 0;
    }
    if (!hit)
        return 0;
    KfVectorNNGL n = CBgCollisionUtil::GetNormCollision();
    n.w = 0.0f;
    KfNormalizeVector(&n, &n);
    KfVectorNNGL moved = m_Pos - m_PrevPos;
    // The push is as long as this frame's own move but at least 0.15 per frame step, so a body
    // standing still in a wall is moved too.
    const float push = std::fmax(KfGetVectorScalar(&moved), 0.15f * FrameRateMgr_GetDiffByVcntf());
    int result = 0;
    // A steep slope with a normal y of 0.4 still pushes sideways, yet returns 0 and leaves
    // m_WallVec alone.
    if (n.y > -0.25f && n.y < 0.25f) {
        m_WallVec = n;
        m_WallVec.w = 1.0f;
        result = 1;
    }
    if (n.y < 0.5f) {
        m_Pos.x += n.x * push;
        m_Pos.z += n.z * push;
        if (n.y < 0.0f && m_WallCheck[1])
            m_Pos.y += n.y * push;
    }
    return result;
}
