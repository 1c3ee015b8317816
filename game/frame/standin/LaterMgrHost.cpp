#include "game/frame/standin/LaterMgrHost.h"

namespace {

CLaterMgrHost s_defaultHost;
CLaterMgrHost* s_laterHost = &s_defaultHost;

} // namespace

CLaterMgrHost* LaterMgrHost() { return s_laterHost; }
bool LaterMgrHost_IsTestHost() { return s_laterHost != &s_defaultHost; }
void LaterMgrHost_Install(CLaterMgrHost* host) { s_laterHost = host ? host : &s_defaultHost; }
