// The 64-bit shader-flag tables handed to the model builder while a bank's models are
// made: each a list of values ended by all ones. Banks pick one by their row's shader
// table index; the standard-shader profile list is generated against the same tables.
#pragma once

#include <cstdint>

constexpr unsigned long long SHADERFLAG_END = ~0ULL;

constexpr unsigned long long ShaderFlag(uint32_t high, uint32_t low)
{
    return (static_cast<unsigned long long>(high) << 32) | low;
}

// Not const: the model builder takes the table it is given as a plain pointer.
inline unsigned long long ShaderFlagTbl_LOW[] = {ShaderFlag(0, 0x10000), ShaderFlag(4, 0x10000), SHADERFLAG_END};
inline unsigned long long ShaderFlagTbl_STANDARD[] = {ShaderFlag(0, 0x10000), ShaderFlag(4, 0x10000),
                                                      SHADERFLAG_END};
inline unsigned long long ShaderFlagTbl_ENEMY[] = {ShaderFlag(0, 0x10000), ShaderFlag(4, 0x10000),
                                                   ShaderFlag(0, 0x10000), ShaderFlag(0x20004, 0x10000),
                                                   SHADERFLAG_END};
// Indexed by a bank row's shader table index.
inline unsigned long long* const ShaderFlagTblList[3] = {ShaderFlagTbl_LOW, ShaderFlagTbl_STANDARD,
                                                         ShaderFlagTbl_ENEMY};

// Restored after each model is built.
inline unsigned long long zellDefaultDrawObjShaderFlagTbl[] = {ShaderFlag(0, 0), ShaderFlag(4, 0),
                                                               ShaderFlag(0, 0x10000), ShaderFlag(4, 0x10000),
                                                               SHADERFLAG_END};
