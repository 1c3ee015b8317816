// The render environments, and the framework's entry work that a test without the
// whole framework lends them, so that the articles' draws queue entries to read back.
// The framework's header brings the window system's macros: include this last.
#pragma once

#include <cstdint>

#include "game/frame/render/EnvMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HySystem.h"

namespace articlekit {

class EntryQueues {
public:
    void Open()
    {
        EnvMgrInit();
        saved_ = _hy_system_work.entry;
        _hy_system_work.entry = HySystemBumpArea{1, work_, sizeof work_, 0};
    }
    void Close()
    {
        EnvMgrExit();
        _hy_system_work.entry = saved_;
    }
    // Every environment's queue emptied, the entry work with it.
    static void Clear()
    {
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i)
            EnvMgr_GetEnvPtr(i)->_cleanupEntry();
        _hy_system_work.entry.fill = 0;
    }

private:
    HySystemBumpArea saved_{};
    alignas(16) static inline uint8_t work_[1 << 20];
};

} // namespace articlekit
