// The article base: every prop the event script places is a task built on it. It keeps
// what the creation record says (id, kind, parameter, placement, model), draws its
// model into the game scene, answers the article manager's by-id operations through
// three virtual entry points, and empties its article slot when it dies.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class HyMotion;
class HyObject3D;

// The creation record the event script fills, in its field order.
struct SArticleCreateParam {
    int32_t id;
    int32_t kind;
    int32_t variant; // kind-specific: the item box's parameter
    int32_t param;
    float pos[3];
    int32_t rot[3]; // 16-bit angle units
    float scale[3];
    int32_t modelBank;
    int32_t modelItem; // negative: no model
    int32_t motionBank;
    int32_t motionItem;
    float startFrame;
    int32_t instanceNum;
    void* instances;
};
static_assert(sizeof(SArticleCreateParam) == 80);

constexpr int ARTICLE_KIND_ITEM00 = 20;
// Render environments of the game scene and of the outgoing scene of a cross-fade.
constexpr int ARTICLE_ENV_SCENE = 5;
constexpr int ARTICLE_ENV_FADING = 4;
// Light scenes: the base draw's, the motion and character articles', the placed props'.
constexpr int ARTICLE_LIGHT_SCENE = 4;
constexpr int ARTICLE_LIGHT_SCENE_MOTION = 2;
constexpr int ARTICLE_LIGHT_SCENE_PROP = 1;
// What a model's draw brings along: the article texture bias, shadow casting; the base
// draw brings both.
enum : unsigned {
    ARTICLE_DRAW_PLAIN = 0,
    ARTICLE_DRAW_BIAS = 1,
    ARTICLE_DRAW_SHADOW = 2,
    ARTICLE_DRAW_BASE = ARTICLE_DRAW_BIAS | ARTICLE_DRAW_SHADOW,
};

class CArticleBase : public MlTask {
public:
    CArticleBase(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CArticleBase() override;

    void Draw() override;

    virtual HyObject3D* GetObj(int) { return m_pObj; }
    virtual int GetNumObjs() { return 1; }
    virtual void Vanish() { Kill(); }
    virtual void Message(int, int) {}
    virtual void GetParam(int, void*, void*) {}
    virtual void SetParam(int, void*) {}

    // A model under the article's matrix, lit by a light scene, queued into a render
    // environment with shadows cast and the article texture bias; while this article
    // belongs to the outgoing scene of a cross-fade, into that scene's environment
    // whatever environment is asked for. Nothing without the done bit or a model.
    void DrawCore(HyObject3D* model, int lightScene, int env);
    void DrawCore(int lightScene, int env) { DrawCore(m_pObj, lightScene, env); }
    // The same under a matrix the prop made itself, with the bias and the shadows or
    // only what `with` asks for.
    void DrawCore(HyObject3D* model, const KfMatrixNNGL& matrix, int lightScene, int env,
                  unsigned with = ARTICLE_DRAW_BASE);
    // One entry of many instances, each posed by its own motion and frame, under the
    // article's matrix (light scene 2, the scene's environment, shadows cast, no
    // texture bias). The two trailing words are not read.
    void DrawMultiMotion(HyObject3D* model, const KfMatrixNNGL* matrices, int count, const HyMotion** motions,
                         float* frames, int, int);
    // Another model of the article's bank. 0, and the old model kept, for an item past
    // the bank's count or one that gives no model.
    int ChangeModel(int item);

    // translation(position) x rotation XYZ(rotation), then x scale(scale) when asked.
    void CalcMatrix(KfMatrixNNGL* out, bool withScale = true) const;

    // The environment the article draws into: the game scene's, or the outgoing
    // scene's while a cross-fade takes this article's scene away.
    int SceneEnv() const { return m_bCurrentScene ? ARTICLE_ENV_SCENE : ARTICLE_ENV_FADING; }

    HyObject3D* m_pObj;
    CArticleBase** m_ppSlot;
    int32_t m_bCurrentScene;
    int32_t m_Id;
    int32_t m_Kind;
    int32_t m_Param;
    int32_t m_ModelBank;
    int32_t m_ModelItem;
    KfVectorNNGL m_Pos;
    KfRotationWIN m_Rot;
    KfVectorNNGL m_Scale;
};

// Frames of a motion (or a morph motion) stepped by a prop: `frame` moved on by `step`
// and, once it reaches `last`, held at last - 1 (hold) or restarted at `start` with the
// excess dropped.
float Article_StepFrame(float frame, float step, float start, float last, bool hold);
