// The gun manager's host in the game: the mode, the stage and scene, the demo and the
// pause level come from the mode controller, the game manager, the demo screen and the
// pause manager; the rest keeps the neutral answers until the managers behind them
// exist.
#pragma once

#include "game/player/GunMgrHost.h"

class CGunMgrGameHost : public CGunMgrHost {
public:
    int GetMainMode() override;
    int GetStageNo() override;
    int GetSceneNo() override;
    int GetDemoNo() override;
    int GetPauseLevel() override;
};

// Installs the game's gun-manager host.
void GunMgr_InstallGameHost();
