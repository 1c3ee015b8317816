// The trains: CTRAIN01, four cars behind the article's model, carrying riders on any
// car, a moving background collision on its last car and a run effect that follows the
// model's nodes; its riders reach their stop once the train's door (article 182) has
// opened. CTRAIN02, a train whose node 1 carries its riders, which reach their stop as
// soon as it starts, and whose matrix the stage-3 fight asks for.
#pragma once

#include <cstdint>

#include "game/stage/articles/base/ArticleComponents.h"
#include "game/stage/articles/base/MountObj.h"

constexpr int TRAIN_MSG_RUN = 1;
constexpr int TRAIN_CAR_BANK = 153;
constexpr int TRAIN_CAR_ITEM = 59;
constexpr int TRAIN_LAST_CAR_ITEM = 56;
constexpr int TRAIN_MESH_ITEM = 6;
constexpr int TRAIN_RUN_BANK = 152;
constexpr int TRAIN_RUN_ITEM = 6;
constexpr int TRAIN_EFFECT = 11;
constexpr float TRAIN_CAR_SPACING = -230.0f;
constexpr int TRAIN_LAST_CAR = 3;
// The door whose state lets the riders off, and the state that does.
constexpr int TRAIN_DOOR_ID = 182;
constexpr int TRAIN_DOOR_OPEN = 2;

constexpr int TRAIN02_RUN_BANK = 153;
constexpr int TRAIN02_RUN_ITEM = 85;
constexpr int TRAIN02_PARAM_MATRIX = 2;

class CTRAIN01 : public CMountObj, public CIArticle_Motion, public CIArticle_Mistrela {
public:
    CTRAIN01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CTRAIN01() override;

    void GetMountMatrix(int car, KfMatrixNNGL* out) override;
    int IsReach(int car) override;
    void Message(int type, int value) override;
    void Pre() override;
    void Main() override;
    void Post() override;
    void Draw() override;
    void Kill() override;
    // placement x node 0, then `car` car lengths back.
    void CarMatrix(int car, KfMatrixNNGL* out);

    int32_t m_Variant;
    int32_t m_bRunning;
    HyObject3D* m_pCar;
    HyObject3D* m_pLastCar;
    int32_t m_ColliKey; // 0: none
};

class CTRAIN02 : public CMountObj, public CIArticle_Motion {
public:
    CTRAIN02(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);

    void GetMountMatrix(int mount, KfMatrixNNGL* out) override;
    int IsReach(int) override { return m_bStarted; }
    void Message(int type, int value) override;
    void Main() override;
    void GetParam(int id, void* point, void* out) override;

    int32_t m_Variant;
    int32_t m_bStarted;
};
