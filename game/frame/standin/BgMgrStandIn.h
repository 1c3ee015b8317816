// The background manager's stand-in, until the background manager lands: its factory
// makes nothing and no background effect starts. BgMgr_AddBgMistrela answers through
// the grenade's neighbour set (game/player/GrenadeNeighbours.h), which tests replace.
#pragma once

class MlTask;
struct KfRotationWIN;
struct KfVectorNNGL;

void new_BgMgr(MlTask* parent);
// The background's effects with the id (-1 all) end; the background's models and
// collision go. Reported to the host; 1.
int BgMgr_ClearBgMistrela(int id);
int BgMgr_SetBgClear();

// Effect `number` of the background manager's effect data at a placement; 0 without
// the manager.
int BgMgr_AddBgMistrela(int tag, int number, KfVectorNNGL* position, KfRotationWIN* rotation);
