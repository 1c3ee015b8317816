/*
 * Runs the test menu tree one frame at a time on top of the shared arcade context. The constructor
 * hands the data holder pointers into that context, so the context must outlive this object. From
 * then on a frame turns the switches into one word, ticks the tree with it and draws the tree as
 * long as the tick returns more than 0.
 */
#include "testmode/tm_gametest.h"

#include "board/am_misc.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

CHILD::~CHILD() = default;
void CHILD::Server() {}
void CHILD::OnKeyboard(unsigned char, int, int) {}

namespace {

ARCADE_CONTEXT& Context() { return *JvsMgr_GetArcadeContext(1); }

} // namespace

GAMETEST::GAMETEST()
    : m_Finished(0),
      m_NextMode(MD_EXIT),
      m_Data(&Context().staticRecord, &Context().networkType, &Context().network[0], &Context().network[1],
             &Context().network[1], &Context().credit, &Context().backup, &Context().pushsw, &Context().node[0].info,
             &Context().node[0].request, &Context().node[0].ack)
{
    ARCADE_CONTEXT& ctx = Context();
    m_Test.AddMenu(&m_TopMenu);
    TCL_JVS_CONTEXT& jvs = m_Data.m_JvsContext;
    // Bounded by both array sizes, since the loop indexes the context's nodes and the holder's; a
    // negative count becomes 0.
    int count = std::clamp(ctx.nodeCount, 0, std::min(IZ_ARCADE_NODE_MAX, TCL_JVS_NODE_MAX));
    jvs.m_NodeCount = count;
    for (int i = 0; i < count; ++i) {
        // The holder keeps the leading part of the server's node record: address,
        // identity and node information.
        memset(jvs.m_Node[i], 0, TCL_JVS_NODE_BLOCK);
        // Copies no more than either side holds; a shorter record leaves the zeroed tail. This is
        // a snapshot, while request and ack below are pointers into the live context.
        memcpy(jvs.m_Node[i], &ctx.node[i], std::min(sizeof(JVS_NODE), static_cast<size_t>(TCL_JVS_NODE_BLOCK)));
        jvs.m_Request[i] = &ctx.node[i].request;
        jvs.m_Ack[i] = &ctx.node[i].ack;
    }
}

GAMETEST::~GAMETEST() = default;

uint32_t TmTickWord(const ARCADE_CONTEXT& ctx)
{
    const JVS_NODE& node = ctx.node[0];
    // Service is taken as a level and test as an edge: with both held, the first frame gives 0x30
    // and the next 0x10.
    uint32_t word = 0;
    if ((ctx.pushsw.on & 0x02) || (node.player1[0].on & 0x40))
        word |= TCL_SW_SERVICE;
    if ((ctx.pushsw.trg & 0x01) || (node.system.trg & 0x80))
        word |= TCL_SW_TEST;
    return word;
}

int TmBlinkFor(const struct timeval& now) { return now.tv_usec >= 750000 ? 1 : 0; }

void GAMETEST::Server()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Step();
}

void GAMETEST::Step()
{
    uint32_t word = TmTickWord(Context());
    struct timeval now {};
    amTimerGet(&now);
    if (TCL_DRAW::m_this)
        TCL_DRAW::m_this->SetBlink(TmBlinkFor(now));
    int n = m_Test.OnTick(word);
    if (n > 0) {
        m_Test.OnRender(TCL_LOCATOR(11, 2));
    } else if (!m_Finished) {
        // Set once, so later frames leave m_NextMode alone.
        m_Finished = 1;
        m_NextMode = MD_EXIT;
    }
}
