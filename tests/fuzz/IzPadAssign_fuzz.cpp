// fuzz-libs: system graphics kf_varn string task hsl board nnlib platform
// The pad key-assign text and the joystick values it reads: whatever the text says,
// the evaluation stays inside the port's tables and writes analog keys in -128..127.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/PlSystem.h"
#include "system/IzPad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        PlSetDeviceMode(PL_DEVICE_SIMULATED);
        IzPadServerInitLibrary();
        IzPadServerInit();
        IzPadServerExecute();
        return true;
    }();
    (void)started;
    constexpr size_t kRaw = 4 + 4 * IZ_JS_MAX_AXES;
    if (size < kRaw)
        return 0;
    IzPadPort& port = IzPadServerGetCurrent()->m_ports[0];
    memcpy(&port.m_rawButtons, data, 4);
    memcpy(port.m_rawAxes, data + 4, 4 * IZ_JS_MAX_AXES);
    const std::string text(reinterpret_cast<const char*>(data + kRaw), size - kRaw);

    IzPadServerAssignKey(text.c_str());
    IzPadServerExecute();
    for (int slot = 65; slot <= 68; ++slot)
        if (port.m_slots[slot] < -128 || port.m_slots[slot] > 127)
            abort();
    IzPadServerUnassignKey();
    return 0;
}
