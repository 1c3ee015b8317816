// One particle emitter on a primitive leaf, driven frame by frame as a leaf drives
// its modules: a started layer, a current environment whose camera a test places, a
// primitive drawable with a texture whose queued entries the test takes after each
// frame instead of drawing them, and (for the node emitter) a coordinate object whose
// node matrices the test scripts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nn/SpkNnObject.h"
#include "nn/SpkPrimitive.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleKit.h"
#include "utility/mistrel/AckMath.h"

// Any essence will do as the leaf's texture: the emitters only ask that there is one.
class AcmTestTexture : public SpkEssenceBase {
public:
    unsigned int GetMatchingId() override { return 0; }
    int AttachChunkData(SpChunk*) override { return 1; }
};

struct AcmEntry {
    unsigned int kind;
    void* data;
};

class AcmParticleTest : public ::testing::Test {
protected:
    static constexpr unsigned int kArena = 8u << 20;
    static constexpr uint32_t kTextureId = 7;
    static constexpr unsigned int kSeed = 1234;

    void SetUp() override
    {
        SpkInitCorvennaSystem(arena_, kArena);
        server_ = new AckMomServer;
        ASSERT_NE(nullptr, server_);
        ASSERT_EQ(1, AcmAttachParticleModules(server_));
        env_ = new SpkEnv(4, 3);
        ASSERT_NE(nullptr, env_);
        saved_ = _gpCurrentEnv;
        _gpCurrentEnv = env_;
        Camera(V3(0, 0, 10), V3(0, 0, 0));
        spangle_ = new SpkNNSpanglePrimitive;
        texture_ = new AcmTestTexture;
        ASSERT_NE(nullptr, spangle_);
        ASSERT_NE(nullptr, texture_);
        spangle_->AttachResource(texture_);
        trunk_.fixedStep = trunk_.frameStep = 1.0f;
        trunk_.momServer = server_;
        SpkMatrixUnit(&trunk_.root);
        SpkMatrixUnit(&branch_.matrix);
        leaf_.spangle = spangle_;
        leaf_.resourceType = ACK_RESOURCE_PRIMITIVE;
        leaf_.localRate = 1.0f;
        nodes_.assign(8, Unit());
        coordinate_ = new SpkCordinateObject;
        ASSERT_NE(nullptr, coordinate_);
        coordinate_->m_nodeMatrixArray = nodes_.data();
        _ackEasyRndCounterFloat = 0;
        std::srand(kSeed);
    }
    void TearDown() override
    {
        Drop();
        Entries();
        delete coordinate_;
        delete spangle_;
        delete texture_;
        _gpCurrentEnv = saved_;
        delete env_;
        delete server_;
        SpkExitCorvennaSystem();
    }

    static SpVector V3(float x, float y, float z)
    {
        SpVector v;
        v.x = x, v.y = y, v.z = z, v.w = 1.0f;
        return v;
    }
    static SpMatrix Unit()
    {
        SpMatrix m;
        SpkMatrixUnit(&m);
        return m;
    }
    void Camera(const SpVector& position, const SpVector& target)
    {
        env_->m_camera->SetPosition(&position);
        env_->m_camera->SetTarget(&target);
        env_->m_camera->SetUpVector(0, 1, 0);
    }

    void Drop()
    {
        delete module_;
        module_ = nullptr;
        delete inst_;
        inst_ = nullptr;
    }

    // The emitter of `id` made over its parameter block, in a branch of the given
    // coordinate mode, inside the window [start, end]. Null when it could not be made.
    _acmParticleBase* Make(uint32_t id, CkBlockPtr params, uint32_t coordinateMode = 0, float end = -1.0f)
    {
        module_ = static_cast<_acmParticleBase*>(Build(id, std::move(params), coordinateMode, end));
        return module_;
    }

    // Any module of `id` made the same way; the caller owns it and deletes it before
    // the next Build or Drop, which take its data away.
    _ackMomBase* Build(uint32_t id, CkBlockPtr params, uint32_t coordinateMode = 0, float end = -1.0f)
    {
        Drop();
        CkMomentum record;
        record.id = id;
        record.params = std::move(params);
        record.end = end;
        CkLeafControl leaf;
        leaf.resourceType = 8;
        leaf.lists[0] = {0};
        leaf.momentumLists.resize(1);
        leaf.momentumLists[0].momentums = {record};
        CkBranch branch;
        branch.coordinateMode = coordinateMode;
        branch.leaves = {leaf};
        CkTrunk trunk;
        trunk.branches = {branch};
        CkEffectData d;
        d.trunks = {CkTrunkSlot{trunk, 0}};
        data_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        CkEffectResources r;
        r.resources = {CkEffectResource{"", kTextureId}};
        abrs_ = std::make_unique<AckHeldChunk>(CkWriteEffectResources(r));
        inst_ = new AckDataInst(data_->Chunk(), data_->Size());
        EXPECT_NE(nullptr, inst_->m_header);
        EXPECT_GT(inst_->AttachResource(abrs_->Chunk(), abrs_->Size()), 0u);
        EXPECT_EQ(1, inst_->OverwriteResourceInstance(texture_, int(kTextureId), 0));
        EXPECT_EQ(1, inst_->SetCurrentBranchData(0));
        EXPECT_EQ(1, inst_->SetCurrentLeafData(0));
        EXPECT_EQ(1, inst_->SetCurrentMomData(-1, 0));
        trunk_.dataInst = inst_;
        leaf_.resource = &inst_->m_curLeaf->resource;
        AckMomSetup setup = server_->_GetMomentumSetup(id);
        EXPECT_NE(nullptr, setup);
        return setup ? setup(&trunk_, &branch_, &leaf_) : nullptr;
    }

    // One frame: the update, the draw and the post pass under the emitter matrix.
    // The entries the emitter queued for drawing.
    std::vector<AcmEntry> Frame(float step = 1.0f, const SpMatrix& emitter = Unit())
    {
        trunk_.frameStep = step;
        SpMatrix m = emitter;
        module_->_serverExec(&m, step);
        module_->_serverDraw(&m, step);
        module_->_serverPostExec(step);
        if (step >= 0.01f) {
            branch_.timer += step;
        }
        return Entries();
    }

    // The drawable's queue, emptied as its draw would empty it.
    std::vector<AcmEntry> Entries()
    {
        std::vector<AcmEntry> out;
        for (_spkPrimQueueNode* n = spangle_->m_head; n;) {
            _spkPrimQueueNode* next = n->next;
            out.push_back({n->kind, n->data});
            if (n != &spangle_->m_first) {
                _spkFree(n);
            }
            n = next;
        }
        spangle_->m_head = spangle_->m_tail = nullptr;
        return out;
    }

public:
    // The PV or ND records of one frame's entries (none when nothing was queued).
    static std::vector<_spkPrimitiveParticle> Records(const std::vector<AcmEntry>& entries)
    {
        std::vector<_spkPrimitiveParticle> out;
        for (const AcmEntry& e : entries) {
            EXPECT_EQ(SPK_PRIM_ENTRY_PARTICLE, e.kind);
            const auto* p = static_cast<const _spkPrimEntryParticle*>(e.data);
            out.insert(out.end(), p->particles, p->particles + p->count);
        }
        return out;
    }
    // Ex's vertices of one frame.
    static std::vector<_spkPrimitivePolygon> Vertices(const std::vector<AcmEntry>& entries)
    {
        std::vector<_spkPrimitivePolygon> out;
        for (const AcmEntry& e : entries) {
            EXPECT_EQ(SPK_PRIM_ENTRY_TEX3D, e.kind);
            const auto* p = static_cast<const _spkPrimEntryTex3D*>(e.data);
            EXPECT_EQ(4u, p->perStrip);
            EXPECT_EQ(-1, p->unread);
            out.insert(out.end(), p->vertices, p->vertices + p->count);
        }
        return out;
    }

protected:
    alignas(32) static inline unsigned char arena_[kArena];
    AckMomServer* server_ = nullptr;
    SpkEnv* env_ = nullptr;
    SpkEnv* saved_ = nullptr;
    SpkNNSpanglePrimitive* spangle_ = nullptr;
    AcmTestTexture* texture_ = nullptr;
    SpkCordinateObject* coordinate_ = nullptr;
    std::vector<SpMatrix> nodes_;
    std::unique_ptr<AckHeldChunk> data_, abrs_;
    AckDataInst* inst_ = nullptr;
    _acmParticleBase* module_ = nullptr;
    _ackTrunkStatus trunk_{};
    _ackBranchStatus branch_{};
    _ackLeafStatus leaf_{};
};

// The layer's random draws replayed in double precision on the same rand() sequence,
// and the runtime table's automatic draws: the reference side of the tests.
struct AcmDraws {
    explicit AcmDraws(unsigned int seed) { std::srand(seed); }
    // SpkRandom: f x (1..100) / 100, halved at 100.
    static double Random(double f)
    {
        const int k = std::rand() % 100 + 1;
        return k == 100 ? f / 2.0 : f * k / 100.0;
    }
    static double Range(double a, double b) { return a + Random(b - a); }
    static int RandomI(unsigned int n)
    {
        const int k = std::rand() % 30000;
        return int(uint64_t(float(k) * float(n) / 29999.0f) % n);
    }
    // (Random(2) - 1) for x, y and z, normalised.
    static void Unit(double d[3])
    {
        double len = 0.0;
        for (int i = 0; i < 3; ++i) {
            d[i] = Random(2.0) - 1.0;
            len += d[i] * d[i];
        }
        len = std::sqrt(len);
        for (int i = 0; len > 0.0 && len != 1.0 && i < 3; ++i) d[i] /= len;
    }
    // min + (max - min) x the table's next entry / 256.
    double Table(double min, double max) { return min + effrndtable[++counter & 0xFF] / 256.0 * (max - min); }
    uint8_t counter = 0;
};
