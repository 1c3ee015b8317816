// Telops: full-screen 2-D captions. Each is a cell-sprite animation (crop table,
// scene and texture from a data bank) that plays once on the 2-D UI environment and
// holds its last frame until it is removed. The manager keeps four caption slots.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

class HyTexture;

constexpr int TELOPMGR_SLOTS = 4;
constexpr int TELOPMGR_ENV = 15;

struct STelopCreateParam {
    int id;          // the caller's caption id; 0 is the information caption
    int bank;        // the data bank holding the three items
    int cropsItem;   // texture-crop table
    int sceneItem;   // scene
    int textureItem; // the texture the crops cut from
    int animBank;    // the scene's animation bank to play
};
static_assert(sizeof(STelopCreateParam) == 24);

class CTelopBase : public MlTask {
public:
    // Expects the bank's three items to be there (TelopMgr_CreateTelop checks them).
    CTelopBase(MlTask* parent, STelopCreateParam* param, CTelopBase** slot);
    ~CTelopBase() override;

    void Main() override;
    void Draw() override;

    CCsPlayer m_player;
    CCsTextureCrops* m_crops;
    CellSprite::CScene* m_scene;
    HyTexture* m_texture; // the bank's
    int m_id;
    CTelopBase** m_slot;
    int m_endFlag;  // the animation reached its last frame
    int m_drawFlag; // cleared for the captions of the outgoing scene of a cross-fade
};

class CTelopMgr : public MlTask {
public:
    explicit CTelopMgr(MlTask* parent);
    ~CTelopMgr() override;

    CTelopBase* m_slot[TELOPMGR_SLOTS];
};

extern CTelopMgr* pTelopMgr;

void new_TelopMgr(MlTask* parent);
// 1 when a caption was made in the first free slot; 0 with every slot taken, no
// manager, or a bank lacking one of the three items (or holding another kind there).
int TelopMgr_CreateTelop(STelopCreateParam* param);
int TelopMgr_KillTelopAll();
int TelopMgr_KillTelopFromID(int id);
int TelopMgr_IsEndTheID(int id);
void TelopMgr_StartCrossFade();
void TelopMgr_FinishCrossFade();

// The information caption: id 0 from bank 61 (crops 53, scene 8, texture 56).
int CreateInfoTelop(int bank);
void KillInfoTelop();
