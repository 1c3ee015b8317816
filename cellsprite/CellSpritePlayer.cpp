/*
 * Turns a scene and a playing position into a queue of coloured, transformed quads. SetScene sizes
 * the queue, status and mark arrays to the sum of the families' cast counts, and each family owns
 * a consecutive share starting at queueBase_. InitializeScene loads the resting values into the
 * status entries, NextFrame moves frame_, and CalcScene walks each family's cast tree, evaluating
 * motion tracks into the status and composing the result with the matrix stack. The scene, texture
 * crops and queue must be in place before InitializeScene or CalcScene does anything.
 */
#include "cellsprite/CellSpritePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace CellSprite {

namespace {

constexpr TCOLOR kWhite = {255, 255, 255, 255};

void BlockIdentity(float* b)
{
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    memcpy(b, kIdentity, sizeof(kIdentity));
}

// The product is built in a local block, so out may be the same block as a or b.
void BlockMultiply(float* out, const float* a, const float* b)
{
    float r[9];
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            r[row * 3 + col] =
                a[row * 3] * b[col] + a[row * 3 + 1] * b[3 + col] + a[row * 3 + 2] * b[6 + col];
        }
    }
    memcpy(out, r, sizeof(r));
}

// The 2 x 2 part of a block: its elements 0, 1, 3 and 4.
void Copy2x2(float* to, const float* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[3] = from[3];
    to[4] = from[4];
}

void Identity2x2(float* b)
{
    b[0] = b[4] = 1.0f;
    b[1] = b[3] = 0.0f;
}

}  // namespace

// Accumulated scale and rotation are kept in blocks of their own beside the full transform, so
// that EvaluateCast can later drop one and keep the other. White is the neutral colour, as
// ColorCharacter by 255 changes nothing.
void MatrixMakeIdentity(TMATRIX* m)
{
    BlockIdentity(m->full);
    BlockIdentity(m->scaleOnly);
    BlockIdentity(m->rotationOnly);
    m->colour = kWhite;
    m->visible = 1;
}

void MatrixMultiply(TMATRIX* out, const TMATRIX* a, const TMATRIX* b)
{
    TMATRIX r;
    BlockMultiply(r.full, a->full, b->full);
    BlockMultiply(r.scaleOnly, a->scaleOnly, b->scaleOnly);
    BlockMultiply(r.rotationOnly, a->rotationOnly, b->rotationOnly);
    ColorCharacter(&r.colour, &a->colour, &b->colour);
    r.visible = (a->visible && b->visible) ? 1 : 0;
    *out = r;
}

// Elements 2 and 5 hold the translation; the bottom row is not used. The input is copied first
// because y needs the old x.
void PointMultiply(TPOINTF* p, const TMATRIX* m)
{
    const float* e = m->full;
    const TPOINTF in = *p;
    p->x = e[0] * in.x + e[1] * in.y + e[2];
    p->y = e[3] * in.x + e[4] * in.y + e[5];
}

// Channels multiply as fractions of 255, rounded down: 128 with 128 gives 16384 / 255 = 64. Both
// inputs are copied first, so out may be either of them.
void ColorCharacter(TCOLOR* out, const TCOLOR* a, const TCOLOR* b)
{
    const TCOLOR x = *a, y = *b;
    out->r = static_cast<uint8_t>(x.r * y.r / 255);
    out->g = static_cast<uint8_t>(x.g * y.g / 255);
    out->b = static_cast<uint8_t>(x.b * y.b / 255);
    out->a = static_cast<uint8_t>(x.a * y.a / 255);
}

CMatrixStack::CMatrixStack() : current_(new TMATRIX), saved_(new TMATRIX[kDepth])
{
    Initialize();
}

CMatrixStack::~CMatrixStack()
{
    delete current_;
    delete[] saved_;
}

void CMatrixStack::Initialize()
{
    depth_ = 0;
    MatrixMakeIdentity(current_);
}

void CMatrixStack::GetCurrent(TMATRIX* out) const { *out = *current_; }

void CMatrixStack::SetCurrent(const TMATRIX* m) { *current_ = *m; }

void CMatrixStack::Push()
{
    // A push onto a full stack is dropped, and its matching Pop would then take an earlier level;
    // WalkCasts therefore checks the depth before it pushes.
    if (depth_ > kDepth - 1)
        return;
    saved_[depth_++] = *current_;
}

void CMatrixStack::Pop()
{
    if (depth_ < 1)
        return;
    *current_ = saved_[--depth_];
}

// Copies the top saved level without removing it, so each sibling can start again from the same
// parent transform.
void CMatrixStack::Restore()
{
    if (depth_ == 0)
        MatrixMakeIdentity(current_);
    else
        *current_ = saved_[depth_ - 1];
}

// The new matrix goes on the right, so the operation added last is the first to act on a point.
void CMatrixStack::MultiplyBy(const TMATRIX& m) { MatrixMultiply(current_, current_, &m); }

void CMatrixStack::Transrate(float x, float y)
{
    TMATRIX m;
    MatrixMakeIdentity(&m);
    m.full[2] = x;
    m.full[5] = y;
    MultiplyBy(m);
}

void CMatrixStack::Rotate(float degrees)
{
    // The authored data was made with this value of pi.
    const double r = degrees * 3.14159 / 180.0;
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    TMATRIX m;
    MatrixMakeIdentity(&m);
    // With these signs 90 degrees takes the point (1, 0) to about (0, -1).
    m.full[0] = m.rotationOnly[0] = c;
    m.full[1] = m.rotationOnly[1] = s;
    m.full[3] = m.rotationOnly[3] = -s;
    m.full[4] = m.rotationOnly[4] = c;
    MultiplyBy(m);
}

void CMatrixStack::Scale(float x, float y)
{
    TMATRIX m;
    MatrixMakeIdentity(&m);
    m.full[0] = m.scaleOnly[0] = x;
    m.full[4] = m.scaleOnly[4] = y;
    MultiplyBy(m);
}

CSpritePlayer::CSpritePlayer() = default;

CSpritePlayer::~CSpritePlayer() { Free(); }

void CSpritePlayer::Free()
{
    delete[] drawQueue_;
    drawQueue_ = nullptr;
    delete[] spriteStatus_;
    spriteStatus_ = nullptr;
    delete[] walkMarks_;
    walkMarks_ = nullptr;
    queueCount_ = 0;
}

void CSpritePlayer::SetScene(CScene* scene)
{
    scene_ = scene;
    if (!scene) {
        Free();
        return;
    }
    int total = 0;
    for (int i = 0; i < scene->GetFamilyCount(); ++i)
        total += scene->GetFamily(i)->GetCastList()->GetCount();
    Initialize(total);
}

// The three arrays share one length and start zeroed. A count of 0 leaves them null, which the
// getters answer with null and the scene calls with 0.
void CSpritePlayer::Initialize(int count)
{
    Free();
    if (count > 0) {
        drawQueue_ = new TDRAWQUEUE[count]();
        spriteStatus_ = new TSPRITESTATUS[count]();
        walkMarks_ = new uint8_t[count]();
    }
    queueCount_ = count;
}

TDRAWQUEUE* CSpritePlayer::GetDrawQueue(int i) const
{
    return (drawQueue_ && i >= 0 && i < queueCount_) ? &drawQueue_[i] : nullptr;
}

TSPRITESTATUS* CSpritePlayer::GetSpriteStatus(int i) const
{
    return (spriteStatus_ && i >= 0 && i < queueCount_) ? &spriteStatus_[i] : nullptr;
}

// A loop count of -1 means endless play, and 1 is a single pass.
void CSpritePlayer::SetLoop(bool on)
{
    loop_ = on;
    loopCount_ = on ? -1 : 1;
}

void CSpritePlayer::SetLoopCount(int count)
{
    loopCount_ = count;
    loop_ = count < 0 || count > 1;
}

// A positive loop count is the number of passes including the current one: 3 wraps twice, then
// stops. One call uses up one pass at most in each direction, however many bank lengths the step
// covers.
void CSpritePlayer::NextFrame(float step)
{
    frame_ += speed_ * step;
    const CAnimBank* bank = scene_ ? scene_->GetAnimBank(animBankNo_) : nullptr;
    if (!bank)
        return;
    const int end = bank->GetEndFrame();
    auto playsAgain = [this] { return loop_ && (loopCount_ < 0 || loopCount_ > 1); };
    // The whole frames wrap by the bank's length and the fraction is kept; computed
    // in double so that frames beyond the int range stay defined.
    auto wrapped = [this, end] {
        const double whole = std::trunc(double(frame_));
        return std::fmod(whole, double(end)) + (double(frame_) - whole);
    };
    // Reaching the end frame already counts as past it, so a looping frame 60 of 60 becomes 0,
    // while the last pass stays on 60.
    if (frame_ >= float(end)) {
        if (playsAgain()) {
            if (loopCount_ > 0)
                --loopCount_;
            frame_ = static_cast<float>(wrapped());
        } else {
            frame_ = float(end);
            loopCount_ = 0;
            loop_ = false;
        }
    }
    if (frame_ < 0.0f) {
        if (playsAgain()) {
            if (loopCount_ > 0)
                --loopCount_;
            const double f = wrapped();
            // Going backwards the remainder keeps its sign: -0.5 of 60 becomes 59.5. An exact
            // multiple such as -60 gives 0 and stays there rather than becoming 60.
            frame_ = static_cast<float>(f >= 0.0 ? f : end + f);
        } else {
            loopCount_ = 0;
            loop_ = false;
            frame_ = 0.0f;
        }
    }
}

int CSpritePlayer::InitializeScene()
{
    if (!scene_ || !texCrops_ || !drawQueue_)
        return 0;
    // The base advances by the cast count of each family, the same stepping CalcScene uses, so
    // both address the same status entries.
    queueBase_ = 0;
    for (int i = 0; i < scene_->GetFamilyCount(); ++i) {
        CFamily* family = scene_->GetFamily(i);
        InitializeFamily(family);
        queueBase_ += family->GetCastList()->GetCount();
    }
    return 1;
}

int CSpritePlayer::InitializeFamily(CFamily* family)
{
    if (!family || !texCrops_)
        return 0;
    const CCastList* casts = family->GetCastList();
    const CFaceList* faces = family->GetFaceList();
    for (int i = 0; i < casts->GetCount(); ++i) {
        const CCast* cast = casts->GetCast(i);
        const CFace* face = faces->GetFace(faces->GetFaceIDFromMatrixIndex(cast->faceId));
        TSPRITESTATUS* s = GetSpriteStatus(queueBase_ + i);
        if (!face || !s)
            continue;
        s->x = cast->position.x;
        // Tracks without keys leave their status value alone, so what is stored here is what such
        // a cast goes on showing.
        s->y = cast->position.y;
        s->scaleX = cast->scale.x;
        s->scaleY = cast->scale.y;
        s->rotation = cast->rotation;
        s->colour = face->colour;
        memcpy(s->vertexColours, face->vertexColours, sizeof(s->vertexColours));
        s->hide = 0;
        // A crop list the table does not have gives no texture rather than an index
        // past the end of the texture list.
        const CCropList* list = texCrops_->GetCropList(face->cropList);
        s->texture = (face->cropList < 0 || list) ? face->cropList : -1;
        // Without a valid crop the rectangle keeps its earlier content.
        if (face->cropList >= 0 && face->crop >= 0 && list) {
            const TCROPDATA* crop = list->GetCrop(face->crop);
            if (crop)
                s->rect = *crop;
        }
    }
    return 1;
}

int CSpritePlayer::CalcScene(bool force)
{
    if (!scene_ || !texCrops_ || !drawQueue_)
        return 0;
    queueBase_ = 0;
    for (int i = 0; i < scene_->GetFamilyCount(); ++i) {
        CFamily* family = scene_->GetFamily(i);
        // Each family starts from identity, so no transform, colour or visibility carries over
        // from the one before.
        matrixStack_.Initialize();
        ProcessFamily(family, 0, force);
        queueBase_ += family->GetCastList()->GetCount();
    }
    return 1;
}

int CSpritePlayer::ProcessFamily(CFamily* family, int first, bool force)
{
    const CAnimBank* bank = scene_ ? scene_->GetAnimBank(animBankNo_) : nullptr;
    if (!bank || !family)
        return 0;
    // A new walk over this family's share of the queue.
    const int share = std::min(family->GetCastList()->GetCount(), queueCount_ - queueBase_);
    if (share > 0)
        memset(walkMarks_ + queueBase_, 0, share);
    WalkCasts(family, first, force, bank);
    return 1;
}

// Parts that cannot be found stay null for WalkCasts to judge. Status goes by cast index but the
// queue entry by face index: with base 10, cast 2 whose face index is 5 uses status 12 and entry
// 15.
CSpritePlayer::TCastSlot CSpritePlayer::FindSlot(const CFamily* family, int castIndex,
                                                 const CAnimBank* bank) const
{
    TCastSlot slot = {};
    const CCastList* casts = family->GetCastList();
    const CFaceList* faces = family->GetFaceList();
    slot.cast = casts->GetCast(castIndex);
    if (!slot.cast)
        return slot;
    // The entry is picked by face index within the family's share of the queue.
    const int f = faces->GetFaceIDFromMatrixIndex(slot.cast->faceId);
    slot.face = faces->GetFace(f);
    slot.motion = bank->GetMotionFromID(slot.cast->id);
    // Without this bound a large face index would reach into the next family's share.
    if (f >= 0 && f < casts->GetCount())
        slot.entry = GetDrawQueue(queueBase_ + f);
    slot.status = GetSpriteStatus(queueBase_ + castIndex);
    return slot;
}

// Siblings are followed by the loop and children by recursion, so recursion is only as deep as the
// matrix stack allows. The marks make each cast run at most once per walk, which also ends chains
// that lead back on themselves.
void CSpritePlayer::WalkCasts(const CFamily* family, int castIndex, bool force, const CAnimBank* bank)
{
    for (;;) {
        const TCastSlot slot = FindSlot(family, castIndex, bank);
        // An index outside the cast list, or a cast met before in this walk, ends the chain.
        if (!slot.cast || !slot.status || walkMarks_[queueBase_ + castIndex])
            return;
        walkMarks_[queueBase_ + castIndex] = 1;
        // A cast without its face, motion or entry is left out with its subtree.
        if (slot.face && slot.motion && slot.entry) {
            // This has to precede the push, because it leaves the cast's own transform current and
            // that is what the children inherit. The force flag is not handed down.
            EvaluateCast(slot, force);
            // Below the stack's 32 saved levels a child could not be given its parent's
            // transform, so the walk goes no deeper.
            if (slot.cast->child >= 0 && matrixStack_.GetDepth() < CMatrixStack::kDepth) {
                matrixStack_.Push();
                WalkCasts(family, slot.cast->child, false, bank);
                matrixStack_.Pop();
            }
        }
        castIndex = slot.cast->next;
    }
}

void CSpritePlayer::EvaluateCast(const TCastSlot& slot, bool force)
{
    const CCast& cast = *slot.cast;
    const CFace& face = *slot.face;
    const CMotion& m = *slot.motion;
    TDRAWQUEUE& q = *slot.entry;
    TSPRITESTATUS& s = *slot.status;
    const float t = frame_;
    const int flags = cast.flags;

    q.used = 1;
    // The hide track runs even for casts that are skipped, since its value decides whether the
    // remaining tracks are needed.
    m.hide.CalcFrame(&s.hide, t);
    q.shown = s.hide == 0;
    // In economy mode a hidden cast skips its other tracks and keeps its old status values, unless
    // forced.
    const bool evaluate = q.shown || force || !economyMode_;
    if (evaluate) {
        m.x.CalcFrame(&s.x, t);
        m.y.CalcFrame(&s.y, t);
        m.rotation.CalcFrame(&s.rotation, t);
        m.scaleX.CalcFrame(&s.scaleX, t);
        m.scaleY.CalcFrame(&s.scaleY, t);
        m.colour.CalcFrame(&s.colour, t);
        for (int k = 0; k < 4; ++k)
            m.vertexColours[k].CalcFrame(&s.vertexColours[k], t);
        q.colour = s.colour;
        // Tracks run top-left, bottom-left, top-right, bottom-right; the queue runs
        // top-left, top-right, bottom-left, bottom-right.
        q.cornerColours[0] = s.vertexColours[0];
        q.cornerColours[1] = s.vertexColours[2];
        q.cornerColours[2] = s.vertexColours[1];
        q.cornerColours[3] = s.vertexColours[3];
        for (int k = 0; k < 3; ++k)
            m.user[k].CalcFrame(&s.user[k], t);
        if (face.kind == kFacePicture) {
            m.pattern.CalcCrop(&s.rect, &s.texture, texCrops_, face.GetPatternList(), t);
            q.rect = s.rect;
            q.texture = s.texture;
        }
    }

    // The current matrix may still be the previous sibling's, so the work restarts from the
    // parent's, or from identity at the root.
    matrixStack_.Restore();
    TMATRIX T;
    matrixStack_.GetCurrent(&T);
    if (evaluate) {
        if (flags & kCastInheritPosition) {
            // The offset is applied while the parent's rotation and scale are still in the matrix.
            // A cast that refuses those below is still carried around by its parent; only its own
            // axes are reset.
            matrixStack_.Transrate(s.x, s.y);
            matrixStack_.GetCurrent(&T);
        }
        q.colour = s.colour;
        if (flags & kCastInheritColor)
            ColorCharacter(&q.colour, &s.colour, &T.colour);
        // Children that inherit colour multiply by this value, so tints build up along the chain
        // until a cast does not inherit.
        T.colour = q.colour;
    }

    bool parentVisible = true;
    if (flags & kCastInheritVisibility)
        parentVisible = T.visible != 0;
    else
        T.visible = 1;
    q.shown = (q.shown && parentVisible) ? 1 : 0;
    // Children that inherit visibility read this flag, so hiding a cast hides them too.
    T.visible = q.shown;

    // Asked again because a hidden parent may have cleared q.shown. It can only turn from true to
    // false, so the status values used below were evaluated in this same call.
    const bool evaluate2 = q.shown || force || !economyMode_;
    if (evaluate2) {
        // Copying only the 2 x 2 part leaves the translation alone. Dropping rotation leaves the
        // accumulated scale, dropping scale leaves the accumulated rotation, and dropping both
        // leaves identity. The dropped block is reset as well, so descendants do not pick it up
        // again.
        if (!(flags & kCastInheritRotation)) {
            Copy2x2(T.full, T.scaleOnly);
            Identity2x2(T.rotationOnly);
        }
        if (!(flags & kCastInheritScale)) {
            if (flags & kCastInheritRotation) {
                Copy2x2(T.full, T.rotationOnly);
            } else {
                Identity2x2(T.full);
            }
            Identity2x2(T.scaleOnly);
        }
        // Without position inheritance the cast sits at its position in the family's root space.
        if (!(flags & kCastInheritPosition)) {
            T.full[2] = s.x;
            T.full[5] = s.y;
        }
    }
    // Stored before the early return so that a skipped cast still passes its visibility on; its
    // own rotation and scale are then not part of what its children receive.
    matrixStack_.SetCurrent(&T);

    if (!evaluate2)
        return;
    // Scale is added last and so acts first on the corners, along the cast's own axes, before the
    // rotation turns them.
    matrixStack_.Rotate(s.rotation);
    matrixStack_.Scale(s.scaleX, s.scaleY);
    matrixStack_.GetCurrent(&T);
    // A cast without a picture still moves its children, as the matrix is already current.
    // Clearing q.shown here does not touch the visibility they inherit.
    if (face.kind != kFacePicture || !(face.shown || force)) {
        q.shown = 0;
        return;
    }
    const float px = cast.pivot.x, py = cast.pivot.y;
    const float w = float(face.width), h = float(face.height);
    // Corners are measured from the pivot: a 64 x 32 face with pivot (32, 16) runs from (-32, -16)
    // to (32, 16). The order matches cornerColours.
    const TPOINTF corners[4] = {{-px, -py}, {w - px, -py}, {-px, h - py}, {w - px, h - py}};
    q.drawFlags = face.drawFlags;
    for (int k = 0; k < 4; ++k) {
        // The corner colours were freshly copied from the status above, so this tint is applied
        // once per call and does not build up from frame to frame.
        ColorCharacter(&q.cornerColours[k], &q.cornerColours[k], &q.colour);
        q.corners[k] = corners[k];
        PointMultiply(&q.corners[k], &T);
    }
}

}  // namespace CellSprite
