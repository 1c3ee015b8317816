// The escalator: a carrier whose riders stand on its 47 steps. Riders are counted by
// the step they boarded and advance one step node per completed loop of the step
// motion, up in the rising direction and down in the others, until the top or the
// bottom step tells them they have reached the exit.
#pragma once

#include <cstdint>

#include "game/stage/articles/base/ArticleComponents.h"
#include "game/stage/articles/base/MountObj.h"

class HyMotion;

constexpr int ESCALATOR_STEPS = 47;
constexpr int ESCALATOR_DIR_UP = 3;
constexpr int ESCALATOR_MSG_START = 10;
constexpr int ESCALATOR_STEP_BANK = 147;
// The rider's place on its step, in the step node's frame.
constexpr float ESCALATOR_SEAT_X = -4.0f;
constexpr float ESCALATOR_SEAT_Y = 2.0f;

class CESCALATOR01 : public CMountObj, public CIArticle_Motion {
public:
    CESCALATOR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);

    void GetMountMatrix(int mount, KfMatrixNNGL* out) override;
    int GetMountNo(int request) override;
    int IsReach(int mount) override;
    void Message(int type, int value) override;
    void Main() override;

    // The model node (1 to 47) the mount point stands on now.
    int StepNode(int mount) const;
    // The step motion the direction word selects.
    int StepMotionItem() const;

    int32_t m_Direction;
    int32_t m_StepCount;

private:
    int Turns() const;
};

// Steps the slot's frame by `step`: true when a set motion passed its end (reached it,
// when looping); a looping frame then wraps by the motion's length, another holds at
// the end. The frame moves even without a motion.
bool Carrier_StepSlot(CIArticle_Motion& slots, int slot, float step);
// The slot's motion from its first frame, with the loop flag, on the owner's model
// (posed at that frame); nothing without slots.
void Carrier_PutSlot(CIArticle_Motion& slots, int slot, int bank, int item, bool loop);
// The owner's model posed at the slot's frame when the slot has a motion.
void Carrier_PoseSlot(CIArticle_Motion& slots, int slot);
// placement x node matrix of the owner's model 0 (the unit node matrix without a model
// or node).
void Carrier_NodeMatrix(CArticleBase* owner, int node, KfMatrixNNGL* out);
// The non-negative remainder, so that a negative count still names a step.
inline int Carrier_Mod(int value, int by)
{
    const int r = value % by;
    return r < 0 ? r + by : r;
}
