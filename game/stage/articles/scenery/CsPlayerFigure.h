// The player characters as figures in scripted scenes, out of play: CPLAYER00 loops
// one motion and, from fixed frames of it, shows the gun or another item in the
// figure's hand; CCPLAYER00 is a character article whose motion walks it through the
// scene and whose held model the scripts switch by message.
#pragma once

#include "game/stage/articles/base/ArticleCharacter.h"
#include "game/stage/articles/base/ArticleMotion.h"

// The figures' motion bank.
constexpr int CSPLAYER_MOTION_BANK = 113;
// The frame the motions of the other mode start at.
constexpr float CSPLAYER_LATE_START = 151.0f;
// Reflection slots whose flags have this bit take the figures.
constexpr int CSPLAYER_REFLECT_BIT = 1;

// A model drawn in the figure's hand: a bank's shared object at one of the figure's
// nodes, with a grip (or none) after the node, from a frame of the motion on (an
// offset from its first frame; negative: always).
struct CsHandModel {
    int bank, object, node;
    int grip; // 1 to 3, 0 none
    float from;
};
// The grip's offset after the node: translation, then rotation XYZ.
void CsPlayer_GripMatrix(KfMatrixNNGL* out, int grip);
// The hand models of a figure's variant and mode (at most two); their count.
int CsPlayer_HandModels(int variant, int mode, CsHandModel out[2]);

class CPLAYER00 : public CArticleMotion {
public:
    CPLAYER00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Main() override {}
    void Draw() override;

    int32_t m_Mode;
};

class CCPLAYER00 : public CArticleCharacter {
public:
    CCPLAYER00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Draw() override;
    void Post() override {}

    int32_t m_Variant;
};
