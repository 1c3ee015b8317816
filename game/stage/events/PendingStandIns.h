#pragma once
// TEMPORARY until the stand-in split lands: neutral answers of managers still to come.
#include <cstdint>

struct TPLRANKPLAYERINFO {
    int32_t active;
    int32_t rankPos;
    int32_t shotNum;
    int32_t hitNum;
    float accuracy;
    int32_t accuracyRank;
    int32_t chainKill[4];
    float headshotRate;
    int32_t headshotRank;
    int32_t totalScore;
    int32_t scoreRank;
    int32_t rankPoint;
    int32_t grade;
};

int ArticleMgr_KillArticleAll();
int BgMgr_ClearBgMistrela(int id);
int BgMgr_SetBgClear();
void BossMgr_FinishBossStage();
void Advertise_ShowSerialID();
void Result_SetPlayerRank();
void CalcPlayerRankingInfo(TPLRANKPLAYERINFO* out, int player);
