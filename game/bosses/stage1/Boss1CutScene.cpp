#include "game/bosses/stage1/Boss1CutScene.h"

#include <new>

#include "game/bosses/stage1/Boss1Cloth.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"

namespace {

constexpr EClothKind kClothKind[CCBOSS00_CLOTH_PIECES] = {
    CLOTH_L00,     CLOTH_L01,     CLOTH_S00,     CLOTH_S00,     CLOTH_HEAD00,  CLOTH_HEAD01,   CLOTH_CHAIN00,
    CLOTH_CHAIN00, CLOTH_CHAIN00, CLOTH_CHAIN00, CLOTH_CHAIN00, CLOTH_CHAIN00, CLOTH_PIERCE00, CLOTH_PIERCE00};

bool Paused() { return g_CPauseMgr.GetLevel() > 0; }

} // namespace

const int CCBOSS00::msc_iClothNode[CCBOSS00_CLOTH_PIECES] = {160, 161, 162, 163, 125, 126, 137,
                                                             57,  85,  31,  19,  11,  127, 128};

CCBOSS00::CCBOSS00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleCharacter(parent, record, slot), m_ClothStarted(0), m_pCloth{}, m_KindValue(record->variant)
{
    // Only the boss wears the cloth; a piece that cannot be made stays null and is
    // skipped.
    if (m_KindValue == CCBOSS00_BOSS_VALUE)
        for (int k = 0; k < CCBOSS00_CLOTH_PIECES; ++k)
            m_pCloth[k] = Cloth_MakePiece(kClothKind[k]);
    // The scripts place the figure for every shot: its motions play in place.
    m_bRootCarry = 0;
}

CCBOSS00::~CCBOSS00()
{
    for (CClothPiece*& p : m_pCloth) {
        delete p;
        p = nullptr;
    }
}

CArticleBase* CCBOSS00_Create(MlTask* parent, SArticleCreateParam* record, CArticleBase** slot)
{
    return new (std::nothrow) CCBOSS00(parent, record, slot);
}

void CCBOSS00::ClothAttach(int k, KfMatrixNNGL* out) const
{
    Cloth_AttachMatrix(out, &m_Pos, &m_Rot, m_pMatrixShot, msc_iClothNode[k]);
}

void CCBOSS00::Main()
{
    if (Paused())
        return;
    // The pieces take this frame's wind and anchors from the pose the figure was drawn
    // with; the frame work then poses it anew.
    if (m_KindValue == CCBOSS00_BOSS_VALUE)
        for (int k = 0; k < CCBOSS00_CLOTH_PIECES; ++k)
            if (m_pCloth[k]) {
                KfMatrixNNGL attach;
                ClothAttach(k, &attach);
                m_pCloth[k]->PreCalc(&attach);
            }
    CArticleCharacter::Main();
}

void CCBOSS00::Draw()
{
    for (int slot = 0; slot < REFLECTMGR_SLOT_COUNT; ++slot) {
        int env = -1, flags = 0;
        if (ReflectMgr_IsReflect(slot, &env, &flags, nullptr))
            CArticleCharacter::Draw(env);
    }
    if (pShadowMgr)
        for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
            if (!pShadowMgr->m_Work[map].enabled)
                continue;
            HyEnv* e = EnvMgr_SetEnv(CCBOSS00_SHADOW_ENV + map);
            if (!e)
                continue;
            e->_stackAttribute();
            e->GetAttribute()->_setControl(~0u, CCBOSS00_SHADOW_PASS);
            CArticleCharacter::Draw(CCBOSS00_SHADOW_ENV + map);
            e->_stackAttribute();
            e->GetAttribute()->_setControl(~CCBOSS00_SHADOW_PASS, 0u);
        }
    CArticleCharacter::Draw(ARTICLE_ENV_SCENE);
    if (m_KindValue == CCBOSS00_BOSS_VALUE)
        DrawCloth();
}

void CCBOSS00::DrawCloth()
{
    // The first drawn frame hangs every piece at its node before any is stepped.
    if (!m_ClothStarted)
        for (int k = 0; k < CCBOSS00_CLOTH_PIECES; ++k)
            if (m_pCloth[k]) {
                KfMatrixNNGL attach;
                ClothAttach(k, &attach);
                m_pCloth[k]->PreCalc(&attach);
            }
    m_ClothStarted = 1;
    const bool paused = Paused();
    for (int k = 0; k < CCBOSS00_CLOTH_PIECES; ++k) {
        CClothPiece* p = m_pCloth[k];
        if (!p)
            continue;
        KfMatrixNNGL attach;
        ClothAttach(k, &attach);
        // Paused, the cloth keeps its shape and is still drawn.
        if (!paused)
            p->Calc(&attach);
        // Drawn as the fighting boss draws its cloth, every piece casting its shadow and
        // each ring turned by its swing, so that the boss looks the same in its cut
        // scenes as in the fight.
        if (k >= msc_iFirstRing)
            static_cast<CCloth_Pierce00*>(p)->Draw(&attach);
        else
            static_cast<CClothJointPiece*>(p)->Draw(&attach, 0);
    }
}
