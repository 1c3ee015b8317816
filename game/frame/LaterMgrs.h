// Factories of managers that later parts of the game build. Until each lands, its
// factory here makes nothing, so the caller goes on as without that manager; the real
// factory replaces the line here.
#pragma once

class MlTask;

// Glare and post-effect managers, children of the mode controller for the whole run.
void new_GlareMgr(MlTask* parent);
void new_PEffectMgr(MlTask* parent);
