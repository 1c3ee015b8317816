/*
 * Reads a text of nested symbols, properties and data into a tree, and writes such a tree back as
 * text. CreateTreeFromText fills the character table, then lets one MlHslParse walk the bytes:
 * _parseTree reads the nodes of a level and hands each symbol to _parseSymbol, which reads its
 * property list and calls _parseTree again for its block. An error is reported where it is found,
 * then a failure result travels up and the partial tree is deleted. Writing is a separate
 * recursion over the finished nodes.
 */
#include "hsl/MlHslParser.h"

#include <cstring>

#include "system/IzError.h"

uint8_t CHAR_TYPE_TABLE[256];
int CHAR_TYPE_INITIALIZED;
MlHslErrorFunc MlHslParser::_errorfunc;

// Gives each byte value a set of flag bits, so one byte can belong to several classes: a tab is
// both space and control. Bytes from 128 up get no bits. The table must be filled before a text is
// parsed, since the token reader classifies by lookup; later calls return at once.
void MlHslParser::_initCharTypeTable()
{
    if (CHAR_TYPE_INITIALIZED)
        return;
    for (int c = 0; c < 256; ++c) {
        uint8_t t = 0;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
            t |= ML_HSL_CHAR_SYMBOL_START;
        if (c >= '0' && c <= '9')
            t |= ML_HSL_CHAR_DIGIT;
        if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ')
            t |= ML_HSL_CHAR_SPACE;
        // Tab and newline count as control characters, which is why a quoted string can hold
        // neither.
        if (c < 32 || c == 127)
            t |= ML_HSL_CHAR_CONTROL;
        if (c == '+' || c == '-' || c == '.')
            t |= ML_HSL_CHAR_DATA_SIGN;
        if (c == '"')
            t |= ML_HSL_CHAR_QUOTE;
        if (c == '{' || c == '}' || c == '(' || c == ')' || c == ',' || c == '=' || c == 0)
            t |= ML_HSL_CHAR_STRUCTURE;
        CHAR_TYPE_TABLE[c] = t;
    }
    CHAR_TYPE_INITIALIZED = 1;
}

namespace {

enum MlHslTokenKind {
    ML_HSL_TOKEN_END,
    ML_HSL_TOKEN_SYMBOL,
    ML_HSL_TOKEN_DATA,
    ML_HSL_TOKEN_STRUCTURE,
    ML_HSL_TOKEN_ERROR, // already reported
};

// The kind says which fields count: type belongs to data, ch to structure characters. End and
// error tokens leave the text empty, and TokenError relies on that to choose its message.
struct MlHslToken {
    MlHslTokenKind kind = ML_HSL_TOKEN_END;
    MlString text;
    uint32_t type = ML_HSL_DATA_INT;
    char ch = 0;

    bool Is(char c) const { return kind == ML_HSL_TOKEN_STRUCTURE && ch == c; }
};

enum MlHslSymbolEnd {
    ML_HSL_SYMBOL_FAILED,
    ML_HSL_SYMBOL_DONE,
    ML_HSL_SYMBOL_CLOSES_LEVEL, // a '}' ended the symbol and its level
};

// One parse over one text. Every read goes through Peek, which answers 0 at the
// end of the given bytes as at the terminator, so nothing is read past the text.
class MlHslParse {
public:
    // The text is borrowed, so it must outlive the parse; tokens take copies. Bytes are read as
    // unsigned because they index the character table, where a signed byte above 127 would be
    // negative.
    MlHslParse(const char* text, size_t size)
        : m_p(reinterpret_cast<const unsigned char*>(text)), m_end(m_p + size)
    {
    }

    int _parseTree(MlHslTree* node, int depth);

private:
    // Compares the bytes left with k instead of forming a pointer beyond the end. A zero byte
    // inside the text also ends it.
    unsigned char Peek(size_t k = 0) const { return size_t(m_end - m_p) > k ? m_p[k] : 0; }
    void SkipSpace();
    void SkipComma();
    MlHslToken _getToken();
    MlHslSymbolEnd _parseSymbol(MlHslTree* node, int depth);
    int _parseProperty(MlHslTree* node);
    void _errorPrint(const char* format, const char* text = "");
    // The message with the token's text, or the plain one for a token without text.
    void TokenError(const char* with_text, const char* without_text, const MlHslToken& t);

    const unsigned char* m_p;
    const unsigned char* m_end;
    // Only SkipSpace advances this. That is enough, because no token can contain a newline.
    int m_line = 1;
};

// Formats in two steps so that text taken from the input is passed as an argument and never used
// as a format; a '%' in it stays harmless. An installed error function replaces the default print.
void MlHslParse::_errorPrint(const char* format, const char* text)
{
    MlString message;
    message.Format(format, text);
    MlString line;
    line.Format("(%d行目):%s\n", m_line, message.GetText());
    if (MlHslParser::_errorfunc)
        MlHslParser::_errorfunc(line.GetText());
    else
        IzErrorPrint("%s", line.GetText());
}

void MlHslParse::TokenError(const char* with_text, const char* without_text, const MlHslToken& t)
{
    if (t.text.IsEmpty())
        _errorPrint("%s", without_text);
    else
        _errorPrint(with_text, t.text.GetText());
}

void MlHslParse::SkipSpace()
{
    for (;;) {
        const unsigned char c = Peek();
        if (c == 0)
            return;
        if (MlHslParser::_isSpace(c)) {
            if (c == '\n')
                ++m_line;
            ++m_p;
        } else if (c == '/' && Peek(1) == '/') {
            // The newline is left in place for the space branch, which counts it.
            m_p += 2;
            while (Peek() != 0 && Peek() != '\n')
                ++m_p;
        } else if (c == '/' && Peek(1) == '*') {
            m_p += 2;
            while (Peek() != 0 && !(Peek() == '*' && Peek(1) == '/')) {
                if (Peek() == '\n')
                    ++m_line;
                ++m_p;
            }
            // An unterminated comment runs to the end of the text.
            if (Peek() == 0)
                return;
            m_p += 2;
        } else {
            return;
        }
    }
}

// Takes at most one comma, so a separator is optional but a second one keeps its meaning. In
// "1,,2" the first comma goes with the 1, the second becomes a token and adds an empty data node,
// and the 2 follows: three children.
void MlHslParse::SkipComma()
{
    SkipSpace();
    if (Peek() == ',')
        ++m_p;
}

// Skips space and comments, then picks the token class from the first byte. Data tokens also
// swallow one following comma; symbols and structure characters leave it, because _parseSymbol
// needs to see it.
MlHslToken MlHslParse::_getToken()
{
    MlHslToken t;
    SkipSpace();
    const unsigned char c = Peek();
    const char* start = reinterpret_cast<const char*>(m_p);
    if (c == 0) {
        t.kind = ML_HSL_TOKEN_END;
    } else if (MlHslParser::_isSymbolF(c)) {
        while (MlHslParser::_isSymbol(Peek()))
            ++m_p;
        t.kind = ML_HSL_TOKEN_SYMBOL;
        t.text.Assign(start, int(reinterpret_cast<const char*>(m_p) - start));
    } else if (c == '"') {
        ++m_p;
        // The text starts behind the opening quote. There are no escapes, so the next quote ends
        // the string.
        ++start;
        while (Peek() != '"') {
            // The terminator is a control character too: an unclosed string ends here.
            if (MlHslParser::_isCntrl(Peek())) {
                MlString seen(start, int(reinterpret_cast<const char*>(m_p) - start));
                _errorPrint("誤ったデータ'%s'が使用されました", seen.GetText());
                t.kind = ML_HSL_TOKEN_ERROR;
                return t;
            }
            ++m_p;
        }
        t.kind = ML_HSL_TOKEN_DATA;
        t.type = ML_HSL_DATA_STRING;
        t.text.Assign(start, int(reinterpret_cast<const char*>(m_p) - start));
        ++m_p;
        SkipComma();
    } else if (MlHslParser::_isDataF(c)) {
        // A dot anywhere in the run makes the value a float: 12 is an int, 1.5 a float. The
        // characters are kept as text and not checked to form a proper number.
        bool dot = false;
        while (MlHslParser::_isData(Peek())) {
            dot |= Peek() == '.';
            ++m_p;
        }
        t.kind = ML_HSL_TOKEN_DATA;
        t.type = dot ? ML_HSL_DATA_FLOAT : ML_HSL_DATA_INT;
        t.text.Assign(start, int(reinterpret_cast<const char*>(m_p) - start));
        SkipComma();
    } else if (MlHslParser::_isFunc(c)) {
        ++m_p;
        t.kind = ML_HSL_TOKEN_STRUCTURE;
        t.ch = char(c);
        t.text.Assign(1, char(c));
    } else {
        // Show a double-byte character whole rather than its lead byte alone.
        const int width = MlStringIsSJISLead(c) && Peek(1) != 0 ? 2 : 1;
        MlString bad(start, width);
        _errorPrint("不正な文字'%s'が含まれています。", bad.GetText());
        t.kind = ML_HSL_TOKEN_ERROR;
    }
    return t;
}

// Reads one level into node until its '}' or, at depth 0, the end of the text. Returns 0 once an
// error has been reported; nodes added before that stay in the tree for the caller to delete. An
// empty text succeeds with no children.
int MlHslParse::_parseTree(MlHslTree* node, int depth)
{
    for (;;) {
        MlHslToken t = _getToken();
        switch (t.kind) {
        case ML_HSL_TOKEN_ERROR:
            return 0;
        case ML_HSL_TOKEN_END:
            if (depth > 0) {
                _errorPrint("%s", "'}'が終端していません");
                return 0;
            }
            return 1;
        case ML_HSL_TOKEN_DATA:
            node->AddChildTree()->SetData(MlHslData(t.text, t.type));
            break;
        case ML_HSL_TOKEN_SYMBOL: {
            MlHslTree* child = node->AddChildTree();
            child->SetSymbol(t.text.GetText());
            // The symbol gets this level's depth; only its block goes one deeper.
            const MlHslSymbolEnd end = _parseSymbol(child, depth);
            if (end == ML_HSL_SYMBOL_FAILED)
                return 0;
            // At the outermost level this ends the whole text.
            if (end == ML_HSL_SYMBOL_CLOSES_LEVEL)
                return 1;
            break;
        }
        case ML_HSL_TOKEN_STRUCTURE:
            if (t.ch == ',') {
                node->AddChildTree()->SetData(MlHslData());
                break;
            }
            if (t.ch == '}') {
                if (depth == 0) {
                    _errorPrint("%s", "'}'の数が多すぎます。");
                    return 0;
                }
                return 1;
            }
            TokenError("ツリーの解釈中に不正な文字'%s'がありました。", "ツリーの書式が不正です", t);
            return 0;
        }
    }
}

// Reads what follows a name: at most one property list, then a block, a comma or the '}' of the
// enclosing level. The end of the text is none of these, so a last symbol needs its comma. In "p {
// a, b }" the '}' is consumed while reading b, and ML_HSL_SYMBOL_CLOSES_LEVEL tells _parseTree to
// return as if it had read the brace itself.
MlHslSymbolEnd MlHslParse::_parseSymbol(MlHslTree* node, int depth)
{
    bool has_properties = false;
    for (;;) {
        MlHslToken t = _getToken();
        if (t.kind == ML_HSL_TOKEN_ERROR)
            return ML_HSL_SYMBOL_FAILED;
        if (t.Is('(')) {
            if (has_properties) {
                _errorPrint("%s", "プロパティリストが多重定義されています。");
                return ML_HSL_SYMBOL_FAILED;
            }
            if (!_parseProperty(node))
                return ML_HSL_SYMBOL_FAILED;
            has_properties = true;
            continue;
        }
        if (t.Is('{')) {
            // The nesting is bounded so that a hostile text cannot exhaust the stack
            // of the parse or of the tree's later deletion.
            if (depth + 1 >= ML_HSL_MAX_DEPTH) {
                _errorPrint("%s", "ツリーの階層が深すぎます。");
                return ML_HSL_SYMBOL_FAILED;
            }
            if (!_parseTree(node, depth + 1))
                return ML_HSL_SYMBOL_FAILED;
            // A comma left here would be read by _parseTree as an empty data node.
            SkipComma();
            return ML_HSL_SYMBOL_DONE;
        }
        if (t.Is(','))
            return ML_HSL_SYMBOL_DONE;
        if (t.Is('}'))
            return ML_HSL_SYMBOL_CLOSES_LEVEL;
        TokenError("シンボルの解釈中に不正な文字'%s'がありました。", "シンボルの書式が不正です。", t);
        return ML_HSL_SYMBOL_FAILED;
    }
}

// Called with '(' already consumed; reads name = value pairs up to ')'. An empty list is valid.
// Commas between pairs vanish with the data tokens, so a doubled comma is an error here, unlike in
// a tree level. A value must be a number or a quoted string, not a bare symbol.
int MlHslParse::_parseProperty(MlHslTree* node)
{
    for (;;) {
        MlHslToken t = _getToken();
        if (t.kind == ML_HSL_TOKEN_ERROR)
            return 0;
        if (t.Is(')'))
            return 1;
        if (t.kind != ML_HSL_TOKEN_SYMBOL) {
            TokenError("プロパティの解釈中に不正な文字'%s'がありました。", "プロパティの書式が不正です。", t);
            return 0;
        }
        MlHslToken eq = _getToken();
        if (eq.kind == ML_HSL_TOKEN_ERROR)
            return 0;
        if (!eq.Is('=')) {
            _errorPrint("プロパティ'%s'が'='で結ばれていません。", t.text.GetText());
            return 0;
        }
        MlHslToken value = _getToken();
        if (value.kind == ML_HSL_TOKEN_ERROR)
            return 0;
        if (value.kind != ML_HSL_TOKEN_DATA) {
            _errorPrint("プロパティ'%s'のデータが不正です。", t.text.GetText());
            return 0;
        }
        // A name given twice keeps its first place and takes the later value.
        node->SetProperty(t.text.GetText(), MlHslData(value.text, value.type));
    }
}

// ---------------------------------------------------------------------------
// Writer

// The comment's lines, each behind "// "; lines after the first start on a new line
// at the given indent.
void MlHslWriteComment(MlString& out, const MlString& comment, const MlString& indent)
{
    // No newline follows the last line; the caller adds it. With a tab as indent, "a\nb" gives "//
    // a", then a tab and "// b".
    const char* line = comment.GetText();
    for (bool first = true;; first = false) {
        const char* end = strchr(line, '\n');
        if (!first) {
            out += "\n";
            out += indent;
        }
        out += "// ";
        out.Append(line, end ? int(end - line) : int(strlen(line)));
        if (!end)
            return;
        line = end + 1;
    }
}

// Writes one node and, through recursion, its children: comment, text, property list, block. The
// parser's rules shape the output: a childless node still ends in a comma, since a symbol without
// one would not parse at the end of the text.
void _writeTreeSub(MlString& out, const MlHslTree* node, int depth, int comment_style)
{
    MlString indent;
    indent.Assign(depth, '\t');
    if (!node->m_comment.IsEmpty()) {
        out += indent;
        MlHslWriteComment(out, node->m_comment, indent);
        out += "\n";
    }
    const MlString text = node->m_kind == ML_HSL_TREE_TYPE_SYMBOL || node->m_kind == ML_HSL_TREE_TYPE_ROOT
                              ? node->m_data.GetString()
                              : node->m_data.GetDataString();
    out += indent;
    out += text;

    if (node->m_property) {
        out += "(\n";
        MlString pad = indent;
        // One space for each byte of the node's text brings the closing ')' under the opening '(';
        // properties stand two columns further in.
        pad.Append(text.GetLength(), ' ');
        for (const MlHslProperty* p = node->m_property; p; p = p->m_next) {
            const MlString value = p->m_data.GetDataString();
            if (p->m_comment.IsEmpty()) {
                out.AppendFormat("%s  %s = %s,\n", pad.GetText(), p->m_name.GetText(), value.GetText());
            } else if (comment_style) {
                // A non-zero style puts the comment behind the property, with later lines aligned
                // to its start. For "  a = 1, " that is nine columns past the pad. Style zero puts
                // the comment on lines of its own above the property.
                MlString item;
                item.Format("  %s = %s, ", p->m_name.GetText(), value.GetText());
                MlString cont = pad;
                cont.Append(item.GetLength(), ' ');
                out += pad;
                out += item;
                MlHslWriteComment(out, p->m_comment, cont);
                out += "\n";
            } else {
                const MlString pad2 = pad + "  ";
                out += pad2;
                MlHslWriteComment(out, p->m_comment, pad2);
                out.AppendFormat("\n%s%s = %s,\n", pad2.GetText(), p->m_name.GetText(), value.GetText());
            }
        }
        out += pad;
        out += ")";
    }

    if (node->m_child) {
        out += " {\n";
        for (const MlHslTree* c = node->m_child; c; c = c->m_next)
            _writeTreeSub(out, c, depth + 1, comment_style);
        out += indent;
        out += "},\n";
    } else {
        out += ",\n";
    }
}

} // namespace

MlHslRoot* MlHslParser::CreateTreeFromText(const char* text)
{
    return text ? CreateTreeFromText(text, strlen(text)) : nullptr;
}

// The text needs no terminator, as size bounds the reading. The caller owns the returned root;
// null means a null text or a failed parse.
MlHslRoot* MlHslParser::CreateTreeFromText(const char* text, size_t size)
{
    if (!text)
        return nullptr;
    _initCharTypeTable();
    MlHslRoot* root = new MlHslRoot;
    MlHslParse parse(text, size);
    if (!parse._parseTree(root, 0)) {
        delete root;
        return nullptr;
    }
    return root;
}

// Writes the children of the given node at depth 0, not the node itself, and gives an empty string
// for null. Comments do not survive a round trip, because the parser skips them as space.
MlString MlHslParser::WriteTree(const MlHslTree* tree, int comment_style)
{
    MlString out;
    if (!tree)
        return out;
    for (const MlHslTree* c = tree->m_child; c; c = c->m_next)
        _writeTreeSub(out, c, 0, comment_style);
    return out;
}
