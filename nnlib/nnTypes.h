// Records of the model data image and of the model object that hangs from it.
//
// An image is loaded as one block and its pointer words are relocated in place,
// after which these records are used where they lie. The build is 32-bit, so a
// relocated pointer word is an address and every record below has the size and
// offsets of the stored layout; the static_asserts hold that fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/nnMath.h"

struct NNS_MATERIAL_GL_DESC;
struct NNS_MATERIAL_STDSHADER_DESC;

// ---------------------------------------------------------------------------
// Chunks. Tags are four ASCII letters, the first at the lowest address.

constexpr uint32_t nnMakeChunkTag(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t NND_CHUNK_INFO = nnMakeChunkTag('N', 'L', 'I', 'F');
constexpr uint32_t NND_CHUNK_NOF0 = nnMakeChunkTag('N', 'O', 'F', '0');
constexpr uint32_t NND_CHUNK_END = nnMakeChunkTag('N', 'E', 'N', 'D');
constexpr uint32_t NND_CHUNK_TEXLIST = nnMakeChunkTag('N', 'L', 'T', 'L');
constexpr uint32_t NND_CHUNK_OBJECT = nnMakeChunkTag('N', 'L', 'O', 'B');
constexpr uint32_t NND_CHUNK_MOTION = nnMakeChunkTag('N', 'L', 'M', 'O');
constexpr uint32_t NND_CHUNK_MORPHMOTION = nnMakeChunkTag('N', 'L', 'M', 'M');
constexpr uint32_t NND_CHUNK_MATMOTION = nnMakeChunkTag('N', 'L', 'M', 'A');
constexpr uint32_t NND_CHUNK_CAMMOTION = nnMakeChunkTag('N', 'L', 'M', 'C');
constexpr uint32_t NND_CHUNK_CAMERA = nnMakeChunkTag('N', 'L', 'C', 'A');
constexpr uint32_t NND_CHUNK_LIGHT = nnMakeChunkTag('N', 'L', 'L', 'I');
constexpr uint32_t NND_CHUNK_LIGHTMOTION = nnMakeChunkTag('N', 'L', 'M', 'L');
constexpr uint32_t NND_CHUNK_MORPHTARGET = nnMakeChunkTag('N', 'L', 'M', 'T');
constexpr uint32_t NND_CHUNK_NODENAME = nnMakeChunkTag('N', 'L', 'N', 'N');

// The end chunk is 16 bytes whatever its size word says; an image ends with it.
constexpr uint32_t NND_CHUNK_END_SIZE = 16;

struct NNS_BINCNK_INFOHEADER {
    uint32_t tag;         // "NLIF"
    uint32_t size;        // bytes after the 8-byte head
    int32_t dataCount;    // data chunks
    uint32_t dataOffset;  // first data chunk, from the start of this chunk
    uint32_t reserved;
    uint32_t nof0Offset;  // "NOF0" chunk, from the start of this chunk
};
static_assert(sizeof(NNS_BINCNK_INFOHEADER) == 24);
static_assert(offsetof(NNS_BINCNK_INFOHEADER, dataCount) == 8);
static_assert(offsetof(NNS_BINCNK_INFOHEADER, dataOffset) == 12);
static_assert(offsetof(NNS_BINCNK_INFOHEADER, nof0Offset) == 20);

struct NNS_BINCNK_DATAHEADER {
    uint32_t tag;
    uint32_t size;        // bytes after the 8-byte head
    uint32_t mainOffset;  // main record, from the start of the first data chunk
};
static_assert(sizeof(NNS_BINCNK_DATAHEADER) == 12);
static_assert(offsetof(NNS_BINCNK_DATAHEADER, mainOffset) == 8);

struct NNS_BINCNK_NOF0HEADER {
    uint32_t tag;  // "NOF0"
    uint32_t size;
    int32_t count;
    uint32_t reserved;
    // count u32 entries follow: offsets, from the start of the first data chunk, of
    // the words to relocate; their two low bits are not part of the offset.
};
static_assert(sizeof(NNS_BINCNK_NOF0HEADER) == 16);
static_assert(offsetof(NNS_BINCNK_NOF0HEADER, count) == 8);

// Texture file list, the main record of an "NLTL" chunk: what each texture index of
// an object stands for, in index order. The renderer reads only the count; the
// texture-file loaders (nn/SpkTexFile.h) read the entries. A stored list holds its
// pointer words as offsets listed in "NOF0", like every other record.
//
// Entry types: a DDS file to read from the loaders' texture directory, or a GL
// texture the program has already made, taken into the texture list as it is.
constexpr uint32_t NND_TEXFILE_TYPE_FILE = 1;
constexpr uint32_t NND_TEXFILE_TYPE_TEXTURE = 2;

// Filter codes of an entry, in the order of the GL filters they select.
// Minification: 0 nearest, 1 linear, 2 nearest-mipmap-nearest, 3 linear-mipmap-
// nearest, 4 nearest-mipmap-linear, 5 linear-mipmap-linear; magnification: 0
// nearest, 1 linear.
constexpr uint32_t NND_TEXFILTER_NEAREST = 0;
constexpr uint32_t NND_TEXFILTER_LINEAR = 1;
constexpr uint32_t NND_TEXFILTER_NEAREST_MIPMAP_NEAREST = 2;
constexpr uint32_t NND_TEXFILTER_LINEAR_MIPMAP_NEAREST = 3;
constexpr uint32_t NND_TEXFILTER_NEAREST_MIPMAP_LINEAR = 4;
constexpr uint32_t NND_TEXFILTER_LINEAR_MIPMAP_LINEAR = 5;

struct NNS_TEXFILE {
    uint32_t type;  // NND_TEXFILE_TYPE_*
    union {
        // FILE: zero-ended name relative to the texture directory (a pointer word,
        // relocated).
        const char* fileName;
        // TEXTURE: the GL texture name itself (a plain word, not relocated).
        uint32_t texture;
    };
    uint32_t minFilter;    // NND_TEXFILTER_* code for GL_TEXTURE_MIN_FILTER
    uint32_t magFilter;    // NND_TEXFILTER_NEAREST or _LINEAR for GL_TEXTURE_MAG_FILTER
    uint32_t globalIndex;  // the texture's slot in a program-wide table; carried, not read
};
static_assert(sizeof(NNS_TEXFILE) == 20);
static_assert(offsetof(NNS_TEXFILE, fileName) == 4);
static_assert(offsetof(NNS_TEXFILE, texture) == 4);
static_assert(offsetof(NNS_TEXFILE, minFilter) == 8);
static_assert(offsetof(NNS_TEXFILE, magFilter) == 12);
static_assert(offsetof(NNS_TEXFILE, globalIndex) == 16);

struct NNS_TEXFILELIST {
    int32_t count;
    NNS_TEXFILE* files;  // count entries (a pointer word, relocated)
};
static_assert(sizeof(NNS_TEXFILELIST) == 8);
static_assert(offsetof(NNS_TEXFILELIST, files) == 4);

// ---------------------------------------------------------------------------
// Material, vertex and primitive lists of an object.

// Material kinds: 0x2 standard shader (tested first), 0x1 fixed function; 0x4 with
// 0x2: the standard-shader descriptor carries a trailing user-profile word.
constexpr uint32_t NND_MATERIAL_GL = 0x1;
constexpr uint32_t NND_MATERIAL_STDSHADER = 0x2;
constexpr uint32_t NND_MATERIAL_USERPROFILE = 0x4;

struct NNS_MATERIALPTR {
    uint32_t kind;
    union {
        void* desc;
        NNS_MATERIAL_GL_DESC* gl;            // kind 0x1
        NNS_MATERIAL_STDSHADER_DESC* std;    // kind 0x2 and 0x6
    };
};
static_assert(sizeof(NNS_MATERIALPTR) == 8);
static_assert(offsetof(NNS_MATERIALPTR, desc) == 4);

// Vertex-list kinds.
constexpr uint32_t NND_VTXLIST_GL = 0x1;
constexpr uint32_t NND_VTXLIST_GL_BUFFER = 0x10;     // set at run time: data in a buffer object
constexpr uint32_t NND_VTXLIST_COMMON = 0xFF0000;    // any of these bits

struct NNS_VTXARRAY_GL;
struct NNS_VTXLIST_GL_DESC;
struct NNS_VTXLIST_COMMON_DESC;

struct NNS_VTXLISTPTR {
    uint32_t kind;
    union {
        void* desc;
        NNS_VTXLIST_GL_DESC* gl;
        NNS_VTXLIST_COMMON_DESC* common;
    };
};
static_assert(sizeof(NNS_VTXLISTPTR) == 8);

// Vertex format bits, also the kinds of the arrays.
constexpr uint32_t NND_VTXFMT_POSITION = 0x1;
constexpr uint32_t NND_VTXFMT_WEIGHT = 0x2;
constexpr uint32_t NND_VTXFMT_MTXINDEX = 0x4;
constexpr uint32_t NND_VTXFMT_NORMAL = 0x8;
constexpr uint32_t NND_VTXFMT_COLOR = 0x10;
constexpr uint32_t NND_VTXFMT_COLOR2 = 0x20;
constexpr uint32_t NND_VTXFMT_TANGENT = 0x40;
constexpr uint32_t NND_VTXFMT_BINORMAL = 0x80;
constexpr uint32_t NND_VTXFMT_TEXCOORD0 = 0x100;
constexpr uint32_t NND_VTXFMT_TEXCOORD1 = 0x200;
constexpr uint32_t NND_VTXFMT_TEXCOORD2 = 0x400;
constexpr uint32_t NND_VTXFMT_TEXCOORD3 = 0x800;
constexpr uint32_t NND_VTXFMT_TANGENT_NEGATIVE = 0x10000000;  // with NO_NTB
constexpr uint32_t NND_VTXFMT_NO_NTB = 0x40000000;

struct NNS_VTXARRAY_GL {
    uint32_t kind;       // one format bit
    int32_t components;
    uint32_t type;       // GL component type
    int32_t stride;      // bytes
    void* data;          // first element (a byte offset once in a buffer object)
};
static_assert(sizeof(NNS_VTXARRAY_GL) == 20);
static_assert(offsetof(NNS_VTXARRAY_GL, data) == 16);

struct NNS_VTXLIST_GL_DESC {
    uint32_t format;
    int32_t vertexCount;
    int32_t arrayCount;
    NNS_VTXARRAY_GL* arrays;
    int32_t dataSize;    // bytes of the data block
    void* data;
    int32_t matrixIdCount;
    uint16_t* matrixIds;  // a vertex's matrix index k selects palette entry matrixIds[k]
    uint32_t buffer;      // GL buffer object name, 0 when none
};
static_assert(sizeof(NNS_VTXLIST_GL_DESC) == 36);
static_assert(offsetof(NNS_VTXLIST_GL_DESC, arrays) == 12);
static_assert(offsetof(NNS_VTXLIST_GL_DESC, dataSize) == 16);
static_assert(offsetof(NNS_VTXLIST_GL_DESC, data) == 20);
static_assert(offsetof(NNS_VTXLIST_GL_DESC, matrixIdCount) == 24);
static_assert(offsetof(NNS_VTXLIST_GL_DESC, matrixIds) == 28);
static_assert(offsetof(NNS_VTXLIST_GL_DESC, buffer) == 32);

// Element kinds of common vertex arrays.
constexpr uint32_t NND_COMMON_POSITION = 1;
constexpr uint32_t NND_COMMON_NORMAL = 2;
constexpr uint32_t NND_COMMON_POSITION_NORMAL = 3;
constexpr uint32_t NND_COMMON_COLOR = 8;
constexpr uint32_t NND_COMMON_COLOR2 = 16;
constexpr uint32_t NND_COMMON_TEXCOORD0 = 32;
constexpr uint32_t NND_COMMON_TEXCOORD1 = 64;
constexpr uint32_t NND_COMMON_TEXCOORD01 = 96;
constexpr uint32_t NND_COMMON_POSITION_W2 = 1025;
constexpr uint32_t NND_COMMON_POSITION_NORMAL_W2 = 1027;
constexpr uint32_t NND_COMMON_POSITION_W4 = 4097;
constexpr uint32_t NND_COMMON_POSITION_NORMAL_W4 = 4099;
// Kinds with any of these bits are blended on the processor.
constexpr uint32_t NND_COMMON_WEIGHTED = 0x3E00;

struct NNS_VTXARRAY_COMMON {
    uint32_t kind;
    int32_t elementSize;   // bytes
    int32_t elementCount;
    void* data;            // null: the record is not used
};
static_assert(sizeof(NNS_VTXARRAY_COMMON) == 16);

// A vertex is a tuple of u16 indexes, the j-th selecting an element of array j.
struct NNS_VTXLIST_COMMON_DESC {
    NNS_VTXARRAY_COMMON arrays[4];
};
static_assert(sizeof(NNS_VTXLIST_COMMON_DESC) == 64);

// Primitive-list kinds.
constexpr uint32_t NND_PRIMLIST_GL = 0x1;
constexpr uint32_t NND_PRIMLIST_GL_BUFFER = 0x2;             // set at run time
constexpr uint32_t NND_PRIMLIST_COMMON_STRIP_CW = 0x10000;
constexpr uint32_t NND_PRIMLIST_COMMON_STRIP_CCW = 0x20000;
constexpr uint32_t NND_PRIMLIST_COMMON_TRIANGLES = 0x40000;
constexpr uint32_t NND_PRIMLIST_COMMON_QUADS = 0x80000;
constexpr uint32_t NND_PRIMLIST_COMMON_MIXED = 0x100000;

struct NNS_PRIMLISTPTR {
    uint32_t kind;
    void* desc;
};
static_assert(sizeof(NNS_PRIMLISTPTR) == 8);

struct NNS_PRIMLIST_GL_DESC {
    uint32_t mode;          // GL primitive mode
    int32_t* indexCounts;   // one per strip
    uint32_t indexType;     // GL index type
    void** indexes;         // one per strip (byte offsets once in a buffer object)
    int32_t stripCount;
    int32_t dataSize;       // bytes of the index data
    void* data;
    uint32_t buffer;        // GL element buffer name, 0 when none
};
static_assert(sizeof(NNS_PRIMLIST_GL_DESC) == 32);
static_assert(offsetof(NNS_PRIMLIST_GL_DESC, indexCounts) == 4);
static_assert(offsetof(NNS_PRIMLIST_GL_DESC, indexes) == 12);
static_assert(offsetof(NNS_PRIMLIST_GL_DESC, stripCount) == 16);
static_assert(offsetof(NNS_PRIMLIST_GL_DESC, dataSize) == 20);
static_assert(offsetof(NNS_PRIMLIST_GL_DESC, data) == 24);

struct NNS_PRIMLIST_COMMON_STRIP {
    uint32_t reserved;
    int32_t tupleSize;       // u16 indexes per vertex
    int32_t stripCount;
    uint16_t* stripLengths;  // vertices per strip
    uint16_t* tuples;        // all strips, tupleSize per vertex
};
static_assert(sizeof(NNS_PRIMLIST_COMMON_STRIP) == 20);
static_assert(offsetof(NNS_PRIMLIST_COMMON_STRIP, tuples) == 16);

struct NNS_PRIMLIST_COMMON_LIST {
    uint32_t reserved;
    int32_t tupleSize;
    int32_t primCount;  // triangles or quads
    uint16_t* tuples;   // 3 or 4 vertices per primitive
};
static_assert(sizeof(NNS_PRIMLIST_COMMON_LIST) == 16);

struct NNS_PRIMLIST_COMMON_MIXED {
    uint32_t reserved;
    int32_t tupleSize;
    int32_t triangleCount;
    uint16_t* triangles;
    int32_t quadCount;
    uint16_t* quads;
};
static_assert(sizeof(NNS_PRIMLIST_COMMON_MIXED) == 24);
static_assert(offsetof(NNS_PRIMLIST_COMMON_MIXED, quads) == 20);

// ---------------------------------------------------------------------------
// The object, its nodes, subobjects and mesh sets.

// Node flags.
constexpr uint32_t NND_NODE_NO_TRANSLATE = 0x1;
constexpr uint32_t NND_NODE_NO_ROTATE = 0x2;
constexpr uint32_t NND_NODE_NO_SCALE = 0x4;
constexpr uint32_t NND_NODE_NO_INVBIND = 0x8;
constexpr uint32_t NND_NODE_HIDE = 0x10;
constexpr uint32_t NND_NODE_HIDE_FAMILY = 0x20;
constexpr uint32_t NND_NODE_INVBIND_TRANSLATE = 0x40;
constexpr uint32_t NND_NODE_INVBIND_RIGID = 0x80;
constexpr uint32_t NND_NODE_ROTATE_ORDER = 0xF00;
constexpr uint32_t NND_NODE_ROTATE_XYZ = 0x0;
constexpr uint32_t NND_NODE_ROTATE_XZY = 0x100;
constexpr uint32_t NND_NODE_ROTATE_ZXY = 0x400;
constexpr uint32_t NND_NODE_NO_INHERIT_ROTSCALE = 0x1000;
constexpr uint32_t NND_NODE_IK_EFFECTOR = 0x2000;
constexpr uint32_t NND_NODE_IK_ROOT1 = 0x4000;
constexpr uint32_t NND_NODE_IK_ROOT2 = 0x8000;
constexpr uint32_t NND_NODE_IK_JOINT2 = 0x10000;
constexpr uint32_t NND_NODE_IK_BEND_SIDE = 0x20000;
constexpr uint32_t NND_NODE_NO_INHERIT_SCALE_X = 0x40000;
constexpr uint32_t NND_NODE_NO_INHERIT_SCALE_Y = 0x80000;
constexpr uint32_t NND_NODE_NO_INHERIT_SCALE_Z = 0x100000;
constexpr uint32_t NND_NODE_BBOX = 0x200000;
constexpr uint32_t NND_NODE_BBOX_UNUSED = 0x400000;

struct NNS_OBJECT_NODE {
    uint32_t flags;
    int16_t matrixId;   // palette entry, -1 when none
    int16_t parent;     // -1 for the root
    int16_t child;      // first child, -1 when none
    int16_t sibling;    // next sibling, -1 when none
    NNS_VECTOR translation;
    int32_t rotation[3];  // 16-bit angle units
    NNS_VECTOR scale;
    NNS_MATRIX invBind;
    NNS_VECTOR center;    // bounding centre, node space
    float radius;
    uint32_t reserved;
    // Bounding-box half extents; on an IK root or two-bone joint, x is the length
    // of the bone that starts there.
    NNS_VECTOR boxSize;
};
static_assert(sizeof(NNS_OBJECT_NODE) == 144);
static_assert(offsetof(NNS_OBJECT_NODE, matrixId) == 4);
static_assert(offsetof(NNS_OBJECT_NODE, parent) == 6);
static_assert(offsetof(NNS_OBJECT_NODE, child) == 8);
static_assert(offsetof(NNS_OBJECT_NODE, sibling) == 10);
static_assert(offsetof(NNS_OBJECT_NODE, translation) == 12);
static_assert(offsetof(NNS_OBJECT_NODE, rotation) == 24);
static_assert(offsetof(NNS_OBJECT_NODE, scale) == 36);
static_assert(offsetof(NNS_OBJECT_NODE, invBind) == 48);
static_assert(offsetof(NNS_OBJECT_NODE, center) == 112);
static_assert(offsetof(NNS_OBJECT_NODE, radius) == 124);
static_assert(offsetof(NNS_OBJECT_NODE, boxSize) == 132);

struct NNS_OBJECT_MESHSET {
    uint32_t reserved0[4];
    int32_t node;       // its status bit hides the mesh set
    int32_t matrixId;   // palette entry for subobjects of kind 0x100
    int32_t material;
    int32_t vtxList;
    int32_t primList;
    uint32_t reserved1[3];
};
static_assert(sizeof(NNS_OBJECT_MESHSET) == 48);
static_assert(offsetof(NNS_OBJECT_MESHSET, node) == 16);
static_assert(offsetof(NNS_OBJECT_MESHSET, matrixId) == 20);
static_assert(offsetof(NNS_OBJECT_MESHSET, material) == 24);
static_assert(offsetof(NNS_OBJECT_MESHSET, vtxList) == 28);
static_assert(offsetof(NNS_OBJECT_MESHSET, primList) == 32);

// Subobject kind bits: three drawing kinds (0x1 and 0x4 opaque, 0x2 translucent) and
// how the mesh sets take their matrices.
constexpr uint32_t NND_SUBOBJ_KIND1 = 0x1;
constexpr uint32_t NND_SUBOBJ_KIND2 = 0x2;
constexpr uint32_t NND_SUBOBJ_KIND4 = 0x4;
constexpr uint32_t NND_SUBOBJ_DRAWKINDS = 0x7;
constexpr uint32_t NND_SUBOBJ_ONEMATRIX = 0x100;
constexpr uint32_t NND_SUBOBJ_SKINNED = 0x200;
constexpr uint32_t NND_SUBOBJ_MATRIXKINDS = 0x300;
// The kind mask that stands for everything.
constexpr uint32_t NND_SUBOBJ_ALL = 0x80000000;

struct NNS_OBJECT_SUBOBJ {
    uint32_t kind;
    int32_t meshSetCount;
    NNS_OBJECT_MESHSET* meshSets;
    int32_t texIndexCount;
    int32_t* texIndexes;  // copied with the object, not read when drawing
};
static_assert(sizeof(NNS_OBJECT_SUBOBJ) == 20);
static_assert(offsetof(NNS_OBJECT_SUBOBJ, meshSets) == 8);
static_assert(offsetof(NNS_OBJECT_SUBOBJ, texIndexes) == 16);

// Whether a drawer handed kindMask draws a subobject of these kind bits: the bits it
// shares with the mask must hold a drawing kind and a matrix kind.
constexpr bool nnIsSubobjSelected(uint32_t subobjKind, uint32_t kindMask)
{
    if (kindMask == NND_SUBOBJ_ALL)
        kindMask = NND_SUBOBJ_DRAWKINDS | NND_SUBOBJ_MATRIXKINDS;
    const uint32_t common = subobjKind & kindMask;
    return (common & NND_SUBOBJ_DRAWKINDS) != 0 && (common & NND_SUBOBJ_MATRIXKINDS) != 0;
}

// Object flags.
constexpr uint32_t NND_OBJECT_DRAWKINDS = 0x7;
constexpr uint32_t NND_OBJECT_SHADER = 0x10;
constexpr uint32_t NND_OBJECT_SEPARATE_ARRAYS = 0x40;
constexpr uint32_t NND_OBJECT_COPY = 0x80;
constexpr uint32_t NND_OBJECT_MORPH_COPY = 0x100;
constexpr uint32_t NND_OBJECT_NO_BUFFER = 0x10000;
constexpr uint32_t NND_OBJECT_IN_BUFFER = 0x1000000;

struct NNS_OBJECT {
    NNS_VECTOR center;  // bounding sphere, object space
    float radius;
    int32_t materialCount;
    NNS_MATERIALPTR* materials;
    int32_t vtxListCount;
    NNS_VTXLISTPTR* vtxLists;
    int32_t primListCount;
    NNS_PRIMLISTPTR* primLists;
    int32_t nodeCount;
    uint32_t reserved0;
    NNS_OBJECT_NODE* nodes;
    int32_t matrixCount;  // palette entries; every matrix id is below it
    int32_t subobjCount;
    NNS_OBJECT_SUBOBJ* subobjs;
    int32_t texCount;
    uint32_t flags;
    int32_t version;  // 3 and above: each vertex list has one owning node
    uint32_t reserved1[3];
};
static_assert(sizeof(NNS_OBJECT) == 88);
static_assert(offsetof(NNS_OBJECT, radius) == 12);
static_assert(offsetof(NNS_OBJECT, materialCount) == 16);
static_assert(offsetof(NNS_OBJECT, materials) == 20);
static_assert(offsetof(NNS_OBJECT, vtxListCount) == 24);
static_assert(offsetof(NNS_OBJECT, vtxLists) == 28);
static_assert(offsetof(NNS_OBJECT, primListCount) == 32);
static_assert(offsetof(NNS_OBJECT, primLists) == 36);
static_assert(offsetof(NNS_OBJECT, nodeCount) == 40);
static_assert(offsetof(NNS_OBJECT, nodes) == 48);
static_assert(offsetof(NNS_OBJECT, matrixCount) == 52);
static_assert(offsetof(NNS_OBJECT, subobjCount) == 56);
static_assert(offsetof(NNS_OBJECT, subobjs) == 60);
static_assert(offsetof(NNS_OBJECT, texCount) == 64);
static_assert(offsetof(NNS_OBJECT, flags) == 68);
static_assert(offsetof(NNS_OBJECT, version) == 72);

// ---------------------------------------------------------------------------
// Morph targets and node names.

struct NNS_MORPH_VTXARRAY {
    uint32_t kind;  // a format bit; NND_MORPH_DIFFERENCE: differences from the base
    uint32_t reserved[3];
    void* data;
};
static_assert(sizeof(NNS_MORPH_VTXARRAY) == 20);
constexpr uint32_t NND_MORPH_DIFFERENCE = 0x80000000;

struct NNS_MORPH_VTXLIST_DESC {
    uint32_t format;  // the format bits of the components it changes
    uint32_t reserved;
    int32_t arrayCount;
    NNS_MORPH_VTXARRAY* arrays;
};
static_assert(sizeof(NNS_MORPH_VTXLIST_DESC) == 16);

// One per vertex list of the base object.
struct NNS_MORPH_VTXLISTPTR {
    uint32_t flags;  // NND_MORPH_CHANGES_LIST: the target changes that list
    NNS_MORPH_VTXLIST_DESC* desc;
};
static_assert(sizeof(NNS_MORPH_VTXLISTPTR) == 8);
constexpr uint32_t NND_MORPH_CHANGES_LIST = 0x2;

struct NNS_MORPHTARGET {
    uint32_t kind;
    NNS_MORPH_VTXLISTPTR* vtxLists;
};
static_assert(sizeof(NNS_MORPHTARGET) == 8);

struct NNS_MORPHTARGETLIST {
    int32_t count;
    NNS_MORPHTARGET* targets;
};
static_assert(sizeof(NNS_MORPHTARGETLIST) == 8);

struct NNS_NODENAME {
    int32_t node;
    const char* name;  // zero-terminated
};
static_assert(sizeof(NNS_NODENAME) == 8);

constexpr uint32_t NND_NODENAME_SORT_INDEX = 0;
constexpr uint32_t NND_NODENAME_SORT_NAME = 1;

struct NNS_NODENAMELIST {
    uint32_t order;
    int32_t count;
    NNS_NODENAME* names;
};
static_assert(sizeof(NNS_NODENAMELIST) == 12);
