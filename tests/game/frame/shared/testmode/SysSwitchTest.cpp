// The system-switch readers against the test program's build.
#include "tests/game/frame/shared/SysSwitchTest.cpp"
