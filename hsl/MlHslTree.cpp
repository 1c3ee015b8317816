/*
 * Keeps HSL trees as linked nodes that own their children and properties, and turns value text
 * into numbers at the first read. Siblings form a doubly linked list whose two ends the parent
 * knows; properties form a singly linked one. Adding, inserting, cutting and appending all go
 * through _linkChild and _unlink, and the destructor unlinks too, so a node can be deleted
 * directly.
 */
#include "hsl/MlHslTree.h"

#include <cstdlib>
#include <cstring>

const MlHslData MlHslTree::_def_result(nullptr);

// ---------------------------------------------------------------------------
// Data values

void MlHslData::_convert() const
{
    if (!(m_type & ML_HSL_DATA_UNCONVERTED))
        return;
    // The flag shares a word with the type, so it must go before the comparisons below: an unread
    // int is 0x80000000 and equals ML_HSL_DATA_INT only once it is cleared. Both fields are
    // mutable so that a const read can store the result.
    m_type &= ~ML_HSL_DATA_UNCONVERTED;
    if (m_type == ML_HSL_DATA_INT)
        m_value.i = atoi(m_text.GetText());
    else if (m_type == ML_HSL_DATA_FLOAT)
        m_value.f = float(atof(m_text.GetText()));
}

int MlHslData::GetS32() const
{
    _convert();
    switch (m_type) {
    case ML_HSL_DATA_INT:
        return m_value.i;
    case ML_HSL_DATA_FLOAT:
        return int(m_value.f);
    default:
        return atoi(m_text.GetText());
    }
}

float MlHslData::GetF32() const
{
    _convert();
    switch (m_type) {
    case ML_HSL_DATA_INT:
        return float(m_value.i);
    case ML_HSL_DATA_FLOAT:
        return m_value.f;
    default:
        return float(atof(m_text.GetText()));
    }
}

MlString MlHslData::GetDataString() const
{
    MlString s;
    // GetType leaves the conversion alone, so parsed text comes back as written: a float kept as
    // "1.50" is not reprinted as 1.500000. Values built from a number have no text and are
    // formatted.
    switch (GetType()) {
    case ML_HSL_DATA_STRING:
        s.Format("\"%s\"", m_text.GetText());
        break;
    case ML_HSL_DATA_FLOAT:
        if (!m_text.IsEmpty())
            s = m_text;
        else
            s.Format("%f", double(GetF32()));
        break;
    default:
        if (!m_text.IsEmpty())
            s = m_text;
        else
            s.Format("%d", GetS32());
        break;
    }
    return s;
}

// ---------------------------------------------------------------------------
// Links

MlHslTree::~MlHslTree()
{
    // Each child's destructor calls _unlink, which moves m_child on to the next sibling; without
    // that the loop would not end.
    while (m_child)
        delete m_child; // unlinks itself
    while (m_property) {
        MlHslProperty* next = m_property->m_next;
        delete m_property;
        m_property = next;
    }
    _unlink();
}

void MlHslTree::_unlink()
{
    // Only parent pointers that name this node move: taking A out of A, B, C makes B the first
    // child and leaves C the last.
    if (m_parent) {
        if (m_parent->m_child == this)
            m_parent->m_child = m_next;
        if (m_parent->m_last_child == this)
            m_parent->m_last_child = m_prev;
    }
    if (m_prev)
        m_prev->m_next = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    // With the links cleared a second _unlink does nothing and the node can be linked elsewhere;
    // its own children stay attached.
    m_parent = nullptr;
    m_prev = nullptr;
    m_next = nullptr;
}

void MlHslTree::_linkChild(MlHslTree* node, MlHslTree* before)
{
    node->m_parent = this;
    node->m_next = before;
    // before must be a child of this node or null. With children A and C and before = C, the new
    // node gets A as previous and C as next; with null it follows the last child.
    node->m_prev = before ? before->m_prev : m_last_child;
    if (node->m_prev)
        node->m_prev->m_next = node;
    else
        m_child = node;
    if (before)
        before->m_prev = node;
    else
        m_last_child = node;
}

MlHslTree* MlHslTree::AddChildTree()
{
    MlHslTree* node = new MlHslTree;
    _linkChild(node, nullptr);
    return node;
}

MlHslTree* MlHslTree::InsertChildTree(int position)
{
    MlHslTree* node = new MlHslTree;
    // Position 0 or below is handled apart because GetChildTree returns null for a negative index,
    // and null means append. Beyond the end, that null is what puts the node last.
    _linkChild(node, position <= 0 ? m_child : GetChildTree(position));
    return node;
}

int MlHslTree::GetChildSize() const
{
    int n = 0;
    for (const MlHslTree* c = m_child; c; c = c->m_next)
        ++n;
    return n;
}

int MlHslTree::GetChildSize(const char* text) const
{
    if (!text)
        return 0;
    int n = 0;
    for (const MlHslTree* c = m_child; c; c = c->m_next)
        n += strcmp(c->GetText(), text) == 0;
    return n;
}

MlHslTree* MlHslTree::GetChildTree(int index) const
{
    if (index < 0)
        return nullptr;
    MlHslTree* c = m_child;
    while (c && index-- > 0)
        c = c->m_next;
    return c;
}

MlHslTree* MlHslTree::GetChildTree(const char* text, int n) const
{
    if (!text || n < 0)
        return nullptr;
    for (MlHslTree* c = m_child; c; c = c->m_next) {
        // n drops only on a match, since && skips the decrement otherwise: for a, b, a and n = 1
        // the first a lowers n to 0 and the second is returned.
        if (strcmp(c->GetText(), text) == 0 && n-- == 0)
            return c;
    }
    return nullptr;
}

MlHslTree* MlHslTree::GetNextTree(const char* text) const
{
    if (!text)
        return nullptr;
    for (MlHslTree* c = m_next; c; c = c->m_next) {
        if (strcmp(c->GetText(), text) == 0)
            return c;
    }
    return nullptr;
}

int MlHslTree::EraseChildTree(int index)
{
    MlHslTree* c = GetChildTree(index);
    if (!c)
        return 0;
    delete c;
    return 1;
}

int MlHslTree::EraseChildTree(const char* text, int n)
{
    MlHslTree* c = GetChildTree(text, n);
    if (!c)
        return 0;
    delete c;
    return 1;
}

void MlHslTree::DestroyTree() { delete this; }

MlHslRoot* MlHslTree::CutTree()
{
    // _linkChild overwrites links without mending the old neighbours, so the node must leave its
    // old place first. The caller owns the new root.
    _unlink();
    MlHslRoot* root = new MlHslRoot;
    root->_linkChild(this, nullptr);
    return root;
}

int MlHslTree::AppendTree(MlHslRoot* root, int position)
{
    if (!root)
        return 0;
    // Taking in an ancestor's children would put this node below itself. After a refusal the
    // caller still owns root.
    for (const MlHslTree* t = this; t; t = t->m_parent) {
        if (t == root)
            return 0;
    }
    // Found once, before anything moves: each child goes in front of the same node, which keeps
    // their order. A, B taking x, y at position 1 becomes A, x, y, B.
    MlHslTree* before = position <= 0 ? m_child : GetChildTree(position);
    while (MlHslTree* c = root->m_child) {
        c->_unlink();
        _linkChild(c, before);
    }
    // root has no children left by now, so deleting it does not touch the moved nodes.
    delete root;
    return 1;
}

// ---------------------------------------------------------------------------
// Copies

void MlHslTree::_copyBody(const MlHslTree& src)
{
    m_kind = src.m_kind;
    m_data = src.m_data;
    MlHslProperty** tail = &m_property;
    while (*tail)
        tail = &(*tail)->m_next;
    for (const MlHslProperty* p = src.m_property; p; p = p->m_next) {
        MlHslProperty* copy = new MlHslProperty(*p);
        // The copied m_next still points into the source's list; clearing it keeps the two lists
        // apart at every step.
        copy->m_next = nullptr;
        *tail = copy;
        tail = &copy->m_next;
    }
    for (const MlHslTree* c = src.m_child; c; c = c->m_next) {
        MlHslTree* node = AddChildTree();
        node->_copyBody(*c);
        // _copyBody leaves out the node's own comment, so it is set here for children. CreateClone
        // does the same for the root, while DuplicateTree leaves its top node without one.
        node->m_comment = c->m_comment;
    }
}

MlHslRoot* MlHslTree::DuplicateTree() const
{
    MlHslRoot* root = new MlHslRoot;
    root->AddChildTree()->_copyBody(*this);
    return root;
}

MlHslRoot::MlHslRoot()
{
    m_kind = ML_HSL_TREE_TYPE_ROOT;
    m_data = MlHslData("ROOT");
}

MlHslRoot::~MlHslRoot() = default;

MlHslRoot* MlHslRoot::CreateClone() const
{
    MlHslRoot* root = new MlHslRoot;
    root->_copyBody(*this);
    root->m_comment = m_comment;
    return root;
}

void MlHslTree::SetSymbol(const char* name)
{
    m_kind = ML_HSL_TREE_TYPE_SYMBOL;
    m_data = MlHslData(name);
}

void MlHslTree::SetData(const MlHslData& data)
{
    m_kind = ML_HSL_TREE_TYPE_DATA;
    m_data = data;
}

// ---------------------------------------------------------------------------
// Properties

MlHslProperty* MlHslTree::_findProperty(const char* name) const
{
    if (!name)
        return nullptr;
    for (MlHslProperty* p = m_property; p; p = p->m_next) {
        if (strcmp(p->m_name.GetText(), name) == 0)
            return p;
    }
    return nullptr;
}

MlHslProperty* MlHslTree::_propertyAt(int index) const
{
    if (index < 0)
        return nullptr;
    MlHslProperty* p = m_property;
    while (p && index-- > 0)
        p = p->m_next;
    return p;
}

int MlHslTree::GetPropertySize() const
{
    int n = 0;
    for (const MlHslProperty* p = m_property; p; p = p->m_next)
        ++n;
    return n;
}

const char* MlHslTree::GetPropertyName(int index) const
{
    const MlHslProperty* p = _propertyAt(index);
    return p ? p->m_name.GetText() : nullptr;
}

const MlHslData& MlHslTree::GetProperty(const char* name) const { return GetProperty(name, _def_result); }

const MlHslData& MlHslTree::GetProperty(const char* name, const MlHslData& def) const
{
    const MlHslProperty* p = _findProperty(name);
    // The result may refer to def itself, so def must live as long as the result is used. A
    // property's reference ends when the property is erased or its node deleted.
    return p ? p->m_data : def;
}

const MlHslData& MlHslTree::GetProperty(int index) const { return GetProperty(index, _def_result); }

const MlHslData& MlHslTree::GetProperty(int index, const MlHslData& def) const
{
    const MlHslProperty* p = _propertyAt(index);
    return p ? p->m_data : def;
}

void MlHslTree::SetProperty(const char* name, const MlHslData& data)
{
    if (!name)
        return;
    if (MlHslProperty* p = _findProperty(name)) {
        // An existing property keeps its place and its comment.
        p->m_data = data;
        return;
    }
    MlHslProperty** tail = &m_property;
    while (*tail)
        tail = &(*tail)->m_next;
    *tail = new MlHslProperty;
    (*tail)->m_name = name;
    (*tail)->m_data = data;
}

int MlHslTree::EraseProperty(const char* name)
{
    if (!name)
        return 0;
    // link is the address of the pointer leading to the property, either m_property or a
    // predecessor's m_next, so removing the first one needs no special case.
    for (MlHslProperty** link = &m_property; *link; link = &(*link)->m_next) {
        if (strcmp((*link)->m_name.GetText(), name) == 0) {
            MlHslProperty* gone = *link;
            *link = gone->m_next;
            delete gone;
            return 1;
        }
    }
    return 0;
}

int MlHslTree::CheckPropertyExist(const char* name) const { return _findProperty(name) ? 1 : 0; }

int MlHslTree::SetPropertyComment(const char* name, const char* comment)
{
    MlHslProperty* p = _findProperty(name);
    if (!p)
        return 0;
    p->m_comment = comment;
    return 1;
}

int MlHslTree::SetPropertyComment(int index, const char* comment)
{
    MlHslProperty* p = _propertyAt(index);
    if (!p)
        return 0;
    p->m_comment = comment;
    return 1;
}

const char* MlHslTree::GetPropertyComment(const char* name) const
{
    const MlHslProperty* p = _findProperty(name);
    return p ? p->m_comment.GetText() : nullptr;
}

const char* MlHslTree::GetPropertyComment(int index) const
{
    const MlHslProperty* p = _propertyAt(index);
    return p ? p->m_comment.GetText() : nullptr;
}
