// What the shootable props and the route selector ask of their neighbours, in one
// small interface: who is in game and where the guns point (the player manager), the
// hit message for a player, the variables of the event script's current context and
// the information caption. The default set asks the managers (each answer neutral
// without its manager); tests install a recording set.
#pragma once

class CTriggerNeighbours {
public:
    virtual ~CTriggerNeighbours() = default;

    // CPlayerMgr::GetNowPlayer(0): 0 only player 1, 1 only player 2, 2 both, -1 none.
    virtual int NowPlayer();
    // Where the player's gun points (fractions of the screen), whether it shot this
    // frame and whether it points at the screen; nothing shot or on screen without
    // the player manager.
    virtual void Aim(int player, float* x, float* y, unsigned* shot, unsigned* onScreen);
    // The player manager's hit message (9) for player 0 or 1.
    virtual void ReportHit(int player);
    virtual void SetEventVar(int index, int value);
    virtual void InfoCaption(int animBank);
    virtual void RemoveInfoCaption();
};

// Never null: the default set while none is installed.
CTriggerNeighbours* TriggerNeighbours();
// Null puts the default set back.
void TriggerNeighbours_Install(CTriggerNeighbours* neighbours);
