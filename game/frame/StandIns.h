// Stand-ins for the parts of the game frame that are still to come: the effect
// manager (the Corvenna layer alone) and the game manager's mode task. Each goes when
// its own code lands.
#pragma once

class MlTask;

void AcvMgrInit();
void AcvMgrExit();
// The effect runtime's momentum server; null, as no effect manager exists yet.
void* GetAckMomServer();
