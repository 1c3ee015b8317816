// Sound ports and their voice requests, the port patch and the voice object. The
// voice operations are empty: nothing in the system creates requests, so these stand
// ready without an audible effect.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

class ArSeRequester;

// The voice object; every operation succeeds without doing anything.
class ArSound {
public:
    ArSound() = default;
    virtual ~ArSound() = default;
    virtual int Play(unsigned, unsigned, int, int, int) { return 1; }
    virtual int Check() { return 1; }
    virtual int Stop() { return 1; }
    virtual int SetVolume(int) { return 1; }
    virtual int SetFrequency(int) { return 1; }
    virtual int SetPanpot(int) { return 1; }
    virtual int GetVolume() { return 0; }
};

// A value moving from start to end over a duration in frame steps.
struct ArInterpolator {
    int active;
    float start;
    float end;
    float duration;
    float elapsed;

    // Advances by `step` and returns the position 0..1.
    float Advance(float step);
    float ValueAt(float position) const { return start + (end - start) * position; }
};

struct ArPortRequest {
    unsigned voice;
    int baseFrequency;
    uint8_t playByte;
    uint8_t volume; // 0..127
    int8_t pan;     // 64 centre
    int16_t pitch;  // cents
    ArInterpolator volumeLerp;
    ArInterpolator panLerp;
    ArInterpolator pitchLerp;
    ArPortRequest* prev;
    ArPortRequest* next;
};

// 2^(1/1200): one cent.
constexpr double AR_CENT_RATIO = 1.000577789506555;

constexpr uint32_t AR_PORT_VOLUME_CHANGED = 1u << 0;

class ArPort : public IzBase {
public:
    // The arguments (0, the port number, 16) are not kept.
    ArPort(unsigned, unsigned, unsigned);
    ~ArPort() override;

    int Execute();
    int OneShotPlayPrepare(ArSeRequester* requester, unsigned);

    // Links a request at the end of the list (for the voice layer that would make them).
    void AddRequest(ArPortRequest* request);

    uint32_t m_hold;
    float m_volume;
    ArPortRequest* m_first;
    ArPortRequest* m_last;
    uint8_t m_requestCount;

private:
    void Unlink(ArPortRequest* request);
};

class ArPortPatch {
public:
    explicit ArPortPatch(unsigned count);
    ~ArPortPatch();
    ArPortPatch(const ArPortPatch&) = delete;
    ArPortPatch& operator=(const ArPortPatch&) = delete;

    void Set(unsigned entry, int target, unsigned type);
    int Get(unsigned entry) const;
    int GetType(unsigned entry) const;

    struct Entry {
        int target;
        uint16_t type;
    };
    unsigned m_count;
    Entry* m_entries;
    uint8_t* m_bytes; // made and freed, not used
};
