// The game-over scene's walkers: a player's character (model, second model, optional
// hair, a motion played looped or held, turning towards where it moves) and the route
// of the check points the players passed, walked at a speed set by its length and
// drawn as a glowing trail on the floor. Both are children of the game-over scene and
// stand still while the game is paused; drawing goes on.
#pragma once

#include "game/screen/GameOverRouteKeys.h"
#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class HyMotion;
class HyObject3D;

constexpr int GAMEOVEROBJ_TURN_SPEED = 1536;
constexpr int GAMEOVEROBJ_FALL_TURN_SPEED = 288;
constexpr int GAMEOVEROBJ_HAIR_BANK = 213;
constexpr int GAMEOVEROBJ_HAIR_ITEM = 1;
constexpr int GAMEOVEROBJ_HAIR_NODE = 33;
constexpr int GAMEOVEROBJ_ENV = 5;

constexpr int GAMEOVERROUTE_MAX_POINTS = 200;
constexpr float GAMEOVERROUTE_FADE_STEP = 0.008f;

class CGameOverObj : public MlTask {
public:
    explicit CGameOverObj(MlTask* parent);
    ~CGameOverObj() override;

    void Main() override;
    void MainOut() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }
    void SetReady() { m_flags |= 1u << 29; }

    // Moves to `pos`; a move of non-zero length turns the target towards it.
    void SetPosAutoRot(const KfVectorNNGL& pos);
    void SetHairEnable();
    // One frame's turn of the y angle towards the target; 1 once it is there.
    int TurnTo();
    // Plays `motion` on the model (and `second` on the second model) from the motion's
    // start frame.
    void SetMotion(HyMotion* motion, HyMotion* second, float speed, int loop, int rootShown);

    int m_Draw;
    KfVectorNNGL m_Pos;
    KfVectorNNGL m_PrevPos;
    KfVectorNNGL m_RootOffset;
    int m_TurnSpeed;
    KfRotationWIN m_Rot;
    KfRotationWIN m_TargetRot;
    HyObject3D* m_pModel;
    HyMotion* m_pMotion;
    HyObject3D* m_pModel2;
    HyMotion* m_pMotion2;
    float m_MotionFrame;
    float m_MotionSpeed;
    int m_Loop;
    int m_RootShown;
    HyObject3D* m_pHair;
    int m_Hair;
};

class CGameOverRoute : public MlTask {
public:
    explicit CGameOverRoute(MlTask* parent);

    void Main() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }
    void SetReady() { m_flags |= 1u << 29; }

    // Past the array's room a point is dropped with one line on standard error.
    void PushWalkPoint(float x, float z);
    void AddRouteList(const TROUTEKEYLIST* list);
    // The lists of the passed check points, joined end to start; the walk limit and
    // speed from their length and the passed rate of the current stretch.
    void CreateRouteList(const TROUTEKEYLIST* const* table = g_pRouteTable);
    float GetWalkingDist(int i) const;
    void StartWalking();
    void GetWalkingPos(KfVectorNNGL& out) const { out = m_WalkPos; }
    void EnableFade();

    int m_PointNum;
    int m_Walking;
    int m_Segment;
    float m_SegmentLength;
    float m_Distance;
    float m_Walked;
    float m_ListLength;
    float m_TotalLength;
    float m_WalkLimit;
    KfVectorNNGL m_WalkPos;
    int m_Fade;
    float m_FadeValue;
    float m_Speed;
    float m_Points[GAMEOVERROUTE_MAX_POINTS][2];

private:
    void PlaceWalker();
    int m_Dropped; // points past the room since the route was last built
};

// The walking speed for a walk limit: faster on long routes, never slower than 0.16.
float GameOverRoute_Speed(float walkLimit);

// A flat disc of `radius` in the horizontal plane at (x, y, z) in the current render
// environment.
void DrawCircle(float x, float z, float y, float radius, unsigned int color);
