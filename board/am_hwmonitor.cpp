/*
 * Reads voltages, fan speeds and temperatures through sysctl from one sensor chip. amHmInit has to
 * run first: it keeps the identifier of the first chip in the kernel's list, and the readers build
 * their sysctl names from it. Each reader checks its own range of feature numbers, fetches the
 * integers and takes the last one as its result.
 */
#include "board/am_hwmonitor.h"

#include "platform/PlSystem.h"

const char* amHmVersion = "am_hwmonitor ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amHmDebugLevel = 0;

// The sensor chip found by the start; its features are read by this identifier.
static int s_sysCtlDevId;

// sysctl names of the kernel's sensor interface: device, sensors, then the chip
// list or a chip and one of its features.
static constexpr int AM_HM_CTL_DEV = 7;
static constexpr int AM_HM_CTL_SENSORS = 2;
static constexpr int AM_HM_CTL_CHIPS = 1;
static constexpr int AM_HM_FEATURE_BASE = 1000;

int amHmInit()
{
    int name[3] = {AM_HM_CTL_DEV, AM_HM_CTL_SENSORS, AM_HM_CTL_CHIPS};
    static int chips[1024];
    size_t len = sizeof chips;
    // An empty list leaves len at 0 and counts as a failure, as there is no chips[0] to keep.
    if (PlSysctl(name, 3, chips, &len, nullptr, 0) != 0 || len < sizeof(int))
        return -3;
    s_sysCtlDevId = chips[0];
    return 0;
}

void amHmExit() {}

static int amHmReadFeature(int type, int* values, size_t count)
{
    // Feature 2 becomes the name {7, 2, chip, 1002}.
    int name[4] = {AM_HM_CTL_DEV, AM_HM_CTL_SENSORS, s_sysCtlDevId, AM_HM_FEATURE_BASE + type};
    size_t len = count * sizeof(int);
    if (PlSysctl(name, 4, values, &len, nullptr, 0) != 0 || len < count * sizeof(int))
        return -3;
    return 0;
}

int amHmReadVoltage(unsigned type, float* volts)
{
    // As type is unsigned, a negative argument turns into a large number and fails this one
    // comparison.
    if (type > AM_HM_VOLTAGE_LAST || !volts)
        return -2;
    int v[3];
    if (amHmReadFeature(static_cast<int>(type), v, 3) != 0)
        return -3;
    *volts = static_cast<float>(v[2] / 1000.0);
    return 0;
}

int amHmReadFan(int type, int* speed)
{
    if (type < AM_HM_FAN_FIRST || type > AM_HM_FAN_LAST || !speed)
        return -2;
    int v[2];
    if (amHmReadFeature(type, v, 2) != 0)
        return -3;
    *speed = v[1];
    return 0;
}

int amHmReadTemperature(int type, float* degrees)
{
    if (type < AM_HM_TEMPERATURE_FIRST || type > AM_HM_TEMPERATURE_LAST || !degrees)
        return -2;
    int v[3];
    if (amHmReadFeature(type, v, 3) != 0)
        return -3;
    *degrees = static_cast<float>(v[2] / 100.0);
    return 0;
}
