#include "game/frame/shared/UiHost.h"

namespace {

CUiHost g_neutral;
CUiHost* g_host = &g_neutral;

} // namespace

CUiHost* UiHost() { return g_host; }

void UiHost_Install(CUiHost* host) { g_host = host ? host : &g_neutral; }
