/*
 * Moves escalator riders by counting loops of one step motion, and holds the motion and node
 * helpers that the trains use too. Main advances the motion and adds one to m_StepCount per
 * finished loop. GetMountNo takes that count out of a boarding step, and StepNode puts it back to
 * find the step's present node.
 */
#include "game/stage/articles/carriers/Escalator.h"

#include "game/effect/EffectCommon.h"
#include "game/frame/data/DataMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/articles/doors/Trigger.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

bool Carrier_StepSlot(CIArticle_Motion& slots, int slot, float step)
{
    if (slot < 0 || slot >= slots.m_Num)
        return false;
    float& frame = slots.m_pFrame[slot];
    frame += step;
    const HyMotion* motion = slots.m_ppMotion[slot];
    if (!motion)
        return false;
    const float last = motion->GetMaxMotionFrame();
    // This must be read before the wrap changes the frame. With an end of 30, a looping frame of
    // 29.5 plus 1 passes and wraps to 0.5. A motion that holds at its end reports a pass again on
    // every further step.
    const bool passed = slots.m_pLoop[slot] ? frame >= last : frame > last;
    Article_WrapSlotFrame(&slots, slot);
    return passed;
}

void Carrier_PutSlot(CIArticle_Motion& slots, int slot, int bank, int item, bool loop)
{
    if (slot < 0 || slot >= slots.m_Num)
        return;
    HyObject3D* model = slots.m_pOwner ? slots.m_pOwner->GetObj(slots.m_pObjIndex[slot]) : nullptr;
    ArticleMotion_Put(slots, slot, model, bank, item, loop);
}

void Carrier_PoseSlot(CIArticle_Motion& slots, int slot)
{
    if (slots.m_pOwner)
        ArticleMotion_Apply(slots, slot, slots.m_pOwner->GetObj(slots.m_pObjIndex[slot]));
}

void Carrier_NodeMatrix(CArticleBase* owner, int node, KfMatrixNNGL* out)
{
    KfMatrixNNGL placement, n;
    owner->CalcMatrix(&placement);
    KfUnitMatrix(&n);
    // A failed node lookup resets n, so nothing it may have written gets into the product.
    if (HyObject3D* model = owner->GetObj(0))
        if (!model->GetNodeMatrix(&n, node))
            KfUnitMatrix(&n);
    nnMultiplyMatrix(out, &placement, &n);
}

CESCALATOR01::CESCALATOR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CMountObj(parent, record, slot), m_Direction(record->variant), m_StepCount(0)
{
    CIArticle_Motion::Init(this, 1, 0);
}

int CESCALATOR01::Turns() const { return Carrier_Mod(m_StepCount, ESCALATOR_STEPS); }

// Gives a number that stays with the rider. Going up with a count of 50, Turns is 3 and request 1
// becomes 45; StepNode(45) then answers node 2, and node 3 one loop later.
int CESCALATOR01::GetMountNo(int request)
{
    const int c = Turns();
    return m_Direction == ESCALATOR_DIR_UP ? Carrier_Mod(request + ESCALATOR_STEPS - c, ESCALATOR_STEPS)
                                           : Carrier_Mod(request + c, ESCALATOR_STEPS);
}

int CESCALATOR01::StepNode(int mount) const
{
    const int c = Turns();
    return (m_Direction == ESCALATOR_DIR_UP ? Carrier_Mod(mount + c, ESCALATOR_STEPS)
                                            : Carrier_Mod(mount - c + ESCALATOR_STEPS, ESCALATOR_STEPS)) +
           1;
}

// Going up, the answer holds for one loop only, because node 47 is followed by node 1; going down
// it holds for nodes 2 and 1.
int CESCALATOR01::IsReach(int mount)
{
    const int node = StepNode(mount);
    return m_Direction == ESCALATOR_DIR_UP ? node == ESCALATOR_STEPS : node <= 2;
}

void CESCALATOR01::GetMountMatrix(int mount, KfMatrixNNGL* out)
{
    Carrier_NodeMatrix(this, StepNode(mount), out);
    const KfVectorNNGL seat = KfPoint(ESCALATOR_SEAT_X, ESCALATOR_SEAT_Y, 0.0f);
    KfTranslateMatrix(out, out, &seat);
}

int CESCALATOR01::StepMotionItem() const
{
    switch (m_Direction) {
    case 4: return 7;
    case 5: return 10;
    case 6: return 8;
    default: return 9;
    }
}

void CESCALATOR01::Message(int type, int)
{
    // A restart rewinds the motion but keeps m_StepCount, so mount numbers already given out
    // remain valid.
    if (type == ESCALATOR_MSG_START)
        Carrier_PutSlot(*this, 0, ESCALATOR_STEP_BANK, StepMotionItem(), true);
}

void CESCALATOR01::Main()
{
    // Pausing stops the motion and the count together, which keeps riders on their steps.
    if (Effect_Paused())
        return;
    if (Carrier_StepSlot(*this, 0, Effect_FrameStep()))
        ++m_StepCount;
    Carrier_PoseSlot(*this, 0);
}
