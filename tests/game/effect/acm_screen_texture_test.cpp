// The texture copy, texture swap and post-effect modules on a manual frame step: the
// nodes queued once a drawn frame inside the window with the drawable's matrix,
// priority and colour; the swap's private list, its retries, a missing buffer and the
// leaf's own texture coming back; the post-effect quad's GL calls with a program, with
// none and without its texture; and modules whose node could not be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "nn/SpkEnv.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "tests/fixtures/SpkTextureEssence.h"
#include "tests/game/effect/ScreenEffectKit.h"
#include "tests/utility/mistrel/momentum/AcmTextureFixture.h"

namespace {

SpMatrix MovedTo(float x, float y, float z)
{
    SpMatrix m;
    SpkMatrixUnit(&m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Gives the modules a spangle server of their own as the default one, so the test can read what
// they queue, and a screen of fixed size. The nodes belong to the modules and the queue only
// points at them, which sets the order of the teardown.
class AcmScreenTextureTest : public AcmTextureTest {
protected:
    void SetUp() override
    {
        AcmTextureTest::SetUp();
        ASSERT_EQ(1, AcmAttachScreenModules(server_));
        spangles_ = new SpkSpangleServer(16);
        ASSERT_NE(nullptr, spangles_);
        SpkSetDefaultSpangleServer(spangles_);
        sort_ = spangles_->m_sortManager;
        ASSERT_NE(nullptr, sort_);
        // The copy node takes its bounds from the environment, so the size must be known before
        // the first frame.
        _gpCurrentEnv->m_screenWidth = 800;
        _gpCurrentEnv->m_screenHeight = 600;
    }
    void TearDown() override
    {
        // The queue lets go of the nodes before Drop ends the modules that own them. The server
        // goes last, and it stops being the default before it is deleted so that no pointer to it
        // stays behind.
        sort_->Release();
        Drop();
        SpkEraseDefaultSpangleServer();
        delete spangles_;
        AcmTextureTest::TearDown();
    }

    // One frame, the drawable placed at x first; the nodes queued, then released.
    std::vector<SpkSpangleBase*> Queued(float x)
    {
        // A different x on each call makes a matrix left over from the frame before visible.
        drawable_->m_world = MovedTo(x, 2, -3);
        Step();
        drawable_->TakeEntries();
        std::vector<SpkSpangleBase*> out;
        // The pointers are copied out first because Release empties the queue; the next call then
        // counts its own frame alone.
        for (int i = 0; i < sort_->m_count; ++i) out.push_back(sort_->m_entries[i].spangle);
        sort_->Release();
        return out;
    }

    // Takes every block the spangle heap still has, down to 16 bytes.
    std::vector<void*> Exhaust()
    {
        std::vector<void*> held;
        // Each size is asked for until the heap returns null. The large blocks take the bulk and
        // the smaller ones fill the pieces left between them, so that even a small node finds no
        // room.
        for (unsigned size : {65536u, 4096u, 256u, 16u})
            for (void* p = SpkHeapAlloc(size, 0); p; p = SpkHeapAlloc(size, 0)) held.push_back(p);
        return held;
    }
    static void Release(std::vector<void*>& held)
    {
        for (void* p : held) SpkHeapFree(p, 0);
        // Cleared so that a second call with the same list cannot free the blocks twice.
        held.clear();
    }

    SpkSpangleServer* spangles_ = nullptr;
    // Belongs to the server above and is gone once that is deleted.
    SpkSpangleSortManager* sort_ = nullptr;
    ScreenGlRecorder gl_;
};

TEST_F(AcmScreenTextureTest, NodesQueueOnceADrawnFrameInsideTheWindow)
{
    // The fields all get different values, so two of them exchanged on the way to the node would
    // show.
    CkTextureCopy copy;
    copy.buffer = 4;
    copy.kind = 2;
    copy.scale = 32.0f;
    copy.sortMode = 6;
    copy.sortOffset = 1.5f;
    struct Case {
        const char* name;
        CkMomentum record;
    };
    const Case cases[] = {
        {"texture copy", AcmRecord(810004, CkTextureCopyBlock(copy), 2, 5)},
        {"post effect", AcmRecord(810008, CkPostEffectBlock(4, -1, 1), 2, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTextured({c.record}, nullptr, nullptr);
        drawable_->m_priority = 3;
        drawable_->m_materialColor = SpColorReal{0.25f, 0.5f, 0.75f, 0.5f};
        SpkSpangleBase* node = nullptr;
        // Times 0 to 7 cover two frames before the window of 2 to 5, the four inside it and two
        // after it.
        for (int t = 0; t < 8; ++t) {
            const std::vector<SpkSpangleBase*> queued = Queued(float(t));
            if (t == 3) {
                // The screen changing later does not change the copy's bounds.
                _gpCurrentEnv->m_screenWidth = 320;
            }
            // Both ends belong to the window: 2 and 5 still queue, 1 and 6 do not.
            if (t < 2 || t > 5) {
                EXPECT_TRUE(queued.empty()) << "time " << t;
                continue;
            }
            ASSERT_EQ(1u, queued.size()) << "time " << t;
            if (!node) node = queued[0];
            EXPECT_EQ(node, queued[0]) << "one node for the module's life";
            // Compared byte by byte with the matrix the drawable has in this frame, so a node that
            // kept its first matrix fails at time 3.
            EXPECT_EQ(0, std::memcmp(&drawable_->m_world, &node->m_world, sizeof(SpMatrix))) << "time " << t;
            EXPECT_EQ(3u, node->m_priority);
        }
        // Back to the full width before the node is checked and before the second case, which
        // would otherwise start with 320.
        _gpCurrentEnv->m_screenWidth = 800;
        ASSERT_NE(nullptr, node);
        if (c.record.id == 810004) {
            auto* n = static_cast<SpkSpangleCopyTexture*>(node);
            EXPECT_EQ(4, n->m_buffer);
            EXPECT_EQ(2, n->m_kind);
            EXPECT_EQ(32.0f, n->m_scale);
            EXPECT_EQ(6, n->m_sortMode);
            EXPECT_EQ(1.5f, n->m_sortOffset);
            EXPECT_EQ(800, n->m_width);
            EXPECT_EQ(600, n->m_height);
            EXPECT_EQ(SPK_GAME_LAYER_TRANSLUCENT, n->m_passFlags);
        } else {
            auto* m = static_cast<_acmPostEffect*>(modules_[0]);
            // The post-effect node carries only a pointer to its module. The colour, texture,
            // program and copy flag stay in the module, so they are checked there.
            EXPECT_EQ(m, static_cast<SpkSpanglePostEffect*>(node)->m_owner);
            EXPECT_EQ(0.75f, m->m_color.b);
            EXPECT_EQ(0.5f, m->m_color.a);
            EXPECT_EQ(4, m->m_texture);
            EXPECT_EQ(-1, m->m_program);
            EXPECT_EQ(1u, m->m_copy);
        }
    }
}

TEST_F(AcmScreenTextureTest, NodeModulesSkipWithoutDrawableOrNode)
{
    for (uint32_t id : {810004u, 810008u}) {
        SCOPED_TRACE(id);
        CkBlockPtr block = id == 810004 ? CkTextureCopyBlock(CkTextureCopy{}) : CkPostEffectBlock(0, -1, 0);
        LoadTextured({AcmRecord(id, block)}, nullptr, nullptr);
        leaf_.spangle = nullptr;
        Step();
        EXPECT_EQ(0, sort_->m_count) << "no drawable, nothing queued";
        leaf_.spangle = drawable_;
        // A missing drawable only skips the frame. The module is not disabled by it and queues as
        // soon as the drawable is back.
        EXPECT_EQ(1u, Queued(0).size()) << "the drawable back";

        // A node the heap cannot hold leaves the module doing nothing, for good.
        LoadTextured({AcmRecord(id, block)}, nullptr, nullptr);
        // The heap is filled after the load, so the module itself exists and only the making of
        // its node in the first update fails.
        std::vector<void*> held = Exhaust();
        EXPECT_TRUE(Queued(0).empty());
        Release(held);
        // There is room again, yet nothing is queued: the module tries to make its node once and
        // does not come back to it.
        EXPECT_TRUE(Queued(0).empty());
        EXPECT_TRUE(static_cast<_acmStatusModule*>(modules_[0])->Disabled());
    }
}

TEST_F(AcmScreenTextureTest, PostEffectDrawsTheQuadThroughTheProgramBuffer)
{
    ScreenBufferList texture(12, 1, 61);
    // Buffer 13 holds program 42, the number expected at the first glUseProgramObjectARB. Unlike
    // the texture buffer it has no object that ends it, so it is detached by hand at the end.
    SpkBufferManagerAttach(reinterpret_cast<void*>(uintptr_t(42)), 13, 4);
    SpMatrix matrix = MovedTo(0.5f, 0, 0);
    // Each texture coordinate comes before its vertex, since glVertex takes the coordinate that is
    // current at that moment.
    const std::vector<std::string> quad = {"glBegin", "glColor4f", "glMultiTexCoord2fv", "glVertex3f",
                                           "glMultiTexCoord2fv", "glVertex3f", "glMultiTexCoord2fv", "glVertex3f",
                                           "glMultiTexCoord2fv", "glVertex3f", "glEnd"};
    struct Case {
        const char* name;
        int texture, program;
        uint32_t copy;
        bool drawn, programmed, copied;
    };
    // Buffers 14 and 15 are never filled and 13 holds a program. A missing program still draws the
    // quad plainly, but without a texture nothing is drawn.
    const Case cases[] = {
        {"program", 12, 13, 0, true, true, false},
        {"program, copy first", 12, 13, 1, true, true, true},
        {"no program", 12, -1, 0, true, false, false},
        {"empty program buffer", 12, 14, 0, true, false, false},
        {"no texture buffer", 15, 13, 1, false, false, false},
        {"a program as the texture", 13, -1, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTextured({AcmRecord(810008, CkPostEffectBlock(c.texture, c.program, c.copy))}, nullptr, nullptr);
        drawable_->m_materialColor = SpColorReal{0.25f, 0.5f, 0.75f, 0.5f};
        // The frame has to run before the draw call below, because it is the update that hands the
        // drawable's colour to the module.
        ASSERT_EQ(1u, Queued(0).size());
        ScreenGlRecorder::Clear();
        // Called directly with the test's own matrix, so the exact pointer can be looked for in
        // the log.
        static_cast<_acmPostEffect*>(modules_[0])->DrawSpangleCall(&matrix);
        const std::vector<std::string> names = ScreenGlRecorder::Names();
        if (!c.drawn) {
            // Not even the screen copy may happen, although both of these cases ask for it.
            EXPECT_TRUE(names.empty());
            continue;
        }
        auto count = [&](const std::string& n) { return std::count(names.begin(), names.end(), n); };
        // A name that does not occur gives names.size(), which is why an index is checked against
        // the size before it is relied on.
        auto first = [&](const std::string& n) {
            return size_t(std::find(names.begin(), names.end(), n) - names.begin());
        };
        // One push for the projection and one for the model view, each with its pop, so the
        // caller's matrices come back.
        EXPECT_EQ(2, count("glPushMatrix"));
        EXPECT_EQ(2, count("glPopMatrix"));
        EXPECT_EQ(c.programmed ? 2 : 0, count("glUseProgramObjectARB"));
        EXPECT_EQ(c.copied ? 1 : 0, count("glCopyTexSubImage2D"));
        const auto& log = NnGlCallLog();
        // The orthographic box, then the node's matrix as the model view.
        const size_t ortho = first("glOrtho");
        ASSERT_LT(ortho, log.size());
        // Bottom is 1 and top is -1, so y runs downwards: the corner at -1, -1 is the upper left
        // one, and its texture coordinate 0, 1 is the top of the copied screen.
        EXPECT_EQ((std::vector<double>{-1, 1, 1, -1, -1, 1}), log[ortho].args);
        // The log keeps arguments as doubles, so the pointer is compared in that form.
        EXPECT_EQ(double(uintptr_t(matrix.m)), log[first("glLoadMatrixf")].args[0]);
        if (c.copied) {
            EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 800, 600}), ScreenGlRecorder::Copies()[0]);
            // The copy has to come first, or the quad would show the texture's earlier content.
            EXPECT_LT(first("glCopyTexSubImage2D"), first("glBegin"));
        }
        if (c.programmed) {
            const size_t use = first("glUseProgramObjectARB");
            EXPECT_EQ(42.0, log[use].args[0]);
            // The location is asked for straight after the program is put in use and is set in the
            // next call, since glUniform acts on the current program.
            EXPECT_EQ("glGetUniformLocationARB", log[use + 1].name);
            EXPECT_EQ("glUniform1iARB", log[use + 2].name);
            EXPECT_EQ(0.0, log[use + 2].args[1]) << "sampler1 reads unit 0";
            size_t last = 0;
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == "glUseProgramObjectARB") last = i;
            EXPECT_GT(last, first("glEnd"));
            EXPECT_EQ(0.0, log[last].args[0]) << "program 0 after the quad";
        }
        // The texture bound on unit 0, the quad in the frame's colour, unit-0 texture
        // coordinates corner by corner.
        const size_t bind = first("glBindTexture");
        EXPECT_EQ(61.0, log[bind].args[1]);
        const size_t begin = first("glBegin");
        // Keeps the slice and the indexed reads below inside the log.
        ASSERT_LE(begin + quad.size(), names.size());
        EXPECT_EQ(quad, std::vector<std::string>(names.begin() + long(begin), names.begin() + long(begin + quad.size())));
        EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 0.5}), log[begin + 1].args);
        // For each corner the texture coordinate s, t and then the vertex x, y.
        const double corners[4][4] = {{0, 1, -1, -1}, {0, 0, -1, 1}, {1, 0, 1, 1}, {1, 1, 1, -1}};
        for (int i = 0; i < 4; ++i) {
            // glBegin and the colour take the first two places, then each corner takes two: corner
            // 3 has its coordinate at begin + 8 and its vertex at begin + 9.
            const NnGlCall& tex = log[begin + 2 + 2 * size_t(i)];
            const NnGlCall& vtx = log[begin + 3 + 2 * size_t(i)];
            EXPECT_EQ((std::vector<double>{GL_TEXTURE0, corners[i][0], corners[i][1]}), tex.args) << i;
            EXPECT_EQ((std::vector<double>{corners[i][2], corners[i][3], 0}), vtx.args) << i;
        }
        // Blending on with source alpha and left on; texturing off at the end.
        const size_t blend = first("glBlendFunc");
        EXPECT_EQ((std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}), log[blend].args);
        for (const NnGlCall& call : log) {
            if (call.name == "glDisable") {
                EXPECT_NE(double(GL_BLEND), call.args[0]);
            }
        }
        // The model view is left as the current matrix mode, so matrix calls made after the quad
        // do not land in the projection.
        EXPECT_EQ("glMatrixMode", names.back());
        EXPECT_EQ(double(GL_MODELVIEW), log.back().args[0]);
    }
    SpkBufferManagerDetach(13);
}

// Adds a texture whose list of three names belongs to the fixture. The module works on a copy of
// that list, and the helpers below tell by name whether the drawable was handed the leaf's own
// texture or the copy.
class AcmTextureSwapTest : public AcmScreenTextureTest {
protected:
    void SetUp() override
    {
        AcmScreenTextureTest::SetUp();
        essence_.Make();
        essence_.Lend(&list_);
    }
    void TearDown() override
    {
        // The module ends first because it may still give the drawable the leaf's texture back,
        // which must exist at that point.
        Drop();
        essence_.Destroy();
        AcmScreenTextureTest::TearDown();
    }
    _acmTextureSwap* Swap() const { return static_cast<_acmTextureSwap*>(modules_.at(0)); }
    // The copy's texture names.
    std::vector<uint32_t> Names() const
    {
        std::vector<uint32_t> out;
        // Without a copy there is no list, and the result is empty.
        const _NNS_TEXLIST* l = Swap()->m_copy ? Swap()->m_copy->m_texList : nullptr;
        for (int i = 0; l && i < l->count; ++i) out.push_back(l->entries[i].texture);
        return out;
    }
    std::string Attached() const
    {
        // The copy may be null here, as it is before a texture has been found.
        SpkEssenceBase* copy = Swap()->m_copy;
        return drawable_->Textures({{essence_.get(), "own"}, {copy, "copy"}});
    }

    SpkDdsTextureEssence essence_;
    _NNS_TEXINFO entries_[3] = {{11, {}}, {12, {}}, {13, {}}};
    // Points at the entries above and is only lent to the essence, so both must live until the
    // essence is destroyed.
    _NNS_TEXLIST list_{3, entries_};
};

TEST_F(AcmTextureSwapTest, CopiesTheListPutsTheBufferInItsSlotAndGivesTheOwnBack)
{
    // The block asks for texture index 0, slot 1 and buffer 7, so the name 12 is the one to be
    // replaced.
    LoadTextured({AcmRecord(810003, CkTextureSwapBlock(0, 1, 7), 0, 3)}, essence_.get(), nullptr);
    Step();
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 13}), Names()) << "copied at once";
    EXPECT_EQ("", Attached()) << "no buffer yet: nothing attached";
    {
        // The buffer appears only after the first frame. The module looks for it again each time,
        // so the copy goes on at time 1 without a new load.
        ScreenBufferList buffer(7, 2, 55);
        for (int t = 1; t <= 3; ++t) {
            Step();
            EXPECT_EQ((std::vector<uint32_t>{11, 55, 13}), Names());
            EXPECT_EQ("copy", Attached()) << "time " << t;
        }
        EXPECT_EQ(12u, entries_[1].texture) << "the leaf's own list is left alone";
        // After the window the copy stays on the drawable while the module lives.
        for (int t = 4; t <= 5; ++t) {
            Step();
            EXPECT_EQ("", Attached()) << "time " << t;
            // The module stops attaching the copy after the window but does not take it off, so
            // the copy must stay alive for as long as the drawable uses it.
            EXPECT_EQ(Swap()->m_copy, drawable_->GetTexture());
        }
    }
    // Deleting the module gives the drawable its own texture back before the copy
    // goes, and frees the copy.
    const uint32_t held = ScreenHeapFree();
    // Forgets the calls so far, so the one seen next was made by Drop.
    drawable_->calls.clear();
    Drop();
    EXPECT_EQ("own", drawable_->Textures({{essence_.get(), "own"}}));
    EXPECT_EQ(essence_.get(), drawable_->GetTexture());
    // More free room than before shows that the copy was given back to the heap.
    EXPECT_GT(ScreenHeapFree(), held);

    // When the leaf's texture at the index has become the copy by the window's end,
    // the own texture goes back then.
    ScreenBufferList buffer(7, 1, 55);
    LoadTextured({AcmRecord(810003, CkTextureSwapBlock(0, 1, 7), 0, 1)}, essence_.get(), nullptr);
    Step();
    ASSERT_NE(nullptr, Swap()->m_copy);
    // The leaf now offers the copy itself at index 0, so looking there no longer finds the leaf's
    // own texture; the module has to have kept it.
    ASSERT_EQ(1, inst_->OverwriteResourceInstance(Swap()->m_copy, 22, 0));
    Step();
    EXPECT_EQ("copy", Attached());
    Step();
    EXPECT_EQ("own", Attached()) << "the window's end";
    EXPECT_EQ(nullptr, Swap()->m_source) << "and forgotten";
    drawable_->calls.clear();
    Drop();
    // The own texture was already put back at the window's end, so ending the module must not
    // attach it a second time.
    EXPECT_EQ("", drawable_->Textures({})) << "nothing more to give back";
}

TEST_F(AcmTextureSwapTest, RetriesUntilATextureAppearsAndKeepsSlotsInsideTheList)
{
    ScreenBufferList buffer(7, 1, 55);
    // No texture at the index for three frames, then the leaf's texture arrives.
    LoadTextured({AcmRecord(810003, CkTextureSwapBlock(0, 2, 7))}, nullptr, nullptr);
    // Without a texture there is nothing to copy; the module stays active and tries again on the
    // next frame.
    for (int t = 0; t < 3; ++t) {
        Step();
        EXPECT_EQ(nullptr, Swap()->m_copy);
        EXPECT_EQ("", Attached());
    }
    ASSERT_EQ(1, inst_->OverwriteResourceInstance(essence_.get(), 22, 0));
    Step();
    // Slot 2 is the last of the three, so 13 gives way to the buffer's 55.
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 55}), Names());
    EXPECT_EQ("copy", Attached());

    // A slot past the list's end is not written; the copy still goes on.
    LoadTextured({AcmRecord(810003, CkTextureSwapBlock(0, 3, 7))}, essence_.get(), nullptr);
    Step();
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 13}), Names());
    EXPECT_EQ("copy", Attached());

    // An essence that is no texture makes no copy and changes nothing.
    SpkEssenceTextureDDS other;
    // The tag decides and not the C++ type, so this texture object is refused once it is tagged as
    // a model.
    other.m_tag = SPK_TAG_ESSENCE_MODEL;
    LoadTextured({AcmRecord(810003, CkTextureSwapBlock(0, 0, 7))}, &other, nullptr);
    for (int t = 0; t < 3; ++t) {
        Step();
        EXPECT_EQ(nullptr, Swap()->m_copy);
        EXPECT_EQ("", drawable_->Textures({}));
    }
    // The module must end while the local essence still exists, since the Drop in TearDown comes
    // only after it is gone.
    Drop();
}

} // namespace
