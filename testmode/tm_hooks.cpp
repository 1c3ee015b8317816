// What the shared managers ask of the program they are built into. In the test
// program the I/O board is always taken as present and enabled. Compiled into every
// program that links testmode_core, since the managers' library comes after it on
// the link line.
#include "game/frame/shared/AppHooks.h"
#include "testmode/tm_modectrl.h"

#include <cmath>

void CheckArg(int, char**) {}
int AppCheckJvsHave() { return 1; }
int AppCheckJvsEnable() { return 1; }
void AppSetJvsEnable(unsigned) {}
float IzAbs(float value) { return std::fabs(value); }
