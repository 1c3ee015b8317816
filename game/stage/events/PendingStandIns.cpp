/*
 * The manager calls here only report their own name to LaterMgrHost and return a fixed value at
 * most; CalcPlayerRankingInfo reports nothing and zero-fills the caller's record, whichever player
 * is asked for.
 */
#include "game/stage/events/PendingStandIns.h"

#include "game/frame/LaterMgrs.h"

int ArticleMgr_KillArticleAll() { LaterMgrHost()->Called("ArticleMgr_KillArticleAll"); return 0; }
int BgMgr_ClearBgMistrela(int) { LaterMgrHost()->Called("BgMgr_ClearBgMistrela"); return 1; }
int BgMgr_SetBgClear() { LaterMgrHost()->Called("BgMgr_SetBgClear"); return 1; }
void BossMgr_FinishBossStage() { LaterMgrHost()->Called("BossMgr_FinishBossStage"); }
void Advertise_ShowSerialID() { LaterMgrHost()->Called("Advertise_ShowSerialID"); }
void Result_SetPlayerRank() { LaterMgrHost()->Called("Result_SetPlayerRank"); }
void CalcPlayerRankingInfo(TPLRANKPLAYERINFO* out, int) { *out = TPLRANKPLAYERINFO{}; }
