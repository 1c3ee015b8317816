// The door family's shutters and the elevator, and the stage-2 lift: a shutter with an
// idle motion, a closing effect and a side test the enemies ask; the lift's shutter,
// driven by requests, which lets the zako before it move, stops them and makes them
// vanish; an elevator car that carries a door; and the lift's coordinate frame, whose
// matrix the stage-2 fight script supplies.
#pragma once

#include "game/stage/articles/doors/Door.h"

class HyMotion;

constexpr int SHUTTER_IDLE_BANK = 157;
constexpr int SHUTTER_IDLE_ITEM_33 = 25;
constexpr int SHUTTER_IDLE_ITEM_34 = 23;
// The closing frame at which each type's effect (trunk 1 or 2 of the stage set) starts.
constexpr float SHUTTER_EFFECT_FRAME_33 = 38.0f;
constexpr float SHUTTER_EFFECT_FRAME_34 = 80.0f;
// The query the enemies make: which side of the shutter a point is on.
constexpr int SHUTTER_PARAM_SIDE = 1;

class CSHUTTER01 : public CDOOR01 {
public:
    CSHUTTER01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);

    void Main() override;
    void GetParam(int id, void* point, void* out) override;
    int GetSide(const KfVectorNNGL* point) const;

    int32_t m_bCloseEffect;
};

// The lift shutter's states.
enum : int {
    LIFT_STATE_IDLE = 1,
    LIFT_STATE_UP = 6,
    LIFT_STATE_REQ1 = 9,
    LIFT_STATE_SUCCESS = 10,
    LIFT_STATE_FAILURE = 11,
};
enum : int {
    LIFT_MSG_UP = 2,
    LIFT_MSG_SUCCESS = 13,
    LIFT_MSG_FAILURE = 14,
    LIFT_MSG_REQ1 = 15,
};
constexpr int LIFT_BANK = 139;
constexpr int LIFT_IDLE_ITEM = 5;
constexpr int LIFT_REQUESTS = 4;
constexpr int LIFT_SE_CLOSE = 228643;
constexpr float LIFT_VANISH_FRAME_SUCCESS = 309.0f;
constexpr float LIFT_VANISH_FRAME_FAILURE = 356.0f;
// The zako find the lift shutter by this id.
constexpr int LIFT_SHUTTER_ID = 147;

class CSHUTTER_ST2_LIFT : public CArticleBase, public CIArticle_Mistrela, public CIArticle_Motion {
public:
    static const int ReqMotTable[LIFT_REQUESTS];

    CSHUTTER_ST2_LIFT(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CSHUTTER_ST2_LIFT() override;

    void Pre() override;
    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int type, int value) override;
    void GetParam(int id, void* point, void* out) override;

    void LiftUp();
    void Close_Success();
    void Close_Failure();
    int GetSide(const KfVectorNNGL* point) const;
    // The quad it adds this frame; 0 while it has no motion.
    int CalcQuad(KfMatrixNNGL* out);

    AckTrunk* Trunk() const;
    HyMotion* SlotMotion() const;

    int32_t m_Request; // -1 none; 0 to 3 pending
    int32_t m_bEffectFired;
};

// The first lift shutter in slot order by its id (only an article of its kind); null
// when there is none.
CSHUTTER_ST2_LIFT* ArticleMgr_GetLiftShutter();

// The elevator's parts by door type: 39 row 1, 40 row 2, others row 0.
struct ElevatorPartsRow {
    int32_t modelBank;
    int32_t carItem;
    int32_t secondItem;
    int32_t effect;
    int32_t motionBank;
    int32_t motionItem;
};
enum : int {
    ELEVATOR_BRANCH_39 = 1000,
    ELEVATOR_BRANCH_39_RUN = 2000,
    ELEVATOR_BRANCH_OTHER = 3000,
    ELEVATOR_BRANCH_40_RUN = 4000,
};

class CELEVATOR01 : public CDOOR01 {
public:
    static const ElevatorPartsRow m_ElevatorPartsTable[3];

    CELEVATOR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CELEVATOR01() override;

    void Main() override;
    void Draw() override;
    void Message(int type, int value) override;

    HyObject3D* m_pCar;
    HyObject3D* m_pSecond;
    HyMotion* m_pCarMotion;
    float m_CarFrame;
    int32_t m_bCarMoving;
    const ElevatorPartsRow* m_pParts;
};

// The stage-2 lift's frame: the stage index of the second stage with a fight step running.
int IsElevatorExist();
// The lift's world matrix (the fight script's parameter 1); the unit matrix without one.
void GetElevatorMatrix(KfMatrixNNGL* out);
// Lift space to world space, and back.
void CalcElevatorVector(KfVectorNNGL* v);
void CalcElevatorVectorInvert(KfVectorNNGL* v);
// v through the matrix (its 3 x 3 part, then its translation), or through its inverse;
// a matrix without inverse leaves v as it was.
void Elevator_Transform(const KfMatrixNNGL* m, KfVectorNNGL* v, bool invert);
