// The stage-6 boss's stand-in figure bank (187): twelve 3D objects of which 8 and 11
// are the boss in phase A and phase B (122 nodes: the wings 83 to 121), the boss's
// motions 72 to 100 and the breathing blend at item 102. Items 0 and 1 are left for
// the fight's effect set; the attackers' objects and motions fill the rest later.
#pragma once

#include "tools/contentkit/CkEnemyCollision.h"
#include "tools/contentkit/CkManifest.h"

constexpr int CK_ST6BOSS_BANK = 187;
constexpr int CK_ST6BOSS_NODES = 122;
constexpr int CK_ST6BOSS_OBJECTS = 12;
constexpr int CK_ST6BOSS_FIRST_OBJECT_ITEM = 6;
constexpr int CK_ST6BOSS_FIRST_MOTION = 72;
constexpr int CK_ST6BOSS_LAST_MOTION = 100;
constexpr int CK_ST6BOSS_BREATH_ITEM = 102;
// The turn motion `motion` turns node 1 by this much about y over its length (angle
// units): a quarter turn left (75, 98) or right (76, 99); 0 for the other motions.
int CkSt6BossTurn(int motion);
constexpr int CK_ST6BOSS_EFFECTS = 29;

// Bank 187 less the effect set: items 0 and 1 empty. Without `breath` the bank ends
// before item 102.
CkBank CkSt6BossBank(bool breath = true);
// The boss's hit shapes (enemy collision of kind 38): a sphere on node 6, its weak
// point; capsules on the first bone of each of the eight wing chains; a body capsule on
// node 43.
constexpr int CK_ST6BOSS_COLLISION_BANK = 176;
constexpr int CK_ST6BOSS_COLLISION_ITEM = 0;
CkEncItem CkSt6BossCollision();
// Bank 176: item 0 the boss's collision.
CkBank CkSt6BossCollisionBank();
// Bank 187 as the data tree has it: items 0 and 1 the fight's effect set of 29
// labelled trunks.
CkBank CkSt6BossContentBank();
