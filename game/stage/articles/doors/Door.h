// The doors: a model that plays an open or a close motion from its type's row of the
// door table, blocks shots with up to four quads that follow its nodes (or stand at its
// placement while it is closed), may start a stage effect when it opens and draws
// itself into the scene and its reflections. Three doors change one step of it: the
// acrylic door (a plain draw), the train door (drawn on the train's mount) and the
// trigger door that shots or a grenade force open to set the route branch.
#pragma once

#include <cstdint>

#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/base/ArticleBase.h"
#include "game/stage/articles/base/ArticleComponents.h"
#include "game/stage/articles/doors/DoorTable.h"

class HyObject3D;

// Door states (the article's parameter word).
enum : int {
    DOOR_STATE_OPEN = 2,
    DOOR_STATE_CLOSED = 3,
    DOOR_STATE_OPENING = 6,
    DOOR_STATE_CLOSING = 7,
    DOOR_STATE_READY = 8,
};

// Row flags.
enum : int {
    DOOR_FLAG_TURN_OPEN = 1,     // a node quad faces the other way while open
    DOOR_FLAG_NODE_POSITION = 2, // node quads drop the node's rotation
    DOOR_FLAG_HIDE_CLOSED = 4,
    DOOR_FLAG_HIDE_OPEN = 8,
};


// Messages.
enum : int {
    DOOR_MSG_OPEN = 1,
    DOOR_MSG_OPEN2 = 2,
    DOOR_MSG_CLOSE = 3,
    DOOR_MSG_KNOCK = 16,
    DOOR_MSG_HALF_OPEN = 17,
    DOOR_MSG_TURN = 19,
    DOOR_MSG_MATERIAL = 20,
    DOOR_MSG_ARM = 10,
    DOOR_MSG_DISARM = 11,
};

// A knock sounds only this many Main frames after the last one.
constexpr int DOOR_KNOCK_FRAMES = 20;
constexpr int DOOR_SE_KNOCK = 228612;
constexpr int DOOR_SE_KNOCK_29 = 331690;
constexpr int DOOR_SE_HALF_OPEN = 228625;


// One quad as the door hands it to the collision manager this frame.
struct DoorQuad {
    KfMatrixNNGL matrix;
    IzVectorXYZ p[4];
    int32_t material;
    const CColliHitMsg* receiver;
};

class CDOOR01 : public CArticleBase, public CIArticle_Mistrela, public CIArticle_Motion, public CColliHitMsg {
public:
    static const DoorMotionRow* const MotionTable; // DoorMotionTable
    // The row a type without its own row gets: no motion, no quad, no effect.
    static const DoorMotionRow EmptyRow;
    // The last row that carries the type, or EmptyRow (with one line on standard error).
    static const DoorMotionRow* FindRow(int type);

    CDOOR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CDOOR01() override = default;

    void Pre() override;
    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int type, int value) override;

    // The open (1) or close (0) motion of the row on slot 0 from its first frame, with
    // the row's frames in start and end; without that motion 0 and 0 and nothing else.
    void SetOpenCloseMotion(int open, float* start, float* end);
    // This frame's quads in block order; their number.
    int CalcQuads(DoorQuad out[DOOR_QUADS]);
    // The door shows in its state (the row's hiding flags; the trigger door's own rules).
    virtual bool IsDrawn() const;

    // The effect slot's trunk, null when none (also once Kill has freed the slots).
    AckTrunk* Trunk() const;
    // The motion of slot 0, null when none (also once the slots are gone).
    HyMotion* SlotMotion() const;
    bool HasOpen() const;
    bool HasClose() const;

    const DoorMotionRow* m_pRow;
    int32_t m_DoorType;
    float m_StartFrame;
    float m_EndFrame;
    int32_t m_bMoving;
    int32_t m_FrameCount;
    int32_t m_bTurn;
    int32_t m_QuadMaterial;
    KfMatrixNNGL m_EffectMatrix;

protected:
    // The door's own steps, for the classes that add theirs around them.
    void DoorMain();
    void DoorDraw();
    // Starts the row's effect trunk when the slot is empty.
    void StartRowEffect();
    // The slot's motion put on at `frame` with the loop flag.
    void PutMotion(int bank, int item, int loop);
    // Steps the trunk under the effect matrix.
    void RunTrunk(const KfMatrixNNGL& m);
    void Open();
    void Close();
};

class CACRYLDOOR01 : public CDOOR01 {
public:
    using CDOOR01::CDOOR01;
    void Draw() override;
};

// The train the train doors ride: article 181, of the trains' kind.
constexpr int TRAINDOOR_TRAIN_ID = 181;
constexpr int TRAINDOOR_TRAIN_KIND = 31;
constexpr float TRAINDOOR_CAR_LENGTH = -230.0f;
constexpr int TRAINDOOR_CARS = 3;
constexpr float TRAINDOOR_SLOT_OFFSET = -141.0f;

class CTRAIN01DOOR : public CDOOR01 {
public:
    CTRAIN01DOOR(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Draw() override;
    // The matrix the door is drawn with; 0 without the train.
    int CalcDrawMatrix(KfMatrixNNGL* out) const;
};

constexpr int TRIGDOOR_SHOTS = 5;
constexpr int TRIGDOOR_ROUTE = 292;
constexpr int TRIGDOOR_NOTIFY_ID = 76;
constexpr int TRIGDOOR_GRENADE_TYPE = 46;
constexpr int TRIGDOOR_INVISIBLE_TYPE = 47;
constexpr int TRIGDOOR_BLOWN_BANK = 111;
constexpr int TRIGDOOR_BLOWN_ITEM = 84;

class CTRIGDOOR01 : public CDOOR01 {
public:
    CTRIGDOOR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);

    void Pre() override;
    void Main() override;
        void Message(int type, int value) override;
    void ColliHitMsg(HitMsgParam* hit) override;
    bool IsDrawn() const override;

    // The explosion position lies inside the floor quadrilateral.
    int IsInsideFloor(const KfVectorNNGL& x) const;

    int32_t m_bArmed;
    int32_t m_ShotsLeft;
    KfVectorNNGL m_Floor[4];
    int32_t m_bTriggered;

private:
    void Fire();
};

// Slot 0 of a motion set: the motion of (bank, item) on the owner's object from its
// first frame, with the loop flag; nothing without slots.
void Article_PutSlotMotion(CIArticle_Motion* slots, int bank, int item, int loop);
// Every slot whose frame reached its motion's last frame: a looping one wraps by its
// length, another stays on the last frame.
void Article_WrapSlotFrames(CIArticle_Motion* slots);
// The same for one slot.
void Article_WrapSlotFrame(CIArticle_Motion* slots, int slot);

// The first live article with the id and of the kind (others with the id are passed
// over); null when none.
CArticleBase* Article_FindOfKind(int id, int kind);
