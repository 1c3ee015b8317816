// The framework of the benches that draw through it: started over a bench's GL context
// with the game's configuration at w x h, one render environment of `envSize`
// current, a frame begun and an orthographic projection over the display; all undone
// at the end (after the bench's own tear-down, which runs first).
#pragma once

#include <GL/gl.h>

#include "bench/BenchPbuffer.h"
#include "graphics/HyEnv.h"
#include "graphics/HySystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyDisplayProjection.h"
#include "tests/fixtures/HyGameConfigure.h"

struct BenchHyFramework {
    BenchHyFramework(const BenchGlContext& gl, int w, int h, unsigned envSize)
    {
        config = HyGameConfigure(w, h);
        block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        started = HySystemInit(gl.display, gl.pbuffer, gl.context, &config, block) == 1;
        if (!started)
            return;
        env = new HyEnv(envSize, 4);
        _hy_env_current = env;
        HySystemBeginFrame();
        glViewport(0, 0, w, h);
        HyProjectDisplay(kHyDisplayOrtho, w, h);
    }
    ~BenchHyFramework()
    {
        if (started) {
            delete env;
            _hy_env_current = nullptr;
            HySystemEndFrame();
            HySystemFinish();
        }
        if (block)
            IzHeapFree(block, 0);
    }
    BenchHyFramework(const BenchHyFramework&) = delete;
    BenchHyFramework& operator=(const BenchHyFramework&) = delete;

    HySystemConfigure config{};
    void* block = nullptr;
    HyEnv* env = nullptr;
    bool started = false;
};
