#include "cellsprite/CellSpriteKeyFrame.h"

#include <climits>
#include <cmath>

#include "cellsprite/CellSpriteRecord.h"
#include "cellsprite/CellSpriteScene.h"
#include "cellsprite/CellSpriteTexCrops.h"

namespace CellSprite {

float CalcLinear(float t, float length, float next, float prev)
{
    return static_cast<float>(double(prev) + (double(next) - double(prev)) * double(t) / double(length));
}

float CalcHermite(float t, float length, float next, float prev, float tangentOut, float tangentIn)
{
    const float s = t / length;
    const float d = static_cast<float>(double(next) - double(prev));
    const float c2 = 3.0f * d - (2.0f * tangentOut + tangentIn) * length;
    const float c3 = -2.0f * d + (tangentOut + tangentIn) * length;
    const double ds = s;
    return static_cast<float>(double(prev) + ds * (double(tangentOut) * double(length)) + ds * ds * double(c2) +
                              ds * ds * ds * double(c3));
}

namespace {

// Truncation toward zero that stays defined for values no int can hold.
int32_t TruncToInt(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int32_t>(v);
}

// Where a time falls among the keys: from == to names the one key whose value
// holds (before the first key or past the last), otherwise the segment from..to.
struct TKeySpot {
    int from, to;
};

bool DrivesSegment(int kind, bool hermite)
{
    return kind == kKeyLinear || kind == kKeyStep || (kind == kKeyHermite && hermite);
}

// A segment whose kind is passed over leaves the walk going, so the same time is then
// judged by the next segment (extrapolating backwards from its first key).
template <class V>
TKeySpot FindSpot(const TKEYFRAME<V>* keys, int count, float time, bool hermite)
{
    for (int i = 0; i < count; ++i) {
        if (float(keys[i].frame) <= time)
            continue;
        if (i == 0)
            return {0, 0};
        if (DrivesSegment(keys[i - 1].kind, hermite))
            return {i - 1, i};
    }
    return {count - 1, count - 1};
}

template <class V>
float SegmentOffset(const TKEYFRAME<V>& from, float time)
{
    return time - float(from.frame);
}

template <class V>
float SegmentLength(const TKEYFRAME<V>& from, const TKEYFRAME<V>& to)
{
    return float(int64_t(to.frame) - int64_t(from.frame));
}

// A float or int segment evaluated in float.
template <class V>
float Interpolate(const TKEYFRAME<V>& from, const TKEYFRAME<V>& to, float time)
{
    const float t = SegmentOffset(from, time);
    const float length = SegmentLength(from, to);
    switch (from.kind) {
    case kKeyLinear:
        return CalcLinear(t, length, float(to.value), float(from.value));
    case kKeyHermite:
        return CalcHermite(t, length, float(to.value), float(from.value), from.tangentOut, from.tangentIn);
    default:
        return float(from.value);
    }
}

}  // namespace

template <class V>
int CKeyFrameTrack<V>::ReadFromBlock(CCustomDataBlock* block)
{
    this->Free();
    char loop;
    unsigned short count;
    if (!block->ReadChar(&loop, 1) || !block->ReadUShort(&count, 1))
        return 0;
    this->Initialize(FittingCount(block, count, kMinKeyBytes));
    this->loop_ = loop != 0;
    for (int i = 0; i < this->count_; ++i) {
        TKEYFRAME<V>& k = this->items_[i];
        char kind;
        const int ok = block->ReadChar(&kind, 1) & (block->Read(&k.value, 4, 1) == 1) &
                       block->ReadInt(&k.frame, 1) & block->ReadFloat(&k.tangentOut, 1) &
                       block->ReadFloat(&k.tangentIn, 1);
        k.kind = kind;
        if (!ok)
            return 0;
    }
    return 1;
}

template <class V>
float CKeyFrameTrack<V>::WrapTime(float time) const
{
    if (!this->loop_ || this->count_ < 2)
        return time;
    const int32_t first = this->items_[0].frame;
    const int32_t last = this->items_[this->count_ - 1].frame;
    // With the first and last keys on one frame there is no span to fold by: the time
    // stays past the last key and takes its value.
    if (last <= 0 || !(time > float(last)) || first == last)
        return time;
    const float t = time - float(first);
    const double span = double(last) - double(first);
    const double q = std::trunc(std::trunc(double(t)) / span);
    return static_cast<float>(double(t) - q * span + double(first));
}

template class CKeyFrameTrack<float>;
template class CKeyFrameTrack<int32_t>;
template class CKeyFrameTrack<TCOLOR>;

int CKeyFrameFloat::CalcFrame(float* out, float time) const
{
    if (count_ < 1)
        return 0;
    time = WrapTime(time);
    const TKeySpot spot = FindSpot(items_, count_, time, true);
    *out = spot.from == spot.to ? items_[spot.from].value : Interpolate(items_[spot.from], items_[spot.to], time);
    return 1;
}

int CKeyFrameInt::CalcFrame(int* out, float time) const
{
    if (count_ < 1)
        return 0;
    time = WrapTime(time);
    const TKeySpot spot = FindSpot(items_, count_, time, true);
    *out = spot.from == spot.to ? items_[spot.from].value
                                : TruncToInt(Interpolate(items_[spot.from], items_[spot.to], time));
    return 1;
}

int CKeyFrameColor::CalcFrame(TCOLOR* out, float time) const
{
    if (count_ < 1)
        return 0;
    time = WrapTime(time);
    // Colour tracks have no Hermite segments: kind 3 is passed over like any unknown kind.
    const TKeySpot spot = FindSpot(items_, count_, time, false);
    const TKEYFRAME<TCOLOR>& from = items_[spot.from];
    if (spot.from == spot.to || from.kind == kKeyStep) {
        *out = from.value;
        return 1;
    }
    const TKEYFRAME<TCOLOR>& to = items_[spot.to];
    const float t = SegmentOffset(from, time);
    const float length = SegmentLength(from, to);
    auto channel = [&](uint8_t next, uint8_t prev) {
        return static_cast<uint8_t>(TruncToInt(CalcLinear(t, length, float(next), float(prev))));
    };
    *out = {channel(to.value.r, from.value.r), channel(to.value.g, from.value.g),
            channel(to.value.b, from.value.b), channel(to.value.a, from.value.a)};
    return 1;
}

int CKeyFrameInt::CalcCrop(TCROPDATA* outRect, int* outTexture, const CTexCrops* crops,
                           const CPatternList* patterns, float time) const
{
    if (count_ < 1 || !crops || !patterns)
        return 0;
    time = WrapTime(time);
    const TKeySpot spot = FindSpot(items_, count_, time, true);

    // The rectangle a key's pattern names, and the picture it lies in.
    auto rectOf = [&](int key, int* picture) -> const TCROPDATA* {
        const TPATTERN* pattern = patterns->GetPattern(items_[key].value);
        if (!pattern)
            return nullptr;
        *picture = pattern->pictureId;
        const CCropList* list = crops->GetCropListFromID(pattern->pictureId);
        return list ? list->GetCropFromID(pattern->cropId) : nullptr;
    };

    int picture = 0;
    const TCROPDATA* from = rectOf(spot.from, &picture);
    if (!from)
        return 0;
    TCROPDATA rect = *from;
    const int kind = items_[spot.from].kind;
    if (spot.from != spot.to && kind != kKeyStep) {
        int nextPicture = 0;
        const TCROPDATA* to = rectOf(spot.to, &nextPicture);
        if (!to)
            return 0;
        const TKEYFRAME<int32_t>& k = items_[spot.from];
        const float t = SegmentOffset(k, time);
        const float length = SegmentLength(k, items_[spot.to]);
        auto edge = [&](float next, float prev) {
            return kind == kKeyLinear ? CalcLinear(t, length, next, prev)
                                      : CalcHermite(t, length, next, prev, k.tangentOut, k.tangentIn);
        };
        rect = {edge(to->left, from->left), edge(to->top, from->top), edge(to->right, from->right),
                edge(to->bottom, from->bottom)};
    }
    // An interpolated crop is drawn from the earlier key's texture.
    *outRect = rect;
    *outTexture = crops->GetTextureID(picture);
    return 1;
}

}  // namespace CellSprite
