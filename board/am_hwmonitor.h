// The hardware monitor: voltages, fans and temperatures through the kernel's sensor
// interface.
#pragma once

extern const char* amHmVersion;
extern int amHmDebugLevel;

enum {
    AM_HM_VOLTAGE_FIRST = 0,
    AM_HM_VOLTAGE_LAST = 4,
    AM_HM_FAN_FIRST = 5,
    AM_HM_FAN_LAST = 8,
    AM_HM_TEMPERATURE_FIRST = 9,
    AM_HM_TEMPERATURE_LAST = 11,
};

int amHmInit();
void amHmExit();
int amHmReadVoltage(unsigned type, float* volts);
int amHmReadFan(int type, int* speed);
int amHmReadTemperature(int type, float* degrees);
