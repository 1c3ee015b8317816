// Zako type 0 until its own behaviour class comes: a ZN zako that keeps every shared
// and family state, so the stand-in stage has enemies that appear, walk up, attack,
// push the players down, flinch and die.
#pragma once

#include "game/enemy/ZakoHumanZN.h"

class CZakoHumanStandIn : public CZakoHumanZN {
public:
    // As the family's type classes do, the record's initial state starts here: a zako
    // created in an appearance state plays its motions from its first frame.
    CZakoHumanStandIn(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
};

// The enemy manager's constructor of type 0.
CZakoBase* ZakoHumanStandIn_Create(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);

// The stand-in stage's three zako, entering as the family's scripted zako do: one
// drops from above, one walks into view, one stands in its pose until it notices the
// players; event id 7, type 0, no grab, each may push the players down or throw them.
// The records given are filled; answers how many the enemy manager created.
constexpr int ZAKO_STANDIN_STAGE_COUNT = 3;
void ZakoHumanStandIn_StageRecords(SEnemyCreateParam (&records)[ZAKO_STANDIN_STAGE_COUNT]);
int ZakoHumanStandIn_CreateStageZako();
