/*
 * Keeps the single host slot, answered by a neutral object until installation.
 */
#include "game/frame/shared/UiHost.h"

#include "game/frame/shared/Seam.h"

namespace {

CSeam<CUiHost> g_host;

} // namespace

CUiHost* UiHost() { return g_host.Get(); }

void UiHost_Install(CUiHost* host) { g_host.Install(host); }
