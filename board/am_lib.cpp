/*
 * Starts and ends the board platform library around one shared amLibContext. The start clears the
 * context, raises the I/O privilege, then as asked reads two port bases from the LPC bridge and
 * opens the baseboard. Only a refused privilege makes it fail; a chipset or baseboard that does
 * not answer just leaves its field at 0, so callers ask amLibIsBasebdAvailable before they use the
 * baseboard.
 */
#include "board/am_lib.h"

#include "board/bcLib.h"
#include "platform/PlSystem.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>

const char* amLibVersion = "am_lib ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amLibDebugLevel = 0;

AM_LIB_CONTEXT amLibContext;

// Configuration space of the LPC bridge (bus 0, device 0x1F, function 0).
static const char* const AM_LIB_CHIPSET_CONFIG = "/proc/bus/pci/00/1f.0";
static constexpr int AM_LIB_PM_BASE_OFFSET = 0x40;
static constexpr int AM_LIB_GPIO_BASE_OFFSET = 0x58;

static void amLibMessage(const char* fmt, const char* arg = nullptr)
{
    if (amLibDebugLevel <= 0)
        return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    printf(fmt, arg);
#pragma GCC diagnostic pop
}

static uint32_t amLibWordAt(const uint8_t* config, int at)
{
    return uint32_t(config[at]) | (uint32_t(config[at + 1]) << 8) | (uint32_t(config[at + 2]) << 16) |
           (uint32_t(config[at + 3]) << 24);
}

static void amLibProbeChipset()
{
    int fd = PlOpen(AM_LIB_CHIPSET_CONFIG, O_RDONLY);
    if (fd < 0) {
        amLibMessage("amLibInit: cannot open %s\n", AM_LIB_CHIPSET_CONFIG);
        return;
    }
    uint8_t config[256];
    memset(config, 0, sizeof config);
    size_t got = 0;
    // A read may deliver fewer bytes than asked, so the loop collects until the buffer is full or
    // a read returns nothing.
    while (got < sizeof config) {
        ssize_t n = PlRead(fd, config + got, sizeof config - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    PlClose(fd);
    // The two bases lie well inside the first 96 bytes; a shorter read has no bases.
    if (got < AM_LIB_GPIO_BASE_OFFSET + 4) {
        amLibMessage("amLibInit: cannot read %s\n", AM_LIB_CHIPSET_CONFIG);
        return;
    }
    amLibContext.chipsetKnown = 1;
    // Bit 0 of an I/O base register marks I/O space and is not part of the address: 0x0481 gives
    // port 0x0480.
    amLibContext.gpioBase = static_cast<uint16_t>(amLibWordAt(config, AM_LIB_GPIO_BASE_OFFSET) & ~1u);
    amLibContext.pmBase = static_cast<uint16_t>(amLibWordAt(config, AM_LIB_PM_BASE_OFFSET) & ~1u);
}

int amLibInit(const AM_LIB_INIT_PARAM* param)
{
    memset(&amLibContext, 0, sizeof amLibContext);
    amLibContext.started = 1;
    int probe = param ? param->probeChipset : 1;
    int open = param ? param->openBaseboard : 1;

    if (PlIopl(3) != 0) {
        amLibMessage("amLibInit: iopl ng.\n");
        return -1;
    }
    if (probe)
        amLibProbeChipset();
    if (open) {
        if (bcLibInit())
            amLibContext.baseboard = 1;
        else
            amLibMessage("amLibInit: bcLibInit ng.\n");
    }
    return 0;
}

int amLibExit()
{
    // The baseboard is closed only if this start opened it, and before the I/O privilege is
    // dropped.
    if (amLibContext.baseboard)
        bcLibExit();
    PlIopl(0);
    memset(&amLibContext, 0, sizeof amLibContext);
    return 0;
}

int amLibIsBasebdAvailable() { return amLibContext.started && amLibContext.baseboard ? 1 : 0; }
