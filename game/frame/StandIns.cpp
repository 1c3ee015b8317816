#include "game/frame/StandIns.h"

#include "game/frame/Corvenna.h"
#include "game/frame/ModeCtrl.h"
#include "game/frame/ModeStandIns.h"

void AcvMgrInit() { InitCorvenna(); }
void AcvMgrExit() { ExitCorvenna(); }
void* GetAckMomServer() { return nullptr; }

namespace {

const ModeStandInDef kGame = {"GAME", MODESTANDIN_NEVER, 0.0f, nullptr, {-1, -1}};

} // namespace

// The game manager's mode task until it lands: shows the mode's name and stays.
MlTask* NewGAME() { return ModeStandIn_Create(kGame); }
