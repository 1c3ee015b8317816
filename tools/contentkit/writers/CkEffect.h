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

#include "tools/contentkit/formats/CkManifest.h"

constexpr uint32_t CK_EFFECT_VERSION = 2005080902u;

// A block of bytes that may refer to other blocks: the builder of parameter blocks
// and of every record. Blocks are laid out once each, however often referred to.
struct CkBlock;
using CkBlockPtr = std::shared_ptr<const CkBlock>;

struct CkBlock {
    struct Ref {
        uint32_t at;   // byte offset of the reference word in `bytes`
        CkBlockPtr to; // never null
        uint32_t into = 0; // byte of `to` the reference names (0: its start)
    };
    std::string bytes;
    std::vector<Ref> refs;

    CkBlock& U32(uint32_t v);
    CkBlock& I32(int32_t v);
    CkBlock& F32(float v);
    CkBlock& Raw(const std::string& b);
    // A reference word: 0 for null, else the block's offset (and a POF0 entry), plus
    // `into` bytes when the reference names a byte inside the block.
    CkBlock& Reference(CkBlockPtr to, uint32_t into = 0);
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
    // Bytes before the name in its block: a name that need not start on a word.
    uint32_t nodeNameAt = 0;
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
// The words an effect chunk's POF0 list names, in order (decoded as the relocation
// walks it).
std::vector<uint32_t> CkPof0Words(const std::string& chunk);
// The chunk with its POF0 list written anew for `words` (each keeps its value; one
// holding 0 is left out), naming the first of them a second time when
// `repeatFirst`: lists no writer makes, for the tests and fuzz seeds of the reader's
// checks. Words may lie in the records or in the POF0 chunk's head; empty for others.
std::string CkRelistPof0(const std::string& chunk, std::vector<uint32_t> words, bool repeatFirst = false);
// The same as bank items.
CkItem CkEffectDataItem(const CkEffectData& data);
CkItem CkEffectResourceItem(const CkEffectResources& resources);

// --- Rotate, scale and path-translate blocks -----------------------------------------

// The plain rotate (ids 20 to 27) and scale (40 to 47) blocks, from the fields of
// CkTranslate their id reads (value, max, period, ends, phase, the Random Sin ranges,
// random mode, counter; no vector type); uniform is the scale random forms' word.
// Null for other ids.
CkBlockPtr CkRotateScaleBlock(const CkTranslate& t, int32_t uniform = 0);

// A goal entry of three numbers: rotate and scale Goal and Add Goal, translate Add
// Goal.
struct CkGoalEntry {
    float goal[3] = {};
    int32_t interpolation = 0;
    float duration = 0.0f;
    float power = 1.0f;
    uint32_t curve = 0;
    int32_t cont = 1;
    int32_t jump = 0;
};
// Rotate and scale Random Goal: (min, max) pairs.
struct CkRandomGoalEntry {
    float goal[3][2] = {};
    int32_t interpolation = 0;
    float duration[2] = {};
    float power[2] = {1.0f, 1.0f};
    uint32_t curve = 0;
    int32_t cont = 1;
    int32_t jump = 0;
};
// Translate Goal: a point in the frame its coordinate mode names (-1 a node of the
// coordinate model, 0 the leaf, 1 world, 2 offset from the parent).
struct CkTranslateGoalEntry {
    float point[3] = {};
    int32_t interpolation = 0;
    float duration = 0.0f;
    float power = 1.0f;
    uint32_t curve = 0;
    int32_t coordinate = 0;
    int32_t node = 0;
    int32_t cont = 1;
    int32_t jump = 0;
};
struct CkTranslateRandomGoalEntry {
    float point[3][2] = {};
    int32_t interpolation = 0;
    float duration[2] = {};
    float power[2] = {1.0f, 1.0f};
    uint32_t curve = 0;
    int32_t coordinate = 0;
    int32_t node = 0;
    int32_t cont = 1;
    int32_t jump = 0;
};
struct CkSplineKey {
    float step = 0.0f; // time from the previous key
    float position[3] = {};
    float tension = 0.0f, continuity = 0.0f, bias = 0.0f, easeIn = 0.0f, easeOut = 0.0f;
};

// Each entry behind a reference record (an unread word, then the entry), in an
// entry list of the block's first word. Ids 10, 28, 30, 48, 50:
CkBlockPtr CkGoalBlock(const std::vector<CkGoalEntry>& entries, int32_t counter);
// Ids 29 and 49 (uniform only for 49):
CkBlockPtr CkRandomGoalBlock(const std::vector<CkRandomGoalEntry>& entries, int32_t randomMode, int32_t counter,
                             std::optional<int32_t> uniform = std::nullopt);
// Id 8:
CkBlockPtr CkTranslateGoalBlock(const std::vector<CkTranslateGoalEntry>& entries, int32_t counter);
// Id 11:
CkBlockPtr CkTranslateRandomGoalBlock(const std::vector<CkTranslateRandomGoalEntry>& entries, int32_t randomMode,
                                      int32_t counter);
// Id 9:
CkBlockPtr CkSplineBlock(const std::vector<CkSplineKey>& keys, int32_t counter, int32_t coordinateMode,
                         int32_t drawArg = 0);
// Id 810001: box sizes along world x, y, z and the box centre's distance ahead of
// the camera.
CkBlockPtr CkWrapBlock(int32_t sx, int32_t sy, int32_t sz, int32_t distance);

// --- Send-param and material colour blocks ---

// One goal of a number: the goal senders' and each colour channel's.
struct CkScalarGoalEntry {
    float target = 0.0f;
    int32_t interpolation = 0;
    float duration = 0.0f;
    float power = 1.0f;
    int32_t curve = 0;
    int32_t continueFlag = 1;
    int32_t jump = 0;
};
struct CkScalarRandomGoalEntry {
    float target[2] = {};
    int32_t interpolation = 0;
    float duration[2] = {};
    float power[2] = {1.0f, 1.0f};
    int32_t curve = 0;
    int32_t continueFlag = 1;
    int32_t jump = 0;
};
struct CkSendSplineKey {
    float time = 0.0f; // to the next key
    float value = 0.0f;
    float tension = 0.0f, continuity = 0.0f, bias = 0.0f;
    float easeIn = 0.0f, easeOut = 0.0f;
};

// Entry lists (a count, then a table of references to {unused word, entry}).
CkBlockPtr CkGoalList(const std::vector<CkScalarGoalEntry>& entries);
CkBlockPtr CkRandomGoalList(const std::vector<CkScalarRandomGoalEntry>& entries);

// The block of a send-param module of ids 700 to 712; the writer lays out the fields
// its id reads.
struct CkSendParam {
    uint32_t id = 700;
    std::vector<uint32_t> numbers; // the receiver's external control numbers
    float value = 0.0f;            // Normal: value; Add: speed; Accel: acceleration
    float range[2] = {};           // Random Normal: value; Random Add, Random Accel: speed or acceleration
    int32_t counter = 0, randomMode = 0;
    int32_t clampMode = 0;
    float clampMin = 0.0f, clampMax = 0.0f;
    float period = 60.0f, first = 0.0f, second = 0.0f, phase = 0.0f; // Sin; Equal Space: first, second
    float periodRange[2] = {60.0f, 60.0f}, firstRange[2] = {}, secondRange[2] = {}, phaseRange[2] = {};
    std::vector<CkScalarGoalEntry> goals;             // Goal, Add Goal
    std::vector<CkScalarRandomGoalEntry> randomGoals; // Random Goal
    std::vector<CkSendSplineKey> keys;          // Spline
};
// Null for an id outside 700 to 712.
CkBlockPtr CkSendParamBlock(const CkSendParam& s);

// The block of a material colour module of ids 200 to 207.
struct CkMaterialColor {
    uint32_t id = 200;
    int32_t target = 0; // 0 material colour, else the general colour
    int32_t blendMode = 0;
    int32_t counter = 0, randomMode = 0;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // Normal
    float range[4][2] = {};                     // Random Normal: r, g, b, a (min, max)
    float period = 60.0f;                       // Sin
    float ends[4][2] = {};                      // Sin: r, g, b, a (first, second)
    float phase = 0.0f;
    float periodRange[2] = {60.0f, 60.0f};      // Random Sin
    float endRanges[4][2][2] = {};              // [channel][first, second][min, max]
    float phaseRange[2] = {};
    std::vector<CkScalarGoalEntry> goals[4];             // Goal: r, g, b, a
    std::vector<CkScalarRandomGoalEntry> randomGoals[4]; // Random Goal
    struct Stop {
        float key; // distance, or degrees
        float rgba[4];
    };
    std::vector<Stop> stops; // SetByCamDist, SetByCamDire
    float direction[3] = {0.0f, 0.0f, 1.0f}; // SetByCamDire
};
// Null for an id outside 200 to 207.
CkBlockPtr CkMaterialColorBlock(const CkMaterialColor& c);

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

// --- Particle emitters (ids 101, 103, 106) -------------------------------------------

struct CkSizeKey {
    float time = 0.0f;
    float x = 1.0f, y = 1.0f;
    float shape[5] = {}; // tension, continuity, bias, ease in, ease out
};
struct CkColorKey {
    float time = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// How a particle looks, the same fields in every particle block (the billboard and node
// emitters, the sparkling tail): its size and size curve, colour curve, blend and
// texture sheet. The node emitter's block has no pattern direction.
struct CkParticleLook {
    float width[2] = {1.0f, 1.0f};
    float height[2] = {1.0f, 1.0f};
    int32_t keepAspect = 0;
    int32_t sizeMode = 0;
    std::vector<CkSizeKey> sizeKeys;
    int32_t sizeLoop = 0;
    int32_t colorMode = 0;
    int32_t blend = 3;
    std::vector<CkColorKey> colorKeys = std::vector<CkColorKey>(1); // one white key
    int32_t colorLoop = 0;
    int32_t sheet = 0;
    int32_t textureIndex = 0;
    uint32_t surface = 0;
    float frameTime = 1.0f;
    int32_t patternLoop = 0;
    int32_t columns = 1, rows = 1;
    int32_t startPattern = 0, endPattern = 0;
    int32_t patternDirection = 0;          // 0 counting up, 1 counting down
    int32_t randomStart = 0;
};

// The block of the billboard emitters: Ex (id 101) writes every field, PV (id 103)
// leaves out the billboard type and the orientation ranges.
struct CkParticle : CkParticleLook {
    int32_t billboard = 0;                  // Ex only
    float direction[3][2] = {};             // Ex only
    int32_t shape = 0;
    int32_t coordinate = 0;                 // Ex: 1 bakes the emitter; PV: coordinate mode
    float origin[3] = {};
    int32_t cameraOrigin = 0;
    float radius = 0.0f;
    float box[3] = {};
    int32_t poolSize = 16;
    float interval = 1.0f;
    int32_t perEmission = 1;
    int32_t limitMode = 0;
    float limitValue = 0.0f;
    float angle[2] = {};
    int32_t rotation = 0;
    int32_t velocityMode = 0;
    float velocity[3][2] = {};
    float speed[2] = {};
    float accel[3][2] = {};
    int32_t lifeMode = 0;
    float lifeValue = 60.0f;
    float prewarm = 0.0f;
};
// Null for an id other than 101 and 103.
CkBlockPtr CkParticleBlock(uint32_t id, const CkParticle& p);

// A node of the node emitter's list.
struct CkParticleNode {
    int32_t node = 0;
    float radius = 0.0f;
    float direction[3] = {};
    float pull = 0.0f;
    int32_t count = 1;
    int32_t turnVelocity = 0, turnAccel = 0;
};

// The block of the node emitter (id 106).
struct CkNodeParticle : CkParticleLook {
    int32_t shape = 0;
    float decay[2] = {};
    int32_t poolSize = 16;
    float interval = 1.0f;
    int32_t limitMode = 0;
    float limitValue = 0.0f;
    float angle[2] = {};
    int32_t rotation = 0;
    int32_t velocityMode = 0;
    float velocity[3][2] = {};
    float accel[3][2] = {};
    float velocityRate = 0.0f;
    int32_t velocityClamp = 0;
    float life[2] = {60.0f, 60.0f};
    float fade = 0.0f;
    float prewarm = 0.0f;
    std::vector<CkParticleNode> nodes;
};
CkBlockPtr CkNodeParticleBlock(const CkNodeParticle& p);

// --- Line emitter and thunder (ids 102, 600) -------------------------------------------

// The block of the line emitter (id 102).
struct CkLineEmitter {
    int32_t lineType = 1;                   // 0 points only, 1 ribbon
    int32_t points = 4;
    int32_t shape = 0;
    float origin[3] = {};
    int32_t cameraOrigin = 0;
    float radius = 0.0f;
    float box[3] = {};
    float width = 1.0f;
    int32_t blend = 3;
    float emitEnd = -1.0f;
    float interval = 1.0f;
    float life = 10.0f;
    float prewarm = 0.0f;
    int32_t perEmission = 1;
    int32_t velocityMode = 0;
    float velocity[3][2] = {};
    float speed[2] = {};
    float accel[3][2] = {};
    float velocityRate = 0.0f;
    int32_t velocityClamp = 0;
    std::vector<CkColorKey> colorKeys = {CkColorKey{}};
    int32_t colorLoop = 0;
};
CkBlockPtr CkLineEmitterBlock(const CkLineEmitter& l);

// A point record of the thunder: jitter amplitudes, then each of r, g, b, a as a
// value and a variation.
struct CkThunderPoint {
    float jitter[3] = {};
    float color[4][2] = {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}};
};
// A path point: where along the bolt (0..1), its placement (-1 node, 0 leaf, 1 world,
// 2 world relative to the leaf), node, x, y, z as value and variation, spline shape.
struct CkThunderPathPoint {
    float time = 0.0f;
    int32_t placement = 0;
    int32_t node = 0;
    float position[3][2] = {};
    float shape[5] = {};
};
// The block of the thunder (id 600).
struct CkThunder {
    int32_t segments = 10;
    int32_t sections = 1;
    int32_t textureLength = 1;
    int32_t blend = 3;
    int32_t combine = 0;
    float width = 0.5f, widthVariation = 0.0f;
    CkThunderPoint first, middle, last;
    float pathPeriod = 0.0f, jitterPeriod = 0.0f;
    int32_t headPoints = 0, tailPoints = 0;
    std::vector<CkThunderPathPoint> path;
};
CkBlockPtr CkThunderBlock(const CkThunder& t);

// --- Texture, UV and screen texture blocks (ids 250 to 256, 300 to 303, 611) ---------

// A key of the timed texture lists: 255 writes duration and texture, 250 the surface
// too, 251 every field.
struct CkTextureKey {
    float duration = 1.0f;
    uint32_t texture = 0;
    uint32_t surface = 0;
    int32_t columns = 1, rows = 0, cell = 0;
};
// Ids 250, 251 and 255 (255 has no random-start word); null for other ids.
CkBlockPtr CkTextureKeysBlock(uint32_t id, const std::vector<CkTextureKey>& keys, uint32_t loop,
                              uint32_t randomStart = 0);

// Id 254.
struct CkTexturePatternEasy {
    float time = 1.0f;
    int32_t columns = 1, rows = 0;
    uint32_t texture = 0, surface = 0;
    int32_t startCell = 0, endCell = 0;
    uint32_t loop = 0, direction = 0, randomStart = 0;
};
CkBlockPtr CkTexturePatternEasyBlock(const CkTexturePatternEasy& p);

// Id 253.
struct CkTextureSurfaceEasy {
    float time = 1.0f;
    int32_t startTexture = 0, startSurface = 0;
    int32_t endTexture = 0, endSurface = 0;
    uint32_t loop = 0, randomStart = 0;
};
CkBlockPtr CkTextureSurfaceEasyBlock(const CkTextureSurfaceEasy& p);

// Id 256.
struct CkTextureSet {
    int32_t texture = 0;
    uint32_t randomTexture = 0;
    int32_t surface = 0;
    uint32_t randomSurface = 0;
};
CkBlockPtr CkTextureSetBlock(const CkTextureSet& p);

// A viewing-angle range of 300: degrees from, to, and UV units per degree.
struct CkUvRange {
    float from = 0.0f, to = 0.0f, rate = 0.0f;
};
// The UV modules; the writer lays out the fields its id reads.
struct CkUv {
    uint32_t id = 301;
    float speed[2] = {};               // 301
    uint32_t uvSet = 0;                // 300, 301, 303
    uint32_t counter = 0;              // 301, 302
    float period = 60.0f;              // 302
    float u[2] = {}, v[2] = {};        // 302: the extremes
    float phase = 0.0f;                // 302, degrees
    float vector[3] = {};              // 300
    std::vector<CkUvRange> uRanges;    // 300
    std::vector<CkUvRange> vRanges;    // 300
    uint32_t rectangle = 0;            // 303
};
// Null for an id outside 300 to 303.
CkBlockPtr CkUvBlock(const CkUv& p);

// A corner of the screen texture polygon (611): its movement and colour change
// (components on the 0..255 scale).
struct CkTexScreenCorner {
    float start[2] = {}, end[2] = {};
    int32_t moveStart = 0, moveEnd = 0;
    float startColor[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    float endColor[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    int32_t colorStart = 0, colorEnd = 0;
};
struct CkTexScreen {
    int32_t coordinate = 2;
    uint32_t blendMode = 3;
    float scroll[2] = {};
    int32_t scrollStart = 0, scrollEnd = 0;
    float ua = 0.0f, va = 0.0f, ub = 1.0f, vb = 1.0f;
    CkTexScreenCorner corners[4];
    uint32_t useLeafColor = 0;
};
CkBlockPtr CkTexScreenBlock(const CkTexScreen& p);

// --- Scene modules (ids 150, 370, 373, 374, 401, 450-452, 550, 607) ---------------------
// Camera position, target and roll (450, 451, 452) take one word each (CkWord: carry
// or add); 374, 550 and 607 take no block.

// Turn camera (150): turn mode (0 rotate only, 1 camera's up, other fixed axis), the
// distance moved toward the camera, the fixed axis (0 X, 1 Y, other Z).
CkBlockPtr CkTurnCameraBlock(uint32_t mode, float distance, uint32_t axis);
// Point light (370): intensity, inner and outer range (after a word not read).
CkBlockPtr CkPointLightBlock(float intensity, float inner, float outer);
// Specular light (373): the material-colour word, then red, green, blue.
CkBlockPtr CkSpecularLightBlock(uint32_t useMaterialColor, float r, float g, float b);
// Fog (401): switch, start, end, red, green, blue.
CkBlockPtr CkFogSetBlock(uint32_t on, float start, float end, float r, float g, float b);

// --- Place emitters (ids 60 to 63) ------------------------------------------------------

// Fan (60): axis (0 X, 1 Y, 2 Z), start and end angles (16-bit units; equal ends
// spread over a full turn), distance per unit of step, turn word.
struct CkPlaceFan {
    uint32_t axis = 1;
    int32_t start = 0, end = 0;
    float distance = 1.0f;
    uint32_t turn = 0;
};
CkBlockPtr CkPlaceFanBlock(const CkPlaceFan& f);
// Line (61): from start to end.
CkBlockPtr CkPlaceLineBlock(const float (&start)[3], const float (&end)[3]);
// Select location (62): the location list and the selection mode (0 to 4).
struct CkPlaceLocation {
    float translation[3] = {};
    float rotation[3] = {}; // degrees
    float scale[3] = {1.0f, 1.0f, 1.0f};
};
CkBlockPtr CkPlaceSelectBlock(const std::vector<CkPlaceLocation>& locations, uint32_t mode);
// Polygon (63): closed, spacing (0 even, else counted), up word (0 +X .. 5 -Z) and
// the vertex list.
struct CkPlaceVertex {
    float position[3] = {};
    int32_t count = 0; // leaves on the edge starting here
    int32_t turn = 1;  // 1 along the edge, 2 and 3 across it, else no rotation
};
struct CkPlacePolygon {
    uint32_t closed = 0;
    uint32_t spacing = 0;
    uint32_t up = 2;
    std::vector<CkPlaceVertex> vertices;
};
CkBlockPtr CkPlacePolygonBlock(const CkPlacePolygon& p);

// --- Lens flare and contact lens (ids 613, 612) --------------------------------------

// An element of the flare.
struct CkFlareElement {
    uint32_t surface = 0;
    float position = 0.0f;
    float speed = 0.0f;
    float moveStart = -1.0f;
    float size[2][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}}; // ramp points: screen distance, scale
    float outerRadius = 2.0f, outerAlpha = 0.0f;
    float middleRadius = 1.0f, middleAlpha = 1.0f;
    float innerRadius = 0.5f, innerAlpha = 1.0f;
    float red[2] = {1.0f, 1.0f}, green[2] = {1.0f, 1.0f}, blue[2] = {1.0f, 1.0f};
};

struct CkLensFlare {
    float overlayRadius = 0.0f;
    float overlayAlpha = 0.0f;
    float distance[2][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}}; // ramp points: camera distance, scale
    int32_t facingWidth = 0;
    int32_t combine = 0;
    std::vector<CkFlareElement> elements;
};
CkBlockPtr CkLensFlareBlock(const CkLensFlare& f);

struct CkContactLens {
    int32_t mode = 0;
    float distance = 1.0f;
    float point[3] = {};
    float lowest = 0.0f, highest = 0.0f;
};
CkBlockPtr CkContactLensBlock(const CkContactLens& c);

// --- Billboard tail and sparkling tail (ids 122, 105) -----------------------------------

// The block of the billboard tail (id 122).
struct CkBillboardTail {
    uint32_t startAtOnce = 0;
    float start = 0.0f;
    float fadeStart = -1.0f;
    float fadeTime = 10.0f;
    int32_t history = 15;                   // stored positions - 1
    int32_t intervals = 8;
    float alphaStep = 0.0f;
    uint32_t uvMode = 0;                    // 0 static repeat, 1 the drawable's UV rectangle, 2 zero
    uint32_t blend = 3;
    int32_t node = -1;
    float headWidth = 1.0f, endWidth = 0.0f;
    uint32_t facing = 0;                    // 1: side at every point, untwisted
    uint32_t curve = 0;                     // 0 spline, else straight
    float offset[3] = {};
    float color[3] = {1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    uint32_t colorMode = 0;
    float approach = 0.0f;
    int32_t repeat = 1;
};
CkBlockPtr CkBillboardTailBlock(const CkBillboardTail& t);

// The block of the sparkling tail (id 105); keys as the particle emitters'.
struct CkSparklingTail : CkParticleLook {
    uint32_t pathMode = 0;                  // 0 straight, 1 Bezier, 2 spline
    float start = 0.0f;
    int32_t count[2] = {1, 1};
    int32_t node = -1;
    float offset[3] = {};
    int32_t poolSize = 16;
    int32_t limitMode = 0;
    float limitValue = 0.0f;
    float angle[2] = {};
    int32_t rotation = 0;
    int32_t velocityMode = 0;
    float velocity[3][2] = {};
    float speed[2] = {};
    float accel[3][2] = {};
    int32_t lifeMode = 0;
    float lifeValue = 60.0f;
};
CkBlockPtr CkSparklingTailBlock(const CkSparklingTail& s);

// --- Blur belts and scratch (ids 120, 5031, 5032) ----------------------------------------

// One edge of a blur belt: node, offset in its frame, colour, alpha at the newest end,
// widening mode (0 none, 1 linear, 2 tent) and amount, UV step.
struct CkBlurBeltEdge {
    int32_t node = 0;
    float offset[3] = {};
    float color[3] = {1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    int32_t widenMode = 0;
    float widen = 0.0f;
    float uvStep = 0.0f;
};
struct CkBlurBelt {
    int32_t timeBase = 0; // 0 the module's counter, else the coordinate object's motion frame
    float start = 0.0f;
    float end = -1.0f;
    float fadeOut = 30.0f;
    int32_t historySteps = 4;
    int32_t divisions = 8;
    float alphaStep = 0.1f;
    int32_t uvMode = 0;
    int32_t blend = 3;
    CkBlurBeltEdge edge[2];
    int32_t colorMode = 0;
    float approach = 0.0f;
    float lengthScale = 1.0f; // 5031 only
};
// The block of the blur belt (120) or of the game's blur belt 2 (5031, one word
// more); null for any other id.
CkBlockPtr CkBlurBeltBlock(uint32_t id, const CkBlurBelt& b);

// The block of the scratch (5032).
struct CkScratch {
    int32_t bossParam = 0;
    int32_t vertexNum = 16;
    float start = 0.0f, end = 1000.0f;
    float offsetA[3] = {};
    float offsetB[3] = {0.0f, 1.0f, 0.0f};
    float uPerLength = 1.0f;
    int32_t seed = 0;
    float spread = 0.0f;
    float jitter = 0.0f;
};
CkBlockPtr CkScratchBlock(const CkScratch& s);

// --- Game screen and texture modules (ids 810003, 810004, 810008, 5021, 5022) ---------
// 5022 takes CkTexScreenBlock, its corner positions in percent of the screen (or, in
// coordinate modes 3 to 5, of the display resolution).

// Texture copy (810004): the node's buffer, kind (0 fixed, 1 projected extent, 2
// square), scale, sort mode (0 to 7) and sort offset.
struct CkTextureCopy {
    int32_t buffer = 0;
    int32_t kind = 0;
    float scale = 1.0f;
    int32_t sortMode = 0;
    float sortOffset = 0.0f;
};
CkBlockPtr CkTextureCopyBlock(const CkTextureCopy& p);
// Texture swap (810003): leaf texture index, slot of the copy replaced, spangle buffer.
CkBlockPtr CkTextureSwapBlock(uint32_t texture, uint32_t slot, int32_t buffer);
// Post effect (810008): texture buffer, program buffer (-1 none), copy-first word.
CkBlockPtr CkPostEffectBlock(int32_t texture, int32_t program, uint32_t copy);

// The one key of the screen rectangle (5021): its corner of largest x and smallest
// y in percent of the screen, the size in pixels scaled in percent, where the corner
// moves, and the colours (0..255) of all four corners.
struct CkTexScreen2Key {
    float x = 0.0f, y = 0.0f;
    int32_t width = 0, height = 0;
    float widthScale = 100.0f, heightScale = 100.0f;
    float endX = 0.0f, endY = 0.0f;
    int32_t moveStart = 0, moveEnd = 0;
    float startColor[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    float endColor[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    int32_t colorStart = 0, colorEnd = 0;
};
// The head fields of `head` (its corners are not written) and the one key.
struct CkTexScreen2 {
    CkTexScreen head;
    CkTexScreen2Key key;
};
CkBlockPtr CkTexScreen2Block(const CkTexScreen2& p);

// --- Labelled quad sets --------------------------------------------------------------

struct CkPictureLayout;

// A set whose trunk t plays one textured leaf showing picture t of its resource list,
// so that a drawn frame tells which effect played: the data of `trunks` trunks, and
// the list of `pictures` pictures labelled with the bank and item of the list.
CkEffectData CkLabelledQuadEffect(int trunks);
// One trunk of `length` frames whose branch plays one leaf showing picture 0 of its
// resource list, swung side to side by a translate module (Sin, id 6) between -swing
// and +swing on x over `period` frames: a screen's effect, seen to move. The leaf is
// `halfWidth` by `halfHeight` units each way from its centre.
CkEffectData CkSwingingQuadEffect(float length, float swing, float period, float halfWidth = 1.0f,
                                  float halfHeight = 1.0f);
CkEffectResources CkLabelledQuadResources(int bank, int item, int pictures, const CkPictureLayout& layout);

// --- Game scene-state modules (ids 371, 372, 5001 to 5004, 5008; 400 has no block) ---

// Parallel light (371): light 0 to 3 of scene 4, or 98 and up a force-light node; the
// second word is read by nothing.
CkBlockPtr CkParallelLightBlock(uint32_t light, float reserved = 0.0f);
// Ambient light (372): the leaf colour when `useLeafColor`, else red, green, blue.
CkBlockPtr CkAmbientLightBlock(uint32_t useLeafColor, float r, float g, float b);
// Post effect and glare (5001): 0 to 6 a post effect, 7 the glare, others both off.
CkBlockPtr CkPostEffect2Block(int32_t mode);
// Published object (5002): the table slot.
CkBlockPtr CkGetObjectBlock(int32_t slot);
// Shadow caster (5003): caster number, view angle in degrees, near, far, polygon offset.
struct CkShadowSet {
    int32_t caster = 0;
    float angle = 45.0f;
    float nearRange = 1.0f, farRange = 1000.0f;
    float offset = 1001.0f; // above 1000: left alone
};
CkBlockPtr CkShadowSetBlock(const CkShadowSet& s);
// Shadow switches (5004): cast, animated-exclusion and no-receive words.
CkBlockPtr CkShadowCtrlBlock(uint32_t cast, uint32_t animatedOut, uint32_t noReceive);
// User uniforms (5008): seven values and the smooth word.
CkBlockPtr CkUserUniformBlock(const float (&values)[7], uint32_t smooth);

// ---- Item boxes ----
//
// The box items' set (bank 60, data 0 with resources 3) and a stage's box shell set:
// one trunk, effect 0, a branch per id the boxes start, each a textured leaf showing
// picture 0 of the paired list. The items' set holds the collect branches (10 and 20
// of players 0 and 1, 11 and 21 after) and the fly-to-score nodes (8000 grenade, 8001
// life, +100 for player 1); the shell set the break branches of the stage's box kinds
// with their +1..+3 item parts, and the lift branches 7000-7002.
extern const std::vector<int> CK_ITEMBOX_ITEM_BRANCHES;
extern const std::vector<int> CK_ITEMBOX_SHELL_BRANCHES;
constexpr float CK_ITEMBOX_ITEM_FRAMES = 40.0f;
constexpr float CK_ITEMBOX_SHELL_FRAMES = 30.0f;
CkEffectData CkItemBoxEffectSet(const std::vector<int>& branches, float length);
