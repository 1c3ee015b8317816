// The module fixture for the texture, UV and screen texture modules: their classes,
// the send-param senders and the colour modules registered; a primitive drawable
// that records every attach, surface and UV call and keeps the draw entries queued
// on it; and the leaf's textures given by the test (texture 0 and texture 1 of the
// leaf, resources 1 and 0 of the sample effect, which lists them in that order).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "nn/SpkPrimitive.h"
#include "tests/utility/mistrel/momentum/AcmSendFixture.h"
#include "tests/utility/mistrel/momentum/AcmTextureKit.h"

// A primitive drawable that records the calls the modules make on it, then does
// what the primitive does.
class AcmRecordingDrawable : public SpkSpanglePrimitive {
public:
    struct Call {
        char kind; // 'A' attach, 'S' surface, 'O' UV offset, 'R' UV rectangle, '+' added offset
        uint32_t set;
        SpkEssenceBase* texture;
        uint32_t surface;
        float uv[4];
    };

    int AttachResource(SpkEssenceBase* e) override
    {
        calls.push_back({'A', 0, e, 0, {}});
        return SpkSpanglePrimitive::AttachResource(e);
    }
    void SetTextureSurfaceNumber(unsigned int n) override
    {
        calls.push_back({'S', 0, nullptr, n, {}});
        SpkSpanglePrimitive::SetTextureSurfaceNumber(n);
    }
    void SetUV(unsigned int set, float u, float v) override
    {
        calls.push_back({'O', set, nullptr, 0, {u, v, 0, 0}});
        // The primitive makes the offset a rectangle through the other form.
        inner_ = true;
        SpkSpanglePrimitive::SetUV(set, u, v);
        inner_ = false;
    }
    void SetUV(unsigned int set, float ua, float va, float ub, float vb) override
    {
        if (!inner_) calls.push_back({'R', set, nullptr, 0, {ua, va, ub, vb}});
        SpkSpanglePrimitive::SetUV(set, ua, va, ub, vb);
    }
    void AddUV(unsigned int set, float u, float v) override
    {
        calls.push_back({'+', set, nullptr, 0, {u, v, 0, 0}});
        SpkSpanglePrimitive::AddUV(set, u, v);
    }

    // The attach and surface calls in order, textures by the names given ("-" for
    // none, "?" for another): "A s2 A".
    std::string Textures(const std::vector<std::pair<SpkEssenceBase*, const char*>>& names) const
    {
        std::string out;
        for (const Call& c : calls) {
            if (c.kind != 'A' && c.kind != 'S') continue;
            if (!out.empty()) out += ' ';
            if (c.kind == 'S') {
                out += "s" + std::to_string(int32_t(c.surface));
                continue;
            }
            const char* name = c.texture ? "?" : "-";
            for (const auto& n : names) {
                if (n.first == c.texture) name = n.second;
            }
            out += name;
        }
        return out;
    }
    // The UV calls of the frame.
    std::vector<Call> Uvs() const
    {
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.kind == 'O' || c.kind == 'R' || c.kind == '+') out.push_back(c);
        }
        return out;
    }
    // The entries queued, dropped as a draw would drop them.
    std::vector<_spkPrimQueueNode> TakeEntries()
    {
        std::vector<_spkPrimQueueNode> out;
        for (_spkPrimQueueNode* n = m_head; n;) {
            _spkPrimQueueNode* next = n->next;
            out.push_back(*n);
            if (n != &m_first) _spkFree(n);
            n = next;
        }
        m_head = m_tail = nullptr;
        return out;
    }

    std::vector<Call> calls;

private:
    bool inner_ = false;
};

class AcmTextureTest : public AcmSendTest {
protected:
    void SetUp() override
    {
        AcmSendTest::SetUp();
        ASSERT_EQ(1, AcmAttachTextureModules(server_));
        drawable_ = new AcmRecordingDrawable;
        ASSERT_NE(nullptr, drawable_);
        leaf_.spangle = drawable_;
        leaf_.resourceType = ACK_RESOURCE_PRIMITIVE;
    }
    void TearDown() override
    {
        Drop();
        if (drawable_) drawable_->TakeEntries();
        delete drawable_;
        leaf_.spangle = nullptr;
        AcmSendTest::TearDown();
    }

    // The records on a leaf whose textures 0 and 1 are these (null: that slot stays
    // empty), with the modules made after the textures are in.
    const std::vector<_ackMomBase*>& LoadTextured(const std::vector<CkMomentum>& records, SpkEssenceBase* t0,
                                                  SpkEssenceBase* t1)
    {
        LoadLinked(records);
        CkEffectResources r;
        r.resources = {{"", 21}, {"", 22}, {"", 23}};
        abrs_ = std::make_unique<AckHeldChunk>(CkWriteEffectResources(r));
        EXPECT_NE(0u, inst_->AttachResource(abrs_->Chunk()));
        if (t0) {
            EXPECT_EQ(1, inst_->OverwriteResourceInstance(t0, 22, 0));
        }
        if (t1) {
            EXPECT_EQ(1, inst_->OverwriteResourceInstance(t1, 21, 0));
        }
        Remake();
        for (size_t i = 0; i + 1 < modules_.size(); ++i) modules_[i]->m_next = modules_[i + 1];
        return modules_;
    }

    // One frame with the call record emptied first.
    void Step(float step = 1.0f)
    {
        drawable_->calls.clear();
        Frame(unit_, step);
    }

    AcmRecordingDrawable* drawable_ = nullptr;
    std::unique_ptr<AckHeldChunk> abrs_;
};
