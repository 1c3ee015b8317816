// Matrix shots and posture shots: a model's pose as node matrices (with the skinning
// palette, node flags and the node status list the renderer's draw takes) or as one
// translation, rotation and scale per node, laid out in caller memory for one model.
//
// Callers pass the model and motion containers; the forms over the model's NN object
// and the motion's NN record do the work (and serve callers that hold only those).
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/nnTypes.h"

class HyModel;
class HyMotion;

struct HyNnMatrixShot {
    int32_t nodeCount;
    int32_t paletteCount;
    KfMatrixNNGL* nodes;    // the data area starts here, right after this header
    KfMatrixNNGL* palette;
    uint16_t* nodeFlags;    // HY_SHOT_NODE_HIDDEN
    uint32_t* nodeStatus;   // the renderer's status list: bit 0 hidden
};
static_assert(sizeof(HyNnMatrixShot) == 24);

constexpr uint16_t HY_SHOT_NODE_HIDDEN = 4;

struct HyPostureShot {
    int32_t nodeCount;
    NNS_TRS* trs;           // 16 bytes after the start of the shot
    uint16_t* nodeData;     // after the TRS list; laid out, not filled here
    uint32_t reserved;
};
static_assert(sizeof(HyPostureShot) == 16);

// One record per node. Flags with bit 0x40000 or 0x80000 ask for the node callback.
struct _tHyNnTree {
    uint32_t flags;
    uint32_t value;
};
static_assert(sizeof(_tHyNnTree) == 8);

constexpr uint32_t HY_NNTREE_CALLBACK = 0x40000;
constexpr uint32_t HY_NNTREE_CALLBACK2 = 0x80000;

// Called for each ordinary node the builders pose whose record asks for it; the
// matrix may be changed and the node's children read the changed matrix.
typedef void (*HyModelCallback)(unsigned int node, KfMatrixNNGL* nodeMatrix, unsigned int value);
// A null function is ignored: the installed one stays.
void HyCallbackSetModelFunction(HyModelCallback func);

int HyMatrixShotGetSize(const NNS_OBJECT* object);
void HyInitMatrixShot(HyNnMatrixShot* shot, const NNS_OBJECT* object);

// The builders' work TRS lists come from the system allocator; when one cannot be
// had, the shot is left as it was (and a builder that answers 1 answers 0).
int HyMatrixShotMakeByModel(HyNnMatrixShot* shot, const NNS_OBJECT* object, const _tHyNnTree* records);
int HyMatrixShotMakeByMotion(HyNnMatrixShot* shot, const NNS_OBJECT* object, const NNS_MOTION* motion,
                             float frame, const _tHyNnTree* records);
// rate weighs the link motion: 1 all link motion, 0 all motion.
int HyMatrixShotMakeByMotionLink(HyNnMatrixShot* shot, const NNS_OBJECT* object,
                                 const NNS_MOTION* linkMotion, float linkFrame,
                                 const NNS_MOTION* motion, float frame, float rate,
                                 const _tHyNnTree* records);
int HyMatrixShotMakeByPostureShot(HyNnMatrixShot* shot, const NNS_OBJECT* object,
                                  const HyPostureShot* posture, const _tHyNnTree* records);
// No callbacks: the renderer's own node walk.
int HyMatrixShotMakeByPostureShotLink(HyNnMatrixShot* shot, const NNS_OBJECT* object,
                                      const HyPostureShot* posture, const NNS_MOTION* motion,
                                      float frame, float rate);

// The builders' node walk: base (null = identity) under the roots; returns the node count.
int HyNnCalcMatrixListTRSList(float (*out)[16], const NNS_OBJECT* object, const NNS_TRS* trs,
                              const float (*base)[16], const _tHyNnTree* records);

// The caller keeps first + n within the node count.
int HyCopyMatrixShotMatrix(HyNnMatrixShot* shot, int first, const KfMatrixNNGL* matrices, int n);
KfMatrixNNGL* HyMatrixShotGetMatrix(HyNnMatrixShot* shot, int node);
int HyMatrixShotSetMatrix();

int HyPostureShotGetSize(const NNS_OBJECT* object);
void HyInitPostureShot(HyPostureShot* posture, const NNS_OBJECT* object);
int HyPostureShotMakeByModel(HyPostureShot* posture, const NNS_OBJECT* object);
// `rest`, when given, is the object's rest list (nnCalcTRSRestList) kept by a caller
// that poses the same model every frame.
int HyPostureShotMakeByMotion(HyPostureShot* posture, const NNS_OBJECT* object, const NNS_MOTION* motion,
                              float frame, const NNS_TRS_REST* rest = nullptr);
int HyPostureShotMakeByMotionLink(HyPostureShot* posture, const NNS_OBJECT* object,
                                  const NNS_MOTION* linkMotion, float linkFrame,
                                  const NNS_MOTION* motion, float frame, float rate);
int HyPostureShotMakeByPostureShotLink(HyPostureShot* dst, const NNS_OBJECT* object,
                                       const HyPostureShot* src, const NNS_MOTION* motion, float frame,
                                       float rate);
// dst may be src.
int HyPostureShotMakeByMotionBlend(HyPostureShot* dst, const NNS_OBJECT* object, const HyPostureShot* src,
                                   const NNS_MOTION* motion, float frame, const NNS_TRS_REST* rest = nullptr);

// The container forms. A model without an object has no shot (size 0, nothing laid
// out); a builder given such a model, or a motion that is not valid, leaves the shot
// as it was and answers 0.
int HyMatrixShotGetSize(HyModel* model);
void HyInitMatrixShot(HyNnMatrixShot* shot, HyModel* model);
int HyMatrixShotMakeByModel(HyNnMatrixShot* shot, HyModel* model, const _tHyNnTree* records);
int HyMatrixShotMakeByMotion(HyNnMatrixShot* shot, HyModel* model, HyMotion* motion, float frame,
                             const _tHyNnTree* records);
int HyMatrixShotMakeByMotionLink(HyNnMatrixShot* shot, HyModel* model, HyMotion* linkMotion, float linkFrame,
                                 HyMotion* motion, float frame, float rate, const _tHyNnTree* records);
int HyMatrixShotMakeByPostureShot(HyNnMatrixShot* shot, HyModel* model, const HyPostureShot* posture,
                                  const _tHyNnTree* records);
int HyMatrixShotMakeByPostureShotLink(HyNnMatrixShot* shot, HyModel* model, const HyPostureShot* posture,
                                      HyMotion* motion, float frame, float rate);
int HyPostureShotGetSize(HyModel* model);
void HyInitPostureShot(HyPostureShot* posture, HyModel* model);
int HyPostureShotMakeByModel(HyPostureShot* posture, HyModel* model);
int HyPostureShotMakeByMotion(HyPostureShot* posture, HyModel* model, HyMotion* motion, float frame,
                              const NNS_TRS_REST* rest = nullptr);
int HyPostureShotMakeByMotionLink(HyPostureShot* posture, HyModel* model, HyMotion* linkMotion, float linkFrame,
                                  HyMotion* motion, float frame, float rate);
int HyPostureShotMakeByPostureShotLink(HyPostureShot* dst, HyModel* model, const HyPostureShot* src,
                                       HyMotion* motion, float frame, float rate);
int HyPostureShotMakeByMotionBlend(HyPostureShot* dst, HyModel* model, const HyPostureShot* src, HyMotion* motion,
                                   float frame, const NNS_TRS_REST* rest = nullptr);
