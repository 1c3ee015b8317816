// The intermediate article bases for the common ways a prop moves: one model motion
// (CArticleMotion), a morph animation with a motion (CArticleMorph), rendering other
// render environments into textures (CArticleRenderTex), and the inert CArticleMistrela.
#pragma once

#include "game/stage/articles/base/ArticleBase.h"

class HyMorphMotion;
class HyMorphTarget;
class HyMotion;

// The first frame of a motion; 0 for none, so that an item that gives no motion
// starts nothing instead of reading a motion that is not there.
float Article_MotionStart(const HyMotion* motion);
float Article_MotionLast(const HyMotion* motion);

class CArticleMotion : public CArticleBase {
public:
    CArticleMotion(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);

    // The motion of (bank, item) on the model, from its first frame; 1.
    int SetMotion(int bank, int item);
    void Draw() override;

    HyMotion* m_pMotion;
    float m_Frame;
    int32_t m_Variant;
};

class CArticleMorph : public CArticleBase {
public:
    CArticleMorph(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Draw() override;

    HyMorphMotion* m_pMorphMotion;
    HyMorphTarget* m_pMorphTarget;
    HyMotion* m_pMotion;
    float m_Frame;
};

// Props that show other render environments (the monitor, the route-branch selector):
// each environment gets a screen of the given size, a render texture and a camera
// looking at the origin from 200 units in front.
class CArticleRenderTex : public CArticleBase {
public:
    CArticleRenderTex(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot, int screenWidth,
                      int screenHeight, int texWidth, int texHeight, float aspect, int env0, int env1, int env2);
    ~CArticleRenderTex() override;

    void Init(int env);

    int32_t m_Env[3]; // -1: none (the first is always set up)
    int32_t m_ScreenWidth;
    int32_t m_ScreenHeight;
    int32_t m_TexWidth;
    int32_t m_TexHeight;
    float m_Aspect;
};

// Runs no step and never draws its model.
class CArticleMistrela : public CArticleBase {
public:
    CArticleMistrela(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
        : CArticleBase(parent, record, slot)
    {
    }
    void Main() override {}
    void Draw() override {}
    void Post() override {}
};
