// Effect data chunks: "ABDA" (trunks, branches, leaf controls, momentum lists and
// records) and "ABRS" (the resources those records name by index). Both are used in
// place: every reference is stored as an offset from the chunk start and turned
// into an address once by the chunk's POF0 list.
//
// The records are read straight from the chunk, so a chunk is walked before it is
// relocated: every reference the kernel follows must be listed (or be 0), aligned
// and lie with its whole record inside the chunk, every table inside, and no word
// the kernel reads as a count may be listed. A chunk that fails is refused with one
// line and left as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpChunk.h"

constexpr uint32_t ACK_DATA_VERSION = 2005080902u;

struct _acdTrunkMessage {
    float time;
    int32_t a;
    int32_t b;
};
static_assert(sizeof(_acdTrunkMessage) == 12);

struct _acdBranchChain {
    uint32_t flags; // 0x1 restart a running target, 0x2 hand over the final matrix
    uint32_t keepRotation;
    uint32_t target;
};
static_assert(sizeof(_acdBranchChain) == 12);

struct _acdMomentum {
    uint32_t flags; // 0x1 keep calling after the window, 0x2 keep the effect, 0x4 fixed step, 0x8 debug
    uint32_t id;
    uint32_t control;
    float start;
    float end; // negative: open-ended
    uint32_t reserved;
    void* param;
};
static_assert(sizeof(_acdMomentum) == 0x1C);

constexpr uint32_t ACD_MOM_KEEP_CALLING = 0x1;
constexpr uint32_t ACD_MOM_KEEP_AFFECTION = 0x2;
constexpr uint32_t ACD_MOM_FIXED_STEP = 0x4;
constexpr uint32_t ACD_MOM_DEBUG = 0x8;

struct _acdMomentumList {
    uint32_t reserved;
    uint32_t id;
    uint32_t startMatrixMode;
    uint32_t keepRotation;
    uint32_t node;
    uint32_t num;
    _acdMomentum** momentums;
};
static_assert(sizeof(_acdMomentumList) == 0x1C);

// A resource list: its count and a table of references to u32 resource indexes.
struct _acdResourceList {
    uint32_t num;
    uint32_t** index;
};

// The leaf control's words from 0x84 on, as modules see them through the leaf status.
struct _acdResourceControl {
    _acdResourceList list[4];
    uint32_t materialMode;
};

struct _acdLeafControl {
    uint32_t flags;
    uint32_t id;
    uint32_t fullMatrix;
    float lifeMin;
    float lifeMax;
    float emitStart;
    uint32_t reserved18;
    float interval;
    float duration;
    float probability;
    float countMin;
    float countMax;
    float nearDistance;
    float farDistance;
    float farProbability;
    float farCountMin;
    float farCountMax;
    int32_t messageA;
    int32_t messageB;
    float radius;
    float clipNear;
    float clipFar;
    uint32_t drawMode;
    uint32_t followNode;
    uint32_t nodeRotation;
    uint32_t nodeIndex;
    uint32_t attachControl;
    uint32_t reserved6C[3];
    float halfWidth;
    float halfHeight;
    uint32_t resourceType;
    _acdResourceControl resource;
    uint32_t reservedA8[3];
    uint32_t momListNum;
    _acdMomentumList** momLists;
};
static_assert(sizeof(_acdLeafControl) == 0xBC);
static_assert(offsetof(_acdLeafControl, halfWidth) == 0x78 && offsetof(_acdLeafControl, resourceType) == 0x80);
static_assert(offsetof(_acdLeafControl, resource) == 0x84 && offsetof(_acdLeafControl, momListNum) == 0xB4);

struct _acdBranchControl {
    uint32_t flags;
    int32_t id;
    float radius;
    float farDistance;
    float delay;
    float length;
    uint32_t coordinateMode;
    uint32_t coordinateBranch;
    int32_t node;
    char* nodeName;
    uint32_t nodeRotation;
    int32_t messageA;
    int32_t messageB;
    uint32_t chainNum;
    _acdBranchChain** chains;
    uint32_t priority;
    int32_t loop;
    uint32_t leafNum;
    _acdLeafControl** leaves;
};
static_assert(sizeof(_acdBranchControl) == 0x4C);
static_assert(offsetof(_acdBranchControl, nodeName) == 0x24 && offsetof(_acdBranchControl, leaves) == 0x48);

struct _acdTrunkControl {
    uint32_t reserved0;
    uint32_t flags;
    uint32_t reserved8;
    float radius;
    float farDistance;
    float delay;
    float length; // negative: endless
    uint32_t messageNum;
    _acdTrunkMessage** messages;
    uint32_t branchNum;
    _acdBranchControl** branches;
};
static_assert(sizeof(_acdTrunkControl) == 0x2C);

struct _acdTrunkTable {
    SpChunk* trunk; // the trunk's sub-chunk; its record lies at its data offset
    uint32_t param;
};

struct _acdHeader {
    SpChunk head;
    uint32_t version;
    uint32_t trunkNum;
    uint32_t pof0Offset;
    uint32_t reserved;
    _acdTrunkTable trunks[1]; // trunkNum entries
};
static_assert(offsetof(_acdHeader, trunks) == 0x20);

struct _abrEntry {
    SpChunk* chunk; // null: a virtual resource the program supplies by its id
    uint32_t virtualId;
};

struct _abrHeader {
    SpChunk head;
    uint32_t version;
    uint32_t resourceNum;
    uint32_t pof0Offset;
    _abrEntry entries[1]; // resourceNum entries
};
static_assert(offsetof(_abrHeader, entries) == 0x1C);
// Both heads keep their table's count at the same place; the solve reads it there.
static_assert(offsetof(_abrHeader, resourceNum) == offsetof(_acdHeader, trunkNum));

// The bytes a chunk's own head says it spans: its data offset plus the size word, as
// a data bank's item head reads.
uint32_t AckChunkExtent(const SpChunk* chunk);

// Check and relocate. The one-argument forms take the head's extent as the byte
// count; the others the count the caller holds. Null on failure.
_acdHeader* AckSolveChunkABDA(SpChunk* chunk);
_acdHeader* AckSolveChunkABDA(SpChunk* chunk, unsigned int size);
_abrHeader* AckSolveChunkABRS(SpChunk* chunk);
_abrHeader* AckSolveChunkABRS(SpChunk* chunk, unsigned int size);

int AckVersionCheckABDA(SpChunk* chunk);
int AckVersionCheckABRS(SpChunk* chunk);

uint32_t AckGetTrunkNum(_acdHeader* header);
_acdTrunkControl* AckGetTrunkData(_acdHeader* header, unsigned int index);
uint32_t AckGetTrunkParam(_acdHeader* header, unsigned int index);

uint32_t AckGetResourceNum(_abrHeader* header);
SpChunk* AckGetResourceData(_abrHeader* header, unsigned int index);
uint32_t AckGetVirtualResourceId(_abrHeader* header, unsigned int index);
