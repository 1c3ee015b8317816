// The effect set of enemy type 30 drawn once as it is loaded, on a real display: its
// trunk 0's first model leaf draws a single time into a one-pixel scissor box under
// light 0, and the scissor test, its box and light 0's switch are as they were found
// afterwards, whichever way they were; other types, and a set without its data, draw
// nothing and change nothing.
#include <GL/gl.h>

#include <array>
#include <memory>
#include <string>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectNeighbours.h"
#include "game/stage/events/EvtMgr.h"
#include "nnlib/Light/nnLight.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/utility/mistrel/AckTrunkFixture.h"
#include "tools/contentkit/events/CkEventScript.h"
#include "utility/mistrel/AckDataInst.h"

namespace {

// What GL showed while the leaf drew.
struct WarmUpSeen {
    int draws = 0;
    GLint box[4] = {};
    GLboolean scissor = GL_FALSE, light0 = GL_FALSE;
};
// The spangles are made through a plain function that carries no pointer to the test, so the
// drawing leaf reports through this global. It is cleared before a run whose draws are counted.
WarmUpSeen g_warmUpSeen;

class WarmUpSpangle : public AckRecordingSpangle {
public:
    static SpkSpangleBase* SetUp() { return new WarmUpSpangle; }
    // GL is sampled inside the draw call because the scissor and light are put back afterwards;
    // reading them once the command has returned would show only the restored state.
    void DirectDrawInitial(SpMatrix*) override
    {
        ++g_warmUpSeen.draws;
        glGetIntegerv(GL_SCISSOR_BOX, g_warmUpSeen.box);
        g_warmUpSeen.scissor = glIsEnabled(GL_SCISSOR_TEST);
        g_warmUpSeen.light0 = glIsEnabled(GL_LIGHT0);
    }
};

// The set the enemy manager answers for type 30, whatever the load did.
class WarmUpNeighbours : public CEffectNeighbours {
public:
    // The installed set is handed out for type 30 alone, so the outcome does not hang on what the
    // record's bank holds.
    CAvpDiamante* EnemyDiamante(int type) override { return type == 30 ? set : nullptr; }
    CAvpDiamante* set = nullptr;
};

class EvtWarmUpDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        slot0_ = nngLight.slot[0];
        // The server in place before the test, possibly none, is kept so that TearDown can put it
        // back.
        before_ = _spkGetDefaultSpangleServer();
        SpkEraseDefaultSpangleServer();
        spangles_ = std::make_unique<SpkSpangleServer>(16);
        spangles_->AttachSpangle(WarmUpSpangle::SetUp, [] { return 0u; });
        ASSERT_EQ(1, SpkSetDefaultSpangleServer(spangles_.get()));
        // Trunk 0: one branch emitting one model leaf.
        chunk_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(AckOneTrunk(AckTrunkOf({AckBranchOf({AckLeafWith({}, 0)})}))));
        // The instance is built over the chunk's memory, so chunk_ has to outlive data_.
        data_ = std::make_unique<AckDataInst>(chunk_->Chunk(), chunk_->Size());
        set_ = std::make_unique<CAvpDiamante>(0);
        // The set only borrows the instance, which data_ owns; TearDown clears both borrowed
        // pointers before the set is destroyed.
        set_->m_dataInst = data_.get();
        set_->m_momServer = modules_;
        neighbours_.set = set_.get();
        EffectNeighbours_Install(&neighbours_);
        evt_ = new CEvtMgr(frame.ModeTask());
        g_warmUpSeen = WarmUpSeen{};
    }
    void TearDown() override
    {
        EffectNeighbours_Install(nullptr);
        // SetUp can stop at a failed assertion before the set exists.
        if (set_) {
            set_->m_dataInst = nullptr;
            set_->m_momServer = nullptr;
        }
        set_.reset();
        data_.reset();
        // The default server is unregistered before spangles_ frees it, so that no dangling
        // default is left behind.
        SpkEraseDefaultSpangleServer();
        spangles_.reset();
        if (before_)
            SpkSetDefaultSpangleServer(before_);
        nngLight.slot[0] = slot0_;
        EffectSceneDisplay::TearDown();
    }
    // The game frame brings the camera manager and the task tree.
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // Assembles one record and calls the handler for its code directly, with skipping at 0,
    // returning the handler's result.
    int Run(const std::string& record)
    {
        CkEventScript s;
        std::string errors;
        EXPECT_TRUE(CkAssembleEventScript(record + "\nEND\n", s, errors, false)) << errors;
        // The context keeps a pointer into these words after this call returns, so they live in
        // the fixture and not in the local script. Each run replaces them.
        words_ = s.words;
        const EventRecord* r = reinterpret_cast<const EventRecord*>(words_.data());
        evt_->m_pCurrent->record = r;
        return (evt_->*CEvtMgr::Handler(r->code))(r->count, r->Args(), 0);
    }

    struct GlState {
        GLboolean scissor, light0;
        std::array<GLint, 4> box;
        bool operator==(const GlState&) const = default;
    };
    static GlState Read()
    {
        GlState s{glIsEnabled(GL_SCISSOR_TEST), glIsEnabled(GL_LIGHT0), {}};
        glGetIntegerv(GL_SCISSOR_BOX, s.box.data());
        return s;
    }
    static void Set(bool scissor, bool light0)
    {
        // This box differs from the one-pixel box in all four numbers, so a box that was not put
        // back shows up in the comparison.
        glScissor(3, 4, 50, 60);
        scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        light0 ? glEnable(GL_LIGHT0) : glDisable(GL_LIGHT0);
    }

    FakeGameFrame frame;
    WarmUpNeighbours neighbours_;
    std::unique_ptr<CAvpDiamante> set_;
    CEvtMgr* evt_ = nullptr;

private:
    NNS_LIGHT_SLOT slot0_{};
    SpkSpangleServer* before_ = nullptr;
    std::unique_ptr<SpkSpangleServer> spangles_;
    std::unique_ptr<AckHeldChunk> chunk_;
    std::unique_ptr<AckDataInst> data_;
    std::vector<int32_t> words_;
};

} // namespace

TEST_F(EvtWarmUpDisplay, TypeThirtysSetDrawsOnceAndLeavesScissorAndLightAsFound)
{
    // All four pairs of switches are tried, since a command that simply turned both off afterwards
    // would pass if they had only ever started off.
    for (bool scissor : {false, true})
        for (bool light0 : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scissor " << scissor << " light 0 " << light0);
            Set(scissor, light0);
            const GlState found = Read();
            // The count adds up over draws, so without this the second pass would see 2.
            g_warmUpSeen = WarmUpSeen{};
            // With the block's switch off, and GL's light 0 off in half the passes, the light seen
            // during the draw must have been turned on by the command.
            nngLight.slot[0].on = 0;
            ASSERT_EQ(1, Run("SETENEMYMISTRELA 30, 200, 0, 1"));
            EXPECT_EQ(1, g_warmUpSeen.draws);
            EXPECT_EQ(GL_TRUE, g_warmUpSeen.scissor);
            EXPECT_EQ((std::array<GLint, 4>{0, 0, 1, 1}), std::to_array(g_warmUpSeen.box));
            EXPECT_EQ(GL_TRUE, g_warmUpSeen.light0);
            EXPECT_EQ(found, Read());
            EXPECT_EQ(0u, nngLight.slot[0].on) << "the light block's switch as found";
            EXPECT_EQ(GL_NO_ERROR, glGetError());
        }
}

TEST_F(EvtWarmUpDisplay, OtherTypesAndASetWithoutDataDrawNothing)
{
    Set(true, false);
    const GlState found = Read();
    ASSERT_EQ(1, Run("SETENEMYMISTRELA 29, 200, 0, 1"));
    EXPECT_EQ(0, g_warmUpSeen.draws);
    // Only the borrowed pointer is dropped; data_ still owns the instance and frees it in
    // TearDown.
    set_->m_dataInst = nullptr;
    ASSERT_EQ(1, Run("SETENEMYMISTRELA 30, 200, 0, 1"));
    // The count is not cleared between the two commands, so 0 here covers both.
    EXPECT_EQ(0, g_warmUpSeen.draws);
    EXPECT_EQ(found, Read());
    // A scissor test left on would clip later clears and draws in this context to the 50 by 60
    // box.
    Set(false, false);
}
