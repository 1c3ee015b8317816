// The host functions of this test program.
#include "tests/fixtures/GameMgrHost.h"
