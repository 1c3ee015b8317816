// Stand-ins around effect trunks for tests, the fuzz target and the bench: probe
// modules (one that logs its calls, one that moves its leaf), drawables that record
// what the kernel does with them, and a layer set up with both servers, a sort
// manager and a module server.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nn/SpkPrimitive.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "utility/mistrel/AckTrunk.h"

constexpr unsigned int kAckLogProbeId = 9001;
constexpr unsigned int kAckMoveProbeId = 9002;

// What the probes and drawables saw. Reset by AckProbeLayer.
struct AckProbeRecord {
    std::string* log = nullptr; // calls, when a test wants them
    int spanglesMade = 0;
    int spanglesDeleted = 0;
    int directDraws = 0;      // ServerDraw calls (pass 0 is the leaf's direct draw)
    int initialDraws = 0;     // DirectDrawInitial calls
    int resourcesAttached = 0;
    int modulesMade = 0;
    int entriesDrawn = 0;     // queued primitive entries a draw took
};
inline AckProbeRecord g_ackProbe;

// Logs "<call>:<control id>:<step>" for each step call of the module.
class AckLogProbe : public _ackMomBase {
public:
    AckLogProbe(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l) : _ackMomBase(t, b, l)
    {
        m_tag = SpkMakeTag("PLOG");
        m_callFlags |= ACK_MOM_WANTS_DRAW;
        ++g_ackProbe.modulesMade;
    }
    static _ackMomBase* SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
    {
        return new AckLogProbe(t, b, l);
    }
    static unsigned int GetId() { return kAckLogProbeId; }
    void ExecCallingNow(SpMatrix*, float s) override { Log("U", s); }
    void DrawCallingNow(SpMatrix*, float s) override { Log("D", s); }
    void ControlCallback(int a, int b) override { Log(("C" + std::to_string(a) + "," + std::to_string(b)).c_str(), 0); }
    void Log(const char* call, float step)
    {
        if (g_ackProbe.log) {
            char line[64];
            std::snprintf(line, sizeof line, "%s:%u:%g ", call, m_mom ? m_mom->control : 0u, double(step));
            *g_ackProbe.log += line;
        }
    }
};

// Moves its leaf's working matrix in world axes by its parameter vector (x, y, z)
// times the module's time, as a translate animator of the Add kind does.
class AckMoveProbe : public _ackMomBase {
public:
    AckMoveProbe(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l) : _ackMomBase(t, b, l)
    {
        m_tag = SpkMakeTag("PMOV");
        if (m_param && IsInsideData(m_param, 12)) {
            std::memcpy(&m_speed, m_param, 12);
        }
        ++g_ackProbe.modulesMade;
    }
    static _ackMomBase* SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
    {
        return new AckMoveProbe(t, b, l);
    }
    static unsigned int GetId() { return kAckMoveProbeId; }
    void ExecCallingNow(SpMatrix*, float) override
    {
        const float t = GetMyCounter();
        m_value.x = m_speed[0] * t;
        m_value.y = m_speed[1] * t;
        m_value.z = m_speed[2] * t;
    }
    void Exec(SpMatrix* m, float) override { CalcTranslateVectorMain(m, ACK_TRANS_ADD, &m_value, 0); }

    float m_speed[3] = {0.0f, 0.0f, 0.0f};
    SpVector m_value{};
};

// A drawable for every leaf kind but the primitive. Node n of a model lies at
// (0, 10 n, 0) for n below 8; names "Node<n>" name the same nodes.
class AckRecordingSpangle : public SpkSpangleBase {
public:
    AckRecordingSpangle() { ++g_ackProbe.spanglesMade; }
    ~AckRecordingSpangle() override { ++g_ackProbe.spanglesDeleted; }
    static SpkSpangleBase* SetUp() { return new AckRecordingSpangle; }
    int AttachResource(SpkEssenceBase*) override
    {
        ++g_ackProbe.resourcesAttached;
        return 1;
    }
    int GetNodeMatrix(SpMatrix* out, unsigned int node) override
    {
        SpkMatrixUnit(out);
        if (node >= 8) {
            return 0;
        }
        out->m[13] = 10.0f * float(node);
        return 1;
    }
    int GetNodeMatrix(SpMatrix* out, char* name) override
    {
        return std::strncmp(name, "Node", 4) == 0 ? GetNodeMatrix(out, unsigned(std::atoi(name + 4))) : 0;
    }
    int GetNodeConverted(SpMatrix* out, const SpMatrix* base, int node) override
    {
        SpMatrix n;
        if (!GetNodeMatrix(&n, unsigned(node))) {
            return 0;
        }
        SpkMatrixMul(out, base, &n);
        return 1;
    }
    int GetNodeConverted(SpMatrix* out, const SpMatrix* base, char* name) override
    {
        SpMatrix n;
        if (!GetNodeMatrix(&n, name)) {
            return 0;
        }
        SpkMatrixMul(out, base, &n);
        return 1;
    }
    void ServerDraw(unsigned char) override { ++g_ackProbe.directDraws; }
    void DirectDrawInitial(SpMatrix*) override { ++g_ackProbe.initialDraws; }
};

// The layer's primitive drawable, which records its draws instead of making GL calls;
// a draw takes the queued entries (an emitter's particles) as the real one does.
class AckRecordingPrimitive : public SpkNNSpanglePrimitive {
public:
    AckRecordingPrimitive() { ++g_ackProbe.spanglesMade; }
    ~AckRecordingPrimitive() override { ++g_ackProbe.spanglesDeleted; }
    static SpkSpangleBase* SetUp() { return new AckRecordingPrimitive; }
    int AttachResource(SpkEssenceBase* e) override
    {
        ++g_ackProbe.resourcesAttached;
        return SpkNNSpanglePrimitive::AttachResource(e);
    }
    void ServerDraw(unsigned char) override
    {
        ++g_ackProbe.directDraws;
        for (_spkPrimQueueNode* n = m_head; n;) {
            _spkPrimQueueNode* next = n->next;
            ++g_ackProbe.entriesDrawn;
            if (n != &m_first) _spkFree(n);
            n = next;
        }
        m_head = m_tail = nullptr;
    }
};

// Registers the recording drawables (ids 0, 4, 5, 7 and the primitive 8) in a new
// default spangle server with a sort manager of `sortCapacity`, and both probes in
// the module server.
struct AckProbeServers {
    SpkSpangleServer* spangles = nullptr;
    AckMomServer* modules = nullptr;

    bool Make(unsigned int sortCapacity)
    {
        g_ackProbe = AckProbeRecord{};
        spangles = new SpkSpangleServer(sortCapacity);
        modules = new AckMomServer;
        if (!spangles || !modules) {
            return false;
        }
        spangles->AttachSpangle(AckRecordingSpangle::SetUp, [] { return 0u; });
        spangles->AttachSpangle(AckRecordingSpangle::SetUp, [] { return 4u; });
        spangles->AttachSpangle(AckRecordingSpangle::SetUp, [] { return 5u; });
        spangles->AttachSpangle(AckRecordingSpangle::SetUp, [] { return 7u; });
        spangles->AttachSpangle(AckRecordingPrimitive::SetUp, [] { return 8u; });
        SpkEraseDefaultSpangleServer();
        SpkSetDefaultSpangleServer(spangles);
        modules->AttachMomentum(AckLogProbe::SetUp, AckLogProbe::GetId);
        modules->AttachMomentum(AckMoveProbe::SetUp, AckMoveProbe::GetId);
        return true;
    }
    void Destroy()
    {
        SpkEraseDefaultSpangleServer();
        delete spangles;
        delete modules;
        spangles = nullptr;
        modules = nullptr;
    }
};

// One frame of an owner: update, draw, post pass.
inline void AckRunFrame(AckTrunk* trunk, float step)
{
    trunk->ServerExec(step);
    trunk->ServerDraw();
    trunk->ServerPostExec();
}
