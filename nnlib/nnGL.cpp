/*
 * Keeps the one OpenGL function table that callers reach through nnGetGlTable. Unless a table has
 * been installed with nnSetGlTable, the first request fills a table by asking GLX for each entry
 * point by name, and later requests return that same table. An installed table takes precedence
 * for as long as it is set, and if it is set before the first request, GLX is not asked at all.
 */
#include "nnlib/nnGL.h"

#include <GL/glx.h>

namespace {

// Borrowed, not owned: the table behind it must outlive its use here. Null selects the looked-up
// table.
const NnGlTable* _nngl_override = nullptr;

// Builds the table by value from the list that also declares its fields, so a field cannot be left
// without a lookup.
NnGlTable LookUp()
{
    NnGlTable t{};
// The field name doubles as the tail of the GL name: for Clear, "gl" and "Clear" join into
// "glClear", and the result is cast to the type of glClear and stored in t.Clear. A wrong type in
// the list would still compile here because of the cast, and would only go wrong at the call. With
// GLX a non-null result does not by itself prove that the driver supports the function; the
// version or extension string tells that.
#define NN_GL_LOOKUP(name, type) \
    t.name = reinterpret_cast<type>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("gl" #name)));
    NN_GL_ENTRY_POINTS(NN_GL_LOOKUP)
#undef NN_GL_LOOKUP
    return t;
}

} // namespace

// The override is tested on each call, so a table installed or removed takes effect at the next
// call. A reference obtained earlier keeps naming the table it came from.
const NnGlTable& nnGetGlTable()
{
    if (_nngl_override)
        return *_nngl_override;
    // Initialised when control first gets here, once even with several threads calling, and kept
    // until the program ends. An entry that came back null stays null, as the lookup is not
    // repeated.
    static const NnGlTable table = LookUp();
    return table;
}

// Stores the pointer without copying the table, so later changes to the caller's table are seen by
// users at once. Passing null brings back the looked-up table with its earlier results; it does
// not start a new lookup.
void nnSetGlTable(const NnGlTable* table) { _nngl_override = table; }
