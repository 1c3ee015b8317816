#include "game/frame/standin/LaterMgrHost.h"

#include "game/frame/shared/Seam.h"

namespace {

CSeam<CLaterMgrHost> s_laterHost;

} // namespace

CLaterMgrHost* LaterMgrHost() { return s_laterHost.Get(); }
bool LaterMgrHost_IsTestHost() { return s_laterHost.IsInstalled(); }
void LaterMgrHost_Install(CLaterMgrHost* host) { s_laterHost.Install(host); }
