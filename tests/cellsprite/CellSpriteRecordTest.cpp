// Scene and texture-crop records read from blocks built field by field: everything
// read back, each record's failure rule, the section test, lookups by index and id.
#include <gtest/gtest.h>

#include <cstring>

#include "cellsprite/CellSpriteScene.h"
#include "cellsprite/CellSpriteTexCrops.h"
#include "tools/contentkit/formats/CkDblk.h"

using namespace CellSprite;

namespace {

template <class V>
Dblk::Track<V> TwoKeys(V a, V b, int kind = 1, bool loop = false)
{
    // A key lists kind, value, frame, outgoing tangent and incoming tangent. The two tangents of
    // the first key differ in size and sign, so reading them in the wrong order shows.
    Dblk::Track<V> t;
    t.loop = loop;
    t.keys = {{kind, a, 0, 0.5f, -0.25f}, {2, b, 30, 0.0f, 0.0f}};
    return t;
}

// A motion with all fifteen tracks keyed, each with values of its own.
Dblk::Motion FullMotion(int id, float base)
{
    // Float track k starts at base + 2k and ends one higher, so a track read out of order gives a
    // wrong number. Only y has kind 3 and loops, which proves that kind and loop flag are stored
    // per track.
    Dblk::Motion m;
    m.id = id;
    m.x = TwoKeys(base, base + 1);
    m.y = TwoKeys(base + 2, base + 3, 3, true);
    m.rotation = TwoKeys(base + 4, base + 5);
    m.scaleX = TwoKeys(base + 6, base + 7);
    m.scaleY = TwoKeys(base + 8, base + 9);
    m.colour = TwoKeys(Dblk::Rgba{1, 2, 3, 4}, Dblk::Rgba{5, 6, 7, 8});
    m.hide = TwoKeys(0, 1, 2);
    m.pattern = TwoKeys(1, 0);
    for (int k = 0; k < 4; ++k)
        m.vertexColours[k] = TwoKeys(Dblk::Rgba{uint8_t(10 * k), 0, 0, 255}, Dblk::Rgba{0, uint8_t(10 * k), 0, 255});
    for (int k = 0; k < 3; ++k)
        m.user[k] = TwoKeys(100 + k, -100 - k);
    return m;
}

Dblk::Scene SampleScene()
{
    // Family 0 is a small tree: cast 0 has child 1, whose next is 2. Values vary with the index so
    // that a shifted field or record is noticed. Cast 2 names face id 72, which no face has.
    Dblk::Scene s;
    Dblk::Family f0;
    for (int i = 0; i < 3; ++i) {
        Dblk::Cast c;
        c.id = 20 + i;
        c.x = 1.5f + i;
        c.y = -2.5f;
        c.scaleX = 2.0f;
        c.scaleY = 0.5f;
        c.rotation = 45.0f * i;
        c.pivotX = 3;
        c.pivotY = 4;
        c.flags = 0x1F - i;
        c.faceId = 70 + i;
        c.child = i == 0 ? 1 : -1;
        c.next = i == 1 ? 2 : -1;
        f0.casts.push_back(c);
    }
    // Each field that the first test reads back has its own value here. The other faces mostly
    // keep the builder's defaults.
    Dblk::Face face;
    face.width = 64;
    face.height = 32;
    face.cropList = 1;
    face.crop = 0;
    face.oldDrawFlags = 5;
    face.drawFlags = 0x400;
    face.faceId = 70;
    face.colour = {9, 8, 7, 6};
    face.vertexColours[0] = {1, 1, 1, 1};
    face.vertexColours[1] = {2, 2, 2, 2};
    face.vertexColours[2] = {3, 3, 3, 3};
    face.vertexColours[3] = {4, 4, 4, 4};
    face.fontText = "SCORE";
    face.fontName = "digits";
    face.patterns = {{7, 1}, {9, 2}, {7, 2}};
    f0.faces.push_back(face);
    Dblk::Face text;
    text.kind = 1;
    text.shown = 0;
    text.faceId = 71;
    f0.faces.push_back(text);
    Dblk::Face dup;
    dup.faceId = 70;  // a second face with the same id: lookups find the first
    dup.width = 999;
    f0.faces.push_back(dup);
    s.families.push_back(f0);

    Dblk::Family f1;
    Dblk::Cast lone;
    lone.id = 40;
    lone.faceId = 1;
    f1.casts.push_back(lone);
    Dblk::Face lf;
    lf.faceId = 1;
    f1.faces.push_back(lf);
    s.families.push_back(f1);

    // Id 20 occurs twice, with bases 0 and 200, to show which one a lookup returns. The end frame
    // of 0 exercises its special reading.
    Dblk::Bank b0;
    b0.endFrame = 0;
    b0.motions = {FullMotion(20, 0), FullMotion(21, 100), FullMotion(20, 200)};
    Dblk::Bank b1;
    b1.endFrame = 120;
    b1.motions = {FullMotion(40, 300)};
    s.banks = {b0, b1};
    return s;
}

Dblk::TexCrops SampleCrops()
{
    // The third crop of list 0 repeats crop id 1 with values of 9, and the third list repeats
    // picture id 7 with no crops. Both must lose to the earlier entry.
    Dblk::TexCrops t;
    t.lists.push_back({7, "title.dds", {{1, 0.0f, 0.0f, 0.5f, 0.25f}, {2, 0.5f, 0.0f, 1.0f, 0.25f}, {1, 9, 9, 9, 9}}});
    t.lists.push_back({9, "hud.dds", {{2, 0.25f, 0.5f, 0.75f, 1.0f}}});
    t.lists.push_back({7, "again.dds", {}});
    return t;
}

void ExpectCrop(const TCROPDATA* c, float l, float t, float r, float b)
{
    // Stops this helper before a null pointer is read; the calling test continues.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->left, l);
    EXPECT_EQ(c->top, t);
    EXPECT_EQ(c->right, r);
    EXPECT_EQ(c->bottom, b);
}

}  // namespace

TEST(CellSpriteRecordTest, SceneReadsBackFieldByField) {
    const Dblk::Block block = Dblk::WriteScene(SampleScene());
    CScene scene(block.Ptr(), block.Size());
    ASSERT_EQ(scene.GetFamilyCount(), 2);
    ASSERT_EQ(scene.GetAnimBankCount(), 2);

    const CCastList* casts = scene.GetFamily(0)->GetCastList();
    ASSERT_EQ(casts->GetCount(), 3);
    const CCast* c1 = casts->GetCast(1);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->id, 21);
    EXPECT_EQ(c1->position.x, 2.5f);
    EXPECT_EQ(c1->position.y, -2.5f);
    EXPECT_EQ(c1->scale.x, 2.0f);
    EXPECT_EQ(c1->scale.y, 0.5f);
    EXPECT_EQ(c1->rotation, 45.0f);
    EXPECT_EQ(c1->pivot.x, 3.0f);
    EXPECT_EQ(c1->pivot.y, 4.0f);
    EXPECT_EQ(c1->flags, 0x1E);
    // The sample does not set the reserved words; 11 to 15 come from the builder. Checking them
    // shows that the fields around them are read at the right offsets.
    EXPECT_EQ(c1->reserved0[0], 11);
    EXPECT_EQ(c1->reserved0[2], 13);
    EXPECT_EQ(c1->faceId, 71);
    EXPECT_EQ(c1->reserved1, 14);
    EXPECT_EQ(c1->child, -1);
    EXPECT_EQ(c1->next, 2);
    EXPECT_EQ(c1->reserved2, 15);
    EXPECT_EQ(casts->GetCast(0)->child, 1);
    EXPECT_EQ(casts->GetCast(3), nullptr);
    EXPECT_EQ(casts->GetCast(-1), nullptr);
    // Despite its name the lookup takes a cast id and returns the cast's index in the list, or -1:
    // id 22 is at index 2.
    EXPECT_EQ(casts->GetCastIDFromMatrixIndex(22), 2);
    EXPECT_EQ(casts->GetCastIDFromMatrixIndex(99), -1);

    const CFaceList* faces = scene.GetFamily(0)->GetFaceList();
    ASSERT_EQ(faces->GetCount(), 3);
    const CFace* f = faces->GetFace(0);
    EXPECT_EQ(f->kind, 2);
    EXPECT_TRUE(f->shown);
    EXPECT_EQ(f->width, 64);
    EXPECT_EQ(f->height, 32);
    EXPECT_EQ(f->cropList, 1);
    EXPECT_EQ(f->crop, 0);
    EXPECT_EQ(f->drawFlags, 0x400);  // the older word (5) is replaced
    EXPECT_EQ(f->faceId, 70);
    EXPECT_EQ(f->colour.r, 9);
    EXPECT_EQ(f->colour.a, 6);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(f->vertexColours[k].g, k + 1);
    EXPECT_STREQ(f->GetFontText(), "SCORE");
    EXPECT_STREQ(f->GetFontName(), "digits");
    const CPatternList* p = f->GetPatternList();
    ASSERT_EQ(p->GetCount(), 3);
    EXPECT_EQ(p->GetPattern(1)->pictureId, 9);
    EXPECT_EQ(p->GetPattern(1)->cropId, 2);
    EXPECT_EQ(p->GetPattern(3), nullptr);
    EXPECT_EQ(faces->GetFace(1)->kind, 1);
    EXPECT_FALSE(faces->GetFace(1)->shown);
    // A face without text gives a null pointer rather than an empty string, so callers have to
    // test for it.
    EXPECT_EQ(faces->GetFace(1)->GetFontText(), nullptr);
    // Faces 0 and 2 both have id 70, and the search stops at the first.
    EXPECT_EQ(faces->GetFaceIDFromMatrixIndex(70), 0);
    EXPECT_EQ(faces->GetFaceIDFromMatrixIndex(71), 1);
    EXPECT_EQ(faces->GetFaceIDFromMatrixIndex(72), -1);

    const CAnimBank* b0 = scene.GetAnimBank(0);
    EXPECT_EQ(b0->GetEndFrame(), 300);  // stored 0
    EXPECT_EQ(scene.GetAnimBank(1)->GetEndFrame(), 120);
    EXPECT_EQ(scene.GetAnimBank(2), nullptr);
    EXPECT_EQ(scene.GetFamily(2), nullptr);
    ASSERT_EQ(b0->GetCount(), 3);
    // Compared by address, since motions 0 and 2 share the id and only the pointer tells which was
    // found.
    EXPECT_EQ(b0->GetMotionFromID(20), b0->GetMotion(0));
    EXPECT_EQ(b0->GetMotionFromID(21), b0->GetMotion(1));
    EXPECT_EQ(b0->GetMotionFromID(22), nullptr);

    // Every one of the fifteen tracks, in stored order, with its own values.
    const CMotion* m = b0->GetMotion(1);
    // Listed in stored order, so index k ties each track to its values: scaleX at k = 3 runs from
    // 106 to 107 with base 100.
    const CKeyFrameFloat* floats[] = {&m->x, &m->y, &m->rotation, &m->scaleX, &m->scaleY};
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(floats[k]->GetCount(), 2) << k;
        EXPECT_EQ(floats[k]->GetKeyFrame(0)->value, 100.0f + 2 * k) << k;
        EXPECT_EQ(floats[k]->GetKeyFrame(1)->value, 101.0f + 2 * k) << k;
        EXPECT_EQ(floats[k]->GetKeyFrame(1)->frame, 30) << k;
        EXPECT_EQ(floats[k]->GetKeyFrame(2), nullptr) << k;
    }
    EXPECT_EQ(m->y.GetKeyFrame(0)->kind, 3);
    EXPECT_EQ(m->y.GetKeyFrame(0)->tangentOut, 0.5f);
    EXPECT_EQ(m->y.GetKeyFrame(0)->tangentIn, -0.25f);
    EXPECT_TRUE(m->y.IsLoop());
    EXPECT_FALSE(m->x.IsLoop());
    EXPECT_EQ(m->colour.GetKeyFrame(1)->value.b, 7);
    EXPECT_EQ(m->hide.GetKeyFrame(1)->value, 1);
    EXPECT_EQ(m->pattern.GetKeyFrame(0)->value, 1);
    // Green of the second key is 10, 20 and 30 for k from 1 to 3, so swapped corner tracks are
    // noticed.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(m->vertexColours[k].GetKeyFrame(1)->value.g, 10 * k) << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(m->user[k].GetKeyFrame(1)->value, -100 - k) << k;
    EXPECT_EQ(scene.GetAnimBank(1)->GetMotion(0)->x.GetKeyFrame(0)->value, 300.0f);
}

TEST(CellSpriteRecordTest, CropTableReadsBackAndFindsTheFirstOfDuplicates) {
    const Dblk::Block block = Dblk::WriteTexCrops(SampleCrops());
    CTexCrops crops(block.Ptr(), block.Size());
    ASSERT_EQ(crops.GetCount(), 3);
    const CCropList* l0 = crops.GetCropList(0);
    EXPECT_EQ(l0->GetPictureID(), 7);
    EXPECT_STREQ(l0->GetTextureName(), "title.dds");
    ASSERT_EQ(l0->GetCount(), 3);
    // Access by index, where position 1 happens to hold the crop with id 2.
    ExpectCrop(l0->GetCrop(1), 0.5f, 0.0f, 1.0f, 0.25f);
    EXPECT_EQ(l0->GetCropInfo(1)->cropId, 2);
    EXPECT_EQ(l0->GetCrop(3), nullptr);
    // Id 1 also belongs to the crop at index 2, whose values are all 9; getting this one proves
    // the first match wins.
    ExpectCrop(l0->GetCropFromID(1), 0.0f, 0.0f, 0.5f, 0.25f);
    EXPECT_EQ(l0->GetCropFromID(5), nullptr);

    // Turns a picture id into a list index, with -1 for an unknown id. Picture 7 gives 0 although
    // list 2 has the same id.
    EXPECT_EQ(crops.GetTextureID(7), 0);
    EXPECT_EQ(crops.GetTextureID(9), 1);
    EXPECT_EQ(crops.GetTextureID(8), -1);
    EXPECT_EQ(crops.GetCropListFromID(7), l0);
    EXPECT_EQ(crops.GetCropListFromID(8), nullptr);
    ExpectCrop(crops.GetCropListFromID(9)->GetCropFromID(2), 0.25f, 0.5f, 0.75f, 1.0f);
    // An empty list is valid and is kept, so the indices of the lists do not shift.
    EXPECT_EQ(crops.GetCropList(2)->GetCount(), 0);
    EXPECT_EQ(crops.GetCropList(3), nullptr);
}

TEST(CellSpriteRecordTest, ABlockOfTheOtherSectionIsRefused) {
    const Dblk::Block crops = Dblk::WriteTexCrops(SampleCrops());
    // The same bytes as above with only the section tag changed.
    const Dblk::Block cropsAsScene = Dblk::WriteTexCrops(SampleCrops(), "SCNE");
    const Dblk::Block scene = Dblk::WriteScene(SampleScene());
    CScene fromCrops(crops.Ptr(), crops.Size());
    EXPECT_EQ(fromCrops.GetFamilyCount(), 0);
    EXPECT_EQ(fromCrops.GetAnimBankCount(), 0);
    CTexCrops fromScene(scene.Ptr(), scene.Size());
    EXPECT_EQ(fromScene.GetCount(), 0);
    // The tag decides, not the content: crop bytes labelled as a scene read as one.
    CScene labelled(cropsAsScene.Ptr(), cropsAsScene.Size());
    // Both sections begin with a count, so the three crop lists are taken for three families.
    EXPECT_EQ(labelled.GetFamilyCount(), 3);
}

TEST(CellSpriteRecordTest, ReadsStopAtTheBytesPresent) {
    const Dblk::Block block = Dblk::WriteScene(SampleScene());
    // The cut falls just behind cast 1's position, so that cast is left half read.
    const size_t cut = block.Offset("family0.cast1.scale");
    // The declared size covers the whole scene, but only the bytes before the cut
    // are handed over; the trusted form still reads everything.
    CScene bounded(block.Ptr(), cut);
    // Given no length, the reader goes by the size declared in the block, so this form needs the
    // whole block to be in memory.
    CScene whole(block.Ptr());
    EXPECT_EQ(whole.GetAnimBankCount(), 2);
    // The family count was read before the cut, so both families exist, the second one empty. The
    // banks come after the families and are not reached.
    ASSERT_EQ(bounded.GetFamilyCount(), 2);
    EXPECT_EQ(bounded.GetAnimBankCount(), 0);
    const CCastList* casts = bounded.GetFamily(0)->GetCastList();
    ASSERT_EQ(casts->GetCount(), 2);
    // The last field of a cast record, so cast 0 was read to its end.
    EXPECT_EQ(casts->GetCast(0)->reserved2, 15);
    EXPECT_EQ(casts->GetCast(1)->id, 21);
    EXPECT_EQ(casts->GetCast(1)->position.x, 2.5f);
    // Fields behind the cut keep their starting value of 0, not the 2 stored in the block.
    EXPECT_EQ(casts->GetCast(1)->scale.x, 0.0f);
}

TEST(CellSpriteRecordTest, ListsStopAtTheFirstFailure) {
    // Cut inside the second cast: the cast list stops there, the family does not read
    // its faces and the scene stops at that family. The list holds the casts the
    // bytes left could start (the third could not be, so it is not made).
    Dblk::Block block = Dblk::WriteScene(SampleScene());
    // Declared size and bytes shrink together here, so the constructor without a length stops at
    // the cut as well.
    block.CutAtWithSize("family0.cast1.faceId");
    CScene scene(block.Ptr());
    ASSERT_EQ(scene.GetFamilyCount(), 2);
    const CFamily* f0 = scene.GetFamily(0);
    ASSERT_EQ(f0->GetCastList()->GetCount(), 2);
    EXPECT_EQ(f0->GetCastList()->GetCast(0)->reserved2, 15);
    EXPECT_EQ(f0->GetCastList()->GetCast(1)->flags, 0x1E);  // read before the cut
    // The stored value is 2; 0 shows that the field was never reached. As 0 is also a valid cast
    // index, a half-read cast cannot be recognised by its links.
    EXPECT_EQ(f0->GetCastList()->GetCast(1)->next, 0);
    EXPECT_EQ(f0->GetFaceList()->GetCount(), 0);
    // Families are created from the count first and then filled in turn, so this one exists but is
    // empty.
    EXPECT_EQ(scene.GetFamily(1)->GetCastList()->GetCount(), 0);
    EXPECT_EQ(scene.GetAnimBankCount(), 0);

    // Cut inside a crop: the list keeps the crops before it, later lists stay unread.
    Dblk::Block cropBlock = Dblk::WriteTexCrops(SampleCrops());
    cropBlock.CutAtWithSize("list0.crop1");
    CTexCrops crops(cropBlock.Ptr());
    ASSERT_EQ(crops.GetCount(), 3);
    // Of the three stored crops one is complete, the second was begun and the third is not made,
    // since no bytes were left for it.
    ASSERT_EQ(crops.GetCropList(0)->GetCount(), 2);
    EXPECT_EQ(crops.GetCropList(0)->GetCropInfo(0)->cropId, 1);
    EXPECT_EQ(crops.GetCropList(0)->GetCropInfo(1)->cropId, 0);  // never filled
    // A list that was never read has picture id -1, which keeps it apart from real ids.
    EXPECT_EQ(crops.GetCropList(1)->GetPictureID(), -1);

    // Cut inside a key: the track keeps its count and the keys before.
    Dblk::Block trackBlock = Dblk::WriteScene(SampleScene());
    // Track 0 is x. Its second key is cut off, and the tracks after it are not read.
    trackBlock.CutAtWithSize("bank1.motion0.track0.key1");
    CScene tracks(trackBlock.Ptr());
    ASSERT_EQ(tracks.GetAnimBankCount(), 2);
    const CMotion* m = tracks.GetAnimBank(1)->GetMotion(0);
    ASSERT_EQ(m->x.GetCount(), 2);
    EXPECT_EQ(m->x.GetKeyFrame(0)->value, 300.0f);
    // The stored frame is 30; the key exists because of the count but keeps its zero start.
    EXPECT_EQ(m->x.GetKeyFrame(1)->frame, 0);
    EXPECT_EQ(m->y.GetCount(), 0);
}

TEST(CellSpriteRecordTest, CountsBeyondTheBytesLeftMakeNoHugeLists) {
    // Stored counts of 65535 with almost nothing after them: each list gets one more
    // element than the bytes left could hold, and fails.
    struct Case {
        const char* name;
        std::string data;
        int families, casts;
    };
    // The length is passed explicitly because the strings built this way below contain zero bytes,
    // where a plain literal would end early.
    const std::string many("\xFF\xFF", 2);
    // A cast takes 68 bytes. With 67 left none fits, so 0 + 1 = 1 cast is made; with 136 left two
    // fit, so 2 + 1 = 3. In the first case nothing follows the family count, which leaves one
    // family without casts.
    const Case cases[] = {
        {"families", many, 1, 0},
        {"casts", std::string("\x01\x00", 2) + many + std::string(67, '\0'), 1, 1},
        {"casts, two fit", std::string("\x01\x00", 2) + many + std::string(136, '\0'), 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dblk::Writer w;
        w.Raw(c.data.data(), c.data.size());
        const Dblk::Block b("SCNE", w);
        CScene scene(b.Ptr(), b.Size());
        ASSERT_EQ(scene.GetFamilyCount(), c.families);
        EXPECT_EQ(scene.GetFamily(0)->GetCastList()->GetCount(), c.casts);
        EXPECT_EQ(scene.GetAnimBankCount(), 0);
    }
}

TEST(CellSpriteRecordTest, AFaceReadsEveryFieldAndReportsTheAnd) {
    // The face's text marker is damaged and its length gone: that field fails, yet
    // the font name and the patterns after it are read; the face reports failure, so
    // the face list and the scene stop behind it.
    Dblk::Scene s = SampleScene();
    s.families[0].faces[0].fontText = "";
    Dblk::Block block = Dblk::WriteScene(s);
    // Two bytes are taken out behind the overwritten marker. The reader gives up on the field
    // after the marker, so the font name starts exactly where it reads next.
    block.Poke("family0.face0.fontText", "X>").Remove("family0.face0.fontText", 2, 2);
    CScene scene(block.Ptr(), block.Size());
    const CFaceList* faces = scene.GetFamily(0)->GetFaceList();
    ASSERT_EQ(faces->GetCount(), 3);
    const CFace* f = faces->GetFace(0);
    EXPECT_EQ(f->GetFontText(), nullptr);
    EXPECT_STREQ(f->GetFontName(), "digits");
    // The patterns come last in the face, so a full list shows that the reader never lost its
    // place after the failed field.
    EXPECT_EQ(f->GetPatternList()->GetCount(), 3);
    EXPECT_EQ(faces->GetFace(1)->faceId, 0);  // not read
    // One failed field is enough to stop everything behind the face list: the second family stays
    // empty and no bank is read.
    EXPECT_EQ(scene.GetFamily(1)->GetCastList()->GetCount(), 0);
    EXPECT_EQ(scene.GetAnimBankCount(), 0);
}

TEST(CellSpriteRecordTest, SettersOwnTheirCopies) {
    CCropList list;
    char name[] = "first";
    list.SetTextureName(name);
    // Changing the caller's buffer must not reach the list, which holds a copy of the name.
    name[0] = 'X';
    EXPECT_STREQ(list.GetTextureName(), "first");
    list.SetTextureName(nullptr);
    EXPECT_EQ(list.GetTextureName(), nullptr);
    CFace face;
    face.SetFontText("abc");
    // A second, shorter text replaces the first completely, with nothing of the old one left
    // behind.
    face.SetFontText("de");
    EXPECT_STREQ(face.GetFontText(), "de");
    CAnimBank bank;
    // Only 0 is turned into 300; other values, even negative ones, are kept as given.
    bank.SetEndFrame(0);
    EXPECT_EQ(bank.GetEndFrame(), 300);
    bank.SetEndFrame(-5);
    EXPECT_EQ(bank.GetEndFrame(), -5);
}
