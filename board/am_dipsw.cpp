#include "board/am_dipsw.h"

#include "board/am_lib.h"
#include "platform/PlSystem.h"

#include <cstring>

const char* amDipswVersion = "am_dipsw ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amDipswDebugLevel = 0;

static AM_DIPSW_CONTEXT amDipswContext;

// Registers of the chipset's general-purpose I/O and power-management blocks.
static constexpr uint16_t GPIO_USE_SEL = 0x00;
static constexpr uint16_t GPIO_LVL = 0x0C;
static constexpr uint16_t GPIO_USE_SEL2 = 0x30;
static constexpr uint16_t GPIO_LVL2 = 0x38;
static constexpr uint16_t PM_GPIO_CTRL = 0x34;
// The LED lines (bits 19 and 20) and the eight switch lines of the second block.
static constexpr uint32_t DIPSW_LED_LINES = 0x180000;
static constexpr uint32_t DIPSW_SWITCH_LINES = 0xF9C;

// Every access is followed by the same value on port 0x80: the chipset needs a bus
// cycle of pause between two accesses to these registers.
static uint32_t amDipswRead(uint16_t port)
{
    uint32_t v = PlInl(port);
    PlOutb(static_cast<uint8_t>(v), 0x80);
    return v;
}

static void amDipswWrite(uint32_t v, uint16_t port)
{
    PlOutl(v, port);
    PlOutb(static_cast<uint8_t>(v), 0x80);
}

int amDipswInit()
{
    memset(&amDipswContext, 0, sizeof amDipswContext);
    amDipswContext.enabled = amLibContext.started && amLibContext.chipsetKnown;
    if (!amDipswContext.enabled)
        return -1;
    uint16_t gpio = amLibContext.gpioBase;
    uint16_t pm = amLibContext.pmBase;

    amDipswContext.savedUseSelect = amDipswRead(gpio + GPIO_USE_SEL);
    amDipswWrite(amDipswContext.savedUseSelect | DIPSW_LED_LINES, gpio + GPIO_USE_SEL);
    amDipswContext.savedUseSelect2 = amDipswRead(gpio + GPIO_USE_SEL2);
    amDipswWrite(amDipswContext.savedUseSelect2 | DIPSW_SWITCH_LINES, gpio + GPIO_USE_SEL2);
    amDipswContext.savedPm = amDipswRead(pm + PM_GPIO_CTRL);
    amDipswWrite(amDipswContext.savedPm | DIPSW_SWITCH_LINES, pm + PM_GPIO_CTRL);
    return 0;
}

int amDipswExit()
{
    if (!amDipswContext.enabled)
        return -1;
    uint16_t gpio = amLibContext.gpioBase;
    uint16_t pm = amLibContext.pmBase;
    // Only the bits the start set go back; the rest may have changed since.
    uint32_t use = amDipswRead(gpio + GPIO_USE_SEL);
    amDipswWrite((use & ~DIPSW_LED_LINES) | (amDipswContext.savedUseSelect & DIPSW_LED_LINES), gpio + GPIO_USE_SEL);
    uint32_t use2 = amDipswRead(gpio + GPIO_USE_SEL2);
    amDipswWrite((use2 & ~DIPSW_SWITCH_LINES) | (amDipswContext.savedUseSelect2 & DIPSW_SWITCH_LINES),
                 gpio + GPIO_USE_SEL2);
    uint32_t pmWord = amDipswRead(pm + PM_GPIO_CTRL);
    amDipswWrite((pmWord & ~DIPSW_SWITCH_LINES) | (amDipswContext.savedPm & DIPSW_SWITCH_LINES), pm + PM_GPIO_CTRL);
    return 0;
}

int amDipswGetData(uint8_t* out)
{
    if (!out)
        return -2;
    if (!amDipswContext.enabled)
        return -1;
    uint32_t lines = amDipswRead(amLibContext.gpioBase + GPIO_LVL2);
    // Output bit k follows line bit kLine[k]; the lines are active low.
    static const int kLine[8] = {2, 3, 4, 7, 8, 9, 10, 11};
    uint8_t v = 0;
    for (int k = 0; k < 8; ++k)
        if ((lines & (1u << kLine[k])) == 0)
            v = static_cast<uint8_t>(v | (1u << k));
    *out = v;
    return 0;
}

int amDipswSetLed(uint8_t bits)
{
    if (!amDipswContext.enabled)
        return -1;
    uint16_t port = amLibContext.gpioBase + GPIO_LVL;
    uint32_t level = amDipswRead(port);
    // An LED lights when its line is driven low.
    level = (bits & 1) ? (level & ~(1u << 20)) : (level | (1u << 20));
    level = (bits & 2) ? (level & ~(1u << 19)) : (level | (1u << 19));
    amDipswWrite(level, port);
    return 0;
}
