/*
 * Answers the camera's questions about its surroundings through one replaceable object. Until
 * another is installed, a neutral one reports no enemies, no attacks and no event, while the
 * push-down rate, the target vector and the collision sweep still go to the player and background
 * collision managers. Queries that return 0 leave their output arguments untouched.
 */
#include "game/frame/CamCtrlNeighbours.h"

#include "game/collision/BgColliMgr.h"
#include "game/player/PlayerMgr.h"

namespace {

CamCtrlNeighbours g_Neutral;
CamCtrlNeighbours* g_Neighbours = &g_Neutral;

} // namespace

int CamCtrlNeighbours::GetEnemy(int, CamCtrlEnemy*) { return 0; }
int CamCtrlNeighbours::GetEnemyNodePos(int, int, int, KfVectorNNGL*) { return 0; }
int CamCtrlNeighbours::IsBossAlive(int) { return 0; }
int CamCtrlNeighbours::GetEnemyCenter(KfVectorNNGL*, int, float, int) { return 0; }
// With no enemy to measure, the answer is the far distance, since 0 would read as one standing
// right here.
float CamCtrlNeighbours::GetDistanceNearestZako(int) { return CAMCTRL_FAR_DISTANCE; }
int CamCtrlNeighbours::GetNumAttack() { return 0; }
int CamCtrlNeighbours::GetNumJump() { return 0; }
int CamCtrlNeighbours::GetNumCatched() { return 0; }
int CamCtrlNeighbours::GetNumPushDown() { return 0; }
int CamCtrlNeighbours::GetNumPushDownAttack() { return 0; }
int CamCtrlNeighbours::GetNumLynch() { return 0; }
int CamCtrlNeighbours::GetPushDownFirstEnemyPosition(KfVectorNNGL*) { return 0; }
int CamCtrlNeighbours::GetPushDownAttackEnemyCenter(KfVectorNNGL*) { return 0; }
int CamCtrlNeighbours::GetLynchEnemyCenter(KfVectorNNGL*) { return 0; }
int CamCtrlNeighbours::IsThrowing() { return 0; }
float CamCtrlNeighbours::GetThrowingEnemyFrameNo() { return 0.0f; }
int CamCtrlNeighbours::GetThrowingEnemyNodeCenter(int, float, KfVectorNNGL*) { return 0; }
float CamCtrlNeighbours::GetPushDownRate() { return PlMgr_GetPushDownRate(); }
void CamCtrlNeighbours::CalcTargetVector() { PlMgr_CalcTargetVector(); }
// The camera's sphere stands at its new place and is swept back to where it was; on
// contact it goes to where the sweep first touched (every material is seen).
int CamCtrlNeighbours::CheckSweptSphere(const KfVectorNNGL* from, const KfVectorNNGL* to, float radius,
                                        KfVectorNNGL* contact)
{
    IzCollisionSphere sphere;
    sphere.center = *to;
    sphere.radius = radius;
    KfVectorNNGL previous = *from;
    // The contact position is fetched by a separate call without arguments, so it must be read
    // right after this check. On a miss, contact stays unwritten.
    if (!CBgColliMgr::CheckCollision(&sphere, &previous, 1, nullptr, COLORDER_03, 0))
        return 0;
    *contact = CBgColliMgr::GetPosSphere();
    return 1;
}
int CamCtrlNeighbours::GetEventMode() { return 0; }

CamCtrlNeighbours* CamCtrlMgr_GetNeighbours() { return g_Neighbours; }
// Null restores the neutral object, so the getter never returns null. The pointer is not owned:
// the object must outlive its use here.
void CamCtrlMgr_SetNeighbours(CamCtrlNeighbours* neighbours) { g_Neighbours = neighbours ? neighbours : &g_Neutral; }
