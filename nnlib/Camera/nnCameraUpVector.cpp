// Interactive operations on the up-vector camera: turns of the view direction,
// moves along it, orbits about the target and moves in the camera's own frame.
// They divide by the eye-target distance without a guard, as the framework's
// camera objects never place the eye on the target.
#include "nnlib/Camera/nnCamera.h"

namespace {

NNS_VECTOR Sub(const NNS_VECTOR& a, const NNS_VECTOR& b) {
    NNS_VECTOR r;
    nnSubtractVector(&r, &a, &b);
    return r;
}

// R(axis, angle) . v; the axis is normalised by the rotation builder.
NNS_VECTOR Rotate(const NNS_VECTOR& axis, int angle, const NNS_VECTOR& v) {
    NNS_MATRIX r;
    nnMakeRotateAxisMatrix(&r, axis.x, axis.y, axis.z, angle);
    NNS_VECTOR out;
    nnTransformNormalVector(&out, &r, &v);
    return out;
}

// from + (to - from) * distance / |to - from|
void MoveToward(NNS_VECTOR* from, const NNS_VECTOR& to, float distance) {
    // Eye (0, 0, 5), target at the origin and distance 2 give d = (0, 0, -5) and a factor of 2 / 5
    // = 0.4, so the eye ends at (0, 0, 3). A negative distance moves away, and one larger than the
    // separation passes beyond the other point.
    const NNS_VECTOR d = Sub(to, *from);
    nnScaleAddVector(from, from, &d, distance / nnLengthVector(&d));
}

}  // namespace

// Turns the view direction about the camera's right axis: looking along (0, 0, -1) with up (0, 1,
// 0) gives the axis (1, 0, 0). The eye stays and the target swings around it at the same distance.
// up is not turned along, so repeated pitching can bring the view close to up, where no right axis
// is left.
void nnPitchUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle) {
    const NNS_VECTOR d = Sub(camera->target, camera->head.position);
    NNS_VECTOR axis;
    nnCrossProductVector(&axis, &d, &camera->up);
    const NNS_VECTOR r = Rotate(axis, angle, d);
    nnAddVector(&camera->target, &camera->head.position, &r);
}

void nnRollUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle) {
    NNS_VECTOR f = Sub(camera->target, camera->head.position);
    nnNormalizeVector(&f, &f);
    // The axis is the view direction, so eye and target stay as they are and only up changes.
    camera->up = Rotate(f, angle, camera->up);
}

void nnYawUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle) {
    const NNS_VECTOR d = Sub(camera->target, camera->head.position);
    // The axis is the reversed up vector, so a given angle turns the opposite way round up from
    // the one nnRotateUpVectorCameraAroundTargetH uses.
    const NNS_VECTOR axis = {-camera->up.x, -camera->up.y, -camera->up.z};
    const NNS_VECTOR r = Rotate(axis, angle, d);
    nnAddVector(&camera->target, &camera->head.position, &r);
}

void nnApproachTargetUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, float distance) {
    MoveToward(&camera->head.position, camera->target, distance);
}

void nnApproachTargetUpVectorCameraLevel(NNS_CAMERA_TARGET_UPVECTOR* camera, float distance) {
    NNS_VECTOR& p = camera->head.position;
    const float dx = camera->target.x - p.x;
    const float dz = camera->target.z - p.z;
    // Only the horizontal distance counts and the height is kept: an eye at (0, 3, 4) and a target
    // at the origin with distance 2 give s = 2 / 4 = 0.5 and the eye (0, 3, 2). The eye must not
    // stand straight above or below the target, where the divisor is zero.
    const float s = distance / nnSqrt(dx * dx + dz * dz);
    p.x += dx * s;
    p.z += dz * s;
}

void nnMoveTargetUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, float distance) {
    // The mirror case of nnApproachTargetUpVectorCamera: the eye stays and a positive distance
    // pulls the target towards it.
    MoveToward(&camera->target, camera->head.position, distance);
}

void nnRotateUpVectorCameraAroundTargetH(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle) {
    const NNS_VECTOR d = Sub(camera->head.position, camera->target);
    // up is the rotation axis itself, so it needs no update after the orbit.
    const NNS_VECTOR r = Rotate(camera->up, angle, d);
    nnAddVector(&camera->head.position, &camera->target, &r);
}

void nnRotateUpVectorCameraAroundTargetV(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle) {
    const NNS_VECTOR d = Sub(camera->head.position, camera->target);
    NNS_VECTOR n;
    nnNormalizeVector(&n, &d);
    NNS_VECTOR axis;
    nnCrossProductVector(&axis, &n, &camera->up);
    NNS_MATRIX r;
    // The matrix is kept because both the eye offset and up go through it. Turning up by the same
    // angle holds it at the same slant to the view, so the orbit can carry on over the top of the
    // target.
    nnMakeRotateAxisMatrix(&r, axis.x, axis.y, axis.z, angle);
    NNS_VECTOR rd;
    nnTransformNormalVector(&rd, &r, &d);
    nnAddVector(&camera->head.position, &camera->target, &rd);
    nnTransformNormalVector(&camera->up, &r, &camera->up);
}

NNS_CAMERA_TARGET_UPVECTOR* nnRotateUpVectorCameraLevelAroundTarget(
    NNS_CAMERA_TARGET_UPVECTOR* camera, int angle) {
    float s, c;
    nnSinCos(angle, &s, &c);
    NNS_VECTOR& p = camera->head.position;
    const NNS_VECTOR& t = camera->target;
    // Both offsets are taken before p is changed, since each new coordinate needs both old ones. A
    // quarter turn has c = 0 and s = 1, so an eye 5 units along z from the target ends 5 units
    // along x from it. Heights do not change.
    const float dx = p.x - t.x;
    const float dz = p.z - t.z;
    p.x = t.x + c * dx + s * dz;
    p.z = t.z - s * dx + c * dz;
    NNS_VECTOR& u = camera->up;
    // up turns about the vertical by the same angle, which keeps the camera's tilt; the old x and
    // z are saved for the same reason as above.
    const float ux = u.x;
    const float uz = u.z;
    u.x = c * ux + s * uz;
    u.z = -s * ux + c * uz;
    return camera;
}

void nnTransformUpVectorCameraLocal(NNS_VECTOR* out, const NNS_CAMERA_TARGET_UPVECTOR* camera,
                                    float x, float y, float z) {
    NNS_VECTOR f = Sub(camera->target, camera->head.position);
    nnNormalizeVector(&f, &f);
    NNS_VECTOR side;
    // This is up cross forward, the reverse of the right axis in the view matrix: looking along
    // (0, 0, -1) with up (0, 1, 0) it is (-1, 0, 0), so a positive x leads to the left of the
    // image. It is not normalised and has unit length only if up is a unit vector square to the
    // view.
    nnCrossProductVector(&side, &camera->up, &f);
    NNS_VECTOR r;
    nnScaleVector(&r, &side, x);
    nnScaleAddVector(&r, &r, &camera->up, y);
    // The result is an offset in world directions; the eye position is not added.
    nnScaleAddVector(out, &r, &f, z);
}

void nnMoveUpVectorCameraLocal(NNS_CAMERA_TARGET_UPVECTOR* camera, float x, float y, float z) {
    NNS_VECTOR d;
    // The offset is worked out once, before either point moves, and then added to both, so the
    // view direction and the distance to the target are kept.
    nnTransformUpVectorCameraLocal(&d, camera, x, y, z);
    nnAddVector(&camera->head.position, &camera->head.position, &d);
    nnAddVector(&camera->target, &camera->target, &d);
}
