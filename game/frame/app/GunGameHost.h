// The gun manager's host in the game: the mode, the stage and scene, the demo and the
// pause level come from the mode controller, the game manager, the demo screen and the
// pause manager, and a replay sets the game's random streams; the rest keeps the neutral answers until the managers behind them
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
    void SetGameRandomSeeds(uint64_t seed, uint64_t seedInt) override;
};

// Installs the game's gun-manager host.
void GunMgr_InstallGameHost();
