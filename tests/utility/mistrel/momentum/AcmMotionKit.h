// A leaf for the model, motion and timing modules: a started layer with an essence
// server that makes essences from model data ("NLIF"), a kit-made effect whose one
// leaf control names kit motions and cameras in its resource lists, a drawable that
// records what the modules hand it, and the trunk, branch and leaf status records
// driven frame by frame as a leaf drives its modules.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nn/SpkEssence.h"
#include "nn/SpkServer.h"
#include "nn/SpkSpangleBase.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "utility/mistrel/momentum/acm_motion.h"

// What the modules hand a leaf's drawable.
class AcmMotionSpangle : public SpkSpangleBase {
public:
    int AttachResource(SpkEssenceBase* essence) override
    {
        attached.push_back(essence);
        return 1;
    }
    void SetMotionFrame(unsigned int index, float f) override
    {
        sub = index;
        frame = f;
        ++frameSets;
    }
    float GetMotionFrame(unsigned int) override { return frame; }
    void SetMotionLinkFrame(float f, float rate) override { links.push_back({f, rate}); }
    void SetCellSpriteActionNo(unsigned int a) override { action = int(a); }
    float GetCellSpriteMotionMaxFrame() override { return cellFrames; }
    // Node matrices by the script, at the frame last handed over.
    int GetNodeMatrix(SpMatrix* out, unsigned int node) override
    {
        SpkMatrixUnit(out);
        if (!nodeAt) {
            return 0;
        }
        *out = nodeAt(node, frame);
        return 1;
    }
    using SpkSpangleBase::GetNodeMatrix;

    std::vector<SpkEssenceBase*> attached;
    unsigned int sub = 0;
    float frame = -100.0f;
    int frameSets = 0;
    std::vector<std::pair<float, float>> links;
    int action = -1;
    float cellFrames = 0.0f;
    std::function<SpMatrix(unsigned int, float)> nodeAt;
};

struct AcmMessage {
    unsigned int kind;
    float time;
    int a, b;
};
inline std::vector<AcmMessage> g_acmMessages;

// The resources of the harness's effect, in resource-table order: node motions of 6
// and 4 frames, a camera motion of 5 frames, a node motion of 10 frames.
inline std::vector<std::string> AcmKitResources()
{
    return {CkMotionImage(3, 0, 6), CkMotionImage(3, 0, 4), CkCameraImage(10.0f, 2.0f, 5), CkMotionImage(3, 0, 10)};
}
constexpr float kAcmFrames[4] = {6, 4, 5, 10};

class AcmLeafHarness {
public:
    AcmLeafHarness()
    {
        SpkInitCorvennaSystem(arena_, sizeof arena_);
        essences_ = new SpkEssenceServer;
        essences_->AttachEssence(SetUpNNDataInstance, [] { return SPK_ID_NLIF; });
        SpkEraseDefaultEssenceServer();
        SpkSetDefaultEssenceServer(essences_);
        server_ = new AckMomServer;
        const AckMomSetup setups[] = {_acmModelSet::SetUp,      _acmMotionSet::SetUp, _acmModelMotionSet::SetUp,
                                      _acmMotionFrameSet::SetUp, _acmTimeRate::SetUp,  _acmDetachCoordinate::SetUp};
        const SpkMatchingId ids[] = {_acmModelSet::GetId,      _acmMotionSet::GetId, _acmModelMotionSet::GetId,
                                     _acmMotionFrameSet::GetId, _acmTimeRate::GetId,  _acmDetachCoordinate::GetId};
        for (int i = 0; i < 6; ++i) {
            server_->AttachMomentum(setups[i], ids[i]);
        }
        spangle_ = new AcmMotionSpangle;
        g_acmMessages.clear();
    }
    ~AcmLeafHarness()
    {
        Drop();
        delete spangle_;
        delete server_;
        SpkEraseDefaultEssenceServer();
        delete essences_;
        SpkExitCorvennaSystem();
    }
    AcmLeafHarness(const AcmLeafHarness&) = delete;
    AcmLeafHarness& operator=(const AcmLeafHarness&) = delete;

    void Drop()
    {
        for (_ackMomBase* m : modules) {
            delete m;
        }
        modules.clear();
        delete inst;
        inst = nullptr;
    }

    // The leaf of resource type `type` (its lists 1 and 2 name every resource; other
    // lists as given) runs these records. False when the data or a module is not made.
    bool Load(uint32_t type, const std::vector<CkMomentum>& records, std::vector<uint32_t> list1 = {0, 1, 2, 3},
              std::vector<uint32_t> list2 = {0, 1, 2, 3})
    {
        Drop();
        CkLeafControl control;
        control.resourceType = type;
        control.emitStart = 2;
        control.lists[0] = std::move(list1);
        control.lists[1] = std::move(list2);
        control.momentumLists.resize(1);
        control.momentumLists[0].momentums = records;
        CkBranch branch;
        branch.leaves = {control};
        CkTrunk trunk;
        trunk.branches = {branch};
        CkEffectData d;
        d.trunks = {CkTrunkSlot{trunk, 0}};
        data_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        CkEffectResources r;
        for (const std::string& image : AcmKitResources()) {
            r.resources.push_back({CkResourceChunk("NLIF", image), 0});
        }
        resources_ = std::make_unique<AckHeldChunk>(CkWriteEffectResources(r));
        inst = new AckDataInst(data_->Chunk());
        if (!inst->m_header || inst->AttachResource(resources_->Chunk()) != 1 || !inst->SetCurrentBranchData(0) ||
            !inst->SetCurrentLeafData(0)) {
            return false;
        }
        trunk_ = _ackTrunkStatus{};
        branch_ = _ackBranchStatus{};
        leaf = _ackLeafStatus{};
        trunk_.dataInst = inst;
        trunk_.momServer = server_;
        trunk_.fixedStep = 1.0f;
        trunk_.frameStep = 1.0f;
        trunk_.callback = [](unsigned int kind, float time, int a, int b) {
            g_acmMessages.push_back({kind, time, a, b});
        };
        SpkMatrixUnit(&branch_.matrix);
        leaf.spangle = spangle_;
        leaf.resourceType = type;
        leaf.resource = &inst->m_curLeaf->resource;
        leaf.localRate = 1.0f;
        for (uint32_t i = 0; i < inst->GetMomNum(-1); ++i) {
            inst->SetCurrentMomData(-1, i);
            AckMomSetup setup = server_->_GetMomentumSetup(inst->m_curMom->id);
            _ackMomBase* m = setup ? setup(&trunk_, &branch_, &leaf) : nullptr;
            if (!m) {
                return false;
            }
            if (!modules.empty()) {
                modules.back()->m_next = m; // linked as a leaf links them: senders find receivers
            }
            modules.push_back(m);
        }
        return true;
    }

    void AddModule(AckMomSetup setup, SpkMatchingId id) { server_->AttachMomentum(setup, id); }

    // One frame of the module list under `parent`; the matrix as the modules leave it.
    SpMatrix Frame(float step, const SpMatrix* parent = nullptr)
    {
        trunk_.frameStep = step;
        SpMatrix m;
        if (parent) {
            m = *parent;
        } else {
            SpkMatrixUnit(&m);
        }
        for (_ackMomBase* mod : modules) mod->_serverExec(&m, mod->_getStep());
        for (_ackMomBase* mod : modules) mod->_serverDraw(&m, mod->_getStep());
        for (_ackMomBase* mod : modules) mod->_serverPostExec(mod->_getStep());
        if (step >= 0.01f) {
            branch_.timer += step;
        }
        return m;
    }

    SpkEssenceBase* Resource(unsigned int i) { return inst->GetResourcePtr(i); }
    AcmMotionSpangle& Spangle() { return *spangle_; }
    _ackBranchStatus& Branch() { return branch_; }

    AckDataInst* inst = nullptr;
    std::vector<_ackMomBase*> modules;
    _ackLeafStatus leaf{};

private:
    alignas(32) static inline unsigned char arena_[2u << 20];
    SpkEssenceServer* essences_ = nullptr;
    AckMomServer* server_ = nullptr;
    AcmMotionSpangle* spangle_ = nullptr;
    std::unique_ptr<AckHeldChunk> data_;
    std::unique_ptr<AckHeldChunk> resources_;
    _ackTrunkStatus trunk_{};
    _ackBranchStatus branch_{};
};

inline CkMomentum AcmMotionRecord(uint32_t id, CkBlockPtr params, float start = 0.0f, float end = -1.0f,
                                  uint32_t flags = 0)
{
    CkMomentum m;
    m.id = id;
    m.params = std::move(params);
    m.start = start;
    m.end = end;
    m.flags = flags;
    return m;
}
