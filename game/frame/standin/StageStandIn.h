// The stand-in room: bank 110's room with three zako and an item box, as a scene script
// would set them up, for the tests and benchmarks that need a stage to stand in
// without a script. No stage of the game plays it: every stage plays its own scripts.
#pragma once

#include "task/MlTask.h"

struct SEnemyCreateParam;

// The room: it loads the stand-in scenery's bank (110), makes its collision mesh,
// places its model 0 with the background manager and poses the game camera to look
// into it; once the floor is solid it gives zako type 0 its hit shapes, creates the
// stage's three zako and locks the camera on them, and loads the bank's item-box shell
// effects into the article manager and places one item box on the floor. The event
// manager moves the camera's motions on. It shows its stage and scene by name.
class CStageStandIn : public MlTask {
public:
    CStageStandIn(MlTask* parent, int stage, int scene);
    ~CStageStandIn() override;
    void Main() override;
    void Draw() override;

    int m_Stage;
    int m_Scene;
    int m_MeshMade; // bank 110's collision mesh (ST1SCENERY_MESH) exists
    int m_ZakoMade; // the stage's zako were asked for
    int m_BoxMade; // the stage's item box was asked for

private:
    void PlaceScenery();
};

extern CStageStandIn* g_pStageStandIn;

// The stage's three zako, as its script would make them: basic zombies (type 0) of
// event id 7 entering as the family's scripted zako do (one hangs above the far floor
// and drops, one walks in from beyond the right edge of the view, one stands in its
// pose until its delay ends), none that grabs, each allowed to push the players down
// or throw them. The first fills STAGESTANDIN_ZAKO_COUNT records; the second asks the
// enemy manager for them and answers how many it made.
constexpr int STAGESTANDIN_ZAKO_COUNT = 3;
void StageStandIn_ZakoRecords(SEnemyCreateParam* records);
int StageStandIn_CreateZako();
