/*
 * Steps a port's list of voice requests and keeps a table of patch targets. AddRequest hands a
 * request over to the port; Execute then moves its volume, pan and pitch, drives its voice through
 * start, playing and stop, and frees it once the voice is idle. The voice states live in
 * _SdSystem, and the start and stop states are set there from outside this code. A request has to
 * come from IzHeap, because the port releases it with IzHeapFree.
 */
#include "audio/ArPort.h"

#include "audio/ArSystem.h"
#include "system/IzError.h"
#include "system/IzHeap.h"

#include <cmath>
#include <cstring>

namespace {

ArSound& VoiceObject(unsigned voice)
{
    // Nothing makes voice objects in the system; the empty one answers for them.
    static ArSound none;
    ArSound* s = voice < AR_VOICE_OBJECT_MAX ? _SdSystem.voices[voice] : nullptr;
    return s ? *s : none;
}

bool VoiceHeld(unsigned voice) { return voice < AR_VOICE_OBJECT_MAX && _SdSystem.voiceHold[voice] != 0; }

// There are 1200 cents to an octave, so 1200 doubles the base and -1200 halves it.
int Frequency(int base, float cents) { return static_cast<int>(base * std::pow(AR_CENT_RATIO, cents)); }

// The square root lifts low volumes: 32 gives about 63.7, while 0 and 127 stay as they are.
float LevelOf(const ArPortRequest& r) { return std::sqrt(r.volume / 127.0f) * 127.0f; }

} // namespace

// A zero duration ends at once at position 1, which also avoids the division. Otherwise the
// elapsed time is held to the duration, so the position does not pass 1.
float ArInterpolator::Advance(float step)
{
    if (duration == 0.0f) {
        active = 0;
        return 1.0f;
    }
    elapsed += step;
    if (elapsed >= duration) {
        elapsed = duration;
        active = 0;
    }
    return elapsed / duration;
}

ArPort::ArPort(unsigned, unsigned, unsigned)
    : m_hold(0), m_volume(1.0f), m_first(nullptr), m_last(nullptr), m_requestCount(0)
{
}

ArPort::~ArPort()
{
    while (m_first) {
        ArPortRequest* r = m_first;
        Unlink(r);
        IzHeapFree(r, 0);
    }
}

void ArPort::AddRequest(ArPortRequest* request)
{
    request->next = nullptr;
    request->prev = m_last;
    if (m_last)
        m_last->next = request;
    else
        m_first = request;
    m_last = request;
    ++m_requestCount;
}

// Leaves m_requestCount alone; Execute lowers it itself.
void ArPort::Unlink(ArPortRequest* r)
{
    (r->prev ? r->prev->next : m_first) = r->next;
    (r->next ? r->next->prev : m_last) = r->prev;
    r->prev = r->next = nullptr;
}

int ArPort::OneShotPlayPrepare(ArSeRequester*, unsigned)
{
    IzErrorPrint("ArPort::OneShotPlayPrepare() is not support yet...");
    return 0;
}

int ArPort::Execute()
{
    if (m_hold)
        return 0;
    SdSystem& s = _SdSystem;
    bool volumeChanged = (m_status & AR_PORT_VOLUME_CHANGED) != 0;
    for (ArPortRequest* r = m_first; r;) {
        // Taken now, because r may be freed at the end of the pass.
        ArPortRequest* next = r->next;
        unsigned v = r->voice;
        // A voice number past the table gets this local idle state, so its request is dropped in
        // the same pass without touching voiceStates.
        uint8_t outside = AR_VOICE_IDLE;
        uint8_t& state = v < AR_VOICE_MAX ? s.voiceStates[v] : outside;
        ArSound& sound = VoiceObject(v);

        if (volumeChanged) {
            if (state != AR_VOICE_IDLE && state != AR_VOICE_START)
                sound.SetVolume(static_cast<int>(r->volume / 127.0f * m_volume * 127.0f));
            volumeChanged = false;
            m_status &= ~AR_PORT_VOLUME_CHANGED;
        } else {
            if (r->volumeLerp.active) {
                float level = r->volumeLerp.ValueAt(r->volumeLerp.Advance(s.frameStep)) * m_volume *
                              LevelOf(*r);
                sound.SetVolume(static_cast<int>(level));
            }
            if (r->panLerp.active)
                sound.SetPanpot(static_cast<int>(r->panLerp.ValueAt(r->panLerp.Advance(s.frameStep)) * 10000.0f));
            if (r->pitchLerp.active)
                sound.SetFrequency(
                    Frequency(r->baseFrequency, r->pitchLerp.ValueAt(r->pitchLerp.Advance(s.frameStep))));
        }

        switch (state) {
        case AR_VOICE_START: {
            // A pan of 64 gives 0, 0 gives -1 and 127 gives 0.984375.
            float pan = r->pan * 0.015625f - 1.0f;
            // With zero durations, the next advance applies the end value once and switches the
            // interpolator off.
            r->volumeLerp = {1, 1.0f, 1.0f, 0.0f, 0.0f};
            r->panLerp = {1, pan, pan, 0.0f, 0.0f};
            r->pitchLerp = {1, float(r->pitch), float(r->pitch), 0.0f, 0.0f};
            // A pan start of exactly 0 passes -1 for the frequency, as the voice
            // layer that would read it expects.
            int frequency = pan == 0.0f ? -1 : Frequency(r->baseFrequency, r->pitch);
            // On failure the state stays AR_VOICE_START, so the next pass tries again.
            if (sound.Play(static_cast<unsigned>(r->playByte) - 256u, 0, static_cast<int>(LevelOf(*r)),
                           frequency, static_cast<int>(pan * 10000.0f)))
                state = AR_VOICE_PLAYING;
            else
                IzErrorPrint("[Ar][PortPlay] Cannot Play.");
            break;
        }
        case AR_VOICE_PLAYING:
            if (!VoiceHeld(v) && !sound.Check()) {
                if (!sound.Stop())
                    IzErrorPrint("[Ar][PortStop] Cannot Stop.");
                state = AR_VOICE_IDLE;
            }
            break;
        // Unlike the natural end above, a failed stop keeps its state and is tried again in the
        // next pass.
        case AR_VOICE_STOP:
            if (sound.Stop())
                state = AR_VOICE_IDLE;
            else
                IzErrorPrint("[Ar][PortStop] Cannot Stop.");
            break;
        default:
            break;
        }
        // Tested after the switch, so a voice that ended in this pass gives back its request and
        // owner entry at once.
        if (state == AR_VOICE_IDLE) {
            Unlink(r);
            IzHeapFree(r, 0);
            if (m_requestCount > 0)
                --m_requestCount;
            if (v < AR_VOICE_MAX)
                s.voiceOwners[v] = AR_VOICE_OWNER_FREE;
        }
        r = next;
    }
    return 1;
}

ArPortPatch::ArPortPatch(unsigned count) : m_count(count), m_entries(nullptr), m_bytes(nullptr)
{
    if (count > 0) {
        m_entries = new Entry[count];
        for (unsigned i = 0; i < count; ++i)
            m_entries[i] = {-1, 0};
        m_bytes = new uint8_t[2 * count]();
    }
}

ArPortPatch::~ArPortPatch()
{
    delete[] m_entries;
    delete[] m_bytes;
}

// The type, 0 to 2, picks the count that the target is checked against. A bad argument leaves the
// entry as it was.
void ArPortPatch::Set(unsigned entry, int target, unsigned type)
{
    if (entry >= m_count || type >= 3 || target < 0 || target >= _SdSystem.counts[type])
        return;
    m_entries[entry] = {target, static_cast<uint16_t>(type)};
}

int ArPortPatch::Get(unsigned entry) const { return entry < m_count ? m_entries[entry].target : -1; }

// An entry not yet set reads as type 0; only Get, with its -1, tells that it is empty.
int ArPortPatch::GetType(unsigned entry) const { return entry < m_count ? m_entries[entry].type : -1; }
