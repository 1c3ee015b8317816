// The host the game-init step's managers report to. Every factory of a per-mode
// gameplay manager tells it what it made (a test installs a host that records the
// calls and stands in for managers it leaves out), and it answers for a manager the
// run goes without: the default host's answers are the neutral ones.
#pragma once

class MlTask;
class CCsTextureCrops;
struct KfVectorNNGL;

class CMgrSetupHost {
public:
    virtual ~CMgrSetupHost() = default;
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
    // made); the default host makes none.
    virtual int CreateSubWeapon(int, const KfVectorNNGL*, const KfVectorNNGL*, unsigned) { return 0; }
};

// The installed host, never null; installing null puts the default back.
CMgrSetupHost* MgrSetupHost();
void MgrSetupHost_Install(CMgrSetupHost* host);
// A host is installed (by a test): the factories of the event, player, background,
// sub-weapon, enemy, enemy-effect, article and check-point managers then make nothing
// (game/player/PlayerMgr.cpp makes the player manager only without one); the boss
// manager is made all the same.
bool MgrSetupHost_IsTestHost();
