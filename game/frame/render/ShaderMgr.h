// The game's shaders: the model renderer's standard profiles (sources loaded at start-up,
// the profile list built in batches behind the power-on screen, later profiles one a
// frame) and the game's own GLSL programs, each a pair of text files "%s.dat0" (vertex)
// and "%s.dat1" (fragment) under "shader+".
#pragma once

#include <cstdint>

// Profiles of the standard list registered and built per power-on step.
constexpr int SHADER_INITIAL_BUILD_STEP = 15;
constexpr int SHADER_INITIAL_LIST_NUM = 311;
// The shader manager's capacity: the list, the renderer's defaults and what models
// register later.
constexpr unsigned SHADER_PROFILE_CAPACITY = 512;
// The name buffers of a pair; longer names are cut.
constexpr int SHADER_PAIR_NAME_SIZE = 4096;

struct tagSHADER_INITIAL_BUILD_STATUS {
    int ready;
    float ratio;  // next index / 311
};

// Rows of two key words (low, high) in registration order; generated at build time.
extern const uint32_t initialShaderListTable[SHADER_INITIAL_LIST_NUM][2];

void InitialShaderBuild();
int InitialShaderBuildExecServer();
int InitialShaderBuildGetStatus(tagSHADER_INITIAL_BUILD_STATUS* status);
int IsInitialShaderBuildReady();

int NNInitStandardShader();
int SetUpStdShaderSpk();
int NNFinishStandardShader();

// The linked program of the pair, 0 on failure (the caller keeps 0).
void* SetShadersFromFile(char* name);
// Compiles both texts and links them into the program: 1 only when all three succeeded.
int handShadersToOpenGL(unsigned program, unsigned char* vertex, unsigned char* fragment);
