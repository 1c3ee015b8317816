// The stage-5 boss's stand-in figure bank (186): the body (97 nodes: the centre 22,
// the hands 50 and 96) and the cloak (38 nodes: five strands of six and their ends),
// each in a normal and a damaged look, and the body/cloak motion pairs 7 to 60.
// Items 0 and 1 are left for the fight's effect set.
#pragma once

#include "tools/contentkit/CkManifest.h"

constexpr int CK_ST5BOSS_BANK = 186;
constexpr int CK_ST5BOSS_BODY_NODES = 97;
constexpr int CK_ST5BOSS_CLOAK_NODES = 38;
constexpr int CK_ST5BOSS_FIRST_MODEL_ITEM = 2;
constexpr int CK_ST5BOSS_FIRST_MOTION = 7;
constexpr int CK_ST5BOSS_LAST_MOTION = 60;

// Whether motion `motion` of the bank poses the cloak (else the body).
bool CkSt5BossCloakMotion(int motion);
constexpr int CK_ST5BOSS_EFFECTS = 18;
// Bank 186 less the effect set: items 0 and 1 empty.
CkBank CkSt5BossBank();
// Bank 186 as the data tree has it: items 0 and 1 the fight's effect set of 18
// labelled trunks.
CkBank CkSt5BossContentBank();
