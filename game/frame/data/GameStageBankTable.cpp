#include "game/frame/data/GameStageBankTable.h"

// The stages' bank lists come with their scenery; until then every stage loads its
// banks itself.
const GameStageBankRow GameStageBankTable[GAMESTAGEBANK_ROWS] = {};
