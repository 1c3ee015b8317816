// Effect data: "ABDA" descriptions (trunks, branches, leaf controls, momentum lists
// and records with each module's parameter block) and "ABRS" resource lists, written
// for use in place: every reference is a chunk-relative offset, and the chunk's POF0
// list (made by the spangle layer's SpChunkAddress) names every one of them.
//
// The outer head is also the bank item's head (size word = total - 16, data offset
// 16, no flags), so CkChunkBytes(CkEffectDataItem(d)) == CkWriteEffectData(d). The
// heads inside (trunk sub-chunks, POF0) give the size after their first 8 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/contentkit/CkManifest.h"

constexpr uint32_t CK_EFFECT_VERSION = 2005080902u;

// A block of bytes that may refer to other blocks: the builder of parameter blocks
// and of every record. Blocks are laid out once each, however often referred to.
struct CkBlock;
using CkBlockPtr = std::shared_ptr<const CkBlock>;

struct CkBlock {
    struct Ref {
        uint32_t at;   // byte offset of the reference word in `bytes`
        CkBlockPtr to; // never null
    };
    std::string bytes;
    std::vector<Ref> refs;

    CkBlock& U32(uint32_t v);
    CkBlock& I32(int32_t v);
    CkBlock& F32(float v);
    CkBlock& Raw(const std::string& b);
    // A reference word: 0 for null, else the block's offset (and a POF0 entry).
    CkBlock& Reference(CkBlockPtr to);
    // A count and a reference to a table of references to the items (0 when empty):
    // the form of every list in effect data (key lists, entry lists).
    CkBlock& List(const std::vector<CkBlockPtr>& items);
    CkBlockPtr Done() const { return std::make_shared<const CkBlock>(*this); }
};

// A table of references, one word per item.
CkBlockPtr CkRefTable(const std::vector<CkBlockPtr>& items);
// A NUL-terminated string, padded to a word.
CkBlockPtr CkText(const std::string& text);
// One u32 word.
CkBlockPtr CkWord(uint32_t v);

struct CkMomentum {
    uint32_t flags = 0;
    uint32_t id = 0;
    uint32_t control = 0;
    float start = 0.0f;
    float end = -1.0f;
    CkBlockPtr params; // null: no parameter block
};

struct CkMomentumList {
    uint32_t id = 0;
    uint32_t startMatrixMode = 0;
    uint32_t keepRotation = 0;
    uint32_t node = 0;
    std::vector<CkMomentum> momentums;
};

struct CkLeafControl {
    uint32_t flags = 0;
    uint32_t id = 0;
    uint32_t fullMatrix = 0;
    float lifeMin = -1.0f, lifeMax = -1.0f;
    float emitStart = 0.0f, interval = 0.0f, duration = -1.0f;
    float probability = 100.0f, countMin = 1.0f, countMax = -1.0f;
    float nearDistance = -1.0f, farDistance = -1.0f;
    float farProbability = 100.0f, farCountMin = 1.0f, farCountMax = -1.0f;
    int32_t messageA = 0, messageB = 0;
    float radius = 0.0f, clipNear = 0.0f, clipFar = 0.0f;
    uint32_t drawMode = 0;
    uint32_t followNode = 0, nodeRotation = 0, nodeIndex = 0, attachControl = 0;
    float halfWidth = 1.0f, halfHeight = 1.0f;
    uint32_t resourceType = 8; // 0 model, 4 cell sprite, 5 camera, 7 light, 8 primitive
    std::vector<uint32_t> lists[4]; // resource indexes of lists 1 to 4
    uint32_t materialMode = 0;
    std::vector<CkMomentumList> momentumLists;
};

struct CkBranchChain {
    uint32_t flags = 0;
    uint32_t keepRotation = 0;
    uint32_t target = 0;
};

struct CkBranch {
    uint32_t flags = 0x001; // created when the trunk starts
    int32_t id = 0;
    float radius = 0.0f, farDistance = 0.0f, delay = 0.0f, length = -1.0f;
    uint32_t coordinateMode = 0, coordinateBranch = 0;
    int32_t node = -1;
    std::string nodeName; // empty: a zero reference
    uint32_t nodeRotation = 0;
    int32_t messageA = 0, messageB = 0;
    std::vector<CkBranchChain> chains;
    uint32_t priority = 0;
    int32_t loop = 1;
    std::vector<CkLeafControl> leaves;
};

struct CkTrunkMessage {
    float time;
    int32_t a, b;
};

struct CkTrunk {
    uint32_t flags = 0;
    float radius = 0.0f, farDistance = 0.0f, delay = 0.0f, length = 60.0f;
    std::vector<CkTrunkMessage> messages;
    std::vector<CkBranch> branches;
};

struct CkTrunkSlot {
    std::optional<CkTrunk> trunk; // none: an absent trunk (zero reference)
    uint32_t param = 0;
};

struct CkEffectData {
    uint32_t version = CK_EFFECT_VERSION;
    std::vector<CkTrunkSlot> trunks;
};

// A resource: a whole chunk (head included) whose tag an essence factory knows, or
// none for a virtual resource the program supplies by its id.
// A resource chunk as the spangle layer's essences read it (a "DDS " texture, say):
// the 16-byte chunk head, whose size word counts the bytes after the tag and the
// size word, then the data. Unlike a bank item's head, whose size word leaves out
// the whole head.
std::string CkResourceChunk(const char (&tag)[5], const std::string& data);

struct CkEffectResource {
    std::string chunk;
    uint32_t virtualId = 0;
};

struct CkEffectResources {
    uint32_t version = CK_EFFECT_VERSION;
    std::vector<CkEffectResource> resources;
};

// The parameter block of a translate module of ids 0 to 7 (Normal, Add, Accel,
// Random Normal, Random Add, Random Accel, Sin, Random Sin); the writer lays out
// the fields its id reads.
struct CkTranslate {
    uint32_t id = 0;
    float value[3] = {}; // offset (0), speed (1), acceleration (2), or the minimum (3 to 5)
    float max[3] = {};   // the maximum (3 to 5)
    float period = 60.0f;
    float ends[6] = {};  // x first, x second, y first, y second, z first, z second
    float phase = 0.0f;  // degrees
    // Random Sin: (min, max) of the period, of each end in the order above, of the phase.
    float periodRange[2] = {60.0f, 60.0f};
    float endRanges[6][2] = {};
    float phaseRange[2] = {};
    int32_t randomMode = 0, counter = 0, vectorType = 0, drawArg = 0;
};
// Null for an id outside 0 to 7.
CkBlockPtr CkTranslateBlock(const CkTranslate& t);

// The stand-in trunks: no branches and length 60; one branch whose one primitive
// leaf is textured by resource `texture`.
CkTrunk CkEmptyTrunk();
CkTrunk CkTexturedLeafTrunk(uint32_t texture);

// The chunk bytes; empty when the POF0 list could not be made.
std::string CkWriteEffectData(const CkEffectData& data);
std::string CkWriteEffectResources(const CkEffectResources& resources);
// The same as bank items.
CkItem CkEffectDataItem(const CkEffectData& data);
CkItem CkEffectResourceItem(const CkEffectResources& resources);

// --- Model, motion and timing modules, and the game's camera-motion and
// translate-erase modules: their parameter blocks. Entry lists are written as the
// modules read them: a count and a table of references to {0, the entry}.

// Model set (230).
struct CkModelSet {
    uint32_t index = 0; // the largest index in the random modes
    uint32_t mode = 0;  // 0 fixed, 1 random once, 2 random every interval
    float interval = 0.0f;
};
CkBlockPtr CkModelSetBlock(const CkModelSet& m);

// One entry of a motion set (500, and the game's 5000).
struct CkMotionEntry {
    uint32_t resource = 0;
    float speed = 1.0f;
    float start = -1.0f;
    float end = -1.0f;
    int32_t loops = 0;
    uint32_t subMotion = 0;
    uint32_t timeSource = 0;
    uint32_t countElapsed = 0;
    float loopWait = 0.0f;
    float endWait = 0.0f;
    uint32_t loopFromStart = 0;
};
struct CkMotionSet {
    uint32_t selection = 0;
    int32_t repeats = 0;
    uint32_t randomSource = 0;
    uint32_t blend = 0;
    float blendValue = 1.0f;
    uint32_t message = 0;
    int32_t messageA = 0, messageB = 0;
    std::vector<CkMotionEntry> entries;
};
CkBlockPtr CkMotionSetBlock(const CkMotionSet& m);

// Model motion set (501).
struct CkModelMotionEntry {
    uint32_t motion = 0;
    float end = -1.0f;
    int32_t loops = 0;
    float loopWait = 0.0f;
    float endWait = 0.0f;
    uint32_t positionMode = 0;
    float position[3] = {};
    uint32_t rotationMode = 0;
    int32_t angle[3] = {}; // degrees
};
struct CkModelMotionSet {
    uint32_t selection = 0;
    int32_t repeats = 0;
    uint32_t randomSource = 0;
    float speed = 1.0f;
    uint32_t blend = 0;
    float blendLength = 1.0f;
    float blendFrame = -1.0f;
    uint32_t carry = 0;
    uint32_t node = 0;
    uint32_t message = 0;
    int32_t messageA = 0, messageB = 0;
    std::vector<CkModelMotionEntry> entries;
};
CkBlockPtr CkModelMotionSetBlock(const CkModelMotionSet& m);

// Motion frame set (502): speed, start frame, end frame (-1 none).
CkBlockPtr CkMotionFrameSetBlock(float speed, float start, float end);
// Detach coordinate (602): the time and its counter kind.
CkBlockPtr CkDetachCoordinateBlock(float time, uint32_t counter);
// Translate erase (5080): axis mode, and whether the branch's translation is put.
CkBlockPtr CkTranslateEraseBlock(uint32_t axis, uint32_t branch);
