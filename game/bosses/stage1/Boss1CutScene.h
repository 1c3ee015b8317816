// The stage-1 boss as a cut-scene figure: a character article that plays the motions an
// event script names in place (the scripts place it where each shot needs it), drawn
// like the fighting boss into the water's reflections, the shadow maps and the scene.
#pragma once

#include <cstdint>

#include "game/stage/articles/base/ArticleCharacter.h"

class CClothPiece;

// The kind-specific value that marks the boss (as against another figure of the kind).
constexpr int CCBOSS00_BOSS_VALUE = 9;
constexpr int CCBOSS00_CLOTH_SLOTS = 32;
// The boss's cloth on the figure: the pieces in this order (the fighting boss's set in
// its own order), each on its node of the figure.
constexpr int CCBOSS00_CLOTH_PIECES = 14;
// The shadow maps' render environments (map 0 and 1) and the attribute bit their pass
// draws under.
constexpr int CCBOSS00_SHADOW_ENV = 2;
constexpr uint32_t CCBOSS00_SHADOW_PASS = 0x80000;

class CCBOSS00 : public CArticleCharacter {
public:
    CCBOSS00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CCBOSS00() override;

    void Main() override;
    void Draw() override;
    void Post() override {}

    // The attachment of piece k: the figure's place and turn, then its node's matrix.
    void ClothAttach(int k, KfMatrixNNGL* out) const;

    int32_t m_ClothStarted;
    CClothPiece* m_pCloth[CCBOSS00_CLOTH_SLOTS];
    int32_t m_KindValue;

    static const int msc_iClothNode[CCBOSS00_CLOTH_PIECES];
    // The first piece of the six chains and the first of the two rings.
    static constexpr int msc_iFirstChain = 6;
    static constexpr int msc_iFirstRing = 12;

private:
    void DrawCloth();
};

CArticleBase* CCBOSS00_Create(MlTask* parent, SArticleCreateParam* record, CArticleBase** slot);
