// The I/O manager's tests against the test program's build.
#include "tests/game/frame/shared/JvsMgrTest.cpp"
