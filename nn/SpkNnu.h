// Readers of model-renderer data files for the spangle layer, the shader-profile
// flag list models register with, the shader build mode and the custom shader
// directory.
//
// A reader takes out-pointers and the file image; a file that does not begin with
// "NLIF" is left alone and null out-pointers are skipped. The relocating readers
// turn the file's stored offsets into addresses every time they are called, so a
// file is read by exactly one of them, once; the two "2" readers relocate nothing.
// None of them checks the image: callers run nnCheckBinImage on outside data first.
#pragma once

#include <cstdint>

struct NNS_OBJECT;
struct NNS_TEXFILELIST;
struct NNS_MORPHTARGETLIST;
struct NNS_NODENAMELIST;
struct NNS_MOTION;
struct NNS_CAMERAPTR;
struct NNS_LIGHTPTR;

// Adds the first data chunk's address to every word the "NOF0" chunk lists.
void nnuBinResolvePointer(void* firstData, const void* nof0);

void nnuBinSetUpObject(NNS_OBJECT** object, NNS_TEXFILELIST** texFiles, void* file);
void nnuBinSetUpMotion(NNS_MOTION** motion, void* file);
void nnuBinSetUpMorphMotion(NNS_MOTION** motion, void* file);
void nnuBinSetUpMorphTargetList(NNS_MORPHTARGETLIST** targets, void* file);
void nnuBinSetUpMaterialMotion(NNS_MOTION** motion, void* file);
void nnuBinSetUpLightMotion(NNS_LIGHTPTR** light, NNS_MOTION** motion, void* file);
void nnuBinSetUpCameraMotion(NNS_CAMERAPTR** camera, NNS_MOTION** motion, void* file);
void nnuBinSetUpNodeNameList(NNS_NODENAMELIST** names, void* file);
void nnuBinSetUpLightPtr(NNS_LIGHTPTR** light, void* file);
void nnuBinSetUpCameraPtr(NNS_CAMERAPTR** camera, void* file);
void smpBinSetUpMorphTargetList2(NNS_MORPHTARGETLIST** targets, void* file);
void nnuBinSetUpNodeNameList2(NNS_NODENAMELIST** names, void* file);

// Shader-profile flag list: 64-bit flag pairs (low word first), ended by an entry
// with every bit set.
constexpr unsigned long long SPK_SHADER_FLAG_END = ~0ull;
constexpr int SPK_SHADER_FLAG_MAX = 128;

// Registers the object's profiles under every pair of the current list: the last
// count above 0, or -1 (also for a null object).
int SpkRegistObjectShaderProfilesGL(const NNS_OBJECT* object);
// 0 for null or a list without its end within the first 129 entries; else 1.
int SpkSetShaderRegistDrawObj(unsigned long long* list);
unsigned long long* SpkGetShaderRegistDrawObj();

// 0: a model attached while the mode is 0 builds its new shader programs at once.
extern unsigned int g_SpkBuildShaderNotSynch;
void SpkSetBuildShaderSynchMode(unsigned int mode);
unsigned int SpkGetBuildShaderSynchMode();
// When the mode is 0 and "STD_SHADER_DATA_BUFF" is registered, builds the pending
// shader programs from that record; 1 when a build ran.
int _spkBuildPendingShaders();

// Reads a whole file into a new malloc'd buffer with a zero after its bytes and
// stores its length; null when it cannot be read. The path is used as it stands.
char* _spkReadWholeFile(const char* path, int32_t* length);

void nnuCustomShaderSetFilePath(const char* path);
const char* nnuCustomShaderGetFilePath();
// Reads "nnstdshader.vert" and "nnstdshader.frag" from the custom shader directory
// and builds the pending programs from them: 1, or -1 when a file is missing.
int nnuBuildShader();

void* nnuMemAlloc(unsigned int size);
void nnuMemFree(void* ptr);
void nnuMemSet(void* ptr, int value, unsigned int size);
void nnuTmrInit();
unsigned int nnuTmrGet();  // microseconds of the time of day
unsigned int nnuTmrDiff(unsigned int earlier, unsigned int later);
