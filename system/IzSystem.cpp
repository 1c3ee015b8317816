// Start and end of the system library. The order matters: notifications come
// first because the later steps may raise them, and the error output must be
// up before the heap module can report anything.
#include "system/IzSystem.h"

#include "kf_varn/KfMath.h"
#include "kf_varn/KfNotify.h"
#include "system/IzError.h"
#include "system/IzHeap.h"
#include "system/iz_timer.h"

alignas(64) uint8_t _iz_stack_work[65536];

int IzSystemInit() {
    KfInitNotify();
    KfInitStack(_iz_stack_work, sizeof(_iz_stack_work));
    KfInitConstant();
    KfInitMath();
    _izErrorSystemInit();
    _izHeapSystemInit();
    return IzTimerSystemInitialize(nullptr) != 0 ? 1 : 0;
}

int IzSystemFinish() {
    _izHeapSystemFinish();
    _izErrorSystemFinish();
    return 1;
}

int IzSystemInitWin(void*) { return IzSystemInit(); }

int IzSystemFinishWin() { return IzSystemFinish(); }
