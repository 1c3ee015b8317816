// Small steps every effect holder and play takes: the frame step and pause level as
// the game keeps them, a render environment made current with the unit current
// matrix, and a trunk's root matrix written from a game matrix.
#pragma once

#include "kf_varn/KfTypes.h"

class AckTrunk;
class HyEnv;
class CTrunk;
class AckDataInst;
class CAvpDiamante;
class SpkSpangleBase;

float Effect_FrameStep();
int Effect_Paused();
// Null (nothing changed) where the environment does not exist.
HyEnv* Effect_SetEnvUnit(int env);
void Effect_SetRoot(AckTrunk* trunk, const NNS_MATRIX& m);
void Effect_SetRootUnit(AckTrunk* trunk);
// A new game trunk (fixed step 1.0) started on trunk `index` of the set with the
// coordinate object; null without a set, without memory or for a trunk the data
// does not have.
CTrunk* Effect_StartTrunk(CAvpDiamante* set, int index, SpkSpangleBase* coordinate);
// Queues the trunk in the current render environment (no matrix, value 0).
void Effect_Queue(AckTrunk* trunk);
