// Scenery zombies that are not enemies: no collision, no shots, no decisions, only a
// looping motion of the human zako's motion bank. One zombie standing in place
// (CZOMBIE00) or travelling on by its walk (CZOMBIE01), and the same two for a whole
// crowd of one model (CZOMBIE00_M, CZOMBIE01_M), each instance with its own placement,
// motion and frame, all drawn in one multi-pose entry. Every step happens in Draw, so
// a paused game holds the frames and still shows the zombies.
#pragma once

#include "game/stage/articles/base/ArticleMotion.h"

// The human zako's motion bank, and the bank the standing crowd's variant 3 reads.
constexpr int CROWD_MOTION_BANK = 210;
constexpr int CROWD_STANDING_BANK_3 = 196;
// The node whose travel a walk carries over, and the test sphere of a single zombie:
// its radius and how far above the feet it is centred.
constexpr int CROWD_ROOT_NODE = 1;
constexpr float CROWD_VIEW_RADIUS = 10.0f;
constexpr float CROWD_VIEW_RISE = 10.0f;
// An entry record of a crowd carries at least this many arguments.
constexpr int CROWD_ENTRY_ARGS = 11;
// Reflection slots whose flags have this bit take the standing zombies.
constexpr int CROWD_REFLECT_BIT = 4;
// The attribute control a figure drawn into a shadow map carries.
constexpr uint32_t CROWD_SHADOW_MAP_CONTROL = 0x80000;

// The standing zombies' motion for a variant: its bank and item (the crowd reads
// variant 3 from the other bank).
void Crowd_StandingMotion(int variant, bool crowd, int* bank, int* item);
// The travelling zombies' motion item of bank 210 for a variant, and the frame it
// starts at for a motion whose own first frame is `start`.
int Crowd_TravelMotion(int variant);
float Crowd_TravelFirstFrame(int variant, float start);
// Node 1 of the model posed by the motion at the frame, translation only; zero for a
// model without that node or without motion.
KfVectorNNGL Crowd_RootAt(HyObject3D* model, const HyMotion* motion, float frame);

class CZOMBIE00 : public CArticleMotion {
public:
    CZOMBIE00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Main() override {}
    void Draw() override;
};

class CZOMBIE01 : public CArticleMotion {
public:
    CZOMBIE01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Main() override {}
    void Draw() override;

    // Node 1's place in the model's pose, scaled and turned like the prop.
    KfVectorNNGL RootOffset(const KfVectorNNGL& node) const;
};

// The instances of a crowd, read from the entry records that follow its creation.
class CArticleCrowd : public CArticleMotion {
public:
    // travelling: the motions and first frames of the travelling table, else the
    // standing one's with a random phase.
    CArticleCrowd(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot, bool travelling);
    ~CArticleCrowd() override;
    void Main() override {}

    // All three arrays are there (a crowd without them has no instances).
    bool HasArrays() const { return m_pInstMatrix && m_ppInstMotion && m_pInstFrame; }
    // The article's own motion, when it has one, stepped and set on the model.
    void StepOwnMotion(float step);
    // One multi-pose entry of every instance.
    void DrawInstances();

    int32_t m_InstNum;
    KfMatrixNNGL* m_pInstMatrix;
    HyMotion** m_ppInstMotion;
    float* m_pInstFrame;
};

class CZOMBIE00_M : public CArticleCrowd {
public:
    CZOMBIE00_M(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
        : CArticleCrowd(parent, record, slot, false)
    {
    }
    void Draw() override;
};

class CZOMBIE01_M : public CArticleCrowd {
public:
    CZOMBIE01_M(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
        : CArticleCrowd(parent, record, slot, true)
    {
    }
    void Draw() override;
};
