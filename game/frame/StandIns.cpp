/*
 * Passes effect start and exit straight to the Corvenna layer.
 */
#include "game/frame/StandIns.h"

#include "game/frame/Corvenna.h"

void AcvMgrInit() { InitCorvenna(); }
void AcvMgrExit() { ExitCorvenna(); }
void* GetAckMomServer() { return nullptr; }
