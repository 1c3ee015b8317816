/*
 * Keeps each mount registered with the article manager for as long as the object lives, starting
 * with no riders.
 */
#include "game/stage/articles/base/MountObj.h"

#include "game/stage/articles/base/ArticleMgr.h"

CMountObj::CMountObj(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_RideNum(0)
{
    ArticleMgr_AddMountObject(this);
}

CMountObj::~CMountObj() { ArticleMgr_DelMountObject(this); }
