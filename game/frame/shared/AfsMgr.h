// The audio-archive manager of the game's start-up: four slots of which only the
// last is ever visited, and none holds an archive. It exists from AppInit to AppExit.
#pragma once

#include "game/frame/shared/AppHooks.h"
#include "system/IzBase.h"

class IzAfsManager;

class CAfsMgr : public IzBase {
public:
    CAfsMgr();
    ~CAfsMgr() override;
    void Init();
    void Exit();

    IzAfsManager* m_Afs[4];
    int m_Count;
    int m_Loop;
};

extern CAfsMgr* g_AfsMgr;

void AfsMgr_Init();
void AfsMgr_Finish();
