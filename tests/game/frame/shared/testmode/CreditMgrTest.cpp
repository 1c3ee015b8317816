// The credit and audio-archive managers against the test program's build.
#include "tests/game/frame/shared/CreditMgrTest.cpp"
