// The check that a queued entry draws the state it was queued with (graphics/HyEnv.h).
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "graphics/HyEnv.h"
#include "platform/PlSystem.h"

namespace {

// Catches a change to an attribute or light pack between the moment a draw was queued with it and
// the render. Keep takes a byte copy of the state the first time an environment keeps it, and
// Compare sets that copy against the live bytes at each later keep and again when _renderMain
// calls _hyEnvCheckKeptStates. Copies live per environment in one static Check, which also holds
// the switch and the report function. _hyEnvKeptStateFollows lets chosen bits change without a
// report, and _hyEnvForgetKeptStates drops an environment's copies so that its next keeps start
// afresh.
struct Kept {
    const void* state;
    bool light;
    unsigned char copy[std::max(sizeof(HyAttribute), sizeof(HyLightPack))];
};

// An environment's kept states in the order first kept, found by address.
struct KeptList {
    std::vector<Kept> states;
    std::unordered_map<const void*, size_t> at;
};

struct Check {
    int on = -1; // -1: not yet read from the setting
    HyEnvKeptStateReport report = nullptr;
    std::unordered_map<const HyEnv*, KeptList> kept;
};

Check& TheCheck()
{
    static Check check;
    return check;
}

// The setting is read once, on the first call while on is still negative, and the answer is stored
// as 0 or 1. A value of "0" means off, and "1" or "yes" means on.
bool CheckOn()
{
    Check& c = TheCheck();
    if (c.on < 0) {
        const char* s = PlGetSetting("VARN_CHECK_QUEUED_STATE");
        c.on = s && *s && std::strcmp(s, "0") != 0;
    }
    return c.on != 0;
}

void DefaultReport(const HyEnv* env, const char* message)
{
    std::fprintf(stderr, "HyEnv %p: %s\n", static_cast<const void*>(env), message);
    std::fflush(stderr);
    std::abort();
}

struct Field {
    const char* name;
    size_t offset, size;
};

#define HY_KEPT_FIELD(T, f) Field{#f, offsetof(T, f), sizeof(T::f)}
// These tables only put names into the message. Compare looks at the whole struct, so a field left
// out here still triggers a report but goes unnamed in it.
const Field kAttributeFields[] = {
    HY_KEPT_FIELD(HyAttribute, color),          HY_KEPT_FIELD(HyAttribute, alpha),
    HY_KEPT_FIELD(HyAttribute, control),        HY_KEPT_FIELD(HyAttribute, word0),
    HY_KEPT_FIELD(HyAttribute, lineWidth),      HY_KEPT_FIELD(HyAttribute, word1),
    HY_KEPT_FIELD(HyAttribute, fogFar),         HY_KEPT_FIELD(HyAttribute, fogNear),
    HY_KEPT_FIELD(HyAttribute, fogParam3),      HY_KEPT_FIELD(HyAttribute, fogParam4),
    HY_KEPT_FIELD(HyAttribute, fogColor),       HY_KEPT_FIELD(HyAttribute, float0),
    HY_KEPT_FIELD(HyAttribute, layer),          HY_KEPT_FIELD(HyAttribute, depthMask),
    HY_KEPT_FIELD(HyAttribute, depthTest),      HY_KEPT_FIELD(HyAttribute, word2),
    HY_KEPT_FIELD(HyAttribute, polygonOffsetFactor), HY_KEPT_FIELD(HyAttribute, polygonOffsetUnits),
    HY_KEPT_FIELD(HyAttribute, blendMode),      HY_KEPT_FIELD(HyAttribute, textureByte),
    HY_KEPT_FIELD(HyAttribute, stencilTestType), HY_KEPT_FIELD(HyAttribute, stencilOpType),
    HY_KEPT_FIELD(HyAttribute, stencilMask),    HY_KEPT_FIELD(HyAttribute, materialCallback),
    HY_KEPT_FIELD(HyAttribute, textureLODBias), HY_KEPT_FIELD(HyAttribute, textureDisable),
    HY_KEPT_FIELD(HyAttribute, shaderUserProfile), HY_KEPT_FIELD(HyAttribute, userReflect),
};
const Field kLightFields[] = {
    HY_KEPT_FIELD(HyLightPack, mask),   HY_KEPT_FIELD(HyLightPack, ambient), HY_KEPT_FIELD(HyLightPack, emission),
    HY_KEPT_FIELD(HyLightPack, lights), HY_KEPT_FIELD(HyLightPack, slots),
};
#undef HY_KEPT_FIELD

// Which fields changed, and the blend inputs a player sees as they were and are.
void Describe(const Kept& k, const char* seen, char* out, size_t size)
{
    const auto* now = static_cast<const unsigned char*>(k.state);
    int used = std::snprintf(out, size, "the %s a queued draw keeps was changed before it was drawn (seen %s):",
                             k.light ? "light pack" : "attribute", seen);
    const Field* fields = k.light ? kLightFields : kAttributeFields;
    const size_t count = k.light ? std::size(kLightFields) : std::size(kAttributeFields);
    // snprintf returns the length it wanted to write, so used can pass size once the text is cut.
    // Testing it before each append keeps out + used inside the buffer and stops size - used from
    // wrapping round.
    for (size_t i = 0; i < count && used > 0 && size_t(used) < size; ++i)
        if (std::memcmp(k.copy + fields[i].offset, now + fields[i].offset, fields[i].size) != 0)
            used += std::snprintf(out + used, size - size_t(used), " %s", fields[i].name);
    if (k.light || used <= 0 || size_t(used) >= size) return;
    HyAttribute was;
    // The copy is a plain byte array that follows a bool, so it need not be aligned for a
    // HyAttribute; its bytes go into a real one before the fields are read.
    std::memcpy(static_cast<void*>(&was), k.copy, sizeof(was));
    const auto* a = static_cast<const HyAttribute*>(k.state);
    std::snprintf(out + used, size - size_t(used),
                  " (control 0x%x -> 0x%x, alpha %g -> %g, colour %g %g %g -> %g %g %g)", unsigned(was.control),
                  unsigned(a->control), double(was.alpha), double(a->alpha), double(was.color[0]),
                  double(was.color[1]), double(was.color[2]), double(a->color[0]), double(a->color[1]),
                  double(a->color[2]));
}

size_t SizeOf(const Kept& k) { return k.light ? sizeof(HyLightPack) : sizeof(HyAttribute); }

// Reports a kept state whose bytes are no longer its copy's, once: the copy takes the
// new bytes, which later comparisons go by. 1 when it was reported.
int Compare(const HyEnv* env, Kept& k, const char* seen)
{
    if (std::memcmp(k.copy, k.state, SizeOf(k)) == 0) return 0;
    char message[640];
    Describe(k, seen, message, sizeof(message));
    const HyEnvKeptStateReport report = TheCheck().report;
    (report ? report : DefaultReport)(env, message);
    std::memcpy(k.copy, k.state, SizeOf(k));
    return 1;
}

// Copies the state the first time an entry keeps it. Each later keep compares: the
// entries queued before draw whatever the state holds at the render, so a change since
// the first keep is a fault even when it is written back before the render.
void Keep(const HyEnv* env, const void* state, bool light)
{
    if (!state || !CheckOn()) return;
    KeptList& list = TheCheck().kept[env];
    const auto found = list.at.find(state);
    if (found != list.at.end() && list.states[found->second].light == light) {
        Compare(env, list.states[found->second], "when a later draw kept it again");
        return;
    }
    Kept k{state, light, {}};
    std::memcpy(k.copy, state, SizeOf(k));
    // The index is taken before the push, so with three states held the new one is recorded as 3
    // and lands there. An index stays valid when the vector grows, where a pointer would not.
    list.at[state] = list.states.size();
    list.states.push_back(k);
}

} // namespace

void HyEnv::_keepAttribute()
{
    Keep(this, m_attribute, false);
    // Set whether or not the check is on, since Keep returns early when it is off.
    m_attributeShared = 1;
}

void HyEnv::_keepLight()
{
    Keep(this, m_lightPack, true);
    m_lightShared = 1;
}

void HyEnvSetKeptStateCheck(int on, HyEnvKeptStateReport report)
{
    Check& c = TheCheck();
    c.on = on;
    c.report = report;
    // Turning the check off drops the copies, so turning it on again cannot compare against states
    // from before. A null report means DefaultReport, which aborts the program.
    if (on == 0) c.kept.clear();
}

int _hyEnvCheckKeptStates(const HyEnv* env)
{
    Check& c = TheCheck();
    // CheckOn is not needed here: copies come only from Keep, which reads the setting itself, so
    // an unread setting normally means an empty map and a result of 0.
    if (c.on == 0) return 0;
    const auto found = c.kept.find(env);
    if (found == c.kept.end()) return 0;
    int changed = 0;
    for (Kept& k : found->second.states)
        changed += Compare(env, k, "when its environment rendered");
    return changed;
}

void _hyEnvKeptStateFollows(const void* state, size_t offset, unsigned mask)
{
    Check& c = TheCheck();
    if (c.on == 0 || !state) return;
    const auto* now = static_cast<const unsigned char*>(state);
    // Each environment holds its own copy of a shared state, so every list that knows the address
    // has to follow the change.
    for (auto& [env, list] : c.kept) {
        const auto found = list.at.find(state);
        if (found == list.at.end()) continue;
        Kept& k = list.states[found->second];
        if (offset >= SizeOf(k)) continue;
        // Only the masked bits of this one byte are taken over; a change in the others is still
        // reported. With a copy of 0xA5, a live byte of 0x3C and mask 0x0F, the copy becomes 0xA0
        // | 0x0C = 0xAC.
        k.copy[offset] = static_cast<unsigned char>((k.copy[offset] & ~mask) | (now[offset] & mask));
    }
}

void _hyEnvForgetKeptStates(const HyEnv* env)
{
    Check& c = TheCheck();
    if (c.kept.empty()) return;
    c.kept.erase(env);
}
