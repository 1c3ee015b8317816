// A started layer with the translate modules registered, a kit-made effect whose
// leaf runs the records a test gives, and the trunk, branch and leaf status records
// the test drives as a leaf would: one frame is the parent matrix, the update, draw
// and post passes of each module, then the branch timer moves on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "tests/nn/SpkArena.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"

// A window and the momentum flags that say what happens after it.
struct AcmWindow {
    const char* name;
    float start, end;
    uint32_t flags;
};

// The frame steps of every module's windowed cases: a second update within a frame
// (0), a long frame (2) and a short one; the branch's start time and the sample leaf
// control's emission.
inline const float kAcmSteps[] = {1, 1, 1, 0, 1, 2, 1, 1, 0.5f, 1, 1, 1, 1};
constexpr double kAcmBranchStart = 4.5;
constexpr double kAcmEmitStart = 2; // the sample leaf control's
constexpr unsigned kAcmEmitIndex = 3;

// Over any fixture that starts the spangle layer (the scene fixtures of the game add
// the framework and its managers).
template <typename Base>
class AcmModuleTestOn : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        server_ = new AckMomServer;
        ASSERT_NE(nullptr, server_);
        ASSERT_EQ(1, AcmAttachTranslateModules(server_));
        trunk_ = _ackTrunkStatus{};
        branch_ = _ackBranchStatus{};
        leaf_ = _ackLeafStatus{};
        trunk_.fixedStep = 1.0f;
        trunk_.frameStep = 1.0f;
        trunk_.momServer = server_;
        leaf_.localRate = 1.0f;
    }
    void TearDown() override
    {
        Drop();
        delete server_;
        Base::TearDown();
    }

    // Deletes the modules and the instance of the last Load.
    void Drop()
    {
        for (_ackMomBase* m : modules_) {
            delete m;
        }
        modules_.clear();
        delete inst_;
        inst_ = nullptr;
    }

    // An instance over effect data whose leaf's first list holds these records (the
    // sample's leaf control starts emitting at 2), and one module made for each
    // through the registry, as a leaf makes them.
    const std::vector<_ackMomBase*>& Load(const std::vector<CkMomentum>& records)
    {
        Drop();
        CkEffectData d = CkSampleEffectData();
        d.trunks[0].trunk->branches[0].leaves[0].momentumLists[0].momentums = records;
        data_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        inst_ = new AckDataInst(data_->Chunk());
        EXPECT_NE(nullptr, inst_->m_header);
        EXPECT_EQ(1, inst_->SetCurrentBranchData(0));
        EXPECT_EQ(1, inst_->SetCurrentLeafData(0));
        trunk_.dataInst = inst_;
        leaf_.resource = &inst_->m_curLeaf->resource;
        Remake();
        return modules_;
    }

    // The modules made again from the instance's records (which a test may change).
    void Remake()
    {
        for (_ackMomBase* m : modules_) {
            delete m;
        }
        modules_.clear();
        const uint32_t n = inst_->GetMomNum(-1);
        for (unsigned int i = 0; i < n; ++i) {
            EXPECT_EQ(1, inst_->SetCurrentMomData(-1, i));
            const uint32_t id = inst_->m_curMom->id;
            AckMomSetup setup = server_->_GetMomentumSetup(id);
            EXPECT_NE(nullptr, setup) << id;
            _ackMomBase* m = setup ? setup(&trunk_, &branch_, &leaf_) : nullptr;
            EXPECT_NE(nullptr, m);
            if (m) {
                modules_.push_back(m);
            }
        }
    }

    // One frame of the leaf's module list under the parent matrix; the matrix as the
    // modules leave it.
    SpMatrix Frame(const SpMatrix& parent, float step)
    {
        trunk_.frameStep = step;
        SpMatrix m = parent;
        for (_ackMomBase* mod : modules_) mod->_serverExec(&m, mod->_getStep());
        for (_ackMomBase* mod : modules_) mod->_serverDraw(&m, mod->_getStep());
        for (_ackMomBase* mod : modules_) mod->_serverPostExec(mod->_getStep());
        if (step >= 0.01f) {
            branch_.timer += step;
        }
        return m;
    }

    AckMomServer* server_ = nullptr;
    AckDataInst* inst_ = nullptr;
    std::unique_ptr<AckHeldChunk> data_;
    std::vector<_ackMomBase*> modules_;
    _ackTrunkStatus trunk_;
    _ackBranchStatus branch_;
    _ackLeafStatus leaf_;
};

using AcmModuleTest = AcmModuleTestOn<SpkArenaTest>;

inline CkMomentum AcmRecord(uint32_t id, CkBlockPtr params, float start = 0.0f, float end = -1.0f, uint32_t flags = 0)
{
    CkMomentum m;
    m.id = id;
    m.params = std::move(params);
    m.start = start;
    m.end = end;
    m.flags = flags;
    return m;
}
