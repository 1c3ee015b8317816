/*
 * Creates the task system and the main mode on it, and deletes the mode before the system it was
 * given.
 */
#include "game/frame/app/MyApp.h"
#include "game/frame/mode/ModeCtrl.h"
#include "task/MlTask.h"

#include <new>

MlTaskSystem* g_TaskSystem = nullptr;

int TaskInit()
{
    g_TaskSystem = new (std::nothrow) MlTaskSystem;
    if (!g_TaskSystem)
        return 0;
    NewMainMode(g_TaskSystem);
    return 1;
}

int TaskExit()
{
    DeleteMainMode();
    delete g_TaskSystem;
    g_TaskSystem = nullptr;
    return 1;
}
