/*
 * Edits and queries trees directly: children by index and by text, properties, data conversion,
 * copies, and moving subtrees between roots. Parsed builds the starting tree from text, and
 * Children gives the child texts in order while it checks the links between siblings and parent.
 * Every root is held by a Root, also those returned by CreateClone, DuplicateTree and CutTree, and
 * is released only where AppendTree takes it over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hsl/MlHslParser.h"
#include "hsl/MlHslTree.h"
#include "tests/hsl/HslKit.h"

namespace {

// A tree that must parse.
Root Parsed(const char* text)
{
    // EXPECT_TRUE and not ASSERT_TRUE, since gtest's fatal checks work only in functions returning
    // void. A failed parse is reported here and the caller still gets the empty Root, so the texts
    // passed in have to be valid.
    Root r(MlHslParser::CreateTreeFromText(text));
    EXPECT_TRUE(r) << text;
    return r;
}

// The texts of a node's children, and the links checked both ways on the way.
std::string Children(const MlHslTree* t)
{
    // The walk goes forward and compares each back link with the node visited before. After the
    // loop prev is the last node seen, or null without children, so the check of GetLastChildTree
    // covers an empty node as well. A node still of type NEW is shown as "?".
    std::string s;
    const MlHslTree* prev = nullptr;
    for (const MlHslTree* c = t->GetFirstChildTree(); c; c = c->GetNextTree()) {
        EXPECT_EQ(c->GetPrevTree(), prev);
        EXPECT_EQ(c->GetParentTree(), t);
        s += std::string(s.empty() ? "" : " ") + (c->GetTreeType() == ML_HSL_TREE_TYPE_NEW ? "?" : c->GetText());
        prev = c;
    }
    EXPECT_EQ(t->GetLastChildTree(), prev);
    return s;
}

TEST(MlHslTree, AddInsertAndEraseChildren)
{
    Root root = Parsed("b, d,");
    // Insertion step by step: "b d e", "a b d e", "a b c d e", then 99 is past the end and appends
    // f, and -5 is below zero and puts "_" in front. Insert positions are clamped and not refused.
    root->AddChildTree()->SetSymbol("e");
    root->InsertChildTree(0)->SetSymbol("a");
    root->InsertChildTree(2)->SetSymbol("c");
    root->InsertChildTree(99)->SetSymbol("f");
    root->InsertChildTree(-5)->SetSymbol("_");
    EXPECT_EQ(Children(root.get()), "_ a b c d e f");
    MlHslTree* fresh = root->AddChildTree();
    EXPECT_EQ(fresh->GetTreeType(), ML_HSL_TREE_TYPE_NEW);
    // The fresh node is the eighth child, index 7; the pointer must not be used after this.
    // Erasing returns 1 when a child was removed and 0 when none matched, and unlike insertion it
    // does not clamp: 10 and -1 remove nothing.
    EXPECT_EQ(root->EraseChildTree(7), 1);
    EXPECT_EQ(root->EraseChildTree(0), 1);
    EXPECT_EQ(root->EraseChildTree("d"), 1);
    EXPECT_EQ(root->EraseChildTree("d"), 0);
    EXPECT_EQ(root->EraseChildTree(10), 0);
    EXPECT_EQ(root->EraseChildTree(-1), 0);
    EXPECT_EQ(Children(root.get()), "a b c e f");
    // DestroyTree also takes the node out of its parent's list. The last child goes first, so
    // index 0 still means "a" afterwards.
    root->GetChildTree(4)->DestroyTree();
    root->GetChildTree(0)->DestroyTree();
    EXPECT_EQ(Children(root.get()), "b c e");
}

TEST(MlHslTree, LookUpChildrenByText)
{
    // Indexes are k 0, x 1, k 2, 7 3, k 4, K 5. The texts are compared with case, so K is not a
    // fourth "k", and a data child is found by its text "7".
    Root root = Parsed("k, x { 1 }, k(n=1), 7, k { 2 }, K,");
    EXPECT_EQ(root->GetChildSize(), 6);
    EXPECT_EQ(root->GetChildSize("k"), 3);
    EXPECT_EQ(root->GetChildSize("7"), 1);
    EXPECT_EQ(root->GetChildSize("none"), 0);
    const MlHslTree* k0 = root->GetChildTree("k");
    // The second argument counts matches, not positions: match 1 of "k" is child 2. Asking for
    // match 3 gives null, as there are only 0, 1 and 2.
    const MlHslTree* k1 = root->GetChildTree("k", 1);
    const MlHslTree* k2 = root->GetChildTree("k", 2);
    EXPECT_EQ(k0, root->GetChildTree(0));
    EXPECT_EQ(k1, root->GetChildTree(2));
    EXPECT_EQ(k2, root->GetChildTree(4));
    EXPECT_EQ(root->GetChildTree("k", 3), nullptr);
    EXPECT_EQ(root->GetChildTree(6), nullptr);
    // GetNextTree with a text skips siblings with other texts, here x and 7; without one it gives
    // the direct neighbour.
    EXPECT_EQ(k0->GetNextTree("k"), k1);
    EXPECT_EQ(k1->GetNextTree("k"), k2);
    EXPECT_EQ(k2->GetNextTree("k"), nullptr);
    EXPECT_EQ(k0->GetNextTree(), root->GetChildTree(1));
    // Removes the second "k", child 2, and leaves the first and the third.
    EXPECT_EQ(root->EraseChildTree("k", 1), 1);
    EXPECT_EQ(Children(root.get()), "k x 7 k K");
}

TEST(MlHslTree, PropertiesByNameAndIndex)
{
    Root root = Parsed("n(a=1, b=\"two\", c=3.5),");
    MlHslTree* n = root->GetChildTree(0);
    EXPECT_EQ(n->GetPropertySize(), 3);
    EXPECT_STREQ(n->GetPropertyName(1), "b");
    EXPECT_EQ(n->GetPropertyName(3), nullptr);
    EXPECT_EQ(n->GetPropertyName(-1), nullptr);
    EXPECT_STREQ(n->GetProperty(1).GetText(), "two");
    EXPECT_EQ(n->CheckPropertyExist("c"), 1);
    EXPECT_EQ(n->CheckPropertyExist("C"), 0);

    // Setting a name that exists replaces its value in place, so "a" stays at index 0. A new name
    // goes to the end, so "d" gets index 3. After "b" is erased the later ones move up, and "c"
    // has index 1.
    n->SetProperty("a", MlHslData(10));
    n->SetProperty("d", MlHslData(0.25f));
    EXPECT_EQ(n->GetProperty("a").GetS32(), 10);
    EXPECT_STREQ(n->GetPropertyName(0), "a");
    EXPECT_STREQ(n->GetPropertyName(3), "d");
    EXPECT_EQ(n->EraseProperty("b"), 1);
    EXPECT_EQ(n->EraseProperty("b"), 0);
    EXPECT_EQ(n->GetPropertySize(), 3);
    EXPECT_STREQ(n->GetPropertyName(1), "c");

    // Missing properties give the default record, or the caller's default.
    const MlHslData& missing = n->GetProperty("zz");
    EXPECT_EQ(&missing, &MlHslTree::_def_result);
    EXPECT_EQ(missing.GetS32(), 0);
    EXPECT_STREQ(missing.GetDataString().GetText(), "\"\"");
    const MlHslData fallback(42);
    EXPECT_EQ(n->GetProperty("zz", fallback).GetS32(), 42);
    EXPECT_EQ(n->GetProperty(9, fallback).GetS32(), 42);
    EXPECT_EQ(&n->GetProperty(9), &MlHslTree::_def_result);

    EXPECT_EQ(n->SetPropertyComment("c", "note"), 1);
    // Index 2 is "d" by now, as "b" is gone. The return value tells whether the property exists.
    EXPECT_EQ(n->SetPropertyComment(2, "d's note"), 1);
    EXPECT_EQ(n->SetPropertyComment("zz", "x"), 0);
    EXPECT_STREQ(n->GetPropertyComment(1), "note");
    EXPECT_STREQ(n->GetPropertyComment("d"), "d's note");
    EXPECT_EQ(n->GetPropertyComment("zz"), nullptr);
    // An empty text removes the comment from the output, but GetPropertyComment then returns ""
    // and not null; null means that the property itself is missing.
    n->SetPropertyComment("c", "");
    EXPECT_STREQ(n->GetPropertyComment("c"), "");
    // 3.5 came from text and keeps its spelling, while 0.25f was set as a number and is written
    // with six decimals.
    EXPECT_EQ(Write(root.get()), "n(\n   a = 10,\n   c = 3.5,\n   d = 0.250000, // d's note\n ),\n");
}

TEST(MlHslTree, DataConversions)
{
    // Conversion follows the stored type. "1e5" as an int stops at the 'e' and gives 1, and its
    // float value is 1 as well. Floats lose their fraction towards zero, so -2.7 gives -2. Strings
    // convert when they start with a number and otherwise give 0.
    const struct {
        MlHslData data;
        int s32;
        float f32;
        const char* text;
    } cases[] = {
        {MlHslData(MlString("12"), ML_HSL_DATA_INT), 12, 12.0f, "12"},
        {MlHslData(MlString("1e5"), ML_HSL_DATA_INT), 1, 1.0f, "1e5"},
        {MlHslData(MlString("2.7"), ML_HSL_DATA_FLOAT), 2, 2.7f, "2.7"},
        {MlHslData(MlString("-2.7"), ML_HSL_DATA_FLOAT), -2, -2.7f, "-2.7"},
        {MlHslData(MlString("3.5"), ML_HSL_DATA_STRING), 3, 3.5f, "\"3.5\""},
        {MlHslData(-4), -4, -4.0f, "-4"},
        {MlHslData(1.5f), 1, 1.5f, "1.500000"},
        {MlHslData("word"), 0, 0.0f, "\"word\""},
        {MlHslData(), 0, 0.0f, "0"},
    };
    for (const auto& c : cases) {
        // The records are const here, yet reading converts them, so the getters update the record
        // behind a const interface. The original text survives this: "1e5" still prints as "1e5"
        // after the conversion.
        EXPECT_EQ(c.data.GetS32(), c.s32) << c.text;
        EXPECT_FLOAT_EQ(c.data.GetF32(), c.f32) << c.text;
        EXPECT_STREQ(c.data.GetDataString().GetText(), c.text);
        // The first read converted the text and cleared the pending bit.
        EXPECT_EQ(c.data.m_type & ML_HSL_DATA_UNCONVERTED, 0u) << c.text;
    }
}

TEST(MlHslTree, DuplicateAndCloneAreDeepCopies)
{
    Root root = Parsed("a(p=1) { b(q=\"s\") { 3 }, 4 }, z,");
    MlHslTree* a = root->GetChildTree(0);
    a->SetComment("own comment");
    a->GetChildTree(0)->SetComment("child comment");

    Root clone(root->CreateClone());
    // Write includes comments, so equal output shows that the clone copied those too, next to
    // nodes, properties and data.
    EXPECT_EQ(Write(clone.get()), Write(root.get()));
    EXPECT_STREQ(clone->GetChildTree(0)->GetComment(), "own comment");

    // DuplicateTree puts its copy below a new root, so the copy of "a" is child 0. The comment of
    // the copied node itself is dropped, while those of its children are kept.
    Root dup(a->DuplicateTree());
    ASSERT_EQ(dup->GetChildSize(), 1);
    MlHslTree* copy = dup->GetChildTree(0);
    EXPECT_NE(copy, a);
    EXPECT_STREQ(copy->GetComment(), "");
    EXPECT_STREQ(copy->GetChildTree(0)->GetComment(), "child comment");
    // CutTree moves the node itself below a new root and copies nothing. The pointer a stays
    // valid, but cut owns it from here on.
    Root cut(a->CutTree());
    // The duplicate has no comment of its own, so the original's must be cleared before both can
    // give the same text.
    a->SetComment("");
    EXPECT_EQ(Write(dup.get()), Write(cut.get()));

    // Changing a copy leaves the original alone.
    clone->GetChildTree(0)->SetProperty("r", MlHslData(5));
    clone->GetChildTree(0)->EraseChildTree(0);
    // The clone got property "r" and lost "b", and neither shows in a. The original root has only
    // "z" left because a was cut from it, while the clone still has both.
    EXPECT_EQ(a->GetPropertySize(), 1);
    EXPECT_EQ(Children(a), "b 4");
    EXPECT_EQ(Children(root.get()), "z");
    EXPECT_EQ(Children(clone.get()), "a z");
}

TEST(MlHslTree, CutAndAppendMoveSubtrees)
{
    Root root = Parsed("a { 1, 2 }, b, c,");
    MlHslTree* b = root->GetChildTree("b");
    Root cut(b->CutTree());
    EXPECT_EQ(Children(root.get()), "a c");
    EXPECT_EQ(Children(cut.get()), "b");

    Root more = Parsed("x, y,");
    MlHslTree* a = root->GetChildTree(0);
    // AppendTree moves the children of the given root, in their order, to the given position: x
    // and y go between 1 and 2. release() hands the root over, so that the Root does not delete it
    // as well.
    EXPECT_EQ(a->AppendTree(more.release(), 1), 1);
    EXPECT_EQ(Children(a), "1 x y 2");
    // A position past the end appends, as with InsertChildTree.
    EXPECT_EQ(a->AppendTree(cut.release(), 99), 1);
    EXPECT_EQ(Children(a), "1 x y 2 b");
    Root front = Parsed("first,");
    EXPECT_EQ(a->AppendTree(front.release(), 0), 1);
    EXPECT_EQ(Children(a), "first 1 x y 2 b");

    // A root may not be moved into itself or below itself.
    EXPECT_EQ(root->AppendTree(root.get(), 0), 0);
    // "a" lies below root, so the move would make a tree that contains itself. Refused calls
    // return 0 and leave ownership with the caller, which is why get() is passed here and not
    // release().
    EXPECT_EQ(a->AppendTree(root.get(), 0), 0);
    EXPECT_EQ(a->AppendTree(nullptr, 0), 0);
    EXPECT_EQ(Children(root.get()), "a c");
}

} // namespace
