/*
 * Changes what a leaf's drawable shows while an effect runs, by attaching textures, choosing
 * surfaces and setting a UV rectangle. The modules come in three kinds: lists of timed keys, runs
 * of grid cells or surfaces at a fixed rate, and a set that picks one texture and surface and
 * holds it. The animation constructors check the parameter block and pick the starting entry,
 * ExecCalling1st prepares what is shown first, and ExecCallingNow moves on with the time step. The
 * disabled and stopped status bits carry the outcome of one call to the next, and the drawable is
 * reached through the small helpers at the top.
 */
#include "utility/mistrel/momentum/acm_texture.h"

#include <cmath>
#include <cstdint>

#include "nn/SpkEssenceTexture.h"
#include "nn/SpkMath.h"
#include "nn/SpkSpangleBase.h"

namespace {

// The new module is handed to the caller, and nothing here keeps a pointer to it or deletes it.
template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

// Null when there is no leaf or the leaf has no drawable; Attach, Surface and Rect then do
// nothing, so the modules keep their timing without anything to draw on.
SpkSpangleBase* Drawable(const _ackLeafStatus* leaf) { return leaf ? leaf->spangle : nullptr; }

void Attach(const _ackLeafStatus* leaf, SpkEssenceBase* texture)
{
    if (SpkSpangleBase* s = Drawable(leaf)) {
        s->AttachResource(texture);
    }
}

void Surface(const _ackLeafStatus* leaf, int32_t surface)
{
    if (SpkSpangleBase* s = Drawable(leaf)) {
        s->SetTextureSurfaceNumber(uint32_t(surface));
    }
}

void Rect(const _ackLeafStatus* leaf, const AcmUvRect& r)
{
    if (SpkSpangleBase* s = Drawable(leaf)) {
        s->SetUV(0, r.ua, r.va, r.ub, r.vb);
    }
}

// The smallest rate the fixed-rate modules take.
constexpr float kMinTime = 0.0001f;

} // namespace

// Columns and rows below 1 count as 1, so that no cell divides by zero.
void AcmUvRect::Cell(int32_t columns, int32_t rows, int32_t cell)
{
    // Cells are numbered along the rows, and zero rows means a square grid. With 4 columns, 2 rows
    // and cell 5, row is 1 and column is 1, so u runs from 0.25 to 0.5 and v from 0.5 to 1.
    const int32_t c = columns < 1 ? 1 : columns;
    int32_t r = rows == 0 ? c : rows;
    r = r < 1 ? 1 : r;
    const int32_t row = cell / c, column = cell % c;
    ua = float(column) / float(c);
    ub = float(column + 1) / float(c);
    va = float(row) / float(r);
    vb = float(row + 1) / float(r);
}

// --- Timed key lists ------------------------------------------------------------------

_acmTextureListBase::_acmTextureListBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                         uint32_t tag, unsigned int keyBytes, bool randomWord, bool surfaces)
    : _acmStatusModule(trunk, branch, leaf, tag), m_surfaces(surfaces)
{
    // Only the list animation comes without the random-start word, so its block is checked against
    // the list layout alone. Both kinds are then read through the surface layout, which requires
    // loop and keys to lie at the same place in both, and randomStart to be read only when
    // randomWord is set.
    const unsigned int blockBytes = randomWord ? sizeof(_acmTextureSurfaceParam) : sizeof(_acmTextureListParam);
    if (!IsInsideData(m_param, blockBytes) || reinterpret_cast<uintptr_t>(m_param) % 4 != 0) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    const auto* p = static_cast<const _acmTextureSurfaceParam*>(m_param);
    m_keys = Keys(p->keys, keyBytes);
    if (!m_keys) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    m_loop = p->loop != 0;
    if (randomWord && p->randomStart == 1) {
        m_index = int32_t(SpkRandomI(m_keys->num));
    }
}

// Loads the key at m_index and shows its texture. The result is 1 only for a usable key with a
// duration above zero, which ExecCallingNow takes as proof that the list can use up time. An
// unusable key disables the module, but its duration is already in m_remaining, so the loop can
// still step over it, and the next usable key clears the bit again.
int _acmTextureListBase::_SetParam()
{
    m_key = Key<_acmTextureKey>(m_keys, uint32_t(m_index));
    // Negative and NaN durations count as 0: they would otherwise give time back and
    // keep the list turning within one frame.
    m_remaining = m_key->duration > 0.0f ? m_key->duration : 0.0f;
    SpkEssenceBase* texture = GetLeafTexture(m_key->texture);
    // The null test has to come first, since the surface count is asked of the texture itself.
    if (!texture || (m_surfaces && m_key->surface >= uint32_t(SpkTexGetSurfaceNum(texture)))) {
        SetStatus(ACM_STATUS_DISABLED);
        return 0;
    }
    Show(texture);
    ClearStatus(ACM_STATUS_DISABLED);
    return m_remaining != 0.0f;
}

void _acmTextureListBase::ExecCalling1st(SpMatrix*, float)
{
    if (!m_keys) {
        return;
    }
    _SetParam();
    // Time already on the counter is handed to the first ExecCallingNow, so a module that begins
    // late catches up there.
    m_carried = GetMyCounter();
}

// Spends m_carried, the time left by the previous call, and not dt itself, which is stored at the
// end for the next call. With looping keys of 2 and 3, starting on the first, a carried time of 6
// passes both keys and ends 1 into the first key again, leaving m_remaining at 1.
void _acmTextureListBase::ExecCallingNow(SpMatrix*, float dt)
{
    if (!m_keys || Disabled() || Stopped()) {
        return;
    }
    const int32_t entry = m_index;
    bool progress = false;
    float round = 0.0f; // the keys' time since the list last came back to the entry key
    while (m_carried >= m_remaining) {
        if (uint32_t(m_index) + 1 >= m_keys->num) {
            // Without looping the index stays on the last key and what that key showed is left in
            // place; later calls return at the status test.
            if (!m_loop) {
                SetStatus(ACM_STATUS_STOPPED);
                return;
            }
            m_index = 0;
        } else {
            ++m_index;
        }
        // The old key's duration must come off before _SetParam overwrites m_remaining with the
        // new key's.
        m_carried -= m_remaining;
        progress = _SetParam() != 0 || progress;
        round += m_remaining;
        if (m_index == entry) {
            // A whole round without a usable key of positive duration would never use up the
            // carried time, so the module is disabled here to end the loop. Past this test round
            // is above zero, which the fmod below needs.
            if (!progress) {
                SetStatus(ACM_STATUS_DISABLED);
                return;
            }
            // Every further whole round would end where it started: only the time left
            // over counts.
            if (m_carried >= round) {
                // With keys of 2 and 3 and a carried time of 23, the first round leaves 18, and
                // fmod by 5 cuts that to 3: the first key passes once more and the second is left
                // with 2 to go.
                m_carried = std::fmod(m_carried, round);
            }
            round = 0.0f;
        }
    }
    m_remaining -= m_carried;
    m_carried = dt;
    AfterFrame();
}

_acmTextureListAnimation::_acmTextureListAnimation(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                   _ackLeafStatus* leaf)
    : _acmTextureListBase(trunk, branch, leaf, SpkMakeTag("MTLA"), ACM_TEXTURE_LIST_KEY_BYTES, false, false)
{
}

_ackMomBase* _acmTextureListAnimation::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTextureListAnimation>(t, b, l);
}

void _acmTextureListAnimation::Show(SpkEssenceBase* texture) { Attach(m_leafStatus, texture); }

_acmTextureSurfaceAnimation::_acmTextureSurfaceAnimation(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                         _ackLeafStatus* leaf)
    : _acmTextureListBase(trunk, branch, leaf, SpkMakeTag("MTSA"), ACM_TEXTURE_SURFACE_KEY_BYTES, true, true)
{
}

_ackMomBase* _acmTextureSurfaceAnimation::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTextureSurfaceAnimation>(t, b, l);
}

void _acmTextureSurfaceAnimation::Show(SpkEssenceBase* texture)
{
    Attach(m_leafStatus, texture);
    Surface(m_leafStatus, int32_t(m_key->surface));
}

_acmTexturePatternAnimation::_acmTexturePatternAnimation(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                         _ackLeafStatus* leaf)
    : _acmTextureListBase(trunk, branch, leaf, SpkMakeTag("MTPA"), ACM_TEXTURE_PATTERN_KEY_BYTES, true, false)
{
}

_ackMomBase* _acmTexturePatternAnimation::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTexturePatternAnimation>(t, b, l);
}

void _acmTexturePatternAnimation::Show(SpkEssenceBase* texture)
{
    // Surface first: the attach then finds the surface already chosen.
    Surface(m_leafStatus, int32_t(m_key->surface));
    Attach(m_leafStatus, texture);
    m_uv.Cell(m_key->columns, m_key->rows, m_key->cell);
}

// Sends the rectangle on each call that gets through the key loop, not just when the key changes;
// a call that stops or disables the list returns before this.
void _acmTexturePatternAnimation::AfterFrame() { Rect(m_leafStatus, m_uv); }

// --- Grid cells at a fixed rate -------------------------------------------------------

_acmTexturePatternAnimationEasy::_acmTexturePatternAnimationEasy(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                                 _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MTPE"))
{
    m_p = Block<_acmTexturePatternEasyParam>();
    if (!m_p) {
        return;
    }
    const _acmTexturePatternEasyParam& p = *m_p;
    m_columns = p.columns < 1 ? 1 : p.columns;
    m_rows = p.rows == 0 ? m_columns : p.rows;
    m_rows = m_rows < 1 ? 1 : m_rows;
    // Multiplied in 64 bits, because two large 32-bit counts could overflow; the product is
    // narrowed only after the test against INT32_MAX.
    const int64_t cells = int64_t(m_columns) * m_rows;
    const uint32_t count = GetLeafTextureCount();
    m_texture = p.texture < count ? GetLeafTexture(p.texture) : nullptr;
    // The texture is tested before its surface count is asked for. The lower bound on time also
    // turns away NaN, and it makes every step in ExecCallingNow use up some time, so that its loop
    // ends.
    const bool fits = m_texture && cells <= INT32_MAX && p.startCell >= 0 && p.startCell < cells && p.endCell >= 0 &&
                      p.endCell < cells && p.surface < uint32_t(SpkTexGetSurfaceNum(m_texture)) &&
                      p.time >= kMinTime;
    // Other directions would leave the mode unset; the module is made for 0 and 1.
    const bool direction = p.startCell == p.endCell || p.direction <= 1;
    if (!fits || !direction) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    m_cells = int32_t(cells);
    // Direction 0 counts up and 1 counts down, and a run whose end lies on the other side of its
    // start wraps round the grid. With 8 cells, start 6 and end 1 going up gives 6, 7, 0, 1; start
    // 1 and end 6 going down gives 1, 0, 7, 6.
    const int64_t start = p.startCell, end = p.endCell, n = m_cells;
    if (start == end) {
        m_mode = ACM_PATTERN_SINGLE;
    } else if (p.direction == 0) {
        m_mode = start < end ? ACM_PATTERN_FORWARD : ACM_PATTERN_FORWARD_WRAP;
    } else {
        m_mode = start < end ? ACM_PATTERN_BACKWARD_WRAP : ACM_PATTERN_BACKWARD;
    }
    m_cell = p.startCell;
    if (p.randomStart == 1) {
        int64_t cell = 0;
        switch (m_mode) {
        case ACM_PATTERN_FORWARD: cell = start + SpkRandomI(uint32_t(end - start + 1)); break;
        // The draw spans the run as if the grid went on past its last cell, and the wrap below
        // folds it back. With 8 cells, start 6 and end 1, there are 4 choices, 6 to 9, and 8 and 9
        // become 0 and 1.
        case ACM_PATTERN_FORWARD_WRAP: cell = start + SpkRandomI(uint32_t(end + n - start + 1)); break;
        case ACM_PATTERN_BACKWARD_WRAP: cell = end + SpkRandomI(uint32_t(start + n - end + 1)); break;
        case ACM_PATTERN_BACKWARD: cell = end + SpkRandomI(uint32_t(start - end + 1)); break;
        default: cell = 0; break;
        }
        if ((m_mode == ACM_PATTERN_FORWARD_WRAP || m_mode == ACM_PATTERN_BACKWARD_WRAP) && cell >= n) {
            cell -= n;
        }
        m_cell = int32_t(cell);
    }
}

_ackMomBase* _acmTexturePatternAnimationEasy::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTexturePatternAnimationEasy>(t, b, l);
}

// Restarts the interval for m_cell and works out its rectangle. The rectangle reaches the drawable
// only through Exec.
void _acmTexturePatternAnimationEasy::SetAnimationParam()
{
    m_remaining = m_p->time + kMinTime;
    Attach(m_leafStatus, m_texture);
    Surface(m_leafStatus, int32_t(m_p->surface));
    m_uv.Cell(m_columns, m_rows, m_cell);
    ClearStatus(ACM_STATUS_DISABLED);
}

void _acmTexturePatternAnimationEasy::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    SetAnimationParam();
    // May go below zero when the module begins late; ExecCallingNow then makes up the overdue
    // time.
    m_remaining -= GetMyCounter();
}

void _acmTexturePatternAnimationEasy::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled() || Stopped()) {
        return;
    }
    const int32_t start = m_p->startCell, end = m_p->endCell;
    for (;;) {
        // Written so that a NaN holds the cell instead of stepping for ever.
        if (!(m_remaining <= dt)) {
            m_remaining -= dt;
            return;
        }
        // What is left of dt goes on to the next cell, so one call can pass several. A negative
        // m_remaining adds to dt: with a time of 2 and a counter of 5, m_remaining starts near -3,
        // and a dt of 1 gives about 4 to spend, enough for two steps.
        dt -= m_remaining;
        bool atEnd = false;
        switch (m_mode) {
        case ACM_PATTERN_FORWARD:
            ++m_cell;
            atEnd = m_cell > end || m_cell >= m_cells;
            break;
        case ACM_PATTERN_FORWARD_WRAP:
            if (++m_cell >= m_cells) {
                m_cell = 0;
            }
            // The end cell gets its full time, as the run is over only once the cell has moved
            // past it. In this mode end is below start, so end + 1 is still a cell of the grid and
            // the equality is sure to be met; the backward wrap mirrors this with end - 1.
            atEnd = m_cell == end + 1;
            break;
        case ACM_PATTERN_BACKWARD_WRAP:
            if (--m_cell < 0) {
                m_cell = m_cells - 1;
            }
            atEnd = m_cell == end - 1;
            break;
        case ACM_PATTERN_BACKWARD:
            --m_cell;
            atEnd = m_cell < end;
            break;
        default:
            return;
        }
        if (atEnd) {
            if (!m_p->loop) {
                SetStatus(ACM_STATUS_STOPPED);
                return;
            }
            // A looping run goes back to the start cell, even if it began on a random one.
            m_cell = start;
        }
        SetAnimationParam();
    }
}

// Unless the effect is to be kept, the rectangle goes back to its default, so a later Exec no
// longer sends the last cell. A stopped module is left as it is.
void _acmTexturePatternAnimationEasy::ExecCallingAfter(SpMatrix*, float)
{
    if (Disabled() || Stopped() || _isKeepAffection()) {
        return;
    }
    m_uv = AcmUvRect{};
    m_cell = m_p->startCell;
}

void _acmTexturePatternAnimationEasy::Exec(SpMatrix*, float)
{
    if (!Disabled() && !Stopped()) {
        Rect(m_leafStatus, m_uv);
    }
}

// --- Surfaces at a fixed rate ---------------------------------------------------------

_acmTextureSurfaceAnimationEasy::_acmTextureSurfaceAnimationEasy(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                                 _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MTAE"))
{
    m_p = Block<_acmTextureSurfaceEasyParam>();
    if (!m_p) {
        return;
    }
    const _acmTextureSurfaceEasyParam& p = *m_p;
    m_textureCount = GetLeafTextureCount();
    // The run goes from the start surface of the start texture through the following textures to
    // the end surface of the end texture. The surfaces need to be in order only when both ends are
    // the same texture.
    if (m_textureCount == 0 || p.startTexture < 0 || p.startTexture > p.endTexture ||
        uint32_t(p.endTexture) >= m_textureCount ||
        (p.startTexture == p.endTexture && p.startSurface > p.endSurface)) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    m_textureNumber = p.startTexture;
    m_surface = p.startSurface;
    if (p.randomStart == 1) {
        // The end texture is never drawn when the two differ.
        if (p.startTexture != p.endTexture) {
            m_textureNumber = p.startTexture + int32_t(SpkRandomI(uint32_t(p.endTexture - p.startTexture)));
        }
        const uint32_t range = m_textureNumber == p.endTexture
                                   ? uint32_t(p.endSurface)
                                   : uint32_t(SpkTexGetSurfaceNum(GetLeafTexture(uint32_t(m_textureNumber))));
        m_surface = int32_t(SpkRandomI(range));
    }
    Fetch();
    // Both tests are negated so that a NaN time disables the module too.
    if (!(p.startSurface < m_surfaceCount) || !(p.time >= kMinTime)) {
        SetStatus(ACM_STATUS_DISABLED);
    }
}

_ackMomBase* _acmTextureSurfaceAnimationEasy::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTextureSurfaceAnimationEasy>(t, b, l);
}

// Has to follow each change of m_textureNumber, because the end tests in ExecCallingNow rely on
// the surface count of the current texture.
void _acmTextureSurfaceAnimationEasy::Fetch()
{
    m_texture = GetLeafTexture(uint32_t(m_textureNumber));
    m_surfaceCount = SpkTexGetSurfaceNum(m_texture);
}

void _acmTextureSurfaceAnimationEasy::SetAnimationParam()
{
    m_remaining = m_p->time;
    // Attached again after the surface: drawables that pick the surface's texture on
    // attach then show the new surface.
    Attach(m_leafStatus, m_texture);
    Surface(m_leafStatus, m_surface);
    Attach(m_leafStatus, m_texture);
}

void _acmTextureSurfaceAnimationEasy::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    SetAnimationParam();
    m_remaining -= GetMyCounter();
}

// Moves on by one surface at most, and time overrun on the old surface is not carried over. The
// second half of the test lets a freshly set interval take its first dt even when dt is longer.
// With a time of 3 and a dt of 1, the surface changes on every third call once the first change is
// made.
void _acmTextureSurfaceAnimationEasy::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled() || Stopped()) {
        return;
    }
    const _acmTextureSurfaceEasyParam& p = *m_p;
    if (m_remaining >= dt || m_remaining == p.time) {
        m_remaining -= dt;
        return;
    }
    // An end surface beyond the end texture's last one is cut to that last one. With two textures
    // of 4 surfaces, start 0/2 and end 1/1, the order is 0/2, 0/3, 1/0, 1/1.
    const bool atEnd =
        m_textureNumber >= p.endTexture && (m_surface >= p.endSurface || m_surface >= m_surfaceCount - 1);
    if (atEnd) {
        if (!p.loop) {
            SetStatus(ACM_STATUS_STOPPED);
            return;
        }
        m_textureNumber = p.startTexture;
        m_surface = p.startSurface;
    } else if (++m_surface > m_surfaceCount - 1) {
        m_surface = 0;
        ++m_textureNumber;
    }
    Fetch();
    SetAnimationParam();
    // The current dt counts toward the new surface, replacing the full time just set by
    // SetAnimationParam.
    m_remaining = p.time - dt;
}

void _acmTextureSurfaceAnimationEasy::ExecCallingAfter(SpMatrix*, float)
{
    if (m_p && !_isKeepAffection()) {
        m_textureNumber = m_p->startTexture;
        m_surface = m_p->startSurface;
    }
}

// --- Texture set ----------------------------------------------------------------------

_acmTextureSet::_acmTextureSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MTXS"))
{
    m_p = Block<_acmTextureSetParam>();
}

_ackMomBase* _acmTextureSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTextureSet>(t, b, l);
}

void _acmTextureSet::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const _acmTextureSetParam& p = *m_p;
    m_textureCount = GetLeafTextureCount();
    bool ready = false;
    if (m_textureCount > 0) {
        // For a random choice the parameter is the highest number allowed, itself included: 3
        // draws from 0 to 3. The surface below works the same way.
        m_textureNumber = p.randomTexture ? int32_t(SpkRandomI(uint32_t(p.texture) + 1u)) : p.texture;
        if (m_textureNumber >= 0 && uint32_t(m_textureNumber) < m_textureCount) {
            m_texture = GetLeafTexture(uint32_t(m_textureNumber));
            m_surfaceCount = SpkTexGetSurfaceNum(m_texture);
            m_surface = p.randomSurface ? int32_t(SpkRandomI(uint32_t(p.surface) + 1u)) : p.surface;
            ready = m_surface < m_surfaceCount;
        }
    }
    if (!ready) {
        SetStatus(ACM_STATUS_DISABLED);
    }
}

// Applied anew on every call, so a change made by ControlCallback shows at the next one.
void _acmTextureSet::ExecCallingNow(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    Attach(m_leafStatus, m_texture);
    Surface(m_leafStatus, m_surface);
    Attach(m_leafStatus, m_texture);
}

// Swaps the texture to a and the surface to b while the module runs. A texture number outside the
// count read by ExecCalling1st falls back to 0, and a surface at or past the new texture's count
// becomes -1. The disabled bit is not cleared, so a module that failed in ExecCalling1st still
// shows nothing.
void _acmTextureSet::ControlCallback(int a, int b)
{
    m_textureNumber = a >= 0 && uint32_t(a) < m_textureCount ? a : 0;
    m_texture = GetLeafTexture(uint32_t(m_textureNumber));
    m_surfaceCount = SpkTexGetSurfaceNum(m_texture);
    m_surface = b < m_surfaceCount ? b : -1;
}
