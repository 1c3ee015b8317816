// What the player manager asks of the enemy, article and event managers, in one
// small interface. The default set answers from the enemy manager as its free
// functions do (without it: no enemy catches, throws or lynches, the push-down
// counts are -1, so an enemies' push-down or push-down attack ends at the next
// step), writes its event words into the event manager's script and sends article
// messages through the article manager (nowhere without it). Tests install a recording
// set of their own.
#pragma once

class CPlayerMgrNeighbours {
public:
    virtual ~CPlayerMgrNeighbours() = default;

    // Enemy manager.
    virtual int IsCatchEnd();
    virtual int GetNumPushDown();
    virtual int GetNumPushDownAttack();
    virtual int IsThrowing();
    virtual int GetNumLynch();
    // The catching enemies let go.
    virtual void ReleaseCatched();
    // Every push-down of the enemies ends; `pushedDown` 1 when the players did not
    // escape (the pushers go on into a push-down attack).
    virtual void PushDownEnd(int pushedDown);
    // Every pusher still in its push-down, zako then boss, is granted its push-down
    // attack (unless the attack lock holds) and told PushDownCancelMsg(1). Where the
    // catch's end came first (PushDownEnd(1)) nobody is left to grant.
    virtual void GrantPushDownAttack();

    // Article manager: a message to every prop with the given id
    // (ArticleMgr_MessageArticleFromID).
    virtual void MessageArticle(int id, int message, int value);

    // Event manager: sets the route word of the event script, variable 1 of its
    // current context (291 escaped, 292 failed); nothing without the manager.
    virtual void SetEventWord(int word);
};

// Never null: the neutral set while none is installed.
CPlayerMgrNeighbours* PlayerMgrNeighbours();
// Null puts the neutral set back.
void PlayerMgrNeighbours_Install(CPlayerMgrNeighbours* neighbours);
