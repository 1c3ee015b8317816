// A monitor whose screen shows a live picture: two effect trunks of a set of its own
// play in render environment 0 (the monitor view) under lights of their own, and that
// environment's render texture is the screen texture of the monitor's model.
#pragma once

#include "game/stage/articles/base/ArticleMotion.h"

class AckTrunk;
class CAvpDiamante;
class HyLight;

// The monitor's effect set: effect data and resources of bank 113.
constexpr int MONITOR_SET_BANK = 113;
constexpr int MONITOR_SET_DATA = 2;
constexpr int MONITOR_SET_RESOURCE = 8;
// The monitor view, its size and its camera's aspect; the model's screen texture.
constexpr int MONITOR_ENV = 0;
constexpr int MONITOR_VIEW_SIZE = 512;
constexpr float MONITOR_ASPECT = 1.3333334f;
constexpr int MONITOR_SCREEN_TEXTURE = 1;
constexpr int MONITOR_TRUNKS = 2;

class CMONITOR00 : public CArticleRenderTex {
public:
    CMONITOR00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CMONITOR00() override;
    void Main() override;
    void Draw() override;
    void Post() override;

    HyLight* m_pAmbient;  // null when environment 0 did not exist at creation
    HyLight* m_pParallel; // likewise
    CAvpDiamante* m_pSet;
    AckTrunk* m_pTrunk[MONITOR_TRUNKS];
};
