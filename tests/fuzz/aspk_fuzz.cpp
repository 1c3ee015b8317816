// fuzz-libs: audio system platform
// Sound-effect packages from untrusted bytes: entering a package and every query and
// unit operation on it must stay inside the chunk's copy whatever its slots say.
#include "audio/ArSePackage.h"
#include "audio/ArSystem.h"
#include "platform/PlSound.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool Started()
{
    static bool started = [] {
        PlSoundUseThread(0);
        ArColdStartParameter cold{0, 0};
        ArInitParameter init{0, 0};
        return ArSystemDeviceColdStart(&cold) == 1 && ArSystemInit(&init) == 0;
    }();
    return started;
}

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Started() || size < sizeof(IzChunk))
        return 0;
    // Half the inputs (word1's top bit clear) have their sizes made to end with the
    // input, so that packages are easy to form; the other half keep the sizes they
    // state, which may reach past the item, and are entered with the item's readable
    // length. Every byte past the input is outside the allocation.
    std::vector<uint8_t> bytes(data, data + size);
    IzChunk head;
    memcpy(&head, bytes.data(), sizeof head);
    const bool stated = (head.word1 & 0x8000) != 0;
    if (!stated) {
        if (head.headerSize > size)
            return 0;
        head.dataSize = static_cast<uint32_t>(size - head.headerSize);
        memcpy(bytes.data(), &head, sizeof head);
    }
    auto* chunk = reinterpret_cast<IzChunk*>(new uint8_t[size]);
    memcpy(chunk, bytes.data(), size);

    uint32_t id = stated ? ArSeUnitEntry(chunk, static_cast<uint32_t>(size)) : ArSeUnitEntry(chunk);
    delete[] reinterpret_cast<uint8_t*>(chunk);
    if (id != 0) {
        // Slot and cue numbers drawn from the input's own words.
        for (size_t at = 0; at + 4 <= size && at < 256; at += 4) {
            unsigned slot = Le16(data + at);
            unsigned cue = Le16(data + at + 2);
            ArSeUnitGetBlockID(id, slot);
            ArSeUnitGetImplementNumber(0, slot);
            ArSeUnitGetImplementMaxIndex(id, slot);
            unsigned words = ArSeUnitGetUserDataNumber(id, slot);
            if (const uint32_t* u = ArSeUnitGetUserData(id, slot))
                for (unsigned i = 0; i < words; ++i)
                    (void)*(volatile const uint32_t*)&u[i];
            ArSeUnit unit{int(cue % 200) - 20, id, slot, cue};
            ArSeUnitPlay(&unit);
            ArSeUnitCheck(&unit);
            ArSeUnitGetGroupID(&unit);
            ArSeUnitStop(&unit);
        }
        ArSeUnitGetSlotNumber(0);
        ArSeUnitCheckBlockReady();
        ArSeUnitStopGroupId(0xFF);
    }
    ArSeUnitDestruct(0);
    return 0;
}
