// The gun manager's record and accessors against the test program's build.
#include "tests/game/player/GunMgrTest.cpp"
