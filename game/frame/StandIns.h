// Stand-in for the part of the game frame that is still to come: the effect manager
// (the Corvenna layer alone). It goes when its own code lands.
#pragma once

void AcvMgrInit();
void AcvMgrExit();
// The effect runtime's momentum server; null, as no effect manager exists yet.
void* GetAckMomServer();
