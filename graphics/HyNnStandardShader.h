// The framework's side of the model renderer's shader profiles: the shader
// manager's buffer, private copies of the one standard shader pair every profile
// program is built from, the builds (all pending at once, or one per call) and the
// flag table models register their profiles with.
#pragma once

#include <cstdint>

struct NNS_OBJECT;
struct NNS_SHADER_CONFIG;

// Current flag table: 64-bit entries used as (low word, high word), ended by the
// entry with every bit set.
extern unsigned long long* _nnobj_drawObjShaderFlagTbl;
extern unsigned long long defaultDrawObjShaderFlagTbl[];
constexpr int HY_DEFAULT_SHADER_FLAG_COUNT = 38;
// Build mode: 0 builds newly registered profiles at once, else they wait for the
// per-call build.
extern uint32_t g_bBuildShaderNotSynch;

int HyNNShaderConfigure(NNS_SHADER_CONFIG* config, unsigned int count);
int HyNNLoadStandardShaderSource(char* vertexSource, unsigned int vertexLength, char* fragmentSource,
                                 unsigned int fragmentLength);
int HyNNReleaseStandardShaderSource();
int HyNNBuildStandardShader();
int HyNnExecBuild1Shader();
int HyNNShaderRelease();
int HyNnSetShaderFlagTable(unsigned long long* table);
unsigned long long* HyNnGetShaderFlagTable();
// Registers an object's shader profiles under each entry of a flag table (ended by an
// entry of all ones), as every model made while the table is set does; an entry's
// high word goes through HyNnObjectHighFlag.
void HyNnRegistObjectShaderProfiles(const NNS_OBJECT* object, const unsigned long long* table);
// A flag-table entry's high word as an object registers under it: the palette bit
// (2) dropped for objects without a GPU palette.
uint32_t HyNnObjectHighFlag(const NNS_OBJECT* object, uint32_t high);
int HyNnSetBuildShaderSynchMode(unsigned int mode);
unsigned int HyNnGetBuildShaderSynchMode();
void HyNnStandardShaderInit(char*, char*);

