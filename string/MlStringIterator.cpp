#include "string/MlStringIterator.h"

void MlStringIteratorBase::_parse_text()
{
    const char* text = m_string.GetText();
    m_char[1] = 0;
    m_char[2] = 0;
    if (m_pos >= m_string.GetLength()) {
        m_char[0] = 0;
        m_kind = ML_STRING_CHAR_END;
        return;
    }
    m_char[0] = text[m_pos];
    m_kind = ML_STRING_CHAR_SINGLE;
}

void MlStringIteratorSJIS::_parse_text()
{
    MlStringIteratorBase::_parse_text();
    if (m_kind == ML_STRING_CHAR_END)
        return;
    // A lead byte as the very last byte stays a single byte: there is no second
    // byte to pair it with.
    if (MlStringIsSJISLead(static_cast<unsigned char>(m_char[0])) && m_pos + 1 < m_string.GetLength()) {
        m_char[1] = m_string.GetText()[m_pos + 1];
        m_kind = ML_STRING_CHAR_DOUBLE;
    }
}

int MlStringIteratorBase::AttachString(const MlString& string)
{
    m_string = string;
    return GetFirst();
}

int MlStringIteratorBase::GetFirst()
{
    m_pos = 0;
    _parse_text();
    return _current();
}

int MlStringIteratorBase::GetLast()
{
    m_pos = m_string.GetLength();
    _parse_text();
    return GetPrev(1);
}

int MlStringIteratorBase::GetNext(int count)
{
    for (int i = 0; i < count; ++i) {
        if (!_current())
            return 0;
        m_pos += _width();
        _parse_text();
    }
    return _current();
}

// Character boundaries are only certain when counted from the start: a trail byte
// may itself lie in the lead-byte range, so looking a byte or two back could land
// in the middle of a double-byte character.
int MlStringIteratorBase::GetPrev(int count)
{
    for (int i = 0; i < count; ++i) {
        const int target = m_pos;
        if (target <= 0) {
            GetFirst();
            return 0;
        }
        m_pos = 0;
        _parse_text();
        while (_current() && m_pos + _width() < target) {
            m_pos += _width();
            _parse_text();
        }
    }
    return _current();
}

int MlStringIteratorBase::Copy(const MlStringIteratorBase& other)
{
    m_string = other.m_string;
    m_pos = other.m_pos;
    _parse_text();
    return _current();
}
