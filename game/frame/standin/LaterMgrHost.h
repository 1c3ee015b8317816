// The host the game manager's manager set-up goes through. Every factory of a per-mode
// gameplay manager reports to it (a test installs a host that records the calls and
// stands in for the managers), and it answers for the managers a run goes without:
// those a test host leaves out, and those still to come, whose neutral answers and
// null factories are the stand-ins beside this file (StageStandIn).
#pragma once

class MlTask;
class CCsTextureCrops;
struct KfVectorNNGL;

class CLaterMgrHost {
public:
    virtual ~CLaterMgrHost() = default;
    // A factory or a reset ran (name as called).
    virtual void Created(const char*, MlTask*) {}
    virtual void Called(const char*) {}
    // Player manager: players in game by kind (0 only player 1, 1 only player 2, 2
    // both, -1 none), summed life, hold mode, the sprite crops, a message, modes.
    virtual int NowPlayer(unsigned) { return -1; }
    virtual int PlayerLife() { return 0; }
    virtual int IsHoldMode() { return 0; }
    virtual CCsTextureCrops* SpriteCrops() { return nullptr; }
    virtual void PlayerMessage(int, int, int, int) {}
    // Sub-weapon manager: answers a grenade thrown while no manager exists (1 when
    // made); the stand-in makes none.
    virtual int CreateSubWeapon(int, const KfVectorNNGL*, const KfVectorNNGL*, unsigned) { return 0; }
};

// The installed host, never null; installing null puts the default back.
CLaterMgrHost* LaterMgrHost();
void LaterMgrHost_Install(CLaterMgrHost* host);
// A test has installed a host of its own: the factories of the managers that exist
// then make nothing (game/player/PlayerMgr.cpp makes the player manager only without one).
bool LaterMgrHost_IsTestHost();
