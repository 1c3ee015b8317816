// fuzz-libs: game_frame mistrel graphics nn system kf_varn string task hsl board nnlib platform
// fuzz-sources: tools/contentkit/CkEffect.cpp tools/contentkit/CkFigure.cpp tools/contentkit/CkNnImage.cpp
// One effect module on untrusted parameters: the bytes become the parameter block of
// the one momentum record of a kit-made effect, the module is made through the
// registry and runs frames through the module protocol, with control calls between.
// A send-param module gets a probe receiver after it, adding or replacing by the top
// bit of the choices byte; colour modules blend into a drawable of the leaf.
// Scene modules move the current environment's camera (none for an odd emission
// index), fill its light slots and send fog to a recording GL table.
//
// Input: a module selector byte (index into the registered ids), the record's flags,
// its window start and end (quarter units; end 0xFF = open), the leaf's emission
// index, a byte of step and control-call choices, a 64-bit mask of the block's words
// that are references (block-relative offsets, relocated as the data's own
// references are; bit i stands for word i and word 64 + i), then the parameter block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/effect/acm_camera_motion.h"
#include "game/effect/acm_translate_erase.h"
#include "game/effect/acm_translate_wrap.h"
#include "nn/SpkBase.h"
#include "nn/SpkBufferManager.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nn/SpkEssenceTexture.h"
#include "nn/SpkPrimitive.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "nn/SpkSpangleBase.h"
#include "nnlib/Fog/nnFog.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fuzz/EffectModuleIds.h"
#include "tests/game/effect/AcmScreenKit.h"
#include "tests/utility/mistrel/momentum/AcmFlareKit.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "tests/utility/mistrel/momentum/AcmLineKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleKit.h"
#include "tests/utility/mistrel/momentum/AcmSceneKit.h"
#include "tests/utility/mistrel/momentum/AcmPlaceKit.h"
#include "tests/utility/mistrel/momentum/AcmSendKit.h"
#include "tests/utility/mistrel/momentum/AcmTextureKit.h"
#include "tools/contentkit/CkEffect.h"
#include "tools/contentkit/CkFigure.h"
#include "utility/mistrel/AckDataInst.h"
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

// Model, motion and timing modules, and the game's camera-motion and translate-erase
// modules. Their leaf is of a resource type picked by the emission index's low bits
// (model, camera, light, cell sprite), has a drawable whose nodes move with its frame,
// and lists 1 and 2 name motions of 6 and 4 frames and a camera motion of 5.
const AcmModuleClass kMotionClasses[] = {
    {_acmModelSet::SetUp, _acmModelSet::GetId, "MMDS"},
    {_acmMotionSet::SetUp, _acmMotionSet::GetId, "MMTS"},
    {_acmModelMotionSet::SetUp, _acmModelMotionSet::GetId, "MMT2"},
    {_acmMotionFrameSet::SetUp, _acmMotionFrameSet::GetId, "MBMT"},
    {_acmTimeRate::SetUp, _acmTimeRate::GetId, "MTRN"},
    {_acmDetachCoordinate::SetUp, _acmDetachCoordinate::GetId, "MDEC"},
    {_acmCameraNoAspectMotionSet::SetUp, _acmCameraNoAspectMotionSet::GetId, "MMTS"},
    {_acmTranslateErase::SetUp, _acmTranslateErase::GetId, "MRER"},
};

class MotionSpangle : public SpkSpangleBase {
public:
    int AttachResource(SpkEssenceBase*) override { return 1; }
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
    using SpkSpangleBase::GetNodeMatrix;
    float frame = 0.0f;
};

MotionSpangle* g_motionSpangle;
SpkEssenceBase* g_motions[3];
std::vector<uint32_t> g_motionResources; // a virtual "ABRS" chunk of three slots

bool IsMotionModule(uint32_t id)
{
    for (const AcmModuleClass& c : kMotionClasses) {
        if (c.getId() == id) return true;
    }
    return false;
}

void StartMotionModules(AckMomServer* server, std::vector<unsigned int>* ids)
{
    for (const AcmModuleClass& c : kMotionClasses) {
        server->AttachMomentum(c.setUp, c.getId);
        ids->push_back(c.getId());
    }
    g_motionSpangle = new MotionSpangle;
    const std::string images[3] = {CkMotionImage(3, 0, 6), CkMotionImage(3, 0, 4), CkCameraImage(10.0f, 2.0f, 5)};
    for (int i = 0; i < 3; ++i) {
        const std::string chunk = CkResourceChunk("NLIF", images[i]);
        auto* words = new std::vector<uint32_t>((chunk.size() + 3) / 4); // kept: the essence reads it
        std::memcpy(words->data(), chunk.data(), chunk.size());
        g_motions[i] = SetUpNNDataInstance(reinterpret_cast<SpChunk*>(words->data()));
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
void MotionLeafControl(uint32_t id, uint16_t emitIndex, CkLeafControl* control)
{
    if (!IsMotionModule(id)) return;
    static const uint32_t kTypes[4] = {0, 5, 7, 4};
    control->resourceType = kTypes[emitIndex & 3];
    control->lists[0] = control->lists[1] = {0, 1, 2};
}

// The leaf's drawable and the instance's motions.
void MotionLeaf(AckDataInst* inst, uint32_t id, _ackLeafStatus* leaf)
{
    if (!IsMotionModule(id)) return;
    g_motionSpangle->frame = 0.0f;
    g_motionSpangle->m_drawFlags = 0;
    leaf->spangle = g_motionSpangle;
    leaf->resourceType = inst->m_curLeaf->resourceType;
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

// The entries queued on a primitive drawable, dropped as a draw would drop them.
void DropEntries(SpkSpanglePrimitive* spangle)
{
    for (_spkPrimQueueNode* n = spangle->m_head; n;) {
        _spkPrimQueueNode* next = n->next;
        if (n != &spangle->m_first) _spkFree(n);
        n = next;
    }
    spangle->m_head = spangle->m_tail = nullptr;
}

// The particle emitters' (and the flare's) leaf: a primitive drawable with a texture
// of two surfaces (resource 0 of the effect, a virtual one), a current environment
// with a camera, and a coordinate object of four nodes that move a little every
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
        int frame = 0;
    };
    void Start()
    {
        AcmAttachParticleModules(g_server);
        for (const AcmModuleClass& c : kAcmParticleClasses) g_ids.push_back(c.getId());
        AcmAttachFlareModules(g_server);
        for (const AcmModuleClass& c : kAcmFlareClasses) g_ids.push_back(c.getId());
        _gpCurrentEnv = new SpkEnv(4, 3);
        _gpCurrentEnv->m_camera->SetPosition(0, 2, 10);
        _gpCurrentEnv->m_camera->SetTarget(0, 0, 0);
        spangle = new SpkNNSpanglePrimitive;
        texture = new Texture;
        nodes = new Nodes;
        spangle->AttachResource(texture);
    }
    // The leaf of a run: the texture in resource slot 0, the drawable and the nodes.
    void Use(AckDataInst* inst, _ackLeafStatus* leaf, _ackBranchStatus* branch)
    {
        static const std::string abrs = CkWriteEffectResources({CK_EFFECT_VERSION, {CkEffectResource{"", 7}}});
        chunk.assign((abrs.size() + 3) / 4, 0);
        std::memcpy(chunk.data(), abrs.data(), abrs.size());
        inst->AttachResource(reinterpret_cast<SpChunk*>(chunk.data()), unsigned(abrs.size()));
        inst->OverwriteResourceInstance(texture, 7, 0);
        leaf->spangle = spangle;
        leaf->resourceType = ACK_RESOURCE_PRIMITIVE;
        branch->coordinate = nodes;
        nodes->frame = 0;
    }
    // After each frame: the queued entries dropped as a draw would, the nodes moved.
    void Drain()
    {
        DropEntries(spangle);
        ++nodes->frame;
    }
    SpkNNSpanglePrimitive* spangle = nullptr;
    Texture* texture = nullptr;
    Nodes* nodes = nullptr;
    std::vector<uint32_t> chunk;
};
ParticleLeaf g_particles;

// The texture, UV and screen texture modules' leaf: a primitive drawable of its own
// whose textures 0 and 1 (resources 0 and 1, virtual ids 30 and 31) have three
// surfaces and one; their lists name no GL texture, so nothing is uploaded.
struct TextureLeaf {
    void Start()
    {
        AcmAttachTextureModules(g_server);
        for (const AcmModuleClass& c : kAcmTextureClasses) g_ids.push_back(c.getId());
        spangle = new SpkNNSpanglePrimitive;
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
    void Use(AckDataInst* inst, _ackLeafStatus* leaf, uint16_t emitIndex)
    {
        inst->AttachResource(reinterpret_cast<SpChunk*>(chunk.data()));
        for (int i = 0; i < 2; ++i) inst->OverwriteResourceInstance(textures[i], 30 + i, 0);
        leaf->spangle = spangle;
        leaf->resourceType = ACK_RESOURCE_PRIMITIVE;
        spangle->m_generalColor = SpColorReal{float(emitIndex & 3) * 0.4f, 0.5f, 1.0f, 0.25f};
        _gpCurrentEnv->m_camera->SetPosition(float(emitIndex % 7) - 3.0f, float(emitIndex % 5) - 2.0f, 10.0f);
    }
    void Drain() { DropEntries(spangle); }
    SpkNNSpanglePrimitive* spangle = nullptr;
    SpkEssenceTextureDDM* textures[2] = {};
    _NNS_TEXINFO entries[3] = {};
    _NNS_TEXLIST lists[2] = {{3, entries}, {1, entries}};
    std::vector<uint32_t> chunk;
};
TextureLeaf g_textures;

// The scene modules change the environment the particle emitters also use: each run
// starts from the same camera, fog and free light slots and leaves them so. An odd
// emission index takes the camera away for the run.
class SceneRun {
public:
    SceneRun(uint32_t id, uint16_t emitIndex) : on_(IsScene(id)), camera_(*_gpCurrentEnv->m_camera)
    {
        if (!on_) return;
        std::memset(_gpCurrentEnv->m_lights, 0, _gpCurrentEnv->m_lightCount * sizeof(_spkSpangleLightData));
        if (emitIndex & 1) _gpCurrentEnv->m_camera = nullptr;
    }
    ~SceneRun()
    {
        if (!on_) return;
        if (!_gpCurrentEnv->m_camera) _gpCurrentEnv->m_camera = cameraObject_;
        *_gpCurrentEnv->m_camera = camera_;
        _gpCurrentEnv->m_backColor = 0;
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
        return false;
    }
    bool on_;
    SpkCamera camera_;
    SpkCamera* cameraObject_ = _gpCurrentEnv->m_camera;
};

void StartLayer()
{
    static bool started = [] {
        alignas(32) static unsigned char arena[4 << 20];
        SpkInitCorvennaSystem(arena, sizeof(arena));
        g_model = new NodeModel;
        g_server = new AckMomServer;
        AcmAttachTranslateModules(g_server);
        g_server->AttachMomentum(GoalProbe::SetUp, GoalProbe::GetId);
        for (const AcmModuleClass& c : kAcmTranslateClasses) g_ids.push_back(c.getId());
        g_ids.push_back(GoalProbe::GetId());
        // The path translates, rotate, scale and wrap modules.
        AcmAttachMotionModules(g_server);
        g_server->AttachMomentum(_acmTranslateWrap::SetUp, _acmTranslateWrap::GetId);
        for (const AcmModuleClass& c : kAcmPathClasses) g_ids.push_back(c.getId());
        for (const AcmModuleClass& c : kAcmRotateClasses) g_ids.push_back(c.getId());
        for (const AcmModuleClass& c : kAcmScaleClasses) g_ids.push_back(c.getId());
        g_ids.push_back(_acmTranslateWrap::GetId());
        // Send-param and colour modules; a sender gets a probe receiver after it.
        AcmAttachSendModules(g_server);
        for (const AcmModuleClass& c : kAcmSendParamClasses) g_ids.push_back(c.getId());
        for (const AcmModuleClass& c : kAcmMaterialColorClasses) g_ids.push_back(c.getId());
        StartMotionModules(g_server, &g_ids);
        g_particles.Start();
        AcmAttachLineModules(g_server);
        for (const AcmModuleClass& c : kAcmLineClasses) g_ids.push_back(c.getId());
        g_textures.Start();
        AcmAttachSceneModules(g_server);
        for (const AcmModuleClass& c : kAcmSceneClasses) g_ids.push_back(c.getId());
        static NnGlRecorder gl; // the fog module's calls go nowhere
        AcmAttachPlaceModules(g_server);
        for (const AcmModuleClass& c : kAcmPlaceClasses) g_ids.push_back(c.getId());
        // The game's screen and texture modules, on the texture leaf; their nodes go to
        // a sort manager that the runner draws after each frame. Spangle buffers 0 and
        // 1 hold a one-texture list, buffer 2 a program handle.
        AcmAttachScreenModules(g_server);
        for (const AcmModuleClass& c : kAcmScreenClasses) g_ids.push_back(c.getId());
        static SpkSpangleServer* spangles = new SpkSpangleServer(64);
        SpkSetDefaultSpangleServer(spangles);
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
        g_ids = listed;
        return true;
    }();
    (void)started;
}

// Runs the one leaf's module list the way a leaf does. When the trunk stands, this
// becomes a CTrunk started on the instance with g_server, and Frame its ServerExec,
// ServerDraw and ServerPostExec; the control call goes through SetMomentumControlId.
class Runner {
public:
    explicit Runner(AckDataInst* inst, uint16_t emitIndex)
    {
        trunk_.dataInst = inst;
        trunk_.momServer = g_server;
        trunk_.fixedStep = 1.0f;
        leaf_.localRate = 1.0f;
        leaf_.emitIndex = emitIndex;
        leaf_.emitCount = uint16_t(emitIndex + 1);
        leaf_.spangle = &spangle_;
        SpkMatrixUnit(&trunk_.root);
        trunk_.coordinate = g_model;
        trunk_.debug = 1; // records with the debug flag take their debug paths
        if (!inst->SetCurrentBranchData(0) || !inst->SetCurrentLeafData(0)) return;
        leaf_.resource = &inst->m_curLeaf->resource;
        if (inst->GetMomNum(-1) > 0 && inst->SetCurrentMomData(-1, 0)) {
            const uint32_t id = inst->m_curMom->id;
            MotionLeaf(inst, id, &leaf_);
            if (id == 101 || id == 103 || id == 106 || id == 102 || id == 600 || id == 612 ||
                id == 613) g_particles.Use(inst, &leaf_, &branch_);
            if (TextureLeaf::Has(id)) g_textures.Use(inst, &leaf_, emitIndex);
            // The place emitters see a batch whose index lies in its middle.
            if (id >= 60 && id <= 63) leaf_.emitCount = uint16_t(emitIndex * 2 + 1);
        }
        for (uint32_t i = 0; i < inst->GetMomNum(-1); ++i) {
            if (!inst->SetCurrentMomData(-1, i)) return;
            AckMomSetup setup = g_server->_GetMomentumSetup(inst->m_curMom->id);
            _ackMomBase* m = setup ? setup(&trunk_, &branch_, &leaf_) : nullptr;
            if (m) {
                if (!modules_.empty()) modules_.back()->m_next = m;
                modules_.push_back(m);
            }
        }
    }
    ~Runner()
    {
        for (_ackMomBase* m : modules_) delete m;
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    void Frame(float step)
    {
        trunk_.frameStep = step;
        SpMatrix m = trunk_.root;
        for (_ackMomBase* mod : modules_) mod->_serverExec(&m, mod->_getStep());
        for (_ackMomBase* mod : modules_) mod->_serverDraw(&m, mod->_getStep());
        DrawSorted();
        for (_ackMomBase* mod : modules_) mod->_serverPostExec(mod->_getStep());
        if (step >= 0.01f) branch_.timer += step;
        g_sink = g_sink + m.m[12] + m.m[13] + m.m[14] + spangle_.m_materialColor.r + spangle_.m_generalColor.a;
        g_particles.Drain();
        g_textures.Drain();
        g_sink = g_sink + m.m[12] + m.m[13] + m.m[14];
    }
    // The nodes the modules queued, drawn in both passes as an environment does.
    static void DrawSorted()
    {
        SpkSpangleServer* server = _spkGetDefaultSpangleServer();
        if (!server || !server->m_sortManager) return;
        SpkSpangleSortManager* sorted = server->m_sortManager;
        if (_gpCurrentEnv && _gpCurrentEnv->m_camera) {
            sorted->Sort(_gpCurrentEnv->m_camera);
            sorted->DrawOpaque(1e30f, 1);
            sorted->DrawTranslucent(-1e30f, 0);
        }
        sorted->Release();
    }
    void Control(int kind, int value)
    {
        for (_ackMomBase* mod : modules_) mod->_setMomentumControlId(0, kind, value);
    }

private:
    _ackTrunkStatus trunk_{};
    _ackBranchStatus branch_{};
    _ackLeafStatus leaf_{};
    std::vector<_ackMomBase*> modules_;
    // What the colour modules blend into.
    struct : SpkSpangleBase {
        int AttachResource(SpkEssenceBase*) override { return 1; }
    } spangle_;
};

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
    const uint16_t emitIndex = data[4];
    const uint8_t choices = data[5];
    const uint64_t refs = uint64_t(Word(data + 6)) | uint64_t(Word(data + 10)) << 32;
    const std::string block(reinterpret_cast<const char*>(data + kHead), size - kHead);
    if (!block.empty()) record.params = CkBlock().Raw(block).Raw(std::string((4 - block.size() % 4) % 4, '\0')).Done();

    CkLeafControl leaf;
    leaf.lists[0] = {0};
    leaf.momentumLists.resize(1);
    leaf.momentumLists[0].momentums = {record};
    if (record.id >= 700 && record.id <= 712) {
        CkMomentum receiver;
        receiver.id = choices & 0x80 ? kAcmReplacingReceiverId : kAcmAddingReceiverId;
        receiver.flags = ACD_MOM_KEEP_CALLING;
        leaf.momentumLists[0].momentums.push_back(receiver);
    }
    MotionLeafControl(record.id, emitIndex, &leaf);
    if (TextureLeaf::Has(record.id)) leaf.lists[0] = {0, 1};
    CkBranch branch;
    branch.leaves = {leaf};
    CkTrunk trunk;
    trunk.branches = {branch};
    CkEffectData effect;
    effect.trunks = {CkTrunkSlot{trunk, 0}};
    std::string bytes = CkWriteEffectData(effect);
    if (bytes.empty()) std::abort();
    std::vector<uint32_t> words((bytes.size() + 3) / 4);
    std::memcpy(words.data(), bytes.data(), bytes.size());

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
    std::srand(choices);
    {
        SceneRun scene(record.id, emitIndex);
        Runner runner(inst, emitIndex);
        static const float kSteps[4] = {1.0f, 0.0f, 2.0f, 0.5f};
        for (int frame = 0; frame < 12; ++frame) {
            const int pick = (choices >> (frame % 4) * 2) & 3;
            runner.Frame(kSteps[pick]);
            if (pick == 3) runner.Control(frame & 1, int(choices) - 128);
        }
    }
    delete inst;
    return 0;
}
