// The movie system's frame: one server that sets up the kit, registers every movie
// object in one of 16 slots, steps them once a frame and deletes those whose
// time-to-live has run out; and the common base of the movie objects.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

constexpr uint32_t MLSFD_TAG_SERVER = IzMakeTag("SDFS");
constexpr uint32_t MLSFD_TAG_BASE = IzMakeTag("BDFS");
constexpr uint32_t MLSFD_TAG_CONTROL = IzMakeTag("CDFS");
constexpr uint32_t MLSFD_TAG_DISPLAY = IzMakeTag("DDFS");
constexpr uint32_t MLSFD_TAG_WORK = IzMakeTag("WDFS");
constexpr uint32_t MLSFD_TAG_ANALYZE = IzMakeTag("ADFS");

// Status bits shared by the movie objects (beside busy 31, failed 30, ready 29).
constexpr uint32_t MLSFD_STATUS_BUSY = 0x80000000u;
constexpr uint32_t MLSFD_STATUS_FAILED = 0x40000000u;
constexpr uint32_t MLSFD_STATUS_READY = 0x20000000u;
constexpr uint32_t MLSFD_STATUS_PLAYING = 0x10000000u;
constexpr uint32_t MLSFD_STATUS_FINISHED = 0x08000000u;
constexpr uint32_t MLSFD_STATUS_DESTROY = 0x00008000u;
constexpr uint32_t MLSFD_STATUS_LOOP = 0x00004000u;

class MlSfdBase : public IzBase {
public:
    MlSfdBase();
    // Owners call Destroy instead; a direct delete with time left is reported.
    ~MlSfdBase() override;

    // Stops play, drops the textures and asks the server to delete the object once its
    // time-to-live has run out.
    virtual void Destroy();
    virtual void DestroyTexture() = 0;
    virtual void Main() = 0;
    virtual void PlayStop() = 0;

    void SetTTL(int ttl) { m_ttl = ttl; }
    void SetId(unsigned id) { m_id = id; }
    unsigned GetId() const { return m_id; }
    // 1 when a requested destruction is due.
    int _decreaseTTL();
    void ShowBaseInfo() const;

    int32_t m_ttl;
    uint32_t m_id;
};

class MlSfdServer : public IzBase {
public:
    static constexpr unsigned kCapacity = 16;

    MlSfdServer(float frameRate, unsigned displayCycle);
    ~MlSfdServer() override;

    void Exec();
    int AddInstance(MlSfdBase* object);
    void RemoveInstance(MlSfdBase* object);
    int IsExistInstance(unsigned id);
    int IsExistInstance();
    // One server step for the object in `slot` alone; 1 when it was deleted.
    int _execSlot(unsigned slot);

    uint32_t m_capacity;
    MlSfdBase* m_instance[kCapacity];
    uint32_t m_nextId;
};

int MlSfdSystemSetup(float frameRate, unsigned displayCycle);
void MlSfdSystemFinish();
void MlSfdSystemServer();
int MlSfdSystemAddInstance(MlSfdBase* object);
void MlSfdSystemRemoveInstance(MlSfdBase* object);
int MlSfdIsExistInstance(unsigned id);
int MlSfdIsExistInstance();
