// The sprite player: frame advance, and draw queues of scenes built by the block
// builder, checked against transforms composed here with glm; damaged trees and
// lookups that miss.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "cellsprite/CellSpritePlayer.h"
#include "tools/contentkit/formats/CkDblk.h"

using namespace CellSprite;

namespace {

// The rotation the player applies for an angle in degrees (its value of pi).
glm::mat2 Rotation(float degrees)
{
    // The angle uses the shortened 3.14159 and double precision, narrowing only the sine and
    // cosine, so the reference carries the same small angle error as the player.
    const double r = degrees * 3.14159 / 180.0;
    const float c = float(std::cos(r)), s = float(std::sin(r));
    // glm fills matrices column by column, so (c, -s) is where the x axis goes. At 90 degrees (10,
    // 0) lands at about (0, -10), the direction the matrix stack test also expects.
    return glm::mat2(c, -s, s, c);  // columns: (x, y) -> (c x + s y, -s x + c y)
}

TCOLOR Mul(TCOLOR a, TCOLOR b)
{
    // The operands are promoted to int before multiplying, so 255 * 255 does not overflow a byte.
    // The division truncates: 205 * 205 / 255 is 164, not 165. Colours are compared exactly, so
    // the order in which products are taken matters.
    return {uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255), uint8_t(a.a * b.a / 255)};
}

TCOLOR C(Dblk::Rgba c) { return {c.r, c.g, c.b, c.a}; }

void ExpectColour(TCOLOR got, TCOLOR want, const char* what)
{
    EXPECT_EQ(got.r, want.r) << what;
    EXPECT_EQ(got.g, want.g) << what;
    EXPECT_EQ(got.b, want.b) << what;
    EXPECT_EQ(got.a, want.a) << what;
}

template <class V>
Dblk::Track<V> Const(V v)
{
    // One key of kind 1 at frame 0, in a track that does not loop: the value holds at every frame
    // the tests use.
    return {false, {{1, v, 0}}};
}

template <class V>
Dblk::Track<V> Ramp(V from, V to)
{
    // Both keys are of kind 1, which blends linearly, so frame 5 lies exactly halfway for floats
    // and colours. An integer track such as the pattern index keeps the earlier key's value there.
    return {false, {{1, from, 0}, {1, to, 10}}};
}

// Authoring helper: one cast per face, faces stored in reverse order so that a
// cast's draw-queue entry (chosen by face index) is not its own index.
struct SceneSpec {
    // Cast, face and motion belong together through ids, not through position: the cast names its
    // face by faceId and the motion carries the cast's id.
    struct Node {
        Dblk::Cast cast;
        Dblk::Face face;
        Dblk::Motion motion;
    };
    std::vector<Node> nodes;

    // The returned reference points into the vector, and the next Add may reallocate it. Finish
    // setting up a node before adding another; later changes go through nodes[i].
    Node& Add(int child, int next, int flags)
    {
        Node n;
        const int i = int(nodes.size());
        // Ids start at 10 and 100 so that none equals an index. Every SceneSpec restarts them, so
        // two specs placed in one scene share motion ids.
        n.cast.id = 10 + i;
        n.cast.faceId = 100 + i;
        n.cast.child = child;
        n.cast.next = next;
        n.cast.flags = flags;
        n.face.faceId = 100 + i;
        n.face.width = 16;
        n.face.height = 8;
        n.motion.id = 10 + i;
        nodes.push_back(n);
        return nodes.back();
    }

    Dblk::Family Family() const
    {
        Dblk::Family f;
        for (const Node& n : nodes)
            f.casts.push_back(n.cast);
        // With the faces reversed, cast 0 of ten shows face 9. Code that mixed up the cast index
        // and the face index would fill the wrong queue entry and fail.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            f.faces.push_back(it->face);
        return f;
    }

    // Valid for a spec that is the first family of the scene; a later family's entries are shifted
    // by the cast counts before it.
    int EntryOf(int cast) const { return int(nodes.size()) - 1 - cast; }
};

// The channel pairs have even sums, so the halfway colour is a whole number: (200 + 100) / 2 = 150
// and (255 + 155) / 2 = 205. No rounding rule enters the comparison.
const Dblk::Rgba kFrom = {200, 100, 50, 255}, kTo = {100, 200, 250, 155};
const TCOLOR kMid = {150, 150, 150, 205};  // kFrom..kTo at frame 5
const Dblk::Rgba kCorner[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};

// Every cast animated the same way from its own cast values: at frame 5 it stands at
// position + (1, -1), rotation + 5, scale (sx, sy + 0.5), colour kMid.
void Animate(SceneSpec::Node& n)
{
    // The tracks copy the cast's values at this moment, so position, rotation and scale have to be
    // set before the call, and single tracks replaced after it.
    const Dblk::Cast& c = n.cast;
    n.motion.x = Ramp(c.x, c.x + 2);
    n.motion.y = Ramp(c.y, c.y - 2);
    n.motion.rotation = Ramp(c.rotation, c.rotation + 10);
    // A first key of kind 2 holds its value until the next key. At frame 5 scaleX is therefore
    // still the cast's own value, and any blending towards 100 would show at once.
    n.motion.scaleX = {false, {{2, c.scaleX, 0}, {1, 100.0f, 10}}};
    n.motion.scaleY = Ramp(c.scaleY, c.scaleY + 1);
    n.motion.colour = Ramp(kFrom, kTo);
    for (int k = 0; k < 4; ++k)
        n.motion.vertexColours[k] = Const(kCorner[k]);
}

// State handed from a cast to its children. Rotation and scale are also accumulated separately,
// because a child may inherit one without the other and they cannot be read back out of the
// combined matrix. The defaults describe the parent of the roots: identity, white, visible.
struct Ref {
    glm::mat2 linear{1.0f}, rotAcc{1.0f}, scaleAcc{1.0f};
    glm::vec2 origin{0.0f};
    TCOLOR colour{255, 255, 255, 255};
    bool visible = true;
};

struct Expected {
    bool written = false;  // the walk reached the cast
    bool shown = false;
    bool corners = false;  // corners and corner colours were computed
    glm::vec2 corner[4];
    TCOLOR colour, cornerColours[4];
};

// What the player should produce for the cast tree at frame 5, composed from the
// meaning of the inheritance bits: a cast's transform is scale, then rotation, then
// its position, under the part of its parent's transform that it inherits.
void Reference(const SceneSpec& spec, int i, const Ref& parent, bool economy, std::vector<Expected>& out)
{
    // Siblings are followed in this loop and children by recursion, all siblings starting from the
    // same parent state. Nothing guards against cycles or bad indices, so this is for well-formed
    // trees only, and out needs one element per node beforehand.
    for (; i >= 0; i = spec.nodes[i].cast.next) {
        const SceneSpec::Node& n = spec.nodes[i];
        const Dblk::Cast& c = n.cast;
        // Only the first hide key is looked at, which is enough because the tests give this track
        // a single constant key.
        const bool hide = !n.motion.hide.keys.empty() && n.motion.hide.keys[0].value != 0;
        Expected& e = out[i];
        e.written = true;
        Ref me = parent;
        // In economy mode a hidden cast contributes no transform or colour of its own. Cast J, at
        // (8, 6) under hidden E, then stands at (8, 6) from the root instead of relative to E's
        // rotated position.
        if (hide && economy) {
            // Not evaluated: the children see the parent's state, hidden.
            me.visible = false;
        } else {
            const glm::vec2 p(c.x + 1, c.y - 1);
            const glm::mat2 R = Rotation(c.rotation + 5);
            const glm::mat2 S(glm::vec2(c.scaleX, 0), glm::vec2(0, c.scaleY + 0.5f));
            // Bit 1 inherits position, 2 rotation, 4 scale, 8 colour and 0x10 visibility.
            const bool pos = c.flags & 1, rot = c.flags & 2, scl = c.flags & 4;
            me.colour = (c.flags & 8) ? Mul(kMid, parent.colour) : kMid;
            // Without bit 0x10 a child of a hidden parent is visible again: J is shown under
            // hidden E, while F, which has the bit, is not.
            me.visible = !hide && ((c.flags & 0x10) ? parent.visible : true);
            // With both bits the parent's combined matrix is used, not rotAcc times scaleAcc:
            // rotation and non-uniform scale do not commute, so over several levels the two
            // differ.
            const glm::mat2 inherited = rot && scl ? parent.linear : rot ? parent.rotAcc : scl ? parent.scaleAcc
                                                                                              : glm::mat2(1.0f);
            // The position passes through the parent's whole linear part even when the cast
            // inherits neither its rotation nor its scale; those two bits affect only the cast's
            // own axes.
            me.origin = pos ? parent.linear * p + parent.origin : p;
            me.linear = inherited * R * S;
            me.rotAcc = (rot ? parent.rotAcc : glm::mat2(1.0f)) * R;
            me.scaleAcc = (scl ? parent.scaleAcc : glm::mat2(1.0f)) * S;
            e.colour = me.colour;
            // Only a shown face of kind 2 yields corners. A text face such as G's still passes its
            // transform on to its children.
            const bool picture = n.face.kind == 2 && n.face.shown;
            e.shown = me.visible && picture;
            // Outside economy mode corners are computed for invisible casts too, so the entry can
            // be filled although shown is 0.
            if ((me.visible || !economy) && picture) {
                e.corners = true;
                const glm::vec2 local[4] = {{0, 0}, {16, 0}, {0, 8}, {16, 8}};
                // Corners run (0, 0), (16, 0), (0, 8), (16, 8), but the colour tracks run down
                // before across, so tracks 1 and 2 change places.
                const int trackOf[4] = {0, 2, 1, 3};
                for (int k = 0; k < 4; ++k) {
                    // The pivot is taken off before rotating and scaling, so the cast turns about
                    // it and the pivot itself lands on the origin.
                    e.corner[k] = me.origin + me.linear * (local[k] - glm::vec2(c.pivotX, c.pivotY));
                    // The corner colour is multiplied by the finished cast colour, which already
                    // holds the inherited part. Track 3 with alpha 128 under alpha 205 gives 128 *
                    // 205 / 255 = 102.
                    e.cornerColours[k] = Mul(C(kCorner[trackOf[k]]), me.colour);
                }
            }
        }
        if (c.child >= 0)
            Reference(spec, c.child, me, economy, out);
    }
}

void ExpectQueue(const CSpritePlayer& player, const SceneSpec& spec, const std::vector<Expected>& want)
{
    for (size_t i = 0; i < spec.nodes.size(); ++i) {
        SCOPED_TRACE("cast " + std::to_string(i));
        const TDRAWQUEUE* q = player.GetDrawQueue(spec.EntryOf(int(i)));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(q, nullptr);
        const Expected& e = want[i];
        EXPECT_EQ(q->used, e.written ? 1 : 0);
        EXPECT_EQ(q->shown, e.shown ? 1 : 0);
        // Corners that were not computed have to be zero still. The last corner is checked because
        // it is the one moved by both width and height.
        if (!e.corners) {
            EXPECT_EQ(q->corners[3].x, 0.0f);
            EXPECT_EQ(q->corners[3].y, 0.0f);
            continue;
        }
        ExpectColour(q->colour, e.colour, "colour");
        // The two sides multiply floats in different orders at coordinates in the hundreds, hence
        // the tolerance.
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(q->corners[k].x, e.corner[k].x, 2e-3f) << "corner " << k;
            EXPECT_NEAR(q->corners[k].y, e.corner[k].y, 2e-3f) << "corner " << k;
            ExpectColour(q->cornerColours[k], e.cornerColours[k], "corner colour");
        }
    }
}

// Owns the scene and crops that Play allocates and keeps them alive for as long as the test uses
// the player. The destructor body deletes them before the player member is destroyed.
struct Played {
    CScene* scene;
    CTexCrops* crops;
    CSpritePlayer player;
    ~Played()
    {
        delete scene;
        delete crops;
    }
};

Dblk::TexCrops TwoTextures()
{
    // Picture 7 is list 0 with crop ids 1 and 3, picture 9 is list 1 with crop id 2. Patterns
    // refer to these ids, whereas a face's initial cropList and crop are indices, so crop 1 of
    // list 0 means the crop with id 3.
    Dblk::TexCrops t;
    t.lists.push_back({7, "a", {{1, 0.0f, 0.0f, 0.5f, 0.5f}, {3, 0.0f, 0.5f, 0.5f, 1.0f}}});
    t.lists.push_back({9, "b", {{2, 0.5f, 0.0f, 1.0f, 0.5f}}});
    return t;
}

void Play(Played& p, const Dblk::Scene& s, const Dblk::TexCrops& t = TwoTextures())
{
    // Both blocks are gone when Play returns, so the scene and crops must not depend on the block
    // memory afterwards.
    const Dblk::Block sb = Dblk::WriteScene(s);
    const Dblk::Block tb = Dblk::WriteTexCrops(t);
    p.scene = new CScene(sb.Ptr(), sb.Size());
    p.crops = new CTexCrops(tb.Ptr(), tb.Size());
    // Crops and scene are both in place before InitializeScene, which fills the starting status
    // that later checks read back.
    p.player.SetTexCrops(p.crops);
    p.player.SetScene(p.scene);
    ASSERT_EQ(p.player.InitializeScene(), 1);
}

Dblk::Scene OneFamily(const SceneSpec& spec, int endFrame = 0)
{
    // The one bank holds a motion for each cast in spec order. An end frame left at 0 is played as
    // 300.
    Dblk::Scene s;
    s.families.push_back(spec.Family());
    Dblk::Bank b;
    b.endFrame = endFrame;
    for (const SceneSpec::Node& n : spec.nodes)
        b.motions.push_back(n.motion);
    s.banks.push_back(b);
    return s;
}

}  // namespace

// The frame moves by step * speed. Past the end it either wraps by whole lengths or stops on the
// boundary: 50.25 + 260 = 310.25 wraps over 100 to 10.25, and backwards 0.5 - 1 = -0.5 wraps to
// 299.5. The expected count is -1 for endless looping, 1 for a single pass and 0 once playback has
// stopped.
TEST(CellSpritePlayerTest, NextFrame) {
    struct Case {
        const char* name;
        int endFrame;
        std::function<void(CSpritePlayer&)> setup;
        float speed, start, step;
        float frame;
        bool loop;
        int loopCount;
    };
    auto loopOn = [](CSpritePlayer& p) { p.SetLoop(true); };
    auto loopOff = [](CSpritePlayer& p) { p.SetLoop(false); };
    // The inner lambda has to capture n by value, because it runs after the outer call has ended.
    auto count = [](int n) { return [n](CSpritePlayer& p) { p.SetLoopCount(n); }; };
    const Case cases[] = {
        {"inside", 300, loopOff, 1.0f, 10.0f, 2.5f, 12.5f, false, 1},
        {"wraps", 300, loopOn, 1.0f, 299.5f, 2.0f, 1.5f, true, -1},
        {"wraps several lengths", 100, loopOn, 1.0f, 50.25f, 260.0f, 10.25f, true, -1},
        {"stops on the end", 300, loopOff, 1.0f, 299.5f, 2.0f, 300.0f, false, 0},
        {"stored end 0 means 300", 0, loopOff, 1.0f, 290.0f, 20.0f, 300.0f, false, 0},
        {"count 2, first pass", 300, count(2), 1.0f, 299.0f, 3.0f, 2.0f, true, 1},
        {"count 1 stops", 300, count(1), 1.0f, 299.0f, 3.0f, 300.0f, false, 0},
        {"count 3 wraps", 60, count(3), 2.0f, 59.0f, 1.0f, 1.0f, true, 2},
        {"backwards wraps", 300, loopOn, -1.0f, 0.5f, 1.0f, 299.5f, true, -1},
        {"backwards whole frames", 300, loopOn, -1.0f, 1.0f, 3.0f, 298.0f, true, -1},
        {"backwards stops at 0", 300, loopOff, -1.0f, 0.5f, 1.0f, 0.0f, false, 0},
        {"backwards with a count", 300, count(2), -2.0f, 1.0f, 1.0f, 299.0f, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One cast is enough: the frame is bounded by the bank's end frame, not by the tree.
        SceneSpec spec;
        spec.Add(-1, -1, 0);
        Played p;
        Play(p, OneFamily(spec, c.endFrame));
        c.setup(p.player);
        p.player.SetSpeed(c.speed);
        p.player.SetFrame(c.start);
        p.player.NextFrame(c.step);
        EXPECT_FLOAT_EQ(p.player.GetFrame(), c.frame);
        EXPECT_EQ(p.player.IsLoop(), c.loop);
        EXPECT_EQ(p.player.GetLoopCount(), c.loopCount);
    }
}

TEST(CellSpritePlayerTest, LoopCountPlaysThatManyTimes) {
    SceneSpec spec;
    spec.Add(-1, -1, 0);
    Played p;
    Play(p, OneFamily(spec, 10));
    p.player.SetLoopCount(3);
    int wraps = 0;
    float last = 0.0f;
    // The limit of 100 steps ends the test even if the loop flag never clears.
    for (int i = 0; i < 100 && p.player.IsLoop(); ++i) {
        p.player.NextFrame(3.0f);
        // A wrap shows as a frame smaller than the last. With end 10 and step 3 the frames go 3,
        // 6, 9, 2, 5, 8, 1, 4, 7, 10: three passes but only two wraps, the third pass stopping on
        // the end.
        wraps += p.player.GetFrame() < last;
        last = p.player.GetFrame();
    }
    EXPECT_EQ(wraps, 2);
    EXPECT_EQ(p.player.GetFrame(), 10.0f);
    EXPECT_EQ(p.player.GetLoopCount(), 0);
    // A bank the scene does not have leaves the frame unbounded but touches nothing else.
    p.player.SetAnimBankNo(3);
    // Playback stands at 10, so one step of 50 gives 60; with the old bank it would have been held
    // at 10.
    p.player.NextFrame(50.0f);
    EXPECT_EQ(p.player.GetFrame(), 60.0f);
    EXPECT_EQ(p.player.CalcScene(false), 1);
    // The cast finds no motion in a missing bank, so its entry is not written, although CalcScene
    // still reports success.
    EXPECT_EQ(p.player.GetDrawQueue(0)->used, 0);
}

TEST(CellSpritePlayerTest, NestedCastsAgainstComposedTransforms) {
    SceneSpec spec;
    // 0 A (root) - children 1 B, 3 D; 4 E (root, hidden) - children 5 F, 9 J;
    // 6 G (root, text face) - child 7 H; 8 I under B after 2 C.
    auto& a = spec.Add(1, 4, 0);
    a.cast.x = 100; a.cast.y = 50; a.cast.rotation = 30; a.cast.scaleX = 2; a.cast.pivotX = 8; a.cast.pivotY = 4;
    // B inherits everything, and 85 + 5 turns it by a right angle under A's unequal scale, where a
    // wrong order of rotation and scale is plain to see.
    auto& b = spec.Add(2, 3, 0x1F);
    b.cast.x = 10; b.cast.rotation = 85; b.cast.scaleY = 3;
    auto& c = spec.Add(-1, 8, 0x1 | 0x8);
    c.cast.x = 5; c.cast.y = 5; c.cast.scaleX = 0.5f;
    auto& d = spec.Add(-1, -1, 0x1 | 0x4);
    d.cast.x = -4; d.cast.y = 2; d.cast.rotation = -20;
    auto& e = spec.Add(5, 6, 0);
    e.cast.x = 300; e.cast.y = 200; e.cast.rotation = 45;
    auto& f = spec.Add(-1, 9, 0x10 | 0x1);
    f.cast.x = 3;
    auto& g = spec.Add(7, -1, 0x8);
    g.cast.x = 50; g.cast.y = 400;
    // G draws nothing itself, but H below it must still be placed relative to G.
    g.face.kind = 1;
    auto& h = spec.Add(-1, -1, 0x10 | 0x1 | 0x2);
    h.cast.x = 6; h.cast.y = 1;
    auto& i = spec.Add(-1, -1, 0x1 | 0x2 | 0x8 | 0x10);
    i.cast.x = 2; i.cast.y = -3; i.cast.scaleX = 4;
    auto& j = spec.Add(-1, -1, 0x1 | 0x8);
    j.cast.x = 7; j.cast.y = 7;
    // Runs after all cast values are set, since the tracks copy them; the hide, pattern and user
    // tracks below are added on top.
    for (SceneSpec::Node& n : spec.nodes)
        Animate(n);
    spec.nodes[4].motion.hide = Const(1);
    // A hide key of 0 has to behave like no hide track at all.
    spec.nodes[1].motion.hide = Const(0);
    // A's picture follows its pattern track across a change of texture.
    spec.nodes[0].face.patterns = {{7, 1}, {9, 2}};
    spec.nodes[0].motion.pattern = Ramp(0, 1);
    spec.nodes[0].motion.user[1] = Const(-42);
    spec.nodes[3].face.cropList = 0;
    spec.nodes[3].face.crop = 1;
    spec.nodes[3].face.drawFlags = 0x401;

    for (bool economy : {true, false}) {
        SCOPED_TRACE(economy ? "economy mode" : "every cast evaluated");
        Played p;
        Play(p, OneFamily(spec));
        ASSERT_EQ(p.player.GetQueueCount(), 10);
        p.player.SetEconomyMode(economy);
        p.player.SetFrame(5.0f);
        ASSERT_EQ(p.player.CalcScene(false), 1);
        // Made anew for each mode, because the reference only sets flags and never clears them.
        std::vector<Expected> want(spec.nodes.size());
        Reference(spec, 0, Ref(), economy, want);
        ExpectQueue(p.player, spec, want);

        const TDRAWQUEUE* qa = p.player.GetDrawQueue(spec.EntryOf(0));
        EXPECT_EQ(qa->texture, 0);  // the earlier key's texture
        // Texture and rectangle behave differently between two pattern keys: the texture stays
        // that of picture 7, while the rectangle blends halfway from left 0 to left 0.5, giving
        // 0.25. Both crops have bottom 0.5.
        EXPECT_NEAR(qa->rect.left, 0.25f, 1e-6f);
        EXPECT_NEAR(qa->rect.bottom, 0.5f, 1e-6f);
        EXPECT_EQ(p.player.GetSpriteStatus(0)->user[1], -42);
        const TDRAWQUEUE* qd = p.player.GetDrawQueue(spec.EntryOf(3));
        EXPECT_EQ(qd->texture, 0);
        EXPECT_EQ(qd->rect.top, 0.5f);
        EXPECT_EQ(qd->drawFlags, 0x401);
        // The hidden cast keeps the status InitializeScene gave it unless every cast is evaluated.
        EXPECT_EQ(p.player.GetSpriteStatus(4)->x, economy ? 300.0f : 301.0f);
        EXPECT_EQ(p.player.GetSpriteStatus(4)->hide, 1);
    }
}

// First has three casts and takes entries 0 to 2, second takes 3 and 4. Within its share a cast's
// entry follows its face index.
TEST(CellSpritePlayerTest, FamiliesShareTheQueueByTheirCastCounts) {
    SceneSpec first, second;
    first.Add(1, -1, 0);
    first.Add(-1, 2, 0x1);
    first.Add(-1, -1, 0x1);
    second.Add(-1, 1, 0);
    second.Add(-1, -1, 0);
    for (auto* spec : {&first, &second}) {
        for (SceneSpec::Node& n : spec->nodes) {
            n.cast.x = 10.0f * n.cast.id;
            Animate(n);
        }
    }
    Dblk::Scene s = OneFamily(first);
    s.families.push_back(second.Family());
    // These motions repeat ids 10 and 11 from the first family. Values are derived from the id
    // alone, so it does not matter which of the two a lookup finds.
    for (const SceneSpec::Node& n : second.nodes)
        s.banks[0].motions.push_back(n.motion);
    Played p;
    Play(p, s);
    ASSERT_EQ(p.player.GetQueueCount(), 5);
    p.player.SetFrame(5.0f);
    ASSERT_EQ(p.player.CalcScene(false), 1);
    for (int q = 0; q < 5; ++q)
        EXPECT_EQ(p.player.GetDrawQueue(q)->used, 1) << q;
    // Second family, cast 1 (id 11, face index 0): entry 3; cast 0: entry 4.
    EXPECT_NEAR(p.player.GetDrawQueue(3)->corners[0].x, 111.0f, 1e-3f);
    EXPECT_NEAR(p.player.GetDrawQueue(4)->corners[0].x, 101.0f, 1e-3f);
    // Status is indexed by cast order, unlike the queue: three casts of the first family plus cast
    // 1 give 4, whose x is 110 + 1.
    EXPECT_EQ(p.player.GetSpriteStatus(4)->x, 111.0f);
    EXPECT_EQ(p.player.GetDrawQueue(5), nullptr);
}

TEST(CellSpritePlayerTest, DeepTreesStopBelowTheStack) {
    // A chain of 40 casts, each one step right of its parent.
    SceneSpec spec;
    for (int i = 0; i < 40; ++i) {
        // Each cast is the only child of the one before, and the last has none. Only position is
        // inherited, so cast i ends up at x = i + 1.
        auto& n = spec.Add(i + 1 < 40 ? i + 1 : -1, -1, 0x1);
        n.cast.x = 1.0f;
        n.motion.x = Const(1.0f);
    }
    Played p;
    Play(p, OneFamily(spec));
    ASSERT_EQ(p.player.CalcScene(false), 1);
    for (int i = 0; i < 40; ++i) {
        const TDRAWQUEUE* q = p.player.GetDrawQueue(spec.EntryOf(i));
        // The matrix stack takes 32 pushes. Cast 0 needs none, so cast 32 is the last one whose
        // parent state can be saved; the casts below it are left out, not drawn in a wrong place.
        if (i <= 32) {
            // Levels 0 to 32 have their whole parent chain.
            EXPECT_EQ(q->shown, 1) << i;
            EXPECT_NEAR(q->corners[0].x, i + 1.0f, 1e-4f) << i;
        } else {
            EXPECT_EQ(q->used, 0) << i;
        }
    }
}

TEST(CellSpritePlayerTest, DamagedTreesEnd) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> links;  // child, next per cast
        // Expected used value for each cast, counting it once however many links lead to it.
        std::vector<int> reached;
    };
    // In the case with indices past the list, cast 1 stays unused because no link leads to it, not
    // because it is damaged.
    const Case cases[] = {
        {"child points at its parent", {{1, -1}, {0, -1}}, {1, 1}},
        {"next points back", {{-1, 1}, {-1, 0}}, {1, 1}},
        {"cast is its own child", {{0, 1}, {-1, -1}}, {1, 1}},
        {"indices past the list", {{7, 99}, {-1, -1}}, {1, 0}},
        {"a shared subtree is walked once", {{2, 1}, {2, -1}, {-1, -1}}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneSpec spec;
        for (auto [child, next] : c.links)
            Animate(spec.Add(child, next, 0x1));
        Played p;
        Play(p, OneFamily(spec));
        ASSERT_EQ(p.player.CalcScene(false), 1);
        // The second pass has to give the same result, so nothing the walk remembers about visited
        // casts may carry over from the first.
        ASSERT_EQ(p.player.CalcScene(false), 1);
        for (size_t i = 0; i < c.reached.size(); ++i)
            EXPECT_EQ(p.player.GetDrawQueue(spec.EntryOf(int(i)))->used, c.reached[i]) << i;
    }
}

TEST(CellSpritePlayerTest, LookupsThatMissSkipTheCast) {
    // Casts 0 and 1 are good, cast 2 breaks something, cast 3 (its child) and cast 4
    // (its next sibling) are good again.
    struct Case {
        const char* name;
        std::function<void(SceneSpec&)> damage;
        bool castDrawn;     // cast 2 still drawn
        bool childDrawn;    // cast 3
    };
    // A missing face or motion drops the cast together with its child, while the sibling after it
    // is still walked. A failed picture lookup costs only the new texture and rectangle, and the
    // cast is still drawn.
    const Case cases[] = {
        {"face id names no face", [](SceneSpec& s) { s.nodes[2].cast.faceId = 555; }, false, false},
        {"no motion for the cast", [](SceneSpec& s) { s.nodes[2].motion.id = 555; }, false, false},
        {"pattern index outside the face's list",
         [](SceneSpec& s) { s.nodes[2].motion.pattern = Const(5); }, true, true},
        {"pattern names a picture without crops",
         [](SceneSpec& s) {
             s.nodes[2].face.patterns = {{8, 1}};
             s.nodes[2].motion.pattern = Const(0);
         },
         true, true},
        {"initial crop list missing", [](SceneSpec& s) { s.nodes[2].face.cropList = 6; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneSpec spec;
        spec.Add(1, -1, 0);
        spec.Add(-1, 2, 0x1);
        spec.Add(3, 4, 0x1);
        spec.Add(-1, -1, 0x1);
        spec.Add(-1, -1, 0x1);
        for (SceneSpec::Node& n : spec.nodes) {
            Animate(n);
            n.face.cropList = 0;
            n.face.crop = 0;
        }
        // Damage comes after Animate so that its tracks and ids are the ones written to the block.
        c.damage(spec);
        Played p;
        Play(p, OneFamily(spec));
        p.player.SetFrame(5.0f);
        ASSERT_EQ(p.player.CalcScene(false), 1);
        EXPECT_EQ(p.player.GetDrawQueue(spec.EntryOf(0))->shown, 1);
        EXPECT_EQ(p.player.GetDrawQueue(spec.EntryOf(4))->shown, 1);
        const TDRAWQUEUE* q = p.player.GetDrawQueue(spec.EntryOf(2));
        EXPECT_EQ(q->shown, c.castDrawn ? 1 : 0);
        EXPECT_EQ(p.player.GetDrawQueue(spec.EntryOf(3))->shown, c.childDrawn ? 1 : 0);
        if (c.castDrawn) {
            // The rectangle and texture stay what they were: the initial crop, or
            // no texture when the face's crop list is missing.
            const bool listMissing = spec.nodes[2].face.cropList == 6;
            EXPECT_EQ(q->texture, listMissing ? -1 : 0);
            EXPECT_EQ(q->rect.right, listMissing ? 0.0f : 0.5f);
        }
    }
}

TEST(CellSpritePlayerTest, FaceIndexOutsideTheFamilyShare) {
    // Families 0 and 2 have one cast showing face index 1, which lies outside their
    // one-entry share: family 0's would land on family 1's entry, family 2's past the
    // queue. Family 1's cast is hidden, so its entry keeps zero corners.
    Dblk::Scene s;
    Dblk::Family bad;
    Dblk::Cast c;
    c.id = 1;
    c.faceId = 9;
    c.x = 50;
    bad.casts.push_back(c);
    Dblk::Face unused, used;
    unused.faceId = 8;
    used.faceId = 9;
    used.width = 4;
    bad.faces = {unused, used};
    // Copied once the faces are filled in. Face id 8 is index 0, so this cast lands on its
    // family's own entry, number 1.
    Dblk::Family hidden = bad;
    hidden.casts[0].faceId = 8;
    hidden.casts[0].id = 2;
    s.families = {bad, hidden, bad};
    Dblk::Motion m1, m2;
    m1.id = 1;
    m2.id = 2;
    m2.hide = Const(1);
    s.banks.push_back({0, {m1, m2}});
    Played p;
    Play(p, s);
    ASSERT_EQ(p.player.GetQueueCount(), 3);
    ASSERT_EQ(p.player.CalcScene(false), 1);
    EXPECT_EQ(p.player.GetDrawQueue(0)->used, 0);
    EXPECT_EQ(p.player.GetDrawQueue(1)->used, 1);
    EXPECT_EQ(p.player.GetDrawQueue(1)->shown, 0);
    // Family 0's cast at x 50 with width 4 would have put 54 here if its write had strayed into
    // this entry.
    EXPECT_EQ(p.player.GetDrawQueue(1)->corners[1].x, 0.0f);
    EXPECT_EQ(p.player.GetDrawQueue(2)->used, 0);
}

TEST(CellSpritePlayerTest, MatrixStackDepthAndOperations) {
    CMatrixStack stack;
    TMATRIX m;
    stack.Transrate(3, 4);
    for (int i = 0; i < 40; ++i)
        stack.Push();
    // Pushes beyond 32 are ignored, and so are the surplus pops below, which leave the depth at 0.
    EXPECT_EQ(stack.GetDepth(), 32);
    stack.Scale(2, 2);
    // Restore goes back to the last pushed state: the scale by 2 is gone, while the translation
    // made before the pushes remains.
    stack.Restore();
    stack.GetCurrent(&m);
    EXPECT_EQ(m.full[0], 1.0f);
    EXPECT_EQ(m.full[2], 3.0f);
    for (int i = 0; i < 40; ++i)
        stack.Pop();
    EXPECT_EQ(stack.GetDepth(), 0);
    // With nothing pushed, Restore gives the identity, so even the translation made at the bottom
    // level is lost.
    stack.Restore();
    stack.GetCurrent(&m);
    EXPECT_EQ(m.full[2], 0.0f);

    // Rotate by 90 then translate by (10, 0): the point lands at (0, -10), up to
    // the rounding of the 3.14159 constant.
    stack.Initialize();
    stack.Rotate(90.0f);
    // Each operation acts in the axes left by the earlier ones, so this step along x follows the
    // rotated axis. The scale after it leaves the origin where it is.
    stack.Transrate(10.0f, 0.0f);
    stack.Scale(5.0f, 7.0f);
    stack.GetCurrent(&m);
    TPOINTF pt = {0.0f, 0.0f};
    PointMultiply(&pt, &m);
    EXPECT_NEAR(pt.x, 0.0f, 1e-4f);
    EXPECT_NEAR(pt.y, -10.0f, 1e-6f);
    EXPECT_NEAR(m.scaleOnly[0], 5.0f, 0.0f);
    EXPECT_NEAR(m.scaleOnly[4], 7.0f, 0.0f);
    // The sine sits at index 1, the first row's second column, matching x' = c x + s y.
    EXPECT_NEAR(m.rotationOnly[1], 1.0f, 1e-9f);
    EXPECT_NEAR(m.rotationOnly[0], std::cos(3.14159 / 2), 1e-9);
    EXPECT_EQ(m.colour.a, 255);
    EXPECT_EQ(m.visible, 1);

    struct Case { uint8_t a, b, out; };
    // Products are divided by 255 and truncated: 128 * 128 / 255 is 64 and 1 * 254 / 255 is 0. A
    // factor of 255 changes nothing.
    const Case cases[] = {{255, 255, 255}, {128, 255, 128}, {128, 128, 64}, {1, 254, 0}, {0, 255, 0}};
    for (const Case& c : cases) {
        const TCOLOR x = {c.a, c.a, c.a, c.a}, y = {c.b, 255, c.b, 0};
        TCOLOR r;
        ColorCharacter(&r, &x, &y);
        EXPECT_EQ(r.r, c.out);
        EXPECT_EQ(r.g, c.a);
        EXPECT_EQ(r.a, 0);
    }
}
