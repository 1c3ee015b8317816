// View and perspective matrices of the four camera kinds and their conversion to
// the up-vector form.
#include "nnlib/Camera/nnCamera.h"

#include <cstring>

namespace {

NNS_VECTOR Sub(const NNS_VECTOR& a, const NNS_VECTOR& b) {
    NNS_VECTOR r;
    nnSubtractVector(&r, &a, &b);
    return r;
}

// The three target kinds share this: z looks from the target back to the eye,
// x = normalize(side), y completes the right-handed frame.
void TargetView(NNS_MATRIX* out, const NNS_VECTOR& position, const NNS_VECTOR& target,
                const NNS_VECTOR& up) {
    // With the eye at (0, 0, 5), the target at the origin and up (0, 1, 0), z becomes (0, 0, 1), x
    // = up cross z is (1, 0, 0) and y = z cross x is (0, 1, 0): the frame of an unturned camera.
    NNS_VECTOR z = Sub(position, target);
    nnNormalizeVector(&z, &z);
    NNS_VECTOR x;
    // up needs neither unit length nor a right angle to the view direction, because only its part
    // across z survives the product. An up vector parallel to z gives a zero product, and then
    // there is no right axis to build on.
    nnCrossProductVector(&x, &up, &z);
    nnNormalizeVector(&x, &x);
    NNS_VECTOR y;
    // Not normalised, since z and x are already unit vectors at right angles to each other.
    nnCrossProductVector(&y, &z, &x);
    nnMakeVectorCameraViewMatrix(out, &position, &x, &y, &z);
}

}  // namespace

// The two results equal the record sizes asserted in the header. nnCalcCameraMotion copies this
// many bytes out of the source record, so a kind with another record size needs its own case here.
uint32_t nnEstimateCameraBufferSize(uint32_t kind) {
    if (kind == NN_CAMERA_KIND_TARGET_ROLL || kind == NN_CAMERA_KIND_ROTATION) {
        return 48;
    }
    return 56;
}

NNS_MATRIX* nnMakeVectorCameraViewMatrix(NNS_MATRIX* out, const NNS_VECTOR* position,
                                         const NNS_VECTOR* xAxis, const NNS_VECTOR* yAxis,
                                         const NNS_VECTOR* zAxis) {
    const NNS_VECTOR* axes[3] = {xAxis, yAxis, zAxis};
    float t[3];
    for (int row = 0; row < 3; ++row) {
        // The eye must land on the view-space origin, hence the minus sign: an eye at (0, 0, 5)
        // with z axis (0, 0, 1) gives t[2] = -5, which ends up in m[14].
        t[row] = -nnDotProductVector(axes[row], position);
    }
    for (int row = 0; row < 3; ++row) {
        // The matrix is stored by columns, element (row, column) at m[4 * column + row], so one
        // axis is spread over m[row], m[4 + row] and m[8 + row]. The axes are still being read
        // while out is written, so they must not lie inside it.
        out->m[row] = axes[row]->x;
        out->m[4 + row] = axes[row]->y;
        out->m[8 + row] = axes[row]->z;
        out->m[12 + row] = t[row];
    }
    out->m[3] = out->m[7] = out->m[11] = 0.0f;
    out->m[15] = 1.0f;
    return out;
}

void nnMakeTargetUpVectorCameraViewMatrix(NNS_MATRIX* out,
                                          const NNS_CAMERA_TARGET_UPVECTOR* camera) {
    TargetView(out, camera->head.position, camera->target, camera->up);
}

void nnMakeTargetUpTargetCameraViewMatrix(NNS_MATRIX* out,
                                          const NNS_CAMERA_TARGET_UPTARGET* camera) {
    // Turning the up point into a direction reduces this kind to the up-vector one. The point must
    // lie off the line through eye and target, or the direction is parallel to the view and
    // TargetView finds no right axis.
    const NNS_VECTOR up = Sub(camera->upTarget, camera->head.position);
    TargetView(out, camera->head.position, camera->target, up);
}

// Builds the frame TargetView would give for an up vector of (0, 1, 0), since (0, 1, 0) cross z is
// (z.z, 0, -z.x), and then adds the roll as a separate rotation.
void nnMakeTargetRollCameraViewMatrix(NNS_MATRIX* out, const NNS_CAMERA_TARGET_ROLL* camera) {
    const NNS_VECTOR& p = camera->head.position;
    NNS_VECTOR z = Sub(p, camera->target);
    nnNormalizeVector(&z, &z);
    // The horizontal right axis: a vertical view direction has none and gives a
    // degenerate matrix.
    NNS_VECTOR x = {z.z, 0.0f, -z.x};
    nnNormalizeVector(&x, &x);
    NNS_VECTOR y;
    nnCrossProductVector(&y, &z, &x);
    nnMakeVectorCameraViewMatrix(out, &p, &x, &y, &z);
    // The roll turns the image, so it multiplies from the left (in view space).
    NNS_MATRIX roll;
    // The angle is negated because a view matrix moves the world, not the camera: when the camera
    // rolls one way, the image turns the other way.
    nnMakeRotateZMatrix(&roll, -camera->roll);
    nnMultiplyMatrix(out, &roll, out);
}

// A view matrix is the inverse of the camera's placement, so the angles and the position go in
// negated. The factors are multiplied on from left to right, which means that with the XYZ order a
// world point is turned about z first and about x last.
void nnMakeRotationCameraViewMatrix(NNS_MATRIX* out, const NNS_CAMERA_ROTATION* camera) {
    const int x = -camera->rx;
    const int y = -camera->ry;
    const int z = -camera->rz;
    // The post-multiplying rotations skip zero angles after the first factor.
    switch (camera->order) {
    case NN_CAMERA_ROTATE_XYZ:
        nnMakeRotateXMatrix(out, x);
        nnRotateYMatrix(out, out, y);
        nnRotateZMatrix(out, out, z);
        break;
    case NN_CAMERA_ROTATE_XZY:
        nnMakeRotateXMatrix(out, x);
        nnRotateZMatrix(out, out, z);
        nnRotateYMatrix(out, out, y);
        break;
    case NN_CAMERA_ROTATE_ZXY:
        nnMakeRotateZMatrix(out, z);
        nnRotateXMatrix(out, out, x);
        nnRotateYMatrix(out, out, y);
        break;
    // Nothing has been written to out on this path, so the translation below works on the matrix
    // the caller passed in, which must therefore be initialised.
    default:
        break;
    }
    const NNS_VECTOR& p = camera->head.position;
    // Multiplied on last so that it acts on world points first: the eye goes to the origin before
    // the rotation turns the world around it.
    nnTranslateMatrix(out, out, -p.x, -p.y, -p.z);
}

void nnMakeCameraPointerViewMatrix(NNS_MATRIX* out, const NNS_CAMERAPTR* camera) {
    // The kind word alone decides which record type the untyped pointer is read as, so it has to
    // match the record behind it.
    switch (camera->kind) {
    case NN_CAMERA_KIND_TARGET_ROLL:
        nnMakeTargetRollCameraViewMatrix(out,
                                         static_cast<const NNS_CAMERA_TARGET_ROLL*>(camera->camera));
        break;
    case NN_CAMERA_KIND_TARGET_UPVECTOR:
        nnMakeTargetUpVectorCameraViewMatrix(
            out, static_cast<const NNS_CAMERA_TARGET_UPVECTOR*>(camera->camera));
        break;
    case NN_CAMERA_KIND_TARGET_UPTARGET:
        nnMakeTargetUpTargetCameraViewMatrix(
            out, static_cast<const NNS_CAMERA_TARGET_UPTARGET*>(camera->camera));
        break;
    case NN_CAMERA_KIND_ROTATION:
        nnMakeRotationCameraViewMatrix(out, static_cast<const NNS_CAMERA_ROTATION*>(camera->camera));
        break;
    default:
        break;
    }
}

void nnMakeCameraPointerPerspectiveMatrix(NNS_MATRIX* out, const NNS_CAMERAPTR* camera) {
    switch (camera->kind) {
    case NN_CAMERA_KIND_TARGET_ROLL:
    case NN_CAMERA_KIND_TARGET_UPVECTOR:
    case NN_CAMERA_KIND_TARGET_UPTARGET:
    case NN_CAMERA_KIND_ROTATION: {
        // One cast serves all four kinds because each of their records starts with the common
        // head.
        const NNS_CAMERA_HEAD* h = static_cast<const NNS_CAMERA_HEAD*>(camera->camera);
        nnMakePerspectiveMatrix(out, h->fovy, h->aspect, h->znear, h->zfar);
        break;
    }
    default:
        nnMakePerspectiveMatrix(out, 0, 0.0f, 0.0f, 0.0f);
        break;
    }
}

void nnConvertCameraPointerUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* out,
                                          const NNS_CAMERAPTR* camera) {
    // Copied before the kind is looked at, as the head is the same in each record. memcpy needs
    // separate memory, so out must not be the source record itself.
    std::memcpy(&out->head, camera->camera, sizeof(NNS_CAMERA_HEAD));
    switch (camera->kind) {
    case NN_CAMERA_KIND_TARGET_UPVECTOR: {
        const auto* c = static_cast<const NNS_CAMERA_TARGET_UPVECTOR*>(camera->camera);
        out->target = c->target;
        // Taken over as stored, whereas the other kinds deliver a normalised up vector.
        out->up = c->up;
        break;
    }
    case NN_CAMERA_KIND_TARGET_UPTARGET: {
        const auto* c = static_cast<const NNS_CAMERA_TARGET_UPTARGET*>(camera->camera);
        const NNS_VECTOR up = Sub(c->upTarget, c->head.position);
        out->target = c->target;
        // Unit length, but not turned square to the view direction; TargetView copes with that
        // when the result is drawn.
        nnNormalizeVector(&out->up, &up);
        break;
    }
    case NN_CAMERA_KIND_TARGET_ROLL: {
        const auto* c = static_cast<const NNS_CAMERA_TARGET_ROLL*>(camera->camera);
        NNS_MATRIX view;
        nnMakeTargetRollCameraViewMatrix(&view, c);
        // The second row of the view matrix is the camera's y axis in world space, with the roll
        // already in it. A level camera without roll gives (0, 1, 0).
        const NNS_VECTOR up = {view.m[1], view.m[5], view.m[9]};
        out->target = c->target;
        nnNormalizeVector(&out->up, &up);
        break;
    }
    case NN_CAMERA_KIND_ROTATION: {
        const auto* c = static_cast<const NNS_CAMERA_ROTATION*>(camera->camera);
        // An unknown order keeps the builder's incoming rotation: start it from
        // the identity so the result does not depend on stack contents.
        NNS_MATRIX view = nngUnitMatrix;
        nnMakeRotationCameraViewMatrix(&view, c);
        NNS_MATRIX world;
        // This kind stores no target, so one is made up a unit ahead of the eye: the inverted view
        // takes view space back to the world, where (0, 0, -1) is straight ahead. An unturned
        // camera at (0, 0, 5) gets the target (0, 0, 4) and up (0, 1, 0).
        nnInvertOrthoMatrix(&world, &view);
        const NNS_VECTOR yAxis = {0.0f, 1.0f, 0.0f};
        const NNS_VECTOR ahead = {0.0f, 0.0f, -1.0f};
        // up is a direction and must not pick up the eye position, while the target on the next
        // line is a point and needs it; hence the two different transforms.
        nnTransformNormalVector(&out->up, &world, &yAxis);
        nnTransformVector(&out->target, &world, &ahead);
        break;
    }
    default:
        break;
    }
}
