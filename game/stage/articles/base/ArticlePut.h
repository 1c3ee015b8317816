// The placed props: two fixed markers, a looping or one-shot motion prop, a prop that
// draws many posed copies of its model in one entry, an inert placeholder, a motion
// door and a morph door driven by messages (both solid to shots and the camera through
// per-frame quads), and a background prop that swaps its model between day and night
// variants. Every frame step is skipped while the game is paused, except the doors'
// quads.
#pragma once

#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"

// The markers' shared model: data bank 69, 3D object 5.
constexpr int ARTICLE_MARKER_BANK = 69;
constexpr int ARTICLE_MARKER_OBJECT = 5;
// Motion-prop variants: 50 and 51 stop one frame before their end; 52 waits on its
// first frame for message 1.
constexpr int MOT00_VARIANT_HOLD_A = 50;
constexpr int MOT00_VARIANT_HOLD_B = 51;
constexpr int MOT00_VARIANT_FROZEN = 52;
constexpr int MOT00_MSG_PLAY = 1;
// An entry record of the multi-instance prop carries at least this many arguments.
constexpr int MOT00M_ENTRY_ARGS = 14;
// Reflection slots' flags: bit value 2 lets the doors and the background props draw
// into a slot, 4 the multi-instance props.
constexpr int ARTICLE_REFLECT_DOOR = 2;
constexpr int ARTICLE_REFLECT_MULTI = 4;

// Door states (the article's parameter word): the two rest positions and the moves to them.
enum : int {
    MOTDOOR_STATE_REST_A = 2,
    MOTDOOR_STATE_REST_B = 3,
    MOTDOOR_STATE_TO_A = 6,
    MOTDOOR_STATE_TO_B = 7,
};
constexpr int MOTDOOR_MSG_PLAY = 1;
constexpr int MOTDOOR_MSG_TO_A = 2;
constexpr int MOTDOOR_MSG_TO_B = 3;
constexpr int MOTDOOR_MATERIAL = 7;
constexpr int MMTDOOR_MATERIAL = 11;
// The morph doors' animation banks by variant: morph motion, motion and morph target items.
constexpr int MMTDOOR_BANK_1 = 116;
constexpr int MMTDOOR_BANK_2 = 123;
constexpr int MMTDOOR_MORPH_MOTION_ITEM = 1;
constexpr int MMTDOOR_MOTION_ITEM = 2;
constexpr int MMTDOOR_MORPH_TARGET_ITEM = 3;
constexpr float MMTDOOR_FRAME_JUMP = 164.0f;
// The day and night prop's light: light set 2's ambient colour, bright from this value.
constexpr float MOTBG_BRIGHT = 0.21f;
constexpr int MOTBG_PAIR_BANK = 118;
// Its model swaps in the pair bank: the day models 0, 5 and 6 and their night twins
// 3, 7 and 8 (3D objects of the bank).
struct MotBgSwap {
    int from, to;
};
inline constexpr MotBgSwap MotBgDayPairs[] = {{3, 0}, {7, 5}, {8, 6}};
inline constexpr MotBgSwap MotBgNightPairs[] = {{0, 3}, {5, 7}, {6, 8}};

// The motion door's motions by variant: the one played when a move starts from rest
// state A, and the one played otherwise (the same item where the way does not matter).
struct MotDoorMotionRow {
    int variant, bank, fromRestA, otherwise;
};
inline constexpr MotDoorMotionRow MotDoorMotions[] = {{21, 111, 81, 81}, {22, 111, 85, 85}, {23, 111, 86, 86},
                                                      {24, 117, 15, 15}, {25, 117, 16, 16}, {26, 111, 82, 87},
                                                      {27, 111, 83, 88}};

// The markers: the shared marker model at the placement, whatever the article's own
// model, done bit or scene.
class CPRIMITIVEPUT : public CArticleBase {
public:
    using CArticleBase::CArticleBase;
    void Main() override {}
    void Draw() override;
};

class CPUT01 : public CArticleBase {
public:
    using CArticleBase::CArticleBase;
    void Draw() override;
};

class CMOT00 : public CArticleMotion {
public:
    CMOT00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Main() override {}
    void Draw() override;
    void Message(int message, int value) override;

    int32_t m_bFrozen;
};

class CMOT00_M : public CArticleMotion {
public:
    CMOT00_M(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CMOT00_M() override;
    void Main() override {}
    void Draw() override;

    int32_t m_InstNum;
    KfMatrixNNGL* m_pInstMatrix;
    HyMotion** m_ppInstMotion;
    float* m_pInstFrame;
    int32_t* m_pInstMode;
};

class CDOOR00 : public CArticleMistrela {
public:
    using CArticleMistrela::CArticleMistrela;
};

class CMOTDOOR00 : public CArticleMotion {
public:
    CMOTDOOR00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Pre() override;
    void Main() override;
    void Draw() override;
    void Message(int message, int value) override;
    // The variant's motion for a move that starts in `state`, from its first frame.
    void SetDoorMoveMotion(int variant, int state);

    uint32_t m_bRunning;
};

class CMMTDOOR00 : public CArticleMorph {
public:
    CMMTDOOR00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Pre() override;
    void Main() override;
    void Draw() override;
    void Message(int message, int value) override;

    float m_Speed;
    int32_t m_SoundFlags;
    int32_t m_Variant;
};

class CMOTBG0001 : public CArticleMotion {
public:
    CMOTBG0001(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    void Main() override {}
    void Draw() override;
    void Message(int, int) override { m_bRefresh = 1; }

    int32_t m_bRefresh;
};

// A quad whose corners are given in the space of one of the model's nodes.
struct NodeQuad {
    int node;
    int turnY; // a further turn of the node's space about y
    IzVectorXYZ corner[4];
};

// The quad registered for this frame's shots and camera under the placement times the
// node's matrix (the unit matrix without a model), with no hit receiver.
void Article_AddNodeQuad(const KfMatrixNNGL& placement, HyObject3D* model, const NodeQuad& q, int material);
// The enemy manager's texture bias pushed (on) or popped (off) around a draw of
// figures that look like zako; nothing without the manager.
void Article_EnemyTextureBias(unsigned on);
// Argument i of an entry record's arguments read as a float.
float Article_ArgF(const int32_t* args, int i);
// An instance's placement from its entry record's arguments: translation (2..4) x
// rotation XYZ (5..7, radians turned into angle units by truncation) x scale (8..10).
void Article_EntryMatrix(KfMatrixNNGL* out, const int32_t* args);

// The motion door's motion (bank, item) for a variant and the state its move starts
// in; false for a variant without one.
bool MotDoor_Motion(int variant, int state, int* bank, int* item);
// The variant has the door's collision quads.
bool MotDoor_HasQuads(int variant);
