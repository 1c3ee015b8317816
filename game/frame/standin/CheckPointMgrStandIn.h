// The check-point manager's stand-in, until the check-point manager lands: its
// factory makes nothing, and nothing else asks it yet.
#pragma once

class MlTask;

void new_CheckPointMgr(MlTask* parent);
