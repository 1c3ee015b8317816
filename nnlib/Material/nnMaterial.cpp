/*
 * Holds the global draw state shared by the drawing steps and the table that maps texture-role
 * bits to slots. Both shadow-map entries start from one neutral constant.
 */
#include "nnlib/Material/nnMaterial.h"

// Every draw fills it before the material step sees it.
NNS_DRAWCALLBACK_VAL nngDrawCallBackVal;

// Row order and slot order differ: the dual-paraboloid role stands eighth but has slot 19, so a
// slot cannot be derived from a row's position.
const NnTextureRole nngTextureRoles[NND_TEXTURE_ROLE_COUNT] = {
    {NND_ROLE_NORMALMAP, 0},       {NND_ROLE_BASE, 1},      {NND_ROLE_DECAL, 2},
    {NND_ROLE_DECAL2, 3},          {NND_ROLE_DECAL3, 4},    {NND_ROLE_SPECULAR, 5},
    {NND_ROLE_SHININESS, 6},       {NND_ROLE_DUALPARABOLOID, 19},
    {NND_ROLE_ENVMASK, 7},         {NND_ROLE_MODULATE, 8},  {NND_ROLE_ADD, 9},
    {NND_ROLE_OPACITY, 10},        {NND_ROLE_USER1 << 0, 11}, {NND_ROLE_USER1 << 1, 12},
    {NND_ROLE_USER1 << 2, 13},     {NND_ROLE_USER1 << 3, 14}, {NND_ROLE_USER1 << 4, 15},
    {NND_ROLE_USER1 << 5, 16},     {NND_ROLE_USER1 << 6, 17}, {NND_ROLE_USER1 << 7, 18},
};

// Compares whole words, so a mask of two roles such as 0x3 matches no row.
int32_t nnGetTextureRoleSlot(uint32_t role)
{
    for (const NnTextureRole& r : nngTextureRoles)
        if (r.role == role)
            return r.slot;
    return -1;
}

namespace {

constexpr NNS_MATCTRL_SHADOWMAP kShadowMapStart = {
    0, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, {0, 0, 0}};

} // namespace

NNS_MATCTRL_SHADOWMAP nngMatCtrlShadowMap[2] = {kShadowMapStart, kShadowMapStart};

float nngDualParaboloidMatrix33[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
