// In-memory HSL data trees: nodes with a kind, a data value or symbol name, an
// optional comment, children and a property list.
//
// A parsed text hangs below an MlHslRoot (kind root, text "ROOT"); every item of the
// text is a child: data items are data nodes, symbols are symbol nodes carrying
// their properties and children.
#pragma once

#include <cstdint>

#include "string/MlString.h"

enum ML_HSL_TREE_TYPE : int32_t {
    ML_HSL_TREE_TYPE_NEW = -2, // just added, not yet filled
    ML_HSL_TREE_TYPE_DATA = 0,
    ML_HSL_TREE_TYPE_SYMBOL = 1,
    ML_HSL_TREE_TYPE_ROOT = 2,
};

// Value types of MlHslData.
constexpr uint32_t ML_HSL_DATA_INT = 0;
constexpr uint32_t ML_HSL_DATA_FLOAT = 1;
constexpr uint32_t ML_HSL_DATA_STRING = 2;
// Set while the value has not yet been converted from the text.
constexpr uint32_t ML_HSL_DATA_UNCONVERTED = 0x80000000u;

class MlHslData {
public:
    MlHslData() : m_type(ML_HSL_DATA_INT) { m_value.i = 0; }
    explicit MlHslData(int value) : m_type(ML_HSL_DATA_INT) { m_value.i = value; }
    explicit MlHslData(float value) : m_type(ML_HSL_DATA_FLOAT) { m_value.f = value; }
    // A string value.
    explicit MlHslData(const char* text) : m_text(text), m_type(ML_HSL_DATA_STRING) { m_value.i = 0; }
    // A value as the parser keeps it: the text, converted at the first read.
    MlHslData(const MlString& text, uint32_t type) : m_text(text), m_type(type | ML_HSL_DATA_UNCONVERTED)
    {
        m_value.i = 0;
    }

    // An int converts, a float truncates toward zero, a string goes through atoi.
    int GetS32() const;
    // A float stays, an int converts, a string goes through atof.
    float GetF32() const;
    // The text; when empty, the value printed with "%d" or "%f"; a string comes
    // back inside double quotes.
    MlString GetDataString() const;

    // ML_HSL_DATA_INT, _FLOAT or _STRING.
    uint32_t GetType() const { return m_type & ~ML_HSL_DATA_UNCONVERTED; }
    const char* GetText() const { return m_text.GetText(); }
    const MlString& GetString() const { return m_text; }

    MlString m_text;
    mutable union {
        int32_t i;
        float f;
    } m_value;
    mutable uint32_t m_type;

private:
    void _convert() const;
};

class MlHslProperty {
public:
    MlString m_name;
    MlHslData m_data;
    MlString m_comment;
    MlHslProperty* m_next = nullptr;
};

class MlHslRoot;

class MlHslTree {
public:
    MlHslTree() = default;
    MlHslTree(const MlHslTree&) = delete;
    MlHslTree& operator=(const MlHslTree&) = delete;
    // Deletes the children and properties and unlinks the node from its parent.
    virtual ~MlHslTree();

    // New empty child (kind new) at the end.
    MlHslTree* AddChildTree();
    // New empty child at the position: 0 or below first, beyond the end last.
    MlHslTree* InsertChildTree(int position);
    int GetChildSize() const;
    // Children whose text equals the given one (case matters).
    int GetChildSize(const char* text) const;
    MlHslTree* GetChildTree(int index) const;
    // The n-th (from 0) child with that text; null when none.
    MlHslTree* GetChildTree(const char* text, int n = 0) const;
    MlHslTree* GetNextTree() const { return m_next; }
    // The next later sibling with that text.
    MlHslTree* GetNextTree(const char* text) const;
    // Deletes that child with its subtree; 1 when there was one.
    int EraseChildTree(int index);
    int EraseChildTree(const char* text, int n = 0);
    // New root holding a deep copy of this node (not its own comment).
    MlHslRoot* DuplicateTree() const;
    // Unlinks this node and returns a new root whose only child it is.
    MlHslRoot* CutTree();
    // Moves every child of root into this node from the position on (clamped to the
    // end), then deletes root. Refused (0) when root is this node or one of its
    // ancestors.
    int AppendTree(MlHslRoot* root, int position);
    // Deletes this node with its subtree.
    void DestroyTree();

    int GetPropertySize() const;
    // Null beyond the end.
    const char* GetPropertyName(int index) const;
    // That property's data, or _def_result (or the given default) when missing.
    const MlHslData& GetProperty(const char* name) const;
    const MlHslData& GetProperty(const char* name, const MlHslData& def) const;
    const MlHslData& GetProperty(int index) const;
    const MlHslData& GetProperty(int index, const MlHslData& def) const;
    // Replaces the value of the property with that name, or appends a new one.
    void SetProperty(const char* name, const MlHslData& data);
    // Removes the first property of that name; 1 when there was one.
    int EraseProperty(const char* name);
    int CheckPropertyExist(const char* name) const;
    // An empty comment clears it; 0 when the property does not exist.
    int SetPropertyComment(const char* name, const char* comment);
    int SetPropertyComment(int index, const char* comment);
    // Null when the property does not exist; empty text when it has no comment.
    const char* GetPropertyComment(const char* name) const;
    const char* GetPropertyComment(int index) const;

    ML_HSL_TREE_TYPE GetTreeType() const { return m_kind; }
    // Symbol name, data text or "ROOT".
    const char* GetText() const { return m_data.GetText(); }
    const MlHslData& GetData() const { return m_data; }
    const char* GetComment() const { return m_comment.GetText(); }
    void SetComment(const char* comment) { m_comment = comment; }
    // Turns the node into a symbol node with that name.
    void SetSymbol(const char* name);
    // Turns the node into a data node with that value.
    void SetData(const MlHslData& data);
    MlHslTree* GetParentTree() const { return m_parent; }
    MlHslTree* GetPrevTree() const { return m_prev; }
    MlHslTree* GetFirstChildTree() const { return m_child; }
    MlHslTree* GetLastChildTree() const { return m_last_child; }

    // Returned for missing properties: no text, value 0, string type.
    static const MlHslData _def_result;

    ML_HSL_TREE_TYPE m_kind = ML_HSL_TREE_TYPE_NEW;
    MlHslData m_data;
    MlString m_comment;
    MlHslTree* m_next = nullptr;
    MlHslTree* m_prev = nullptr;
    MlHslTree* m_parent = nullptr;
    MlHslTree* m_child = nullptr;
    MlHslTree* m_last_child = nullptr;
    MlHslProperty* m_property = nullptr;

protected:
    // Links node (unlinked) as a child before the given child (null: at the end).
    void _linkChild(MlHslTree* node, MlHslTree* before);
    void _unlink();
    MlHslProperty* _findProperty(const char* name) const;
    MlHslProperty* _propertyAt(int index) const;
    // Copies kind, data, properties and children (with their comments) of src.
    void _copyBody(const MlHslTree& src);
};

class MlHslRoot : public MlHslTree {
public:
    MlHslRoot();
    ~MlHslRoot() override;
    // A new root that is a deep copy of this one.
    MlHslRoot* CreateClone() const;
};
