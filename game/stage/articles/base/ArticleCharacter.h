// Cut-scene figures: an article whose character motion carries it forward. When the
// motion wraps, the distance its root walked over the whole motion (in the horizontal
// plane only, scaled and turned like the article) is added to the article's position,
// so a walk loop walks on. The figure can hold one of two models of bank 221.
#pragma once

#include "game/stage/articles/base/ArticleBase.h"

class HyMotion;
class IzBase;
struct HyNnMatrixShot;

// Messages: the held model, a motion of the motion bank, the same and a jump to the
// cut scene's mark.
constexpr int ARTICLE_MSG_HELD_MODEL = 21;
constexpr int ARTICLE_MSG_MOTION = 22;
constexpr int ARTICLE_MSG_MOTION_AT_MARK = 23;
// The held models: data bank 221, item 3 (selector 1) or item 1 (selector 2); the node
// that carries them.
constexpr int ARTICLE_HELD_BANK = 221;
constexpr int ARTICLE_HELD_NODE = 40;
constexpr int ARTICLE_ROOT_NODE = 1;

class CArticleCharacter : public CArticleBase {
public:
    CArticleCharacter(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CArticleCharacter() override;

    void Init();
    // The motion of (bank, item) from `frame` when it lies within the motion, else from
    // its first frame; the next Main shows that frame unadvanced.
    void ChangeMotion(int bank, int item, float frame);
    void Main() override;
    void Message(int message, int value) override;
    // The figure and its held model into a render environment.
    void Draw(int env);
    using CArticleBase::Draw;

    float m_Frame;
    HyObject3D* m_pModel;
    HyNnMatrixShot* m_pMatrixShot;
    int32_t m_MotionBank;
    HyMotion* m_pMotion;
    float m_Speed;
    int32_t m_bChanged;
    // Set: the carried distance ends one frame before the motion's last.
    int32_t m_bEndPose;
    int32_t m_HeldModel;
    KfMatrixNNGL m_WorldMatrix;
    IzBase* m_pOwned;
    int32_t m_LightScene;
    // Clear: the motion plays in place, its root's walk is not carried into the position.
    int32_t m_bRootCarry;

private:
    // The root's offset at a frame, scaled and turned like the article.
    KfVectorNNGL RootOffset(float frame);
    // A motion of the motion bank, as messages 22 and 23 start it.
    void MessageMotion(int item);
};

// The matrix the held model is drawn under: the figure's placement, its node 40 and
// the hold's own offset and turn.
void ArticleCharacter_HeldMatrix(KfMatrixNNGL* out, const KfMatrixNNGL* place, const KfMatrixNNGL* node);
