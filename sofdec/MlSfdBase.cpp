/*
 * Keeps the movie objects alive, stepped and deleted on time. An object registers itself with the
 * single server from its base constructor; MlSfdSystemServer then walks the slots, counts down
 * those marked for destruction and runs Main on the rest. Destroy merely marks an object, and the
 * deletion comes from a later server step. MlSfdSystemSetup has to run before objects are created,
 * since one built without a server starts out failed.
 */
#include "sofdec/MlSfdBase.h"

#include "platform/PlSfd.h"
#include "system/IzError.h"

namespace {

// Null before setup and after finish, when the functions below do nothing or return 0.
MlSfdServer* _gServer = nullptr;

// Frames the kit keeps between decoding and display.
constexpr int kRenderLatency = 2;

bool Usable(const IzBase* object)
{
    return (object->m_status & MLSFD_STATUS_FAILED) == 0 && (object->m_status & MLSFD_STATUS_READY) != 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Server

MlSfdServer::MlSfdServer(float frameRate, unsigned displayCycle) : m_capacity(kCapacity), m_instance{}, m_nextId(0)
{
    m_tag = MLSFD_TAG_SERVER;
    // Zeroed first, so fields not set below reach the kit as 0.
    MwsfdInitSfdPrm prm{};
    prm.vhz = frameRate;
    prm.disp_cycle = static_cast<int>(displayCycle);
    prm.disp_latency = kRenderLatency;
    prm.dec_svr = 1;
    mwPlyInitSfdFx(&prm);
    mwPlySetTimerCh(1);
    IzLogPrint("\n[mlsfd]-- system.");
    IzLogPrint("\tV-Sync Hz       ... %.3f", static_cast<double>(frameRate));
    IzLogPrint("\tV-Sync Cycle    ... %d", static_cast<int>(displayCycle));
    IzLogPrint("\trender laytency ... %d", kRenderLatency);
    IzLogPrint("\ttimer channel   ... %d", mwPlyGetTimerCh());
    IzLogPrint("--\n");
    // Exec, AddInstance and RemoveInstance refuse to work until this bit is set.
    m_status |= MLSFD_STATUS_READY;
}

MlSfdServer::~MlSfdServer()
{
    // Objects whose destruction was asked for get their remaining steps now.
    for (unsigned i = 0; i < kCapacity; ++i) {
        // Repeats whole server steps, Main included, until the time-to-live runs out. An object
        // with 2 left goes to 1, 0 and -1 and is deleted on the third pass.
        while (m_instance[i] && !(m_instance[i]->m_status & MLSFD_STATUS_FAILED) &&
               (m_instance[i]->m_status & MLSFD_STATUS_DESTROY)) {
            if (_execSlot(i))
                break;
        }
    }
    for (unsigned i = 0; i < kCapacity; ++i) {
        if (m_instance[i])
            IzErrorPrint("[mlsfd]err: MlSfdBase has not been deleted.\n");
    }
    mwPlyFinishSfdFx();
    m_tag = IZ_TAG_DEAD;
}

int MlSfdServer::_execSlot(unsigned slot)
{
    MlSfdBase* object = m_instance[slot];
    // The countdown comes before Main, so an object that is due gets no further step. The slot
    // must not be empty.
    if (object->_decreaseTTL()) {
        delete object; // empties the slot
        m_instance[slot] = nullptr;
        return 1;
    }
    // A failed object is no longer run, but its countdown above continues, so it can still be
    // destroyed.
    if (!(object->m_status & MLSFD_STATUS_FAILED))
        object->Main();
    return 0;
}

void MlSfdServer::Exec()
{
    if (!Usable(this))
        return;
    for (unsigned i = 0; i < kCapacity; ++i) {
        if (m_instance[i])
            _execSlot(i);
    }
}

int MlSfdServer::AddInstance(MlSfdBase* object)
{
    if (!Usable(this) || !object)
        return 0;
    // All slots are searched before a free one is taken, because the object may sit behind a gap.
    for (unsigned i = 0; i < kCapacity; ++i) {
        if (m_instance[i] == object) {
            IzErrorPrint("[mlsfd]war: registered twice.\n");
            return 1;
        }
    }
    for (unsigned i = 0; i < kCapacity; ++i) {
        if (!m_instance[i]) {
            m_instance[i] = object;
            // Ids count upward and do not follow the slot, so a reused slot gets a new id and an
            // old id does not find its successor.
            object->SetId(m_nextId++);
            return 1;
        }
    }
    IzErrorPrint("[mlsfd]err: cannot registe.\n");
    return 0;
}

void MlSfdServer::RemoveInstance(MlSfdBase* object)
{
    if (!Usable(this))
        return;
    for (unsigned i = 0; i < kCapacity; ++i) {
        if (m_instance[i] == object)
            m_instance[i] = nullptr;
    }
}

int MlSfdServer::IsExistInstance(unsigned id)
{
    for (unsigned i = 0; i < kCapacity; ++i) {
        if (m_instance[i] && m_instance[i]->GetId() == id)
            return 1;
    }
    return 0;
}

int MlSfdServer::IsExistInstance()
{
    for (unsigned i = 0; i < kCapacity; ++i) {
        if (m_instance[i])
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// System functions

int MlSfdSystemSetup(float frameRate, unsigned displayCycle)
{
    // A second setup is refused and leaves the running server's settings alone.
    if (_gServer)
        return 0;
    auto* server = new MlSfdServer(frameRate, displayCycle);
    if (!Usable(server)) {
        delete server;
        return 0;
    }
    _gServer = server;
    return 1;
}

void MlSfdSystemFinish()
{
    if (!_gServer)
        return;
    // The pointer is cleared after the delete because objects deleted by the server's destructor
    // unregister through it.
    delete _gServer;
    _gServer = nullptr;
}

void MlSfdSystemServer()
{
    if (_gServer)
        _gServer->Exec();
}

int MlSfdSystemAddInstance(MlSfdBase* object) { return _gServer ? _gServer->AddInstance(object) : 0; }

void MlSfdSystemRemoveInstance(MlSfdBase* object)
{
    if (_gServer)
        _gServer->RemoveInstance(object);
}

int MlSfdIsExistInstance(unsigned id) { return _gServer ? _gServer->IsExistInstance(id) : 0; }

int MlSfdIsExistInstance() { return _gServer ? _gServer->IsExistInstance() : 0; }

// ---------------------------------------------------------------------------
// Base

MlSfdBase::MlSfdBase() : m_ttl(0), m_id(0xFFFFFFFFu)
{
    m_tag = MLSFD_TAG_BASE;
    // With no server or all 16 slots taken, the object exists but is marked failed and is not
    // stepped.
    if (!MlSfdSystemAddInstance(this))
        m_status |= MLSFD_STATUS_FAILED;
}

MlSfdBase::~MlSfdBase()
{
    // An object deleted by the server arrives here with -1; 0 or more means that it was deleted
    // early.
    if (m_ttl >= 0)
        IzErrorPrint("[mlsfd]war: TTL doesn't pass.<%d>\n", m_ttl);
    MlSfdSystemRemoveInstance(this);
}

void MlSfdBase::Destroy()
{
    // The object stays registered after this. With a time-to-live of 0 it is deleted at the next
    // server step; with 2, at the third.
    PlayStop();
    DestroyTexture();
    m_status |= MLSFD_STATUS_DESTROY;
}

int MlSfdBase::_decreaseTTL()
{
    // Time does not run until destruction has been asked for.
    if (m_status & MLSFD_STATUS_DESTROY)
        --m_ttl;
    return m_ttl < 0 ? 1 : 0;
}

void MlSfdBase::ShowBaseInfo() const
{
    IzLogPrint("\n[mlsfd]-- base.\n");
    IzLogPrint("\tID  ... %u", m_id);
    IzLogPrint("\tTTL ... %d", m_ttl);
    IzLogPrint("--");
}
