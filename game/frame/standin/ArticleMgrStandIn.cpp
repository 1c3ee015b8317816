/*
 * Answers questions about props from a replaceable host, while the factory and the kill call are
 * only reported to the separate LaterMgrHost.
 */
#include "game/frame/standin/ArticleMgrStandIn.h"

#include "game/frame/standin/LaterMgrHost.h"

void new_ArticleMgr(MlTask* parent) { LaterMgrHost()->Created("new_ArticleMgr", parent); }

int ArticleMgr_KillArticleAll()
{
    LaterMgrHost()->Called("ArticleMgr_KillArticleAll");
    return 0;
}

namespace {

CArticleMgrHost s_articleStandIn;
CArticleMgrHost* s_articleHost = &s_articleStandIn;

} // namespace

// The host is borrowed, so it must outlive its use. Null restores the default, which is why the
// calls below need no null test.
void ArticleMgrHost_Install(CArticleMgrHost* host) { s_articleHost = host ? host : &s_articleStandIn; }

CIArticle_Mount* ArticleMgr_GetMountObject(int id) { return s_articleHost->GetMountObject(id); }

void ArticleMgr_GetParamOfKind(int kind, int param, const KfVectorNNGL* point, void* answer)
{
    s_articleHost->GetParamOfKind(kind, param, point, answer);
}

CAvpDiamante* ArticleMgr_GetMistrelaData(int set) { return s_articleHost->GetMistrelaData(set); }
