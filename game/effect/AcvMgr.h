// The effect manager: brings the effect runtime up for the whole run. It starts the
// spangle runtime, makes the one module server, enters every module class of the
// game in it under its id and makes it the default server, so that every trunk
// started without a server of its own finds its modules there.
#pragma once

#include "utility/mistrel/AckMomBase.h"

// What the registration enters: a class's factory and the function giving its id.
struct AcvMomentumClass {
    AckMomSetup setUp;
    SpkMatchingId getId;
};

// Every registration in the order it is made; two classes stand twice and their
// second entry is refused, so the first stays.
extern const AcvMomentumClass kAcvSystemMomentums[];
extern const unsigned int kAcvSystemMomentumCount;

// Enters the table in the server; 0 for a null server (nothing entered).
int _acvAttachAllSystemMomentums(AckMomServer* server);

class CAcvMgr {
public:
    // Starts the spangle runtime, then the server.
    CAcvMgr();
    // The server goes first: it lives on the runtime's heap.
    ~CAcvMgr();

    // A server from the spangle heap with every class entered, made the default; null,
    // with nothing entered and no default set, when the heap has no room.
    static AckMomServer* MakeServer();

    AckMomServer* m_server;
};

extern CAcvMgr* g_AcvMgr;

// Called once by the start-up, after the audio layer and before the render
// environments and cameras, and by the shut-down after every effect holder.
void AcvMgrInit();
void AcvMgrExit();
// The manager's server, or null while there is none.
AckMomServer* GetAckMomServer();
