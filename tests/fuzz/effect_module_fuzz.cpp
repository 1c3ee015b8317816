// fuzz-libs: game_code mistrel graphics nn system kf_varn string task hsl board nnlib platform contentkit_figure
// fuzz-sources: tools/contentkit/writers/CkEffect.cpp tools/contentkit/writers/CkLabel.cpp
// One effect module on untrusted parameters: the bytes become the parameter block of
// the one momentum record of a kit-made effect, whose trunk is started on the module
// server and played for twelve frames of update (some frames twice), draw
// (alternately direct and through the sort manager) and post passes, with control
// calls between; the trunk is deleted at the end and must leave the layer's heap as
// it found it. A send-param module gets a probe receiver after it, adding or
// replacing by the top bit of the choices byte; colour modules blend into the leaf's
// drawable. Scene modules move the current environment's camera (none for an odd
// emission byte), fill its light slots and send fog to a recording GL table.
// The ribbon modules follow a coordinate object of two swinging nodes whose motion
// frame comes back to 0 every eight frames; an odd emission byte has boss stage 2
// hold the scratch.
//
// Input: a module selector byte (index into the registered ids), the record's flags,
// its window start and end (quarter units; end 0xFF = open), the emission byte (the
// leaf's type for the model and motion modules and for the others, the camera's
// place, and the batch: leaves emitted together, see BatchSize), a byte of step and
// control-call choices, a 64-bit mask of the block's words that are references
// (block-relative offsets, relocated as the data's own references are; bit i stands
// for word i and word 64 + i), then the parameter block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/effect/AcvMgr.h"
#include "game/effect/acm_camera_motion.h"
#include "game/effect/acm_translate_erase.h"
#include "game/effect/acm_translate_wrap.h"
#include "game/frame/render/ShadowMgr.h"
#include "nn/SpkBase.h"
#include "nn/SpkBufferManager.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nn/SpkEssenceTexture.h"
#include "nn/SpkHeap.h"
#include "nn/SpkPrimitive.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "nn/SpkSpangleBase.h"
#include "nnlib/Fog/nnFog.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fuzz/EffectModuleIds.h"
#include "tests/game/effect/AcmMotionKit.h"
#include "tests/game/effect/AcmScreenKit.h"
#include "tests/game/effect/RibbonKit.h"
#include "tests/game/effect/SceneStateKit.h"
#include "tests/utility/mistrel/momentum/AcmBlurBeltKit.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tests/utility/mistrel/momentum/AcmFlareKit.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "tests/utility/mistrel/momentum/AcmLineKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleKit.h"
#include "tests/utility/mistrel/momentum/AcmSceneKit.h"
#include "tests/utility/mistrel/momentum/AcmPlaceKit.h"
#include "tests/utility/mistrel/momentum/AcmSendKit.h"
#include "tests/utility/mistrel/momentum/AcmTailKit.h"
#include "tests/utility/mistrel/momentum/AcmTextureKit.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "utility/mistrel/AckDataInst.h"
#include "utility/mistrel/AckTrunk.h"
#include "utility/mistrel/momentum/acm_animator.h"

namespace {

volatile float g_sink;

// A goal chain over three numbers, entries laid out as the Add Goal entries:
// target x, y, z, interpolation type, duration, power, curve flag, continue, jump.
class GoalProbe : public _acmGoalAnimator {
public:
    GoalProbe(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l) : _acmGoalAnimator(t, b, l, SpkMakeTag("FGOL"))
    {
        const auto* p = static_cast<const uint32_t*>(Params(8));
        if (p) {
            m_goalCounter = int32_t(p[1]);
            GoalInit(*reinterpret_cast<const _acmGoalList* const*>(p), AcmGoalLayout{36, 28, 32}, p[1] & 0x100);
        }
    }
    static _ackMomBase* SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l) { return new GoalProbe(t, b, l); }
    static unsigned int GetId() { return 9100; }
    void Exec(SpMatrix* m, float) override
    {
        if (Applying() && !Disabled()) CalcTranslateVectorMain(m, ACK_TRANS_MUL, &m_value, 0);
    }

private:
    struct E {
        float target[3];
        int32_t type;
        float duration, power;
        uint32_t curve;
        int32_t cont, jump;
    };
    bool _GoalLoad(bool) override
    {
        m_start = m_target;
        const E* e = Entry<E>();
        m_target.x = e->target[0];
        m_target.y = e->target[1];
        m_target.z = e->target[2];
        SetRemaining(e->duration);
        if (Duration() == 0) m_value = m_target;
        return Duration() != 0;
    }
    void _GoalHold(float) override { m_value = m_target; }
    void _GoalUpdate(float) override
    {
        const E* e = Entry<E>();
        const float r = CalcGoalInterpolationRate(_GOAL_INTERPOLATION(e->type), Elapsed(), Duration(), e->curve, e->power);
        m_value.x = m_target.x * r + m_start.x * (1 - r);
        m_value.y = m_target.y * r + m_start.y * (1 - r);
        m_value.z = m_target.z * r + m_start.z * (1 - r);
    }
    void _GoalTakeCurrent() override { m_target = m_value; }

    SpVector m_value{}, m_start{}, m_target{};
};

// The drawable a run's leaf gets: motion modules a recording model with nodes that
// follow its motion frame, the particle and texture modules a primitive quad with
// their textures, the others a recording model or quad (by the emission byte).
enum class FuzzLeafKind { Plain, Motion, Particle, Texture };
FuzzLeafKind g_leafKind = FuzzLeafKind::Plain;

// Model, motion and timing modules, and the game's camera-motion and translate-erase
// modules (kAcmMotionClasses). Their leaf is of a resource type picked by the emission
// byte's low bits (model, camera, light, cell sprite), has a drawable whose nodes
// move with its frame, and lists 1 and 2 name motions of 6 and 4 frames and a camera
// motion of 5.
class MotionSpangle : public AckRecordingSpangle {
public:
    void SetMotionFrame(unsigned int, float f) override { frame = f; }
    float GetMotionFrame(unsigned int) override { return frame; }
    float GetCellSpriteMotionMaxFrame() override { return 3.0f; }
    int GetNodeMatrix(SpMatrix* out, unsigned int node) override
    {
        SpkMatrixUnit(out);
        SpkMatrixRotateY(out, int(node) * 3000);
        out->m[12] = frame;
        out->m[14] = float(node);
        return 1;
    }
    using AckRecordingSpangle::GetNodeMatrix;
    float frame = 0.0f;
};

// The default spangle server's kinds 0, 4, 5 and 7 (8 is the recording quad).
SpkSpangleBase* MakeLeafDrawable()
{
    if (g_leafKind == FuzzLeafKind::Motion) return new MotionSpangle;
    return new AckRecordingSpangle;
}

SpkEssenceBase* g_motions[3];
std::vector<uint32_t> g_motionWords[3]; // the motions' chunks, which their instances read
std::vector<uint32_t> g_motionResources; // a virtual "ABRS" chunk of three slots

bool IsMotionModule(uint32_t id)
{
    for (const AcmModuleClass& c : kAcmMotionClasses) {
        if (c.getId() == id) return true;
    }
    return false;
}

void StartMotionModules(std::vector<unsigned int>* ids)
{
    for (const AcmModuleClass& c : kAcmMotionClasses) ids->push_back(c.getId());
    const std::string images[3] = {CkMotionImage(3, 0, 6), CkMotionImage(3, 0, 4), CkCameraImage(10.0f, 2.0f, 5)};
    for (int i = 0; i < 3; ++i) {
        const std::string chunk = CkResourceChunk("NLIF", images[i]);
        std::vector<uint32_t>& words = g_motionWords[i];
        words.resize((chunk.size() + 3) / 4);
        std::memcpy(words.data(), chunk.data(), chunk.size());
        g_motions[i] = SetUpNNDataInstance(reinterpret_cast<SpChunk*>(words.data()));
        if (!g_motions[i]) std::abort();
    }
    CkEffectResources r;
    for (uint32_t i = 0; i < 3; ++i) r.resources.push_back({std::string(), 700 + i});
    const std::string abrs = CkWriteEffectResources(r);
    g_motionResources.resize((abrs.size() + 3) / 4);
    std::memcpy(g_motionResources.data(), abrs.data(), abrs.size());
    static SpkEssenceServer* essences = new SpkEssenceServer; // a data instance needs one
    if (!_spkGetDefaultEssenceServer()) SpkSetDefaultEssenceServer(essences);
}

// The leaf control of a motion module: its type and resource lists.
void MotionLeafControl(uint32_t id, uint8_t emission, CkLeafControl* control)
{
    if (!IsMotionModule(id)) return;
    static const uint32_t kTypes[4] = {0, 5, 7, 4};
    control->resourceType = kTypes[emission & 3];
    control->lists[0] = control->lists[1] = {0, 1, 2};
}

// The instance's motions.
void MotionResources(AckDataInst* inst)
{
    inst->AttachResource(reinterpret_cast<SpChunk*>(g_motionResources.data()));
    for (uint32_t i = 0; i < 3; ++i) inst->OverwriteResourceInstance(g_motions[i], int(700 + i), 0);
}

AckMomServer* g_server;

// The coordinate model of goals placed at a node: nodes 0 to 3 exist, turned and
// moved, the others are missing.
class NodeModel : public SpkSpangleBase {
public:
    using SpkSpangleBase::GetNodeConverted;
    int AttachResource(SpkEssenceBase*) override { return 1; }
    int GetNodeConverted(SpMatrix* out, const SpMatrix* base, int node) override
    {
        if (node < 0 || node > 3) return 0;
        *out = *base;
        SpkMatrixRotateY(out, node * 0x1000);
        SpkMatrixTranslateXYZ(out, float(node), 0.0f, -1.0f);
        return 1;
    }
};
NodeModel* g_model;
std::vector<unsigned int> g_ids;

// The particle emitters' (and the flare's) leaf: a primitive quad with a texture of
// two surfaces (resource 0 of the effect, a virtual one), a current environment with
// a camera, and as the trunk's coordinate object four nodes that move a little every
// frame; other nodes are missing.
struct ParticleLeaf {
    class Texture : public SpkEssenceTextureBase {
    public:
        Texture()
        {
            AttachChunkData(nullptr);
            m_texList = &list;
        }
        unsigned int GetTextureSizeW(unsigned int n) override { return n < 2 ? 32u >> n : 0; }
        unsigned int GetTextureSizeH(unsigned int n) override { return n < 2 ? 16u : 0; }
        _NNS_TEXINFO entries[2] = {};
        _NNS_TEXLIST list = {2, entries};
    };
    class Nodes : public SpkSpangleBase {
    public:
        int AttachResource(SpkEssenceBase*) override { return 0; }
        int GetNodeMatrix(SpMatrix* out, unsigned int node) override
        {
            if (node >= 4) return 0;
            SpkMatrixUnit(out);
            SpkMatrixRotateY(out, int(node * 9000 + frame * 700));
            out->m[12] = float(node) + 0.25f * float(frame);
            out->m[13] = float(node % 2);
            return 1;
        }
        int GetNodeConverted(SpMatrix* out, const SpMatrix* base, int node) override
        {
            SpMatrix n;
            if (node < 0 || !GetNodeMatrix(&n, unsigned(node))) return 0;
            SpkMatrixMul(out, base, &n);
            return 1;
        }
        using SpkSpangleBase::GetNodeConverted;
        int frame = 0;
    };
    void Start()
    {
        for (const AcmModuleClass& c : kAcmParticleClasses) g_ids.push_back(c.getId());
        for (const AcmModuleClass& c : kAcmFlareClasses) g_ids.push_back(c.getId());
        _gpCurrentEnv = new SpkEnv(4, 3);
        _gpCurrentEnv->m_camera->SetPosition(0, 2, 10);
        _gpCurrentEnv->m_camera->SetTarget(0, 0, 0);
        texture = new Texture;
        nodes = new Nodes;
        const std::string abrs = CkWriteEffectResources({CK_EFFECT_VERSION, {CkEffectResource{"", 7}}});
        chunkBytes = unsigned(abrs.size());
        chunk.assign((abrs.size() + 3) / 4, 0);
        std::memcpy(chunk.data(), abrs.data(), abrs.size());
    }
    static bool Has(uint32_t id)
    {
        return id == 101 || id == 103 || id == 106 || id == 102 || id == 600 || id == 612 || id == 613 ||
               id == 122 || id == 105;
    }
    // The texture in resource slot 0; the nodes back at their first frame.
    SpkSpangleBase* Use(AckDataInst* inst)
    {
        inst->AttachResource(reinterpret_cast<SpChunk*>(chunk.data()), chunkBytes);
        inst->OverwriteResourceInstance(texture, 7, 0);
        nodes->frame = 0;
        return nodes;
    }
    Texture* texture = nullptr;
    Nodes* nodes = nullptr;
    std::vector<uint32_t> chunk;
    unsigned int chunkBytes = 0;
};
ParticleLeaf g_particles;

// The ribbons' leaf: the particle emitters' drawable and texture, a coordinate object
// of two nodes (others missing) and the boss manager the scratch asks.
struct RibbonLeaf {
    class Nodes : public SpkSpangleBase {
    public:
        int AttachResource(SpkEssenceBase*) override { return 0; }
        int GetNodeMatrix(SpMatrix* out, unsigned int node) override
        {
            if (node >= 2) return 0;
            SpkMatrixUnit(out);
            SpkMatrixRotateZ(out, frame * 1500 + int(node) * 4000);
            out->m[12] = float(node) * 2.0f + 0.1f * float(frame);
            out->m[13] = float(node);
            return 1;
        }
        using SpkSpangleBase::GetNodeMatrix;
        float GetMotionFrame(unsigned int) override { return float(frame % 8); }
        int frame = 0;
    };
    void Start()
    {
        for (const AcmModuleClass& c : kAcmBlurBeltClasses) g_ids.push_back(c.getId());
        for (const AcmModuleClass& c : kAcmRibbonClasses) g_ids.push_back(c.getId());
        nodes = new Nodes;
        // A boss manager running a stage-2 fight whose script answers the hold.
        if (ScriptedBossStage* script = fight.Start(new MlTask(&bossTasks)))
            script->getParam = [this](int, void* out) { std::memcpy(out, &hold, 4); };
    }
    static bool Has(uint32_t id) { return id == 120 || id == 5031 || id == 5032; }
    // The particle leaf's texture in slot 0; the two nodes back at their first frame.
    SpkSpangleBase* Use(AckDataInst* inst, uint8_t emission)
    {
        g_particles.Use(inst);
        nodes->frame = 0;
        hold = emission & 1;
        return nodes;
    }
    Nodes* nodes = nullptr;
    MlTaskSystem bossTasks;
    FakeBossFight fight{2};
    int32_t hold = 0;
};
RibbonLeaf g_ribbons;

// The texture, UV and screen texture modules' leaf: a primitive quad whose textures
// 0 and 1 (resources 0 and 1, virtual ids 30 and 31) have three surfaces and one;
// their lists name no GL texture, so nothing is uploaded. The trunk's colour factors
// and the camera's place follow the emission byte.
struct TextureLeaf {
    void Start()
    {
        for (const AcmModuleClass& c : kAcmTextureClasses) g_ids.push_back(c.getId());
        for (int i = 0; i < 2; ++i) {
            textures[i] = new SpkEssenceTextureDDM;
            textures[i]->m_texList = &lists[i];
        }
        const std::string abrs = CkWriteEffectResources({CK_EFFECT_VERSION, {{"", 30}, {"", 31}}});
        chunk.assign((abrs.size() + 3) / 4, 0);
        std::memcpy(chunk.data(), abrs.data(), abrs.size());
    }
    static bool Has(uint32_t id)
    {
        for (const AcmModuleClass& c : kAcmTextureClasses) {
            if (c.getId() == id) return true;
        }
        for (const AcmModuleClass& c : kAcmScreenClasses) {
            if (c.getId() == id) return true;
        }
        return false;
    }
    void Use(AckDataInst* inst, AckTrunk* trunk, uint8_t emission)
    {
        inst->AttachResource(reinterpret_cast<SpChunk*>(chunk.data()));
        for (int i = 0; i < 2; ++i) inst->OverwriteResourceInstance(textures[i], 30 + i, 0);
        trunk->m_trunkStatus.color = SpColorReal{float(emission & 3) * 0.4f, 0.5f, 1.0f, 0.25f};
        _gpCurrentEnv->m_camera->SetPosition(float(emission % 7) - 3.0f, float(emission % 5) - 2.0f, 10.0f);
    }
    SpkEssenceTextureDDM* textures[2] = {};
    _NNS_TEXINFO entries[3] = {};
    _NNS_TEXLIST lists[2] = {{3, entries}, {1, entries}};
    std::vector<uint32_t> chunk;
};
TextureLeaf g_textures;

// The scene modules change the environment the particle emitters also use: each run
// starts from the same camera, fog and free light slots and leaves them so. An odd
// emission byte takes the camera away for the run.
class SceneRun {
public:
    SceneRun(uint32_t id, uint8_t emission)
        : on_(IsScene(id)), camera_(*_gpCurrentEnv->m_camera), ambient_(_gpCurrentEnv->m_ambient)
    {
        if (!on_) return;
        std::memset(_gpCurrentEnv->m_lights, 0, _gpCurrentEnv->m_lightCount * sizeof(_spkSpangleLightData));
        if (emission & 1) _gpCurrentEnv->m_camera = nullptr;
    }
    ~SceneRun()
    {
        if (!on_) return;
        if (!_gpCurrentEnv->m_camera) _gpCurrentEnv->m_camera = cameraObject_;
        *_gpCurrentEnv->m_camera = camera_;
        _gpCurrentEnv->m_backColor = 0;
        _gpCurrentEnv->m_ambient = ambient_;
        g_shadowOffset = 0.0f;
        nnSetFogLinearGL(0.0f, 1.0f);
        NnGlCallLog().clear();
    }
    SceneRun(const SceneRun&) = delete;
    SceneRun& operator=(const SceneRun&) = delete;

private:
    static bool IsScene(uint32_t id)
    {
        for (const AcmModuleClass& c : kAcmSceneClasses) {
            if (c.getId() == id) return true;
        }
        for (const AcmModuleClass& c : kAcmSceneStateClasses) {
            if (c.getId() == id) return true;
        }
        return false;
    }
    bool on_;
    SpkCamera camera_;
    SpColorReal ambient_;
    SpkCamera* cameraObject_ = _gpCurrentEnv->m_camera;
};

bool IsMakesNothing(unsigned int id)
{
    return std::find(std::begin(kAcmMakesNothingIds), std::end(kAcmMakesNothingIds), id) != std::end(kAcmMakesNothingIds);
}

void StartLayer()
{
    static bool started = [] {
        alignas(32) static unsigned char arena[4 << 20];
        SpkInitCorvennaSystem(arena, sizeof(arena));
        g_model = new NodeModel;
        g_server = new AckMomServer;
        // Every class the game registers, and the goal probe.
        _acvAttachAllSystemMomentums(g_server);
        // The leaves' drawables: the recording kinds of the kernel tests, the model
        // kinds swapped for a moving one while a motion module runs.
        auto* spangles = new SpkSpangleServer(256);
        spangles->AttachSpangle(MakeLeafDrawable, [] { return 0u; });
        spangles->AttachSpangle(MakeLeafDrawable, [] { return 4u; });
        spangles->AttachSpangle(MakeLeafDrawable, [] { return 5u; });
        spangles->AttachSpangle(MakeLeafDrawable, [] { return 7u; });
        spangles->AttachSpangle(AckRecordingPrimitive::SetUp, [] { return 8u; });
        SpkEraseDefaultSpangleServer();
        SpkSetDefaultSpangleServer(spangles);
        g_server->AttachMomentum(GoalProbe::SetUp, GoalProbe::GetId);
        for (const AcmModuleClass& c : kAcmTranslateClasses) g_ids.push_back(c.getId());
        g_ids.push_back(GoalProbe::GetId());
        // The path translates, rotate, scale and wrap modules.
        for (const AcmModuleClass& c : kAcmPathClasses) g_ids.push_back(c.getId());
        for (const AcmModuleClass& c : kAcmRotateClasses) g_ids.push_back(c.getId());
        for (const AcmModuleClass& c : kAcmScaleClasses) g_ids.push_back(c.getId());
        g_ids.push_back(_acmTranslateWrap::GetId());
        // Send-param and colour modules; a sender gets a probe receiver after it.
        for (const AcmModuleClass& c : kAcmSendParamClasses) g_ids.push_back(c.getId());
        for (const AcmModuleClass& c : kAcmMaterialColorClasses) g_ids.push_back(c.getId());
        StartMotionModules(&g_ids);
        g_particles.Start();
        for (const AcmModuleClass& c : kAcmLineClasses) g_ids.push_back(c.getId());
        g_textures.Start();
        for (const AcmModuleClass& c : kAcmSceneClasses) g_ids.push_back(c.getId());
        static NnGlRecorder gl; // the fog module's calls go nowhere
        for (const AcmModuleClass& c : kAcmPlaceClasses) g_ids.push_back(c.getId());
        for (const AcmModuleClass& c : kAcmTailClasses) g_ids.push_back(c.getId());
        g_ribbons.Start();
        // The game's screen and texture modules, on the texture leaf; their nodes go to
        // the sort manager that the sorted frames draw. Spangle buffers 0 and 1 hold a
        // one-texture list, buffer 2 a program handle.
        for (const AcmModuleClass& c : kAcmScreenClasses) g_ids.push_back(c.getId());
        // The game's scene-state modules; without the game's managers they reach only
        // the environment, the published table and the shadow offset.
        for (const AcmModuleClass& c : kAcmSceneStateClasses) g_ids.push_back(c.getId());
        static _NNS_TEXINFO bufferEntry = {5, {}};
        static _NNS_TEXLIST bufferList = {1, &bufferEntry};
        SpkBufferManagerAttach(&bufferList, 0, 1);
        SpkBufferManagerAttach(&bufferList, 1, 1);
        SpkBufferManagerAttach(reinterpret_cast<void*>(uintptr_t(7)), 2, 4);
        // The selector byte indexes the shared id list, which the seeds use too; an id
        // registered here but missing there (or the other way round) stops the run.
        std::vector<unsigned int> listed(std::begin(kEffectFuzzModuleIds), std::end(kEffectFuzzModuleIds));
        if (listed.size() != g_ids.size()) std::abort();
        for (unsigned int id : listed) {
            if (!g_server->_GetMomentumSetup(id)) std::abort();
        }
        // Every id the registration makes a module for is listed.
        for (unsigned int i = 0; i < kAcvSystemMomentumCount; ++i) {
            const unsigned int id = kAcvSystemMomentums[i].getId();
            if (std::find(listed.begin(), listed.end(), id) == listed.end() && !IsMakesNothing(id)) std::abort();
        }
        g_ids = listed;
        return true;
    }();
    (void)started;
}

uint32_t UsedBlocks()
{
    IzHeapStatus status{};
    _spkHeapGetGlobal()->GetStatus(&status, 0);
    return status.used_count;
}

// How many leaves one emission makes: the place emitters spread a batch of up to 256
// (every index of it placed), the others get one to four.
uint32_t BatchSize(uint32_t id, uint8_t emission)
{
    if (id >= 60 && id <= 63) return emission + 1u;
    return ((emission >> 2) & 3) + 1u;
}

// The tails read control kind 0's value as the address of a vector to move by.
bool g_tailControl = false;
int ControlValue(int kind, int value)
{
    if (!g_tailControl || kind != 0) return value;
    static SpVector move;
    move.x = float(value) * 0.125f, move.y = -move.x, move.z = 0.5f, move.w = 0.0f;
    return int(reinterpret_cast<intptr_t>(&move));
}

// The trunk's frames as an owner plays them: update (a second one on half-step
// frames, which reruns the leaves that asked for it), draw (sorted on odd frames,
// then the sort manager's list drawn and released as an environment does), post pass;
// control calls to every leaf's modules between frames.
void Play(AckDataInst* inst, SpkSpangleBase* coordinate, uint8_t emission, uint8_t choices)
{
    auto* trunk = new CTrunk;
    if (!trunk) return;
    if (g_leafKind == FuzzLeafKind::Texture) g_textures.Use(inst, trunk, emission);
    trunk->Start(inst, 0, coordinate, g_server, nullptr);
    SpkSpangleSortManager* sorter = _spkGetDefaultSpangleServer()->m_sortManager;
    static const float kSteps[4] = {1.0f, 0.0f, 2.0f, 0.5f};
    for (int frame = 0; frame < 12; ++frame) {
        const int pick = (choices >> (frame % 4) * 2) & 3;
        trunk->ServerExec(kSteps[pick]);
        if (pick == 3) trunk->ServerExec(kSteps[pick]);
        trunk->m_trunkStatus.sort = frame & 1;
        trunk->ServerDraw();
        if (trunk->m_trunkStatus.sort) {
            sorter->Sort(_gpCurrentEnv->m_camera);
            sorter->DrawOpaque(1e30f, 1);
            sorter->DrawTranslucent(-1e30f, 0);
            sorter->Release();
        }
        trunk->ServerPostExec();
        if (pick == 3) trunk->SetMomentumControlId(-1, 0, frame & 1, ControlValue(frame & 1, int(choices) - 128));
        if (const SpMatrix* m = trunk->_getTopMatrixPtr()) g_sink = g_sink + m->m[12] + m->m[13] + m->m[14];
        if (SpkSpangleBase* s = trunk->_getTopObjectPtr()) g_sink = g_sink + s->m_materialColor.r + s->m_generalColor.a;
        ++g_particles.nodes->frame;
        ++g_ribbons.nodes->frame;
    }
    delete trunk;
}

uint32_t Word(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartLayer();
    constexpr size_t kHead = 14;
    if (size < kHead || size > kHead + 1024) return 0;
    CkMomentum record;
    record.id = g_ids[data[0] % g_ids.size()];
    record.flags = data[1] & 0xF;
    record.start = data[2] / 4.0f;
    record.end = data[3] == 0xFF ? -1.0f : data[3] / 4.0f;
    const uint8_t emission = data[4];
    const uint8_t choices = data[5];
    const uint64_t refs = uint64_t(Word(data + 6)) | uint64_t(Word(data + 10)) << 32;
    const std::string block(reinterpret_cast<const char*>(data + kHead), size - kHead);
    if (!block.empty()) record.params = CkBlock().Raw(block).Raw(std::string((4 - block.size() % 4) % 4, '\0')).Done();

    g_leafKind = IsMotionModule(record.id)      ? FuzzLeafKind::Motion
                 : ParticleLeaf::Has(record.id) || RibbonLeaf::Has(record.id) ? FuzzLeafKind::Particle
                 : TextureLeaf::Has(record.id)  ? FuzzLeafKind::Texture
                                                : FuzzLeafKind::Plain;
    g_tailControl = record.id == 122 || record.id == 105;
    CkLeafControl leaf;
    leaf.countMin = float(BatchSize(record.id, emission));
    leaf.lists[0] = {0};
    leaf.momentumLists.resize(1);
    leaf.momentumLists[0].momentums = {record};
    if (record.id >= 700 && record.id <= 712) {
        CkMomentum receiver;
        receiver.id = choices & 0x80 ? kAcmReplacingReceiverId : kAcmAddingReceiverId;
        receiver.flags = ACD_MOM_KEEP_CALLING;
        leaf.momentumLists[0].momentums.push_back(receiver);
    }
    if (g_leafKind == FuzzLeafKind::Plain && !(emission & 2)) leaf.resourceType = ACK_RESOURCE_MODEL;
    MotionLeafControl(record.id, emission, &leaf);
    if (g_leafKind == FuzzLeafKind::Texture) leaf.lists[0] = {0, 1};
    CkBranch branch;
    branch.leaves = {leaf};
    CkTrunk trunk;
    trunk.flags = ACD_TRUNK_DEBUG; // records with the debug flag take their debug paths
    trunk.branches = {branch};
    CkEffectData effect;
    effect.trunks = {CkTrunkSlot{trunk, 0}};
    std::string bytes = CkWriteEffectData(effect);
    if (bytes.empty()) std::abort();
    std::vector<uint32_t> words((bytes.size() + 3) / 4);
    std::memcpy(words.data(), bytes.data(), bytes.size());

    const uint32_t blocksBefore = UsedBlocks();
    auto* inst = new AckDataInst(reinterpret_cast<SpChunk*>(words.data()), unsigned(bytes.size()));
    if (!inst) return 0;
    if (!inst->m_header) std::abort(); // the kit's effect is always accepted
    // The block's own references, turned into addresses as relocation does.
    if (inst->SetCurrentBranchData(0) && inst->SetCurrentLeafData(0) && inst->SetCurrentMomData(-1, 0) &&
        inst->m_curMom->param) {
        auto* p = static_cast<uint8_t*>(inst->m_curMom->param);
        for (uint32_t i = 0; i < 128 && (i + 1) * 4 <= block.size(); ++i) {
            const uint32_t v = Word(p + 4 * i);
            if ((refs >> (i % 64) & 1) && v < block.size()) {
                const uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(p + v));
                std::memcpy(p + 4 * i, &address, 4);
            }
        }
    }
    SpkSpangleBase* coordinate = g_model;
    if (g_leafKind == FuzzLeafKind::Motion) MotionResources(inst);
    if (g_leafKind == FuzzLeafKind::Particle)
        coordinate = RibbonLeaf::Has(record.id) ? g_ribbons.Use(inst, emission) : g_particles.Use(inst);
    std::srand(choices);
    {
        SceneRun scene(record.id, emission);
        Play(inst, coordinate, emission, choices);
    }
    delete inst;
    // Every leaf, drawable, module and queued entry went back to the layer's heap.
    if (UsedBlocks() != blocksBefore) std::abort();
    return 0;
}
