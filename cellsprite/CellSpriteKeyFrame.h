// Key-frame tracks of a motion: float, int and colour values keyed at whole frames,
// interpolated linearly, held (step) or along cubic Hermite segments.
#pragma once

#include "cellsprite/CellSpriteBlock.h"

namespace CellSprite {

class CTexCrops;
class CPatternList;

// Segment kinds a key can start; other values are passed over by the evaluation.
enum {
    kKeyLinear = 1,
    kKeyStep = 2,
    kKeyHermite = 3,
};

template <class V>
struct TKEYFRAME {
    V value;
    int32_t kind;
    int32_t frame;
    float tangentOut;
    float tangentIn;
};
using TKEYFLOAT = TKEYFRAME<float>;
using TKEYINT = TKEYFRAME<int32_t>;
using TKEYCOLOR = TKEYFRAME<TCOLOR>;
static_assert(sizeof(TKEYFLOAT) == 20 && sizeof(TKEYINT) == 20 && sizeof(TKEYCOLOR) == 20);

// prev + (next - prev) x t / length, in double precision.
float CalcLinear(float t, float length, float next, float prev);
// The cubic Hermite segment from prev to next with end slopes tangentOut and
// tangentIn (value units per frame), at t frames into a segment `length` frames long.
float CalcHermite(float t, float length, float next, float prev, float tangentOut, float tangentIn);

class CKeyFrameBase : public CCSDataList {
public:
    void SetLoopEnabled(bool on) { loop_ = on; }
    bool IsLoop() const { return loop_; }

protected:
    bool loop_ = false;
};

// The key array and its block layout (loop char, ushort count, then per key: kind
// char, value, frame int, tangentOut float, tangentIn float), shared by the three kinds.
template <class V>
class CKeyFrameTrack : public CCSArrayList<TKEYFRAME<V>, CKeyFrameBase> {
public:
    int ReadFromBlock(CCustomDataBlock* block) override;
    TKEYFRAME<V>* GetKeyFrame(int i) const { return this->Item(i); }

protected:
    // The evaluation time after the loop folding.
    float WrapTime(float time) const;
};

class CKeyFrameFloat : public CKeyFrameTrack<float> {
public:
    // 1 with the value at `time`; 0, leaving *out as it was, for a track without keys.
    int CalcFrame(float* out, float time) const;
};

class CKeyFrameInt : public CKeyFrameTrack<int32_t> {
public:
    int CalcFrame(int* out, float time) const;
    // A pattern track: the rectangle at `time` of the patterns' crops, and the
    // texture index of the pattern that gave it. 0, leaving both outputs as they
    // were, for a track without keys or when a pattern, crop list or crop it needs
    // does not exist.
    int CalcCrop(TCROPDATA* outRect, int* outTexture, const CTexCrops* crops, const CPatternList* patterns,
                 float time) const;
};

class CKeyFrameColor : public CKeyFrameTrack<TCOLOR> {
public:
    int CalcFrame(TCOLOR* out, float time) const;
};

}  // namespace CellSprite
