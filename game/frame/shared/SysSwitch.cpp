/*
 * Packs switch bits from the shared arcade context into one word; the queries differ only in which
 * DIGITALSW member they pass.
 */
#include "game/frame/shared/SysSwitch.h"

#include "game/frame/shared/JvsMgr.h"

namespace {

// One of the four views of a switch byte set.
using SwitchView = uint8_t DIGITALSW::*;

int SwSys(SwitchView view)
{
    const ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(0);
    if (!c)
        return 0;
    const JVS_NODE& node = c->node[0];
    // Bit 6 of player 1's first byte moves to bit 16: 0x40 becomes 0x10000.
    return (((node.player1[0].*view >> 6) & 1) << 16) | (node.system.*view & 0x80) | (c->pushsw.*view & 0x03);
}

} // namespace

int GetSwSysOn() { return SwSys(&DIGITALSW::on); }
int GetSwSysPress() { return SwSys(&DIGITALSW::trg); }
#if VARN_TESTMODE_BUILD
int GetSwSysRelease() { return SwSys(&DIGITALSW::rel); }
#endif
