/*
 * Keeps the program's single setup host in one file-local seam, which all three functions simply
 * forward to.
 */
#include "game/frame/mode/MgrSetupHost.h"

#include "game/frame/shared/Seam.h"

namespace {

CSeam<CMgrSetupHost> s_setupHost;

} // namespace

CMgrSetupHost* MgrSetupHost() { return s_setupHost.Get(); }
bool MgrSetupHost_IsTestHost() { return s_setupHost.IsInstalled(); }
void MgrSetupHost_Install(CMgrSetupHost* host) { s_setupHost.Install(host); }
