// Character iterators over an MlString: the base class takes every byte as a
// character, the Shift-JIS iterator takes a lead byte (0x81-0x9F, 0xE0-0xFC) with
// the byte after it as one double-byte character.
#pragma once

#include "string/MlString.h"

// Kind of the current character.
enum : int {
    ML_STRING_CHAR_SINGLE = 0,
    ML_STRING_CHAR_DOUBLE = 1,
    ML_STRING_CHAR_END = 2,
};

class MlStringIteratorBase {
public:
    MlStringIteratorBase() = default;
    virtual ~MlStringIteratorBase() = default;

    // Attaches the string (sharing its value, so later changes to the caller's string
    // do not move under the iterator) and moves to the first character.
    int AttachString(const MlString& string);
    int GetFirst();
    int GetLast();
    // Advances count characters, each by its own width; 0 at the end.
    int GetNext(int count = 1);
    // Steps back count characters; 0 at the start.
    int GetPrev(int count = 1);
    // Takes over the other iterator's string and position.
    int Copy(const MlStringIteratorBase& other);

    // The current character: one or two bytes and a terminator.
    const char* GetChar() const { return m_char; }
    int GetKind() const { return m_kind; }
    int GetPosition() const { return m_pos; }
    const MlString& GetString() const { return m_string; }

protected:
    // Reads the character at the current position into m_char and m_kind.
    virtual void _parse_text();
    int _width() const { return m_kind == ML_STRING_CHAR_DOUBLE ? 2 : 1; }
    int _current() const { return m_kind != ML_STRING_CHAR_END; }

    MlString m_string;
    int m_pos = 0;
    char m_char[3] = {0, 0, 0};
    int m_kind = ML_STRING_CHAR_END;
};

class MlStringIteratorSJIS : public MlStringIteratorBase {
public:
    MlStringIteratorSJIS() = default;
    explicit MlStringIteratorSJIS(const MlString& string) { AttachString(string); }

protected:
    void _parse_text() override;
};
