// The stage-1 container: ten counted plain shots burst it open, which sets the route
// branch the script's next scene change follows and shows the information caption.
// The script makes it unshootable with message 11 once its chance has passed.
#pragma once

#include <cstdint>

#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/base/ArticleComponents.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "system/IzCollision.h"

constexpr int ST1CTR_HIT_POINTS = 10;
constexpr int ST1CTR_EFFECT = 1;
constexpr float ST1CTR_RADIUS = 5.0f;
// The information caption's animation banks: screen-ratio class 2, and the others.
constexpr int ST1CTR_CAPTION_WIDE = 0;
constexpr int ST1CTR_CAPTION = 8;

class CST1CTR01 : public CArticleBase, public CIArticle_Mistrela, public CCharaCollision {
public:
    CST1CTR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CST1CTR01() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int message, int value) override;
    void ColliHitMsg(HitMsgParam* hit) override;

    IzCollisionCapsule m_Capsule;
    int32_t m_LastShooter;
    int32_t m_HitPoints;
};
