// The ZN family's scripted appearance and idle states.
#include "game/enemy/ZakoHumanZN.h"

// Placeholder until the appearance states are built: no handler, so a zako created in
// one of them runs the default state.
const SEnemyStateHandler* ZakoHumanZN_AppearHandler(int) { return nullptr; }
