// The gun arithmetic and outputs against the test program's build.
#include "tests/game/player/GunCalibrationTest.cpp"
