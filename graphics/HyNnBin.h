// The framework's reader of model data images: an "NLIF" info chunk, data chunks,
// "NOF0" and "NEND". The readers relocate an image in place (every copy exactly
// once) and pick out the records the framework needs; they trust the image, so a
// loader runs nnCheckBinImage over the stored bytes before handing them here.
#pragma once

#include <cstdint>

#include "kf_varn/KfGraphicsServices.h"
#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnTypes.h"

// Byte size of the image: the "NEND" chunk's offset + 16, found by walking the chunks
// from the info chunk on. Trusts the stored sizes.
unsigned int HyNnGetResourceSize(void* file);
// The same walk kept inside `limit` bytes, for bytes not checked yet: 0 when a chunk
// head or the end chunk would lie past the limit. A limit of 0 trusts the stored sizes
// as HyNnGetResourceSize does.
unsigned int HyNnGetResourceSizeWithin(const void* file, unsigned int limit);

void smpBinResolvePointer(NNS_BINCNK_DATAHEADER* first, NNS_BINCNK_NOF0HEADER* nof0);
// count = data chunks, base = first = the first data chunk; relocates the image.
void smpBinSetNNChunkParameter(void* file, int* count, unsigned char** base,
                               NNS_BINCNK_DATAHEADER** first);

// Relocates, then the last "NLTL" before the first "NLOB" and that "NLOB"; a null
// output is skipped. Both outputs are cleared first.
void smpBinSetUpObject(NNS_OBJECT** object, NNS_TEXFILELIST** texFiles, void* file);
// The last "NLMT" of an image that is already relocated; nothing happens (the output
// included) unless the image begins with "NLIF".
void smpBinSetUpMorphTargetList3(NNS_MORPHTARGETLIST** list, void* file);
// Relocates, then the first node, material, camera or light motion.
void smpBinSetUpMotion(NNS_MOTION** motion, void* file);
// Relocate, then the first camera (light) and the first camera (light) motion.
void smpBinSetUpCamera(NNS_CAMERAPTR** camera, NNS_MOTION** motion, void* file);
void smpBinSetUpLight(NNS_LIGHTPTR** light, NNS_MOTION** motion, void* file);
