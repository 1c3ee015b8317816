/*
 * Turns short texts into trees with MlHslParser and checks the tree, the text written back from
 * it, or the message printed when parsing fails. Parse owns the root of each successful parse made
 * through it, Shape flattens a tree to one comparable string, and Write from the shared kit gives
 * the writer's text. Failing parses return null and print, so those tests hold an IzErrorCapture
 * and take the output after a parse. The error function and the character table are static state
 * of the parser, shared by all tests in the process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hsl/MlHslParser.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/hsl/HslKit.h"

namespace {

// A failed parse returns null and gives an empty Root, whose deleter is then not run; callers test
// the Root before they use it.
Root Parse(const std::string& text) { return Root(MlHslParser::CreateTreeFromText(text.c_str())); }

// Kind, text and properties of every node, children in braces: enough to tell two
// trees apart.
std::string Shape(const MlHslTree* t)
{
    // One node is written as type:text/data type. The int 7 gives "0:7/0", the string "s" gives
    // "0:s/2", and a symbol x gives "1:x/2".
    std::string s = std::to_string(int(t->GetTreeType())) + ":" + t->GetText() + "/" +
                    std::to_string(t->GetData().GetType());
    // The opening parenthesis comes with the first property and the closing one with the last, so
    // a node without properties gets neither, and "a()," and "a," have the same shape.
    // GetDataString puts quotes around strings, which keeps the string "1" apart from the number
    // 1.
    for (int i = 0; i < t->GetPropertySize(); ++i)
        s += std::string(i ? "," : "(") + t->GetPropertyName(i) + "=" + t->GetProperty(i).GetDataString().GetText() +
             (i + 1 == t->GetPropertySize() ? ")" : "");
    // The braces appear only when there is a child, so "a{}," also has the shape of a plain "a,".
    // Every child ends with ';', including the last.
    if (t->GetFirstChildTree()) {
        s += "{";
        for (const MlHslTree* c = t->GetFirstChildTree(); c; c = c->GetNextTree())
            s += Shape(c) + ";";
        s += "}";
    }
    return s;
}

// One property of each data type, then a data child and a symbol child. The tests for reading,
// writing and round trips all use it.
const char kExample[] = "a(x = 1, y = 2.5, s = \"hi\") { 7, b, }";

TEST(MlHslParser, ReadsSymbolsPropertiesAndChildren)
{
    // The parser puts the outermost items below a root node of its own, so "a" is child 0 of the
    // root and not the root itself.
    Root root = Parse(kExample);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetTreeType(), ML_HSL_TREE_TYPE_ROOT);
    EXPECT_STREQ(root->GetText(), "ROOT");
    ASSERT_EQ(root->GetChildSize(), 1);
    const MlHslTree* a = root->GetChildTree(0);
    EXPECT_EQ(a->GetTreeType(), ML_HSL_TREE_TYPE_SYMBOL);
    EXPECT_STREQ(a->GetText(), "a");
    ASSERT_EQ(a->GetPropertySize(), 3);
    EXPECT_EQ(a->GetProperty("x").GetType(), ML_HSL_DATA_INT);
    EXPECT_EQ(a->GetProperty("x").GetS32(), 1);
    EXPECT_EQ(a->GetProperty("y").GetType(), ML_HSL_DATA_FLOAT);
    EXPECT_FLOAT_EQ(a->GetProperty("y").GetF32(), 2.5f);
    EXPECT_EQ(a->GetProperty("s").GetType(), ML_HSL_DATA_STRING);
    EXPECT_STREQ(a->GetProperty("s").GetText(), "hi");
    ASSERT_EQ(a->GetChildSize(), 2);
    EXPECT_EQ(a->GetChildTree(0)->GetTreeType(), ML_HSL_TREE_TYPE_DATA);
    EXPECT_EQ(a->GetChildTree(0)->GetData().GetS32(), 7);
    EXPECT_EQ(a->GetChildTree(1)->GetTreeType(), ML_HSL_TREE_TYPE_SYMBOL);
    EXPECT_STREQ(a->GetChildTree(1)->GetText(), "b");
}

TEST(MlHslParser, WritesTheExampleBackLineByLine)
{
    Root root = Parse(kExample);
    ASSERT_TRUE(root);
    // Property lines are indented by the length of the symbol name plus two, here 1 + 2 = 3
    // spaces, and the closing parenthesis by the length of the name. Children get one tab per
    // level. The writer ends every item with a comma, even the last one, and 2.5 keeps the
    // spelling it was read with.
    EXPECT_EQ(Write(root.get()), "a(\n"
                                 "   x = 1,\n"
                                 "   y = 2.5,\n"
                                 "   s = \"hi\",\n"
                                 " ) {\n"
                                 "\t7,\n"
                                 "\tb,\n"
                                 "},\n");
}

TEST(MlHslParser, WrittenTextParsesToTheSameTree)
{
    // The texts cover an empty input, both comment forms, properties with and without commas,
    // signs, numbers without a leading digit, deep nesting and a two-byte character in a string.
    // In c="\" the backslash is an ordinary character and does not escape the closing quote.
    const char* texts[] = {
        kExample,
        "",
        "// a key assignment\n"
        "ASSIGN_PORT_A {\n"
        "  UP(KIND = \"Axe\") { 1, \"<\", -0.5 },\n"
        "  BTN_1(KIND=\"Btn\" COUNT=+3) { 4 }, /* no comma needed before } */\n"
        "}, ASSIGN_PORT_B { }, x_1y(a=-1 b=.25 c=\"\\\") { deep { deeper { 1e5, -7, \"\x82\xA0\" } } }\n",
        "1, 2.0, \"three\", four, five(p=1), six { }, seven(q=2) { 8 },",
    };
    for (const char* text : texts) {
        Root first = Parse(text);
        ASSERT_TRUE(first) << text;
        // Two checks are needed. Equal shapes show that writing lost nothing Shape can see, and
        // equal second output shows that the written form is stable: writing, parsing and writing
        // again changes no byte.
        const std::string written = Write(first.get());
        Root second = Parse(written);
        ASSERT_TRUE(second) << written;
        EXPECT_EQ(Shape(second.get()), Shape(first.get())) << written;
        EXPECT_EQ(Write(second.get()), written);
    }
}

TEST(MlHslParser, ItemsCommasAndEndsOfLevels)
{
    // Expected shapes use the notation of Shape. In "1e5, -.5, +3" only -.5 becomes a float (type
    // 1), because it has a decimal point; 1e5 stays an int (type 0), and the sign of +3 stays in
    // the text.
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        // A lone comma adds an empty data child; one after data or a symbol goes with it.
        {"7, , x,", "2:ROOT/2{0:7/0;0:/0;1:x/2;}"},
        {"7 8 \"s\"", "2:ROOT/2{0:7/0;0:8/0;0:s/2;}"},
        {"1e5, -.5, +3", "2:ROOT/2{0:1e5/0;0:-.5/1;0:+3/0;}"},
        // '}' right after a symbol ends the symbol and its level; at the outermost
        // level, the text.
        {"a { b } c,", "2:ROOT/2{1:a/2{1:b/2;};1:c/2;}"},
        {"a } anything ) at all", "2:ROOT/2{1:a/2;}"},
        {"a(x=1) }", "2:ROOT/2{1:a/2(x=1);}"},
        // A name given twice keeps its place and takes the later value.
        {"a(x=1 y=2, x=3),", "2:ROOT/2{1:a/2(x=3,y=2);}"},
        {"a(),", "2:ROOT/2{1:a/2;}"},
        {"a{},", "2:ROOT/2{1:a/2;}"},
        {"/* c1 */ a // c2\n , /* unterminated", "2:ROOT/2{1:a/2;}"},
    };
    for (const auto& c : cases) {
        Root root = Parse(c.text);
        ASSERT_TRUE(root) << c.text;
        EXPECT_EQ(Shape(root.get()), c.shape) << c.text;
    }
}

TEST(MlHslParser, MalformedTextsFailWithTheirMessage)
{
    // The number in a message is the line reached when the error is found, counted from 1, and
    // line ends inside comments count: three of them stand before the '}' in the fourth case,
    // which gives 4. A '}' too many fails after a comma ("7, }"), although "a }" is accepted. A
    // string stops at a control character, so "p, tab, q" is reported as 'p'.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"a { b,", "(1行目):'}'が終端していません\n"},
        {"a { /* never closed }", "(1行目):'}'が終端していません\n"},
        {"7, }", "(1行目):'}'の数が多すぎます。\n"},
        {"a,\n\n/* x\n */ }", "(4行目):'}'の数が多すぎます。\n"},
        {"= 1", "(1行目):ツリーの解釈中に不正な文字'='がありました。\n"},
        {"x, (", "(1行目):ツリーの解釈中に不正な文字'('がありました。\n"},
        {"a b", "(1行目):シンボルの解釈中に不正な文字'b'がありました。\n"},
        {"a 12", "(1行目):シンボルの解釈中に不正な文字'12'がありました。\n"},
        {"a )", "(1行目):シンボルの解釈中に不正な文字')'がありました。\n"},
        {"a", "(1行目):シンボルの書式が不正です。\n"},
        {"a(x=1)(y=2)", "(1行目):プロパティリストが多重定義されています。\n"},
        {"a(1=2)", "(1行目):プロパティの解釈中に不正な文字'1'がありました。\n"},
        {"a(x=1,,y=2)", "(1行目):プロパティの解釈中に不正な文字','がありました。\n"},
        {"a(x=1", "(1行目):プロパティの書式が不正です。\n"},
        {"a(x 1)", "(1行目):プロパティ'x'が'='で結ばれていません。\n"},
        {"a(x)", "(1行目):プロパティ'x'が'='で結ばれていません。\n"},
        {"a(x=y)", "(1行目):プロパティ'x'のデータが不正です。\n"},
        {"a(x=)", "(1行目):プロパティ'x'のデータが不正です。\n"},
        {"a(x=\"p\tq\")", "(1行目):誤ったデータ'p'が使用されました\n"},
        {"\n\"abc", "(2行目):誤ったデータ'abc'が使用されました\n"},
        {"\"line\nbreak\"", "(1行目):誤ったデータ'line'が使用されました\n"},
        {"a, #", "(1行目):不正な文字'#'が含まれています。\n"},
        {"a / b", "(1行目):不正な文字'/'が含まれています。\n"},
        {"\x82\xA0", "(1行目):不正な文字'\x82\xA0'が含まれています。\n"},
        {"a(x=1\x01)", "(1行目):不正な文字'\x01'が含まれています。\n"},
    };
    // Each message reaches the error print as one text, which adds its own line end.
    IzErrorCapture capture;
    // The capture is taken after each parse, so every case is compared with its own message alone;
    // a second message from the same text would fail the comparison too.
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.text), nullptr) << c.text;
        EXPECT_EQ(capture.Take(), std::string("00000000/") + c.message + "\n") << c.text;
    }
}

// Has static storage because the error function below is a lambda without captures and can reach
// nothing local to the test.
std::string g_error_func_text;

TEST(MlHslParser, AnErrorFunctionReceivesTheMessagesInstead)
{
    IzErrorCapture capture;
    // While this is set, messages go to the function and not to the error print, and they arrive
    // without the "00000000/" prefix and the extra line end.
    MlHslParser::_errorfunc = [](const char* m) { g_error_func_text += m; };
    EXPECT_EQ(Parse("a,\n}"), nullptr);
    // The pointer is static, so it must be reset before the test ends. Otherwise later tests would
    // find their captures empty, their messages having gone to the string above.
    MlHslParser::_errorfunc = nullptr;
    EXPECT_EQ(g_error_func_text, "(2行目):'}'の数が多すぎます。\n");
    EXPECT_EQ(capture.Take(), "");
}

// Checks a nesting just below ML_HSL_MAX_DEPTH, which must parse and survive a round trip, and one
// far above any sensible limit, which must end in an error and not in exhausted stack space.
TEST(MlHslParser, NestingIsBounded)
{
    IzErrorCapture capture;
    std::string ok, deep;
    for (int i = 0; i < ML_HSL_MAX_DEPTH - 1; ++i)
        ok += "a{";
    // As many '}' as there are "a{" before. No commas are needed, because a closing brace also
    // ends the symbol it belongs to.
    ok += std::string(ML_HSL_MAX_DEPTH - 1, '}');
    Root root = Parse(ok);
    EXPECT_TRUE(root);
    // The inner Root is a temporary that lives to the end of the whole expression, so the raw
    // pointer from get() is valid while Write runs.
    EXPECT_EQ(Write(Parse(Write(root.get())).get()), Write(root.get()));
    for (int i = 0; i < 100000; ++i)
        deep += "a{";
    // The text also lacks all its closing braces, yet only the depth message is expected: parsing
    // stops at the limit, before it reaches the end of the text.
    EXPECT_EQ(Parse(deep), nullptr);
    EXPECT_EQ(capture.Take(), "00000000/(1行目):ツリーの階層が深すぎます。\n\n");
}

TEST(MlHslParser, SizedTextEndsAtItsSizeOrItsTerminator)
{
    IzErrorCapture capture;
    // Exactly the bytes, no terminator behind them: nothing past them may be read.
    const std::string bytes = "a { 1 }";
    // The first five bytes are "a { 1", so the closing brace lies outside the given size and the
    // level counts as not closed.
    std::vector<char> cut(bytes.begin(), bytes.begin() + 5);
    EXPECT_EQ(MlHslParser::CreateTreeFromText(cut.data(), cut.size()), nullptr);
    EXPECT_EQ(capture.Take(), "00000000/(1行目):'}'が終端していません\n\n");
    // The size ends inside a string here. The missing quote is reported with the characters read
    // so far, 'ab'.
    std::vector<char> quoted = {'"', 'a', 'b'};
    EXPECT_EQ(MlHslParser::CreateTreeFromText(quoted.data(), quoted.size()), nullptr);
    EXPECT_EQ(capture.Take(), "00000000/(1行目):誤ったデータ'ab'が使用されました\n\n");
    std::vector<char> whole(bytes.begin(), bytes.end());
    Root root(MlHslParser::CreateTreeFromText(whole.data(), whole.size()));
    ASSERT_TRUE(root);
    // An embedded terminator ends the text as well.
    const char with_zero[] = "x, \0 }}}";
    // sizeof counts 9 bytes, with the embedded zero at index 3. If reading went on behind it, the
    // three '}' would fail as too many, so a good tree proves that it stopped.
    Root early(MlHslParser::CreateTreeFromText(with_zero, sizeof with_zero));
    ASSERT_TRUE(early);
    EXPECT_EQ(Shape(early.get()), "2:ROOT/2{1:x/2;}");
    EXPECT_EQ(MlHslParser::CreateTreeFromText(nullptr), nullptr);
}

TEST(MlHslParser, CommentsAreWrittenInBothStyles)
{
    Root root = Parse("group(speed = 3, name = \"n\") { item, }");
    ASSERT_TRUE(root);
    // The comments are set through the tree, since the parser skips those in the text. Each has a
    // line end in it or stands one level down, to show that every line gets its own "//" and the
    // indentation of its node.
    MlHslTree* group = root->GetChildTree(0);
    group->SetComment("first line\nsecond");
    group->GetChildTree(0)->SetComment("child");
    group->SetPropertyComment("speed", "fast\nvery");
    // Style 1 puts a property's comment behind its value and lines up further lines below the
    // first. "speed" starts at column 7 and "speed = 3, " takes 11 characters, so "// very" starts
    // after 18 spaces. A node's own comment stands above it in both styles.
    EXPECT_EQ(Write(root.get(), 1), "// first line\n"
                                    "// second\n"
                                    "group(\n"
                                    "       speed = 3, // fast\n"
                                    "                  // very\n"
                                    "       name = \"n\",\n"
                                    "     ) {\n"
                                    "\t// child\n"
                                    "\titem,\n"
                                    "},\n");
    // Style 0 puts the property's comment on lines of its own above the property, at the
    // property's indentation.
    EXPECT_EQ(Write(root.get(), 0), "// first line\n"
                                    "// second\n"
                                    "group(\n"
                                    "       // fast\n"
                                    "       // very\n"
                                    "       speed = 3,\n"
                                    "       name = \"n\",\n"
                                    "     ) {\n"
                                    "\t// child\n"
                                    "\titem,\n"
                                    "},\n");
    // Comments are not read back, the rest is.
    Root again = Parse(Write(root.get(), 0));
    ASSERT_TRUE(again);
    EXPECT_EQ(Shape(again.get()), Shape(root.get()));
}

TEST(MlHslParser, CharacterClasses)
{
    // Called directly so that the test also works when it runs alone, with no parse before it to
    // rely on.
    MlHslParser::_initCharTypeTable();
    EXPECT_EQ(CHAR_TYPE_INITIALIZED, 1);
    // Bits add up: tab and line end have 0x20 like the blank and 0x10 like other control
    // characters, giving 0x30, and zero has 0x10 with the 0x02 of '{' and '=', giving 0x12. c is
    // an int because it is used as an index: 0x82 must stay 130, where a signed char would be
    // negative.
    const struct {
        int c;
        uint8_t bits;
    } cases[] = {
        {'A', 0x80}, {'z', 0x80}, {'_', 0x80}, {'5', 0x40}, {'\t', 0x30}, {'\n', 0x30}, {' ', 0x20}, {1, 0x10},
        {127, 0x10}, {'+', 0x08}, {'.', 0x08}, {'"', 0x04}, {'{', 0x02}, {'=', 0x02}, {0, 0x12},  {0x82, 0},
        {'#', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHAR_TYPE_TABLE[c.c], c.bits) << c.c;
}

} // namespace
