// HSL text format: parsing a text into an MlHslRoot and writing a tree back.
//
//   a( x = 1, y = 2.5, s = "hi" ) { 7, b, },
//
// Symbols (A-Z a-z _ then digits too) become symbol nodes, optionally with a
// property list and a brace-enclosed level of children; data items (quoted strings,
// or runs starting with a digit or + - .) become data nodes; white space, "//" and
// "/* */" comments are ignored between tokens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hsl/MlHslTree.h"
#include "string/MlString.h"

// Character classes of the tokenizer.
constexpr uint8_t ML_HSL_CHAR_SYMBOL_START = 0x80; // A-Z a-z _
constexpr uint8_t ML_HSL_CHAR_DIGIT = 0x40;
constexpr uint8_t ML_HSL_CHAR_SPACE = 0x20;        // tab, LF, FF, CR, space
constexpr uint8_t ML_HSL_CHAR_CONTROL = 0x10;      // 0..31 and 127
constexpr uint8_t ML_HSL_CHAR_DATA_SIGN = 0x08;    // + - .
constexpr uint8_t ML_HSL_CHAR_QUOTE = 0x04;
constexpr uint8_t ML_HSL_CHAR_STRUCTURE = 0x02;    // { } ( ) , = and the terminator

extern uint8_t CHAR_TYPE_TABLE[256];
extern int CHAR_TYPE_INITIALIZED;

// Levels of braces the parser follows before it gives up on a text.
constexpr int ML_HSL_MAX_DEPTH = 256;

typedef void (*MlHslErrorFunc)(const char* message);

class MlHslParser {
public:
    // A new root with the parsed items as children, or null (after printing the
    // reason with its line) when the text is malformed. The text ends at its
    // terminating 0; the sized form also ends after size bytes.
    static MlHslRoot* CreateTreeFromText(const char* text);
    static MlHslRoot* CreateTreeFromText(const char* text, size_t size);
    // Text of the tree's children. A non-zero comment style writes a property's
    // comment behind it on the same line, 0 above it.
    static MlString WriteTree(const MlHslTree* tree, int comment_style);

    // Builds CHAR_TYPE_TABLE once; CreateTreeFromText runs it itself.
    static void _initCharTypeTable();

    static bool _isSymbolF(unsigned char c) { return (CHAR_TYPE_TABLE[c] & 0x80) != 0; }
    static bool _isSymbol(unsigned char c) { return (CHAR_TYPE_TABLE[c] & 0xC0) != 0; }
    static bool _isDataF(unsigned char c) { return (CHAR_TYPE_TABLE[c] & 0x4C) != 0; }
    static bool _isData(unsigned char c) { return (CHAR_TYPE_TABLE[c] & 0xC8) != 0; }
    static bool _isFunc(unsigned char c) { return (CHAR_TYPE_TABLE[c] & 0x02) != 0; }
    static bool _isSpace(unsigned char c) { return (CHAR_TYPE_TABLE[c] & 0x20) != 0; }
    static bool _isCntrl(unsigned char c) { return (CHAR_TYPE_TABLE[c] & 0x10) != 0; }

    // Receives every parse message instead of the error print when set.
    static MlHslErrorFunc _errorfunc;
};
