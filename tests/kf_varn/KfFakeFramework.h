// The graphics framework lies above the math library, so these tests answer its two
// calls themselves, through the table the framework installs when it starts.
#pragma once

#include <cstdint>

#include "kf_varn/KfGraphicsServices.h"
#include "nnlib/nnBinImage.h"

// The framework's draw flags while a KfFakeFramework lives.
inline uint64_t gKfFakeDrawFlags = 0;

// While alive, the draw flags are masked and set in gKfFakeDrawFlags (0xF0000 at the
// start, as the framework's are) and images are relocated as the framework does.
class KfFakeFramework {
public:
    KfFakeFramework()
    {
        static constexpr KfGraphicsServices kServices = {
            .objectSetDrawFlag = [](uint64_t mask, uint64_t value) { gKfFakeDrawFlags = (gKfFakeDrawFlags & mask) | value; },
            .binResolvePointer = nnRelocateBinImage,
        };
        gKfFakeDrawFlags = 0xF0000;
        KfSetGraphicsServices(&kServices);
    }
    ~KfFakeFramework() { KfSetGraphicsServices(nullptr); }
    KfFakeFramework(const KfFakeFramework&) = delete;
    KfFakeFramework& operator=(const KfFakeFramework&) = delete;
};
