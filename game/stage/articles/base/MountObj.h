// Mount objects: articles that carry riders (escalator, trains, cars, crane). A mount
// joins the mount interface riders ask each frame to an article, registers itself
// with the article manager under its article id (its mount number) from construction
// to destruction, and counts its riders.
#pragma once

#include "game/stage/articles/base/ArticleBase.h"
#include "game/stage/articles/base/ArticleMount.h"

class CMountObj : public CIArticle_Mount, public CArticleBase {
public:
    CMountObj(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CMountObj() override;

    void RideOn() override { ++m_RideNum; }
    void RideOff() override { --m_RideNum; }
    int RideGetNum() override { return m_RideNum; }

    int MountNumber() const { return m_Id; }

    int32_t m_RideNum;
};
