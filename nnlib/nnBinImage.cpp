#include "nnlib/nnBinImage.h"

#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnTypes.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <vector>

// The checker reads the image as stored: pointer words are offsets from the first
// data chunk, and only the words the "NOF0" list names will become addresses. So a
// pointer a reader follows must be listed (or be 0, meaning null), and any other
// word the checker relies on (counts, kinds, indexes) must not be listed, or the
// relocation would change it after it was checked.

namespace {

struct KindSize {
    uint32_t kind, size;
};

// Camera and light records by kind.
constexpr KindSize kCameraSizes[] = {{0xFF, 48}, {0x17F, 56}, {0x27F, 56}, {0xC3F, 48}};
constexpr KindSize kLightSizes[] = {{1, 36},  {2, 44},  {4, 64},      {8, 68},
                                    {16, 64}, {32, 68}, {0x10000, 100}};
// Common vertex elements by kind.
constexpr KindSize kCommonSizes[] = {{1, 12},     {2, 12},     {3, 24},     {8, 16},
                                     {16, 16},    {32, 8},     {64, 8},     {96, 16},
                                     {1025, 24},  {1027, 36},  {4097, 44},  {4099, 56}};

uint32_t SizeOfKind(const KindSize* table, size_t n, uint32_t kind)
{
    for (size_t i = 0; i < n; ++i)
        if (table[i].kind == kind)
            return table[i].size;
    return 0;
}

uint32_t GlTypeSize(uint32_t type)
{
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case 0x140B: return 2;  // half float
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    case GL_DOUBLE: return 8;
    default: return 0;
    }
}

// Bytes and alignment of one vertex of a morph array of `kind` (difference bit
// masked off): 3 floats for positions and vectors, else the element of the base
// array of that kind; base(i) gives {kind, components, type} of base array i of n.
// False when the base list has no such array.
template <class Base> bool MorphElement(uint32_t kind, int32_t n, Base base, uint32_t* element, uint32_t* align)
{
    *align = 4;
    if (kind == NND_VTXFMT_POSITION || kind == NND_VTXFMT_NORMAL || kind == NND_VTXFMT_TANGENT ||
        kind == NND_VTXFMT_BINORMAL) {
        *element = 12;
        return true;
    }
    *element = 0;
    for (int32_t i = 0; i < n; ++i) {
        const auto [k, components, type] = base(i);
        if (k == kind) {
            *align = GlTypeSize(type);
            *element = uint32_t(components) * *align;
        }
    }
    return *element != 0;
}

// Key bytes of one track, by the key family its reader takes and the sub-motion's
// interpolation kind; 0 when the reader takes no key of that kind.
uint32_t Max(uint32_t a, uint32_t b) { return a > b ? a : b; }

bool LinearOrConstant(uint32_t kind) { return kind == NN_MOTION_IP_LINEAR || kind == NN_MOTION_IP_CONSTANT; }

// One float or one 32-bit angle, with their Bezier and spline forms (equal sizes).
uint32_t F1Key(uint32_t kind)
{
    switch (kind) {
    case NN_MOTION_IP_LINEAR:
    case NN_MOTION_IP_CONSTANT: return sizeof(NNS_MOTION_KEY_F1);
    case NN_MOTION_IP_BEZIER: return sizeof(NNS_MOTION_KEY_BEZIER_F1);
    case NN_MOTION_IP_SISPLINE: return sizeof(NNS_MOTION_KEY_SISPLINE_F1);
    default: return 0;
    }
}
static_assert(sizeof(NNS_MOTION_KEY_A32_1) == sizeof(NNS_MOTION_KEY_F1) &&
              sizeof(NNS_MOTION_KEY_BEZIER_A32_1) == sizeof(NNS_MOTION_KEY_BEZIER_F1) &&
              sizeof(NNS_MOTION_KEY_SISPLINE_A32_1) == sizeof(NNS_MOTION_KEY_SISPLINE_F1));

uint32_t F3Key(uint32_t kind) { return LinearOrConstant(kind) ? sizeof(NNS_MOTION_KEY_F3) : 0; }

uint32_t A16Key(uint32_t kind)
{
    return LinearOrConstant(kind)             ? sizeof(NNS_MOTION_KEY_A16_1)
           : kind == NN_MOTION_IP_SISPLINE ? sizeof(NNS_MOTION_KEY_SISPLINE_A16_1)
                                           : 0;
}

// A three-bit group (translation, scale): all three bits take three-float keys,
// exactly one takes one-float keys, anything else is not read.
uint32_t VectorKey(uint32_t channel, uint32_t group, uint32_t kind)
{
    const uint32_t bits = channel & group;
    if (bits == group)
        return F3Key(kind);
    return bits != 0 && (bits & (bits - 1)) == 0 ? F1Key(kind) : 0;
}

// A three-bit group whose readers take any component when the group is not whole
// (camera and light vectors, light colours).
uint32_t GroupKey(bool whole, uint32_t kind) { return whole ? F3Key(kind) : F1Key(kind); }

// The rotation evaluator: one Euler angle, three Euler angles or a quaternion.
uint32_t RotateKey(uint32_t channel, uint32_t kind)
{
    const bool a16 = (channel & NN_MOTION_CH_ANGLE_MASK) == NN_MOTION_CH_ANGLE16;
    const bool blend = kind == NN_MOTION_IP_LERP || kind == NN_MOTION_IP_SLERP || kind == NN_MOTION_IP_SQUAD;
    switch (channel & NN_MOTION_CH_ROTATE) {
    case NN_MOTION_CH_ROTATE_X:
    case NN_MOTION_CH_ROTATE_Y:
    case NN_MOTION_CH_ROTATE_Z: return a16 ? A16Key(kind) : F1Key(kind);
    case NN_MOTION_CH_ROTATE_XYZ:
        if (LinearOrConstant(kind) || blend)
            return a16 ? sizeof(NNS_MOTION_KEY_A16_3) : sizeof(NNS_MOTION_KEY_A32_3);
        return 0;
    case NN_MOTION_CH_QUATERNION:
        return kind == NN_MOTION_IP_CONSTANT || blend ? sizeof(NNS_MOTION_KEY_QUAT_4) : 0;
    default: return 0;
    }
}

// Camera and light angles: 32-bit keys when bit 0x8 is set, else 16-bit ones.
uint32_t AngleKey(uint32_t channel, uint32_t kind)
{
    if (channel & NN_MOTION_CH_ANGLE32)
        return F1Key(kind);
    return channel & NN_MOTION_CH_ANGLE16 ? A16Key(kind) : 0;
}

// Node motions: the posing walk hands a sub-motion to every evaluator whose
// channel group it touches, so the largest key of those decides.
uint32_t NodeKeySize(uint32_t channel, uint32_t kind)
{
    uint32_t size = Max(VectorKey(channel, NN_MOTION_CH_TRANSLATE, kind), VectorKey(channel, NN_MOTION_CH_SCALE, kind));
    size = Max(size, RotateKey(channel, kind));
    if (channel & NN_MOTION_CH_USER_U32)
        size = Max(size, LinearOrConstant(kind) || kind == NN_MOTION_IP_TRIGGER ? sizeof(NNS_MOTION_KEY_U1) : 0);
    if (channel & NN_MOTION_CH_USER_FLOAT)
        size = Max(size, F1Key(kind));
    if ((channel & NN_MOTION_CH_HIDE) && kind == NN_MOTION_IP_CONSTANT)
        size = Max(size, sizeof(NNS_MOTION_KEY_S32_1));
    return size;
}

// Camera and light motions apply each sub-motion through the first channel test
// it meets, in table order; only that reader takes its keys.
enum class Reader { Translate, Rotate, Angle, Scalar, Group, CameraXYZ };
struct ChannelReader {
    uint32_t bits;
    Reader reader;
};
constexpr ChannelReader kCameraReaders[] = {
    {NN_CAMERA_CH_POSITION, Reader::Translate}, {NN_CAMERA_CH_ROTATION, Reader::Rotate},
    {NN_CAMERA_CH_TARGET, Reader::CameraXYZ},   {NN_CAMERA_CH_FOVY, Reader::Angle},
    {NN_CAMERA_CH_ROLL, Reader::Angle},         {NN_CAMERA_CH_UPTARGET, Reader::CameraXYZ},
    {NN_CAMERA_CH_UPVECTOR, Reader::CameraXYZ}, {NN_CAMERA_CH_ZNEAR, Reader::Scalar},
    {NN_CAMERA_CH_ZFAR, Reader::Scalar},        {NN_CAMERA_CH_ASPECT, Reader::Scalar},
};
// Colour, intensity, position, fall-off start and end, target, inner and outer
// angle, rotation, range a and b.
constexpr ChannelReader kLightReaders[] = {
    {0xE00000, Reader::Group},    {0x2000000, Reader::Scalar},  {0x700, Reader::Translate},
    {0x4000000, Reader::Scalar},  {0x8000000, Reader::Scalar},  {0x1C0000, Reader::Group},
    {0x10000000, Reader::Angle},  {0x20000000, Reader::Angle},  {0x7800, Reader::Rotate},
    {0x40000000, Reader::Scalar}, {0x80000000, Reader::Scalar},
};

template <size_t N> uint32_t FirstReaderKeySize(const ChannelReader (&table)[N], uint32_t channel, uint32_t kind)
{
    for (const ChannelReader& r : table) {
        if (!(channel & r.bits))
            continue;
        switch (r.reader) {
        case Reader::Translate: return VectorKey(channel, NN_MOTION_CH_TRANSLATE, kind);
        case Reader::Rotate: return RotateKey(channel, kind);
        case Reader::Angle: return AngleKey(channel, kind);
        case Reader::Scalar: return F1Key(kind);
        case Reader::Group: return GroupKey((channel & r.bits) == r.bits, kind);
        case Reader::CameraXYZ: {
            // The camera's vector reader takes three floats when any of its three
            // groups is whole, whichever channel test led to it.
            bool whole = false;
            for (uint32_t g : {NN_CAMERA_CH_TARGET, NN_CAMERA_CH_UPTARGET, NN_CAMERA_CH_UPVECTOR})
                whole = whole || (channel & g) == g;
            return GroupKey(whole, kind);
        }
        }
    }
    return 0;
}

// Material motions dispatch on the channel value (its low byte ignored).
enum class MatReader { Float, Float2, Float3, Uint32, Sint32 };
struct MaterialChannel {
    uint32_t channel;
    MatReader reader;
};
constexpr MaterialChannel kMaterialChannels[] = {
    {0x200, MatReader::Float},      {0x400, MatReader::Float},      {0x800, MatReader::Float},
    {0xE00, MatReader::Float3},     {0x1000, MatReader::Float},     {0x2000, MatReader::Float},
    {0x4000, MatReader::Float},     {0x8000, MatReader::Float},     {0xE000, MatReader::Float3},
    {0x10000, MatReader::Float},    {0x20000, MatReader::Float},    {0x40000, MatReader::Float},
    {0x80000, MatReader::Float},    {0x100000, MatReader::Float},   {0x1C0000, MatReader::Float3},
    {0x200000, MatReader::Sint32},  {0x400000, MatReader::Float},   {0x800000, MatReader::Float},
    {0x1000000, MatReader::Float},  {0x1800000, MatReader::Float2}, {0x2000000, MatReader::Uint32},
};

uint32_t MaterialReaderKey(MatReader reader, uint32_t kind)
{
    switch (reader) {
    case MatReader::Float: return F1Key(kind);
    case MatReader::Float2: return LinearOrConstant(kind) ? sizeof(NNS_MOTION_KEY_F2) : 0;
    case MatReader::Float3: return F3Key(kind);
    case MatReader::Uint32:
        return LinearOrConstant(kind) || kind == NN_MOTION_IP_TRIGGER ? sizeof(NNS_MOTION_KEY_U1) : 0;
    case MatReader::Sint32: return kind == NN_MOTION_IP_CONSTANT ? sizeof(NNS_MOTION_KEY_S32_1) : 0;
    }
    return 0;
}

// A value of the table takes its reader's keys. Another value is read by no
// reader that matches values; one that tested bits would take any of the
// readers whose bits it holds, so it is sized for the largest of them.
uint32_t MaterialKeySize(uint32_t channel, uint32_t kind)
{
    const uint32_t value = channel & ~0xFFu;
    uint32_t size = 0;
    for (const MaterialChannel& c : kMaterialChannels) {
        if (c.channel == value)
            return MaterialReaderKey(c.reader, kind);
        if (c.channel & value)
            size = Max(size, MaterialReaderKey(c.reader, kind));
    }
    return size;
}

// Morph weights: one-float keys on sub-motions with the weight bit.
uint32_t MorphKeySize(uint32_t channel, uint32_t kind) { return channel & 0x1000000 ? F1Key(kind) : 0; }

// A motion is evaluated by whichever motion kind its type's bits admit; a type
// with several bits is sized for every one of them.
uint32_t KeySize(uint32_t type, uint32_t channel, uint32_t kind)
{
    uint32_t size = 0;
    if (type & NN_MOTION_KIND_NODE)
        size = Max(size, NodeKeySize(channel, kind));
    if (type & NN_MOTION_KIND_CAMERA)
        size = Max(size, FirstReaderKeySize(kCameraReaders, channel, kind));
    if (type & NN_MOTION_KIND_LIGHT)
        size = Max(size, FirstReaderKeySize(kLightReaders, channel, kind));
    if (type & NN_MOTION_KIND_MORPH)
        size = Max(size, MorphKeySize(channel, kind));
    if (type & NN_MOTION_KIND_MATERIAL)
        size = Max(size, MaterialKeySize(channel, kind));
    return size;
}

// What the checker learnt of a vertex list, for the mesh sets that draw it.
struct VtxInfo {
    enum { None, Gl, Common } family = None;
    int32_t vertexCount = 0;
    bool used[4] = {};
    int32_t elements[4] = {};
};

class Checker {
public:
    Checker(const uint8_t* image, uint32_t length) : image_(image), length_(length) {}

    NnBinCheckResult Run()
    {
        if (Chunks() && Relocations())
            Records();
        return result_;
    }

private:
    const uint8_t* image_;
    uint32_t length_;
    const uint8_t* d_ = nullptr;  // first data chunk
    uint32_t n_ = 0;              // bytes of the data chunks
    int32_t chunks_ = 0;          // data chunks present
    std::vector<uint32_t> listed_;
    NnBinCheckResult result_ = NND_BINCHECK_OK;
    bool arraysApart_ = false;  // the object being checked keeps its arrays apart from their data blocks
    const uint8_t* object_ = nullptr;  // for the morph targets: the first object's offset

    bool Fail(NnBinCheckResult r)
    {
        if (result_ == NND_BINCHECK_OK)
            result_ = r;
        return false;
    }

    static uint32_t Get(const uint8_t* p)
    {
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    uint32_t W(uint32_t off) const { return Get(d_ + off); }
    int32_t S(uint32_t off) const { return int32_t(W(off)); }
    uint16_t H(uint32_t off) const
    {
        uint16_t v;
        memcpy(&v, d_ + off, 2);
        return v;
    }
    bool Listed(uint32_t off) const { return (listed_[off / 128] >> (off / 4 % 32)) & 1; }

    // ---- chunks ------------------------------------------------------------

    bool Chunks()
    {
        if (!image_ || (reinterpret_cast<uintptr_t>(image_) & 3) || length_ < sizeof(NNS_BINCNK_INFOHEADER))
            return Fail(NND_BINCHECK_BLOCK);
        NNS_BINCNK_INFOHEADER info;
        memcpy(&info, image_, sizeof info);
        if (info.tag != NND_CHUNK_INFO || info.size < 16 || info.size > length_ - 8)
            return Fail(NND_BINCHECK_CHUNKS);
        const uint32_t first = info.dataOffset, nof0 = info.nof0Offset;
        if (first < 8 + info.size || (first & 3) || nof0 < first || (nof0 & 3) ||
            nof0 > length_ || length_ - nof0 < sizeof(NNS_BINCNK_NOF0HEADER))
            return Fail(NND_BINCHECK_CHUNKS);
        // The data chunks fill the space up to "NOF0" exactly.
        int32_t chunks = 0;
        for (uint32_t at = first; at != nof0; ++chunks) {
            if (nof0 - at < 12)
                return Fail(NND_BINCHECK_CHUNKS);
            const uint32_t size = Get(image_ + at + 4);
            if ((size & 3) || size < 4 || size > nof0 - at - 8)
                return Fail(NND_BINCHECK_CHUNKS);
            const uint32_t tag = Get(image_ + at);
            if (tag == NND_CHUNK_END || tag == NND_CHUNK_NOF0 || tag == NND_CHUNK_INFO)
                return Fail(NND_BINCHECK_CHUNKS);
            at += 8 + size;
        }
        const uint8_t* r = image_ + nof0;
        const uint32_t rsize = Get(r + 4);
        const int32_t count = int32_t(Get(r + 8));
        if (Get(r) != NND_CHUNK_NOF0 || (rsize & 3) || rsize > length_ - nof0 - 8 || count < 0 ||
            uint64_t(count) * 4 + 8 > rsize)
            return Fail(NND_BINCHECK_CHUNKS);
        const uint32_t end = nof0 + 8 + rsize;
        if (length_ - end < NND_CHUNK_END_SIZE || Get(image_ + end) != NND_CHUNK_END)
            return Fail(NND_BINCHECK_CHUNKS);
        d_ = image_ + first;
        n_ = nof0 - first;
        // Every chunk present is checked, whatever the count says: relocation hands
        // out the first chunk's main record without looking at the count, and an
        // image without a data chunk has no main record to hand out.
        if (chunks == 0)
            return Fail(NND_BINCHECK_CHUNKS);
        chunks_ = chunks;
        return true;
    }

    bool Relocations()
    {
        listed_.assign(n_ / 128 + 1, 0);
        const uint8_t* r = d_ + n_;
        const uint32_t count = Get(r + 8);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t off = Get(r + 16 + 4 * i) & ~3u;
            if (off >= n_ || n_ - off < 4 || Listed(off))
                return Fail(NND_BINCHECK_NOF0);
            listed_[off / 128] |= 1u << (off / 4 % 32);
            if (W(off) >= n_)
                return Fail(NND_BINCHECK_NOF0);
        }
        // Chunk heads are read by every reader's walk.
        for (uint32_t at = 0; at != n_; at += 8 + W(at + 4))
            for (uint32_t w = 0; w < 12; w += 4)
                if (Listed(at + w))
                    return Fail(NND_BINCHECK_NOF0);
        return true;
    }

    // ---- helpers on data offsets --------------------------------------------

    bool In(uint32_t off, uint64_t bytes, uint32_t align)
    {
        if (off > n_ || bytes > n_ - off || off % align)
            return Fail(NND_BINCHECK_RANGE);
        return true;
    }

    // No word overlapping [off, off + bytes) is relocated.
    bool Unlisted(uint32_t off, uint64_t bytes)
    {
        for (uint64_t w = off & ~3u; w < off + bytes; w += 4)
            if (Listed(uint32_t(w)))
                return Fail(NND_BINCHECK_RELOCATED);
        return true;
    }

    // A record of `size` bytes whose only relocated words are the pointer fields.
    bool Record(uint32_t off, uint32_t size, std::initializer_list<uint32_t> pointers = {})
    {
        if (!In(off, size, 4))
            return false;
        for (uint32_t w = 0; w < size; w += 4) {
            if (!Listed(off + w))
                continue;
            bool isPointer = false;
            for (uint32_t p : pointers)
                isPointer |= p == w;
            if (!isPointer)
                return Fail(NND_BINCHECK_RELOCATED);
        }
        return true;
    }

    // A pointer field: relocated (present) or 0 (null).
    bool Ptr(uint32_t field, uint32_t* target, bool* present)
    {
        *present = Listed(field);
        *target = W(field);
        if (!*present && *target != 0)
            return Fail(NND_BINCHECK_POINTER);
        return true;
    }

    // A pointer a reader follows, to `bytes` bytes.
    bool Need(uint32_t field, uint64_t bytes, uint32_t align, uint32_t* target)
    {
        bool present;
        if (!Ptr(field, target, &present))
            return false;
        if (!present)
            return Fail(NND_BINCHECK_POINTER);
        return In(*target, bytes, align);
    }

    // A pointer that may be null.
    bool Maybe(uint32_t field, uint64_t bytes, uint32_t align, uint32_t* target, bool* present)
    {
        return Ptr(field, target, present) && (!*present || In(*target, bytes, align));
    }

    bool Count(uint32_t off, int32_t* v)
    {
        *v = S(off);
        return *v >= 0 || Fail(NND_BINCHECK_COUNT);
    }

    // An array of count records of `size` bytes, each checked by `each`.
    template <class F> bool Array(uint32_t countOff, uint32_t ptrOff, uint32_t size, F each)
    {
        int32_t count;
        if (!Count(countOff, &count))
            return false;
        if (count == 0)
            return true;
        uint32_t at;
        if (!Need(ptrOff, uint64_t(count) * size, 4, &at))
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (!each(at + uint32_t(i) * size, i))
                return false;
        return true;
    }

    // The count sizes the texture lists readers allocate. A list may hold its count
    // alone, so its entries cannot be required; but no list names more textures than
    // its file has bytes.
    bool TexFileCount(uint32_t off)
    {
        int32_t count;
        if (!Count(off, &count))
            return false;
        return uint32_t(count) <= n_ || Fail(NND_BINCHECK_COUNT);
    }

    // ---- records --------------------------------------------------------------

    bool Records()
    {
        uint32_t at = 0;
        for (int32_t i = 0; i < chunks_; ++i, at += 8 + W(at + 4)) {
            const uint32_t tag = W(at), main = W(at + 8);
            if (!In(main, 4, 4))
                return false;
            bool ok = true;
            switch (tag) {
            // The renderer reads only the count; the entries after it are the
            // texture-file loaders' and are not checked here.
            case NND_CHUNK_TEXLIST: ok = Record(main, sizeof(int32_t)) && TexFileCount(main); break;
            case NND_CHUNK_OBJECT:
                ok = Object(main);
                if (ok && !object_)
                    object_ = d_ + main;
                break;
            case NND_CHUNK_MOTION:
            case NND_CHUNK_MORPHMOTION:
            case NND_CHUNK_MATMOTION:
            case NND_CHUNK_CAMMOTION:
            case NND_CHUNK_LIGHTMOTION: ok = Motion(main); break;
            case NND_CHUNK_CAMERA: ok = Sized(main, kCameraSizes, std::size(kCameraSizes)); break;
            case NND_CHUNK_LIGHT: ok = Sized(main, kLightSizes, std::size(kLightSizes)); break;
            case NND_CHUNK_MORPHTARGET: break;  // after the objects, below
            case NND_CHUNK_NODENAME: ok = NodeNames(main); break;
            default: break;
            }
            if (!ok)
                return false;
        }
        at = 0;
        for (int32_t i = 0; i < chunks_; ++i, at += 8 + W(at + 4))
            if (W(at) == NND_CHUNK_MORPHTARGET && !MorphTargets(W(at + 8)))
                return false;
        return true;
    }

    // A kind word and a pointer to a record whose size the kind gives.
    bool Sized(uint32_t off, const KindSize* table, size_t n)
    {
        if (!Record(off, 8, {4}))
            return false;
        const uint32_t size = SizeOfKind(table, n, W(off));
        if (size == 0)
            return Fail(NND_BINCHECK_KIND);
        uint32_t rec;
        return Need(off + 4, size, 4, &rec) && Record(rec, size);
    }

    // Every sub-motion's keys are sized as the evaluators its motion's type admits
    // read them, whatever chunk holds the motion.
    bool Motion(uint32_t off)
    {
        constexpr uint32_t subs = offsetof(NNS_MOTION, subs), keys = offsetof(NNS_SUBMOTION, keys);
        if (!Record(off, sizeof(NNS_MOTION), {subs}))
            return false;
        const uint32_t type = W(off + offsetof(NNS_MOTION, type));
        return Array(off + offsetof(NNS_MOTION, subCount), off + subs, sizeof(NNS_SUBMOTION), [&](uint32_t sub, int32_t) {
            if (!Record(sub, sizeof(NNS_SUBMOTION), {keys}))
                return false;
            const uint32_t channel = W(sub + offsetof(NNS_SUBMOTION, channel));
            const uint32_t kind = W(sub + offsetof(NNS_SUBMOTION, interp)) & NN_MOTION_IP_MASK;
            if (channel == 0)
                return true;  // an empty entry
            int32_t count;
            if (!Count(sub + offsetof(NNS_SUBMOTION, keyCount), &count))
                return false;
            if (count == 0)
                return Fail(NND_BINCHECK_COUNT);
            const uint32_t size = KeySize(type, channel, kind);
            if (size == 0)
                return true;  // evaluates to nothing; the keys are not read
            uint32_t at;
            return Need(sub + keys, uint64_t(count) * size, 4, &at) && Unlisted(at, uint64_t(count) * size);
        });
    }

    bool NodeNames(uint32_t off)
    {
        if (!Record(off, sizeof(NNS_NODENAMELIST), {8}))
            return false;
        return Array(off + 4, off + 8, sizeof(NNS_NODENAME), [&](uint32_t e, int32_t) {
            uint32_t name;
            if (!Record(e, sizeof(NNS_NODENAME), {4}) || !Need(e + 4, 1, 1, &name))
                return false;
            if (S(e) < 0)
                return Fail(NND_BINCHECK_INDEX);
            const void* nul = memchr(d_ + name, 0, n_ - name);
            if (!nul)
                return Fail(NND_BINCHECK_RANGE);
            return Unlisted(name, uint32_t(static_cast<const uint8_t*>(nul) - (d_ + name)) + 1);
        });
    }

    // ---- the object -------------------------------------------------------------

    bool Object(uint32_t off)
    {
        if (!Record(off, sizeof(NNS_OBJECT),
                    {offsetof(NNS_OBJECT, materials), offsetof(NNS_OBJECT, vtxLists),
                     offsetof(NNS_OBJECT, primLists), offsetof(NNS_OBJECT, nodes),
                     offsetof(NNS_OBJECT, subobjs)}))
            return false;
        int32_t matrices, nodeCount, materials, vtxCount, primCount;
        if (!Count(off + offsetof(NNS_OBJECT, matrixCount), &matrices) ||
            !Count(off + offsetof(NNS_OBJECT, nodeCount), &nodeCount) ||
            !Count(off + offsetof(NNS_OBJECT, materialCount), &materials) ||
            !Count(off + offsetof(NNS_OBJECT, vtxListCount), &vtxCount) ||
            !Count(off + offsetof(NNS_OBJECT, primListCount), &primCount))
            return false;
        // Matrix ids are 16-bit: no node can name a palette entry past 0x7FFF, and
        // readers size their palettes by this count.
        if (matrices > 0x8000)
            return Fail(NND_BINCHECK_COUNT);

        if (!Nodes(off, nodeCount, matrices))
            return false;
        arraysApart_ = (W(off + offsetof(NNS_OBJECT, flags)) & NND_OBJECT_SEPARATE_ARRAYS) != 0;
        if (!Array(off + offsetof(NNS_OBJECT, materialCount), off + offsetof(NNS_OBJECT, materials),
                   sizeof(NNS_MATERIALPTR), [&](uint32_t e, int32_t) { return Material(e); }))
            return false;
        // The lists are sized by the block before anything is kept for them.
        if (uint64_t(vtxCount) * sizeof(NNS_VTXLISTPTR) > n_ || uint64_t(primCount) * sizeof(NNS_PRIMLISTPTR) > n_)
            return Fail(NND_BINCHECK_RANGE);
        std::vector<VtxInfo> vtx(static_cast<size_t>(vtxCount));
        if (!Array(off + offsetof(NNS_OBJECT, vtxListCount), off + offsetof(NNS_OBJECT, vtxLists),
                   sizeof(NNS_VTXLISTPTR),
                   [&](uint32_t e, int32_t i) { return VtxList(e, nodeCount, matrices, &vtx[size_t(i)]); }))
            return false;
        std::vector<uint32_t> prims(static_cast<size_t>(primCount));
        if (!Array(off + offsetof(NNS_OBJECT, primListCount), off + offsetof(NNS_OBJECT, primLists),
                   sizeof(NNS_PRIMLISTPTR), [&](uint32_t e, int32_t i) {
                       prims[size_t(i)] = e;
                       return PrimList(e, nullptr);
                   }))
            return false;

        return Array(off + offsetof(NNS_OBJECT, subobjCount), off + offsetof(NNS_OBJECT, subobjs),
                     sizeof(NNS_OBJECT_SUBOBJ), [&](uint32_t s, int32_t) {
            if (!Record(s, sizeof(NNS_OBJECT_SUBOBJ),
                        {offsetof(NNS_OBJECT_SUBOBJ, meshSets), offsetof(NNS_OBJECT_SUBOBJ, texIndexes)}))
                return false;
            const bool oneMatrix = W(s) & NND_SUBOBJ_ONEMATRIX;
            int32_t texIndexes;
            uint32_t at;
            if (!Count(s + offsetof(NNS_OBJECT_SUBOBJ, texIndexCount), &texIndexes) ||
                (texIndexes > 0 &&
                 !Need(s + offsetof(NNS_OBJECT_SUBOBJ, texIndexes), uint64_t(texIndexes) * 4, 4, &at)))
                return false;
            return Array(s + offsetof(NNS_OBJECT_SUBOBJ, meshSetCount),
                         s + offsetof(NNS_OBJECT_SUBOBJ, meshSets), sizeof(NNS_OBJECT_MESHSET),
                         [&](uint32_t m, int32_t) {
                if (!Record(m, sizeof(NNS_OBJECT_MESHSET)))
                    return false;
                const int32_t node = S(m + offsetof(NNS_OBJECT_MESHSET, node));
                const int32_t matrix = S(m + offsetof(NNS_OBJECT_MESHSET, matrixId));
                const int32_t material = S(m + offsetof(NNS_OBJECT_MESHSET, material));
                const int32_t vl = S(m + offsetof(NNS_OBJECT_MESHSET, vtxList));
                const int32_t pl = S(m + offsetof(NNS_OBJECT_MESHSET, primList));
                if (node < 0 || node >= nodeCount || (oneMatrix && (matrix < 0 || matrix >= matrices)) ||
                    material < 0 || material >= materials || vl < 0 || vl >= vtxCount || pl < 0 ||
                    pl >= primCount)
                    return Fail(NND_BINCHECK_INDEX);
                return PrimList(prims[size_t(pl)], &vtx[size_t(vl)]);
            });
        });
    }

    bool Nodes(uint32_t obj, int32_t count, int32_t matrices)
    {
        if (count == 0)
            return true;
        uint32_t at;
        const uint64_t bytes = uint64_t(count) * sizeof(NNS_OBJECT_NODE);
        if (!Need(obj + offsetof(NNS_OBJECT, nodes), bytes, 4, &at) || !Unlisted(at, bytes))
            return false;
        auto node = [&](int32_t i) { return at + uint32_t(i) * uint32_t(sizeof(NNS_OBJECT_NODE)); };
        auto link = [&](int32_t i, size_t field) { return int32_t(int16_t(H(node(i) + uint32_t(field)))); };
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = link(i, offsetof(NNS_OBJECT_NODE, matrixId));
            if (id < -1 || id >= matrices)
                return Fail(NND_BINCHECK_INDEX);
            // IK chains run from their root through first children.
            const uint32_t flags = W(node(i));
            const int32_t child = link(i, offsetof(NNS_OBJECT_NODE, child));
            if ((flags & (NND_NODE_IK_ROOT1 | NND_NODE_IK_ROOT2)) && child < 0)
                return Fail(NND_BINCHECK_NODES);
            if ((flags & NND_NODE_IK_ROOT2) && child < count &&
                link(child, offsetof(NNS_OBJECT_NODE, child)) < 0)
                return Fail(NND_BINCHECK_NODES);
        }
        // The child and sibling links, walked depth first from node 0, must visit
        // every node once in index order, each under the parent it names.
        std::vector<int32_t> stack;  // parents of the nodes still to visit
        int32_t expect = 0, cur = 0, parent = -1;
        while (true) {
            if (cur != expect || link(cur, offsetof(NNS_OBJECT_NODE, parent)) != parent)
                return Fail(NND_BINCHECK_NODES);
            ++expect;
            const int32_t child = link(cur, offsetof(NNS_OBJECT_NODE, child));
            if (child >= 0) {
                if (child >= count)
                    return Fail(NND_BINCHECK_NODES);
                stack.push_back(parent);
                parent = cur;
                cur = child;
                continue;
            }
            // Up until a node has a next sibling.
            int32_t sib = link(cur, offsetof(NNS_OBJECT_NODE, sibling));
            while (sib < 0 && !stack.empty()) {
                cur = parent;
                parent = stack.back();
                stack.pop_back();
                sib = link(cur, offsetof(NNS_OBJECT_NODE, sibling));
            }
            if (sib < 0)
                break;
            if (sib >= count)
                return Fail(NND_BINCHECK_NODES);
            cur = sib;
        }
        return expect == count || Fail(NND_BINCHECK_NODES);
    }

    // ---- materials ---------------------------------------------------------------

    bool Material(uint32_t e)
    {
        if (!Record(e, sizeof(NNS_MATERIALPTR), {4}))
            return false;
        const uint32_t kind = W(e);
        uint32_t desc;
        if (kind & NND_MATERIAL_STDSHADER) {
            const uint32_t size = kind & NND_MATERIAL_USERPROFILE ? 32 : 28;
            if (!Need(e + 4, size, 4, &desc) ||
                !Record(desc, size,
                        {offsetof(NNS_MATERIAL_STDSHADER_DESC, color), offsetof(NNS_MATERIAL_STDSHADER_DESC, logic),
                         offsetof(NNS_MATERIAL_STDSHADER_DESC, textures)}))
                return false;
            return Block(desc + offsetof(NNS_MATERIAL_STDSHADER_DESC, color), sizeof(NNS_MATERIAL_COLOR), true) &&
                   Block(desc + offsetof(NNS_MATERIAL_STDSHADER_DESC, logic), sizeof(NNS_MATERIAL_LOGIC), true) &&
                   Array(desc + offsetof(NNS_MATERIAL_STDSHADER_DESC, texCount),
                         desc + offsetof(NNS_MATERIAL_STDSHADER_DESC, textures),
                         sizeof(NNS_TEXTURE_STDSHADER_DESC), [&](uint32_t t, int32_t) {
                return Record(t, sizeof(NNS_TEXTURE_STDSHADER_DESC),
                              {offsetof(NNS_TEXTURE_STDSHADER_DESC, borderColor),
                               offsetof(NNS_TEXTURE_STDSHADER_DESC, filter),
                               offsetof(NNS_TEXTURE_STDSHADER_DESC, lod),
                               offsetof(NNS_TEXTURE_STDSHADER_DESC, texInfo)}) &&
                       TextureBlocks(t + offsetof(NNS_TEXTURE_STDSHADER_DESC, borderColor));
            });
        }
        if (kind & NND_MATERIAL_GL) {
            if (!Need(e + 4, sizeof(NNS_MATERIAL_GL_DESC), 4, &desc) ||
                !Record(desc, sizeof(NNS_MATERIAL_GL_DESC),
                        {offsetof(NNS_MATERIAL_GL_DESC, color), offsetof(NNS_MATERIAL_GL_DESC, backColor),
                         offsetof(NNS_MATERIAL_GL_DESC, logic), offsetof(NNS_MATERIAL_GL_DESC, textures)}))
                return false;
            const bool back = W(desc) & NND_MATFLAG_BACK_COLOR;
            return Block(desc + offsetof(NNS_MATERIAL_GL_DESC, color), sizeof(NNS_MATERIAL_COLOR), true) &&
                   Block(desc + offsetof(NNS_MATERIAL_GL_DESC, backColor), sizeof(NNS_MATERIAL_COLOR), back) &&
                   Block(desc + offsetof(NNS_MATERIAL_GL_DESC, logic), sizeof(NNS_MATERIAL_LOGIC), true) &&
                   Array(desc + offsetof(NNS_MATERIAL_GL_DESC, texCount), desc + offsetof(NNS_MATERIAL_GL_DESC, textures),
                         sizeof(NNS_TEXTURE_GL_DESC), [&](uint32_t t, int32_t) {
                uint32_t combine;
                bool present;
                return Record(t, sizeof(NNS_TEXTURE_GL_DESC),
                              {offsetof(NNS_TEXTURE_GL_DESC, combine), offsetof(NNS_TEXTURE_GL_DESC, borderColor),
                               offsetof(NNS_TEXTURE_GL_DESC, filter), offsetof(NNS_TEXTURE_GL_DESC, lod),
                               offsetof(NNS_TEXTURE_GL_DESC, texInfo)}) &&
                       Maybe(t + offsetof(NNS_TEXTURE_GL_DESC, combine), sizeof(NNS_TEXTURE_COMBINE), 4,
                             &combine, &present) &&
                       (!present || Record(combine, sizeof(NNS_TEXTURE_COMBINE))) &&
                       TextureBlocks(t + offsetof(NNS_TEXTURE_GL_DESC, borderColor));
            });
        }
        return true;  // no material state; the descriptor is not read
    }

    // A pointer to a block without pointers of its own; `required`: it may not be null.
    bool Block(uint32_t field, uint32_t size, bool required)
    {
        uint32_t at;
        bool present;
        if (!Maybe(field, size, 4, &at, &present))
            return false;
        if (!present)
            return !required || Fail(NND_BINCHECK_POINTER);
        return Record(at, size);
    }

    // Border colour, filter, level of detail and texture entry, one after another in
    // both texture descriptors.
    bool TextureBlocks(uint32_t border)
    {
        return Block(border, 16, false) && Block(border + 4, sizeof(NNS_TEXTURE_FILTER), false) &&
               Block(border + 8, sizeof(NNS_TEXTURE_LOD), false) && Block(border + 12, 16, false);
    }

    // ---- vertex lists --------------------------------------------------------------

    static bool Within(uint32_t at, uint64_t bytes, uint32_t blockAt, uint32_t blockSize)
    {
        return at >= blockAt && uint64_t(at - blockAt) + bytes <= blockSize;
    }

    bool VtxList(uint32_t e, int32_t nodes, int32_t matrices, VtxInfo* info)
    {
        if (!Record(e, sizeof(NNS_VTXLISTPTR), {4}))
            return false;
        const uint32_t kind = W(e);
        uint32_t desc;
        if (kind & NND_VTXLIST_GL) {
            info->family = VtxInfo::Gl;
            if (!Need(e + 4, sizeof(NNS_VTXLIST_GL_DESC), 4, &desc) ||
                !Record(desc, sizeof(NNS_VTXLIST_GL_DESC),
                        {offsetof(NNS_VTXLIST_GL_DESC, arrays), offsetof(NNS_VTXLIST_GL_DESC, data),
                         offsetof(NNS_VTXLIST_GL_DESC, matrixIds)}))
                return false;
            int32_t vertices, dataSize, idCount;
            if (!Count(desc + offsetof(NNS_VTXLIST_GL_DESC, vertexCount), &vertices) ||
                !Count(desc + offsetof(NNS_VTXLIST_GL_DESC, dataSize), &dataSize) ||
                !Count(desc + offsetof(NNS_VTXLIST_GL_DESC, matrixIdCount), &idCount))
                return false;
            info->vertexCount = vertices;
            uint32_t at, dataAt = 0;
            if (dataSize > 0 && !Need(desc + offsetof(NNS_VTXLIST_GL_DESC, data), uint32_t(dataSize), 1, &dataAt))
                return false;
            if (idCount > 0) {
                if (!Need(desc + offsetof(NNS_VTXLIST_GL_DESC, matrixIds), uint64_t(idCount) * 2, 2, &at) ||
                    !Unlisted(at, uint64_t(idCount) * 2))
                    return false;
                for (int32_t i = 0; i < idCount; ++i)
                    if (H(at + 2 * uint32_t(i)) >= uint32_t(matrices))
                        return Fail(NND_BINCHECK_INDEX);
            }
            return Array(desc + offsetof(NNS_VTXLIST_GL_DESC, arrayCount),
                         desc + offsetof(NNS_VTXLIST_GL_DESC, arrays), sizeof(NNS_VTXARRAY_GL),
                         [&](uint32_t a, int32_t) {
                return GlArray(a, vertices, idCount, dataAt, uint32_t(dataSize));
            });
        }
        if (kind & NND_VTXLIST_COMMON) {
            info->family = VtxInfo::Common;
            if (!Need(e + 4, sizeof(NNS_VTXLIST_COMMON_DESC), 4, &desc) ||
                !Record(desc, sizeof(NNS_VTXLIST_COMMON_DESC), {12, 28, 44, 60}))
                return false;
            for (int j = 0; j < 4; ++j) {
                const uint32_t a = desc + 16 * uint32_t(j);
                uint32_t at;
                bool present;
                if (!Ptr(a + 12, &at, &present))
                    return false;
                if (!present)
                    continue;
                const uint32_t elementKind = W(a), size = SizeOfKind(kCommonSizes, std::size(kCommonSizes), elementKind);
                const int32_t elementSize = S(a + 4), count = S(a + 8);
                if (size == 0 || elementSize < int32_t(size))
                    return Fail(NND_BINCHECK_KIND);
                if (count < 0)
                    return Fail(NND_BINCHECK_COUNT);
                const uint64_t bytes = uint64_t(count) * uint32_t(elementSize);
                if (!In(at, bytes, 4))
                    return false;
                info->used[j] = true;
                info->elements[j] = count;
                if (elementKind & NND_COMMON_WEIGHTED) {
                    // The matrix words index the drawer's matrix list, one per node.
                    if (!Unlisted(at, bytes))
                        return false;
                    const bool pair = elementKind == NND_COMMON_POSITION_W2 ||
                                      elementKind == NND_COMMON_POSITION_NORMAL_W2;
                    const uint32_t first = elementKind & NND_COMMON_NORMAL ? 24 : 12;
                    for (int32_t k = 0; k < count; ++k) {
                        const uint32_t el = at + uint32_t(k) * uint32_t(elementSize) + first;
                        for (uint32_t m = 0; m < (pair ? 2u : 4u); ++m) {
                            const int32_t mtx = S(el + (pair ? 4 * m : 8 * m));
                            if (mtx < 0 || mtx >= nodes)
                                return Fail(NND_BINCHECK_INDEX);
                        }
                    }
                }
            }
        }
        return true;
    }

    // Copies and buffer binding move arrays with their list's data block, so outside
    // objects that keep them apart (0x40) an array must lie in that block.
    bool GlArray(uint32_t a, int32_t vertices, int32_t idCount, uint32_t dataAt, uint32_t dataSize)
    {
        if (!Record(a, sizeof(NNS_VTXARRAY_GL), {offsetof(NNS_VTXARRAY_GL, data)}))
            return false;
        const uint32_t kind = W(a), type = W(a + 8);
        const int32_t components = S(a + 4), stride = S(a + 12);
        const uint32_t typeSize = GlTypeSize(type);
        if (typeSize == 0 || components < 1 || components > 4)
            return Fail(NND_BINCHECK_KIND);
        if (stride < 0)
            return Fail(NND_BINCHECK_COUNT);
        const uint32_t element = uint32_t(components) * typeSize;
        const bool packed = kind == NND_VTXFMT_WEIGHT || kind == NND_VTXFMT_MTXINDEX;
        // The processor reads weights and matrix indexes one byte per component,
        // a vertex step apart.
        if (packed && (type != GL_UNSIGNED_BYTE || (stride != 0 && stride != components)))
            return Fail(NND_BINCHECK_KIND);
        // The processor decodes three components of a position (floats or shorts)
        // and of a normal, tangent or binormal (floats, bytes or shorts).
        const bool position = kind == NND_VTXFMT_POSITION;
        if ((position || kind == NND_VTXFMT_NORMAL || kind == NND_VTXFMT_TANGENT || kind == NND_VTXFMT_BINORMAL) &&
            (components < 3 || !(type == GL_FLOAT || type == GL_SHORT || (!position && type == GL_BYTE))))
            return Fail(NND_BINCHECK_KIND);
        if (vertices == 0)
            return true;
        const uint64_t step = stride ? uint32_t(stride) : element;
        const uint64_t bytes = (uint64_t(vertices) - 1) * step + element;
        uint32_t at;
        if (!Need(a + offsetof(NNS_VTXARRAY_GL, data), bytes, typeSize, &at))
            return false;
        if (!arraysApart_ && !Within(at, bytes, dataAt, dataSize))
            return Fail(NND_BINCHECK_RANGE);
        if (kind == NND_VTXFMT_MTXINDEX) {
            if (!Unlisted(at, bytes))
                return false;
            for (uint64_t i = 0; i < bytes; ++i)
                if (d_[at + i] >= idCount)
                    return Fail(NND_BINCHECK_INDEX);
        }
        return true;
    }

    // ---- primitive lists -------------------------------------------------------------

    // The list's structure; with `vtx`, also its index values against that vertex list.
    bool PrimList(uint32_t e, const VtxInfo* vtx)
    {
        if (!Record(e, sizeof(NNS_PRIMLISTPTR), {4}))
            return false;
        const uint32_t kind = W(e);
        uint32_t desc;
        if (kind & NND_PRIMLIST_GL) {
            if (vtx && vtx->family == VtxInfo::Common)
                return Fail(NND_BINCHECK_KIND);
            if (!Need(e + 4, sizeof(NNS_PRIMLIST_GL_DESC), 4, &desc) ||
                !Record(desc, sizeof(NNS_PRIMLIST_GL_DESC),
                        {offsetof(NNS_PRIMLIST_GL_DESC, indexCounts), offsetof(NNS_PRIMLIST_GL_DESC, indexes),
                         offsetof(NNS_PRIMLIST_GL_DESC, data)}))
                return false;
            if (W(desc + offsetof(NNS_PRIMLIST_GL_DESC, indexType)) != GL_UNSIGNED_SHORT)
                return Fail(NND_BINCHECK_KIND);
            int32_t strips, dataSize;
            if (!Count(desc + offsetof(NNS_PRIMLIST_GL_DESC, stripCount), &strips) ||
                !Count(desc + offsetof(NNS_PRIMLIST_GL_DESC, dataSize), &dataSize))
                return false;
            uint32_t at, dataAt = 0;
            if (dataSize > 0 && !Need(desc + offsetof(NNS_PRIMLIST_GL_DESC, data), uint32_t(dataSize), 2, &dataAt))
                return false;
            if (strips == 0)
                return true;
            uint32_t counts, ptrs;
            if (!Need(desc + offsetof(NNS_PRIMLIST_GL_DESC, indexCounts), uint64_t(strips) * 4, 4, &counts) ||
                !Unlisted(counts, uint64_t(strips) * 4) ||
                !Need(desc + offsetof(NNS_PRIMLIST_GL_DESC, indexes), uint64_t(strips) * 4, 4, &ptrs))
                return false;
            for (int32_t s = 0; s < strips; ++s) {
                int32_t n;
                if (!Count(counts + 4 * uint32_t(s), &n))
                    return false;
                if (n == 0)
                    continue;
                if (!Need(ptrs + 4 * uint32_t(s), uint64_t(n) * 2, 2, &at) || !Unlisted(at, uint64_t(n) * 2))
                    return false;
                // Copies and buffers carry the index data block and rebase the strips into it.
                if (!Within(at, uint64_t(n) * 2, dataAt, uint32_t(dataSize)))
                    return Fail(NND_BINCHECK_RANGE);
                if (vtx && vtx->family == VtxInfo::Gl)
                    for (int32_t i = 0; i < n; ++i)
                        if (H(at + 2 * uint32_t(i)) >= vtx->vertexCount)
                            return Fail(NND_BINCHECK_INDEX);
            }
            return true;
        }
        if (!(kind & 0x1F0000))
            return true;  // nothing a drawer reads
        if (vtx && vtx->family == VtxInfo::Gl)
            return Fail(NND_BINCHECK_KIND);
        if (kind & (NND_PRIMLIST_COMMON_STRIP_CW | NND_PRIMLIST_COMMON_STRIP_CCW)) {
            if (!Need(e + 4, sizeof(NNS_PRIMLIST_COMMON_STRIP), 4, &desc) ||
                !Record(desc, sizeof(NNS_PRIMLIST_COMMON_STRIP), {12, 16}))
                return false;
            int32_t strips;
            if (!TupleSize(desc, vtx) || !Count(desc + 8, &strips))
                return false;
            if (strips == 0)
                return true;
            uint32_t lengths;
            if (!Need(desc + 12, uint64_t(strips) * 2, 2, &lengths) || !Unlisted(lengths, uint64_t(strips) * 2))
                return false;
            uint64_t vertices = 0;
            for (int32_t s = 0; s < strips; ++s)
                vertices += H(lengths + 2 * uint32_t(s));
            return Tuples(desc + 16, desc, vertices, vtx);
        }
        if (kind & (NND_PRIMLIST_COMMON_TRIANGLES | NND_PRIMLIST_COMMON_QUADS)) {
            if (!Need(e + 4, sizeof(NNS_PRIMLIST_COMMON_LIST), 4, &desc) ||
                !Record(desc, sizeof(NNS_PRIMLIST_COMMON_LIST), {12}))
                return false;
            int32_t prims;
            const uint32_t corners = kind & NND_PRIMLIST_COMMON_TRIANGLES ? 3 : 4;
            return TupleSize(desc, vtx) && Count(desc + 8, &prims) &&
                   Tuples(desc + 12, desc, uint64_t(prims) * corners, vtx);
        }
        if (!Need(e + 4, sizeof(NNS_PRIMLIST_COMMON_MIXED), 4, &desc) ||
            !Record(desc, sizeof(NNS_PRIMLIST_COMMON_MIXED), {12, 20}))
            return false;
        int32_t triangles, quads;
        return TupleSize(desc, vtx) && Count(desc + 8, &triangles) && Count(desc + 16, &quads) &&
               Tuples(desc + 12, desc, uint64_t(triangles) * 3, vtx) &&
               Tuples(desc + 20, desc, uint64_t(quads) * 4, vtx);
    }

    // k u16 indexes per vertex, at least one for each array the vertex list uses.
    bool TupleSize(uint32_t desc, const VtxInfo* vtx)
    {
        const int32_t k = S(desc + 4);
        if (k < 1 || k > 4)
            return Fail(NND_BINCHECK_KIND);
        if (vtx)
            for (int j = k; j < 4; ++j)
                if (vtx->used[j])
                    return Fail(NND_BINCHECK_KIND);
        return true;
    }

    bool Tuples(uint32_t field, uint32_t desc, uint64_t vertices, const VtxInfo* vtx)
    {
        if (vertices == 0)
            return true;
        const uint32_t k = W(desc + 4);
        const uint64_t bytes = vertices * k * 2;
        uint32_t at;
        if (!Need(field, bytes, 2, &at) || !Unlisted(at, bytes))
            return false;
        if (vtx && vtx->family == VtxInfo::Common)
            for (uint64_t v = 0; v < vertices; ++v)
                for (uint32_t j = 0; j < k; ++j)
                    if (vtx->used[j] && H(at + uint32_t((v * k + j) * 2)) >= vtx->elements[j])
                        return Fail(NND_BINCHECK_INDEX);
        return true;
    }

    // ---- morph targets -----------------------------------------------------------------

    // Sized by the image's first object: one entry per vertex list of it.
    bool MorphTargets(uint32_t off)
    {
        if (!Record(off, sizeof(NNS_MORPHTARGETLIST), {4}))
            return false;
        // Without an object nothing sizes the entries: only the list and its target
        // records are checked here, the rest against the model the targets are
        // attached to (nnCheckMorphTargetsForObject).
        if (!object_)
            return Array(off, off + 4, sizeof(NNS_MORPHTARGET), [&](uint32_t t, int32_t) {
                uint32_t lists;
                bool present;
                return Record(t, sizeof(NNS_MORPHTARGET), {4}) && Ptr(t + 4, &lists, &present);
            });
        const uint32_t obj = uint32_t(object_ - d_);
        const int32_t lists = S(obj + offsetof(NNS_OBJECT, vtxListCount));
        return Array(off, off + 4, sizeof(NNS_MORPHTARGET), [&](uint32_t t, int32_t) {
            uint32_t entries;
            if (!Record(t, sizeof(NNS_MORPHTARGET), {4}))
                return false;
            if (lists == 0)
                return true;
            if (!Need(t + 4, uint64_t(lists) * 8, 4, &entries))
                return false;
            for (int32_t l = 0; l < lists; ++l) {
                const uint32_t entry = entries + 8 * uint32_t(l);
                if (!Record(entry, 8, {4}))
                    return false;
                if (!(W(entry) & NND_MORPH_CHANGES_LIST))
                    continue;
                if (!MorphList(entry, obj, l))
                    return false;
            }
            return true;
        });
    }

    bool MorphList(uint32_t entry, uint32_t obj, int32_t l)
    {
        uint32_t desc;
        if (!Need(entry + 4, sizeof(NNS_MORPH_VTXLIST_DESC), 4, &desc) ||
            !Record(desc, sizeof(NNS_MORPH_VTXLIST_DESC), {12}))
            return false;
        // The base list this target changes: a GL list, whose vertex count and arrays size the data.
        const uint32_t baseEntry = W(obj + offsetof(NNS_OBJECT, vtxLists)) + 8 * uint32_t(l);
        if (!(W(baseEntry) & NND_VTXLIST_GL))
            return Fail(NND_BINCHECK_KIND);
        const uint32_t base = W(baseEntry + 4);
        const int32_t vertices = S(base + offsetof(NNS_VTXLIST_GL_DESC, vertexCount));
        const int32_t baseArrays = S(base + offsetof(NNS_VTXLIST_GL_DESC, arrayCount));
        const uint32_t arrays = baseArrays > 0 ? W(base + offsetof(NNS_VTXLIST_GL_DESC, arrays)) : 0;
        return Array(desc + 8, desc + 12, sizeof(NNS_MORPH_VTXARRAY), [&](uint32_t a, int32_t) {
            if (!Record(a, sizeof(NNS_MORPH_VTXARRAY), {16}))
                return false;
            uint32_t element, align;
            const auto baseArray = [&](int32_t i) {
                const uint32_t b = arrays + 20 * uint32_t(i);
                return std::tuple{W(b), S(b + 4), W(b + 8)};
            };
            if (!MorphElement(W(a) & ~NND_MORPH_DIFFERENCE, baseArrays, baseArray, &element, &align))
                return Fail(NND_BINCHECK_KIND);
            uint32_t at;
            return vertices == 0 || Need(a + 16, uint64_t(vertices) * element, align, &at);
        });
    }
};

} // namespace

NnBinCheckResult nnCheckBinImageResult(const void* image, uint32_t length)
{
    return Checker(static_cast<const uint8_t*>(image), length).Run();
}

int nnCheckBinImage(const void* image, uint32_t length)
{
    return nnCheckBinImageResult(image, length) == NND_BINCHECK_OK;
}

namespace {

// Addresses inside one relocated block.
struct NnBlock {
    uintptr_t lo, hi;
    bool In(const void* p, uint64_t bytes, uint32_t align) const
    {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        return align != 0 && a >= lo && a <= hi && bytes <= hi - a && a % align == 0;
    }
};

bool MorphListFits(const NnBlock& b, const NNS_MORPH_VTXLIST_DESC* d, const NNS_VTXLISTPTR& baseEntry)
{
    if (!b.In(d, sizeof *d, 4) || !(baseEntry.kind & NND_VTXLIST_GL) || !baseEntry.gl || d->arrayCount < 0)
        return false;
    if (d->arrayCount == 0)
        return true;
    if (!b.In(d->arrays, uint64_t(d->arrayCount) * sizeof(NNS_MORPH_VTXARRAY), 4))
        return false;
    const NNS_VTXLIST_GL_DESC* base = baseEntry.gl;
    const auto array = [&](int32_t i) {
        const NNS_VTXARRAY_GL& a = base->arrays[i];
        return std::tuple{a.kind, a.components, a.type};
    };
    for (int32_t k = 0; k < d->arrayCount; ++k) {
        const NNS_MORPH_VTXARRAY& a = d->arrays[k];
        uint32_t element, align;
        if (!MorphElement(a.kind & ~NND_MORPH_DIFFERENCE, base->arrayCount, array, &element, &align))
            return false;
        if (base->vertexCount > 0 && !b.In(a.data, uint64_t(base->vertexCount) * element, align))
            return false;
    }
    return true;
}

} // namespace

int nnCheckMorphTargetsForObject(const NNS_MORPHTARGETLIST* targets, const void* block, uint32_t length,
                                 const NNS_OBJECT* object)
{
    if (!targets || !block || !object)
        return 0;
    const NnBlock b{reinterpret_cast<uintptr_t>(block), reinterpret_cast<uintptr_t>(block) + length};
    if (!b.In(targets, sizeof *targets, 4) || targets->count < 0)
        return 0;
    if (targets->count == 0)
        return 1;
    if (!b.In(targets->targets, uint64_t(targets->count) * sizeof(NNS_MORPHTARGET), 4))
        return 0;
    const int32_t lists = object->vtxListCount;
    for (int32_t t = 0; t < targets->count && lists > 0; ++t) {
        const NNS_MORPH_VTXLISTPTR* entries = targets->targets[t].vtxLists;
        if (!b.In(entries, uint64_t(lists) * sizeof(NNS_MORPH_VTXLISTPTR), 4))
            return 0;
        for (int32_t l = 0; l < lists; ++l)
            if ((entries[l].flags & NND_MORPH_CHANGES_LIST) && !MorphListFits(b, entries[l].desc, object->vtxLists[l]))
                return 0;
    }
    return 1;
}

void nnRelocateBinWords(NNS_BINCNK_DATAHEADER* first, const NNS_BINCNK_NOF0HEADER* nof0)
{
    uint8_t* base = reinterpret_cast<uint8_t*>(first);
    const uint32_t* entries = reinterpret_cast<const uint32_t*>(nof0 + 1);
    // The 32-bit image turns its offsets into addresses by adding the chunk's address.
    const uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(base));
    for (int32_t i = 0; i < nof0->count; ++i) {
        uint32_t* word = reinterpret_cast<uint32_t*>(base + (entries[i] & ~3u));
        *word += address;
    }
}

void* nnRelocateBinImage(void* image)
{
    auto* info = static_cast<NNS_BINCNK_INFOHEADER*>(image);
    unsigned char* bytes = static_cast<unsigned char*>(image);
    auto* first = reinterpret_cast<NNS_BINCNK_DATAHEADER*>(bytes + info->dataOffset);
    nnRelocateBinWords(first, reinterpret_cast<const NNS_BINCNK_NOF0HEADER*>(bytes + info->nof0Offset));
    return reinterpret_cast<unsigned char*>(first) + first->mainOffset;
}
