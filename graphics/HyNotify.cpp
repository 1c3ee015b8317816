/*
 * Keeps the numbered messages in one static table and finds a row by its code through 32 chained
 * buckets. The rows are linked through their own next fields, so neither building nor searching
 * allocates memory. _hyNotifyBuildBuckets has to run before HyNotify can find a row, and
 * _hyNotifyClearBuckets ends that by emptying the heads. HyNotify tells the observer first and
 * then walks a single chain. The trap level is stored and handed back, but the lookup does not
 * consult it.
 */
#include "graphics/HyNotify.h"

namespace {

// Two codes were given the same message; they share one text.
const char kBadStageNumber[] = "Bad multi texture stage number.";

// Building and clearing the buckets leave this pointer alone, so an observer set before start-up
// also sees the notifications raised then.
HyNotifyObserver _hy_notify_observer = nullptr;

} // namespace

// The lookup compares the code field and not the position, so the order of the rows matters only
// for the end row. It has to stay last, because _hyNotifyBuildBuckets stops at it and has no other
// bound. A new message needs both the row count and the end code raised in the header.
HyNotifyMessage _hy_notify_message[HY_NOTIFY_MESSAGE_COUNT] = {
    {1, "Graphics System Heap is not ready.", nullptr},
    {2, "Object manager is not ready.", nullptr},
    {3, "Texture system is not ready.", nullptr},
    {4, "Buffer system is not ready.", nullptr},
    {5, "Env system is not ready.", nullptr},
    {6, "Light system is not ready.", nullptr},
    {7, "Debug-print system is not ready.", nullptr},
    {8, "Graphics System Heap allocation failed.", nullptr},
    {9, "System buffer overruns.", nullptr},
    {10, "System buffer crushed.", nullptr},
    {11, "Entry work allocation failed.", nullptr},
    {12, "Bad display mode.", nullptr},
    {13, "Framebuffer memory overflowed.", nullptr},
    {14, "Bad callback ID.", nullptr},
    {15, "Callback entry full.", nullptr},
    {16, "Object manager init failed.", nullptr},
    {17, "Object manager is remaining.", nullptr},
    {18, "Object manager exists.", nullptr},
    {19, "No object manager.", nullptr},
    {20, "Object manager found some remaining container on memory.", nullptr},
    {21, "Container allocation failed.", nullptr},
    {22, "Texture system exists.", nullptr},
    {23, "Texture system init failed.", nullptr},
    {24, "No texture system.", nullptr},
    {25, "Texture system found some remaining texture-unit on memory.", nullptr},
    {26, "Texture system has no heap.", nullptr},
    {27, "Bad texture-surface format.", nullptr},
    {28, "Bad texture format.", nullptr},
    {29, "Bad texture-unit format.", nullptr},
    {30, "Bad palette-unit format.", nullptr},
    {31, "Texture unit is busy.", nullptr},
    {32, "Texture allocation failed.", nullptr},
    {33, "Texture surface allocation failed.", nullptr},
    {34, "Texture VRAM is full.", nullptr},
    {35, "Invalid texture format.", nullptr},
    {36, "Texture surface creation failed.", nullptr},
    {37, "Empty texture surface.", nullptr},
    {38, "Texture does not have palette.", nullptr},
    {39, "Bad palette instance.", nullptr},
    {40, "Set palette failed.", nullptr},
    {41, "Empty texture CG.", nullptr},
    {42, "Empty texture palette.", nullptr},
    {43, "Texture reload failed.", nullptr},
    {44, "Texture buffer cannot export.", nullptr},
    {45, "Buffer texture creation failed.", nullptr},
    {46, "Memory texture creation failed.", nullptr},
    {47, "Bad texture index.", nullptr},
    {48, "Texture is empty.", nullptr},
    {49, "Texture surface is empty.", nullptr},
    {50, "Texture unit is empty.", nullptr},
    {51, "Texture VRAM setup failed.", nullptr},
    {52, "Palette system exists.", nullptr},
    {53, "Palette system init failed.", nullptr},
    {54, "No palette system.", nullptr},
    {55, "Palette system found some remaining palette-unit on memory.", nullptr},
    {56, "Palette buffer allocation failed.", nullptr},
    {57, "Palette creattion failed.", nullptr},
    {58, "Palette unit is busy.", nullptr},
    {59, "Bad palette color format.", nullptr},
    {60, "Bad palette color number.", nullptr},
    {61, "Palette unit is empty.", nullptr},
    {62, "Bad model chunk data.", nullptr},
    {63, "Bad model data type.", nullptr},
    {64, "Bad motion chunk data.", nullptr},
    {65, "Bad motion data type.", nullptr},
    {66, "Bad IK chunk data.", nullptr},
    {67, "Invalid IK handle.", nullptr},
    {68, "Bad morph target chunk data.", nullptr},
    {69, "Bad morph motion chunk data.", nullptr},
    {70, "Morph creation failed.", nullptr},
    {71, "Invalid morph handle.", nullptr},
    {72, "Invalid morph target handle.", nullptr},
    {73, "Bad morph target index.", nullptr},
    {74, "Bad node number.", nullptr},
    {75, "Camera creation failed.", nullptr},
    {76, "Camera motion creation failed.", nullptr},
    {77, "Light creation failed.", nullptr},
    {78, "Light motion creation failed.", nullptr},
    {79, "Bad light ID.", nullptr},
    {80, "Screen creation failed.", nullptr},
    {81, "Screen motion creation failed.", nullptr},
    {82, "Matrix stack was overflowed.", nullptr},
    {83, "Matrix stack was underflowed.", nullptr},
    {84, "Debug print stack failed.", nullptr},
    {85, "Debug print stack was underflowed.", nullptr},
    {86, "Debug print system find some remaining stack.", nullptr},
    {87, "Env creation failed.", nullptr},
    {88, "Env entry-buffer allocation failed.", nullptr},
    {89, "Env does not have any screen.", nullptr},
    {90, kBadStageNumber, nullptr},
    {91, "Duplicate use volume declarations.", nullptr},
    {92, "Use volume declarations was too much.(max 8)", nullptr},
    {93, "Render texture buffer setup failed.", nullptr},
    {94, "Render texture frame setup failed.", nullptr},
    {95, "Stencil volume buffer setup failed.", nullptr},
    {96, "Bad texture buffer for stencil volume.", nullptr},
    {97, "Color filter buffer setup failed.", nullptr},
    {98, "Glare filter buffer setup failed.", nullptr},
    {99, "Bad texture uv-set.", nullptr},
    {100, kBadStageNumber, nullptr},
    {101, "Object Attach failed.", nullptr},
    {102, "Primitive begin re-entered.", nullptr},
    {103, "Primitive end mismatched.", nullptr},
    {104, "Primitive begin is missing.", nullptr},
    {105, "Primitive type is not set.", nullptr},
    {106, "Bad primitive vertex type.", nullptr},
    {107, "Primitive function call was not correct.", nullptr},
    {108, "Unexpected system error.", nullptr},
    {109, "Bad BSP model chunk data.", nullptr},
    {110, "Bad BSP model data type.", nullptr},
    {111, "BSP model called bad method.", nullptr},
    {112, "Sprite creation failed.", nullptr},
    {113, "Sprite memory allocation failed.", nullptr},
    {114, "Bad LOD Level.", nullptr},
    {115, "Texture capturing memory allocation failed.", nullptr},
    {116, "Texture capture surface creation failed.", nullptr},
    {117, "Bad Texture Surface.", nullptr},
    {118, "Texture capture failed.", nullptr},
    {119, "Not implemented function.", nullptr},
    {HY_NOTIFY_END_CODE, nullptr, nullptr},
};

// Heads of the chains, null until the first build because the array has static storage. They point
// into _hy_notify_message and own nothing.
HyNotifyMessage* _hy_notify_message_hash[HY_NOTIFY_BUCKET_COUNT];
int _hy_errortrap_level;

// Only the heads are reset. The rows keep their old next links, which no lookup can reach without
// a head and which the next build overwrites.
void _hyNotifyClearBuckets()
{
    for (HyNotifyMessage*& head : _hy_notify_message_hash)
        head = nullptr;
}

void _hyNotifyBuildBuckets()
{
    // Lets the build run more than once. With the old heads in place, row 1 would link to row 97,
    // whose chain leads back to row 1, and a search for an unknown code in that bucket would never
    // end.
    _hyNotifyClearBuckets();
    for (HyNotifyMessage* row = _hy_notify_message;; ++row) {
        // The mask works as a remainder because the bucket count is a power of two. Codes 1, 33,
        // 65 and 97 all fall into bucket 1 and end up chained as 97, 65, 33, 1. The reference
        // makes the assignment below change the array slot itself.
        HyNotifyMessage*& head = _hy_notify_message_hash[row->code & (HY_NOTIFY_BUCKET_COUNT - 1)];
        row->next = head;
        head = row;
        // Tested after linking, so the end row is findable too: code 120 sits in bucket 24, and
        // HyNotify(level, 120) returns a row whose text is null.
        if (row->code == HY_NOTIFY_END_CODE)
            break;
    }
    // Each build puts the level back to 3, so a level chosen earlier has to be set again
    // afterwards.
    _hy_errortrap_level = 3;
}

// The result points at the shared table row, not at a copy. The caller must not free it or change
// its next field, which carries the bucket chain.
HyNotifyMessage* HyNotify(int level, int code)
{
    if (_hy_notify_observer)
        _hy_notify_observer(level, code);
    // Masking keeps the index within 0 to 31 even for a negative code: -1 gives bucket 31, where
    // 95, 63 and 31 are compared without a match. The full comparison is needed because unrelated
    // codes share a bucket.
    for (HyNotifyMessage* row = _hy_notify_message_hash[code & (HY_NOTIFY_BUCKET_COUNT - 1)]; row; row = row->next) {
        if (row->code == code)
            return row;
    }
    return nullptr;
}

int HyNotifyGetTrapLevel() { return _hy_errortrap_level; }

void HyNotifySetTrapLevel(int level) { _hy_errortrap_level = level; }

// There is room for one observer, so setting a second replaces the first.
void _hyNotifySetObserver(HyNotifyObserver observer) { _hy_notify_observer = observer; }
