/*
 * Takes one snapshot of node 0's switch bytes and analog channels plus the system switch word;
 * nothing in the record is written before the context is known to exist.
 */
#include "testmode/tm_rawswitch.h"

#include "game/frame/shared/JvsMgr.h"
#include "game/frame/shared/SysSwitch.h"

int GetRawSwitch(RawSwitchType& sw)
{
    const ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(0);
    if (!c)
        return 0;
    const JVS_NODE& node = c->node[0];
    const DIGITALSW* players[2] = {node.player1, node.player2};
    for (int p = 0; p < 2; ++p) {
        const uint8_t first = players[p][0].on;
        sw.start[p] = (first >> 7) & 1;
        sw.trigger[p] = (first >> 1) & 1;
        sw.screenOut[p] = first & 1;
        sw.gunButton[p] = (players[p][1].on >> 7) & 1;
    }
    const int sys = GetSwSysOn();
    // Each mask covers more than one bit, and one set bit is enough to give 1.
    sw.service = (sys & 0x30002) ? 1 : 0;
    sw.test = (sys & 0x81) ? 1 : 0;
    // Channel order on the board: both guns' positions, then both guns' speeds.
    for (int p = 0; p < 2; ++p) {
        // Gun 1 reads channels 2 and 3 for position, 6 and 7 for speed.
        sw.gunX[p] = node.analog[2 * p].on;
        sw.gunY[p] = node.analog[2 * p + 1].on;
        sw.gunSpeedX[p] = node.analog[4 + 2 * p].on;
        sw.gunSpeedY[p] = node.analog[4 + 2 * p + 1].on;
    }
    return 1;
}
