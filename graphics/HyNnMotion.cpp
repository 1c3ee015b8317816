/*
 * Finds a file's motion; Setup returns 1 even with none found.
 */
#include "graphics/HyNnMotion.h"

#include "graphics/HyNnBin.h"

HyNnMotion::HyNnMotion(void* file) { Setup(file); }

int HyNnMotion::Setup(void* file)
{
    smpBinSetUpMotion(&m_motion, file);
    return 1;
}
