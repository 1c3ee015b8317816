// The "coming soon" screen: a sprite animation from the logo bank that tells the game
// manager when it has played and then ends itself. No mode creates it.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

namespace CellSprite {
class CScene;
}

constexpr int COMINGSOON_BANK = 67;
constexpr int COMINGSOON_ENV = 15;

class CComingSoon : public MlTask {
public:
    explicit CComingSoon(MlTask* parent);
    ~CComingSoon() override;

    void Pre() override;
    void PreOut() override {}
    void Main() override;
    void MainOut() override {}
    void Draw() override;
    void DrawOut() override {}
    void Post() override {}
    void PostOut() override {}

    int IsReady() const { return m_Ready; }

    CCsPlayer m_Player;
    CellSprite::CScene* m_pScene;
    CCsTextureCrops* m_pCrops;
    int m_Ready;
    int m_Done;
};
