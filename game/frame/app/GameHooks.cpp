// What the shared managers ask of the program they are built into, as the game
// answers. Compiled into every program that links game_code, since the managers'
// library comes after it on the link line.
#include "game/frame/app/MyApp.h"
#include "game/frame/shared/AppHooks.h"

#include <cmath>

// The test switch's way out (ConfigMgr_EnterTestMode): the game ends after this frame.
void AppRequestExit()
{
    if (myapp)
        myapp->m_quit = 1;
}

float IzAbs(float v) { return std::fabs(v); }
