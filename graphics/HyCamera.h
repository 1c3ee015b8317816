// Cameras of the framework: a small camera object over one model-renderer camera of
// the target-and-up-vector kind, with a view matrix built only when something changed;
// the camera container the render environments hold; camera motions over model data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/HyContainer.h"
#include "kf_varn/KfTypes.h"
#include "nnlib/Camera/nnCamera.h"

class HyScreen;
class HyNnCameraMotion;
class HyCameraMotion;
struct IzChunk;
struct IzVectorXY;

// The screen a camera's screen tests use when given none: the current render
// environment's. The environments install it; while none is installed the tests
// find no screen and answer 0.
extern HyScreen* (*_hy_camera_current_screen)();

// Where the screen tests measure: projection centre and screen rectangle in pixels.
struct HyCameraScreenArea {
    float cx, cy;
    float x0, y0, x1, y1;
};

class HyNnCamera {
public:
    HyNnCamera();

    void _initialize();

    void SetPosition(const KfVectorNNGL* v);
    void SetPosition(float x, float y, float z);
    void SetTarget(const KfVectorNNGL* v);
    void SetTarget(float x, float y, float z);
    void SetUpVector(const KfVectorNNGL* v);
    void SetUpVector(float x, float y, float z);
    void SetRoll(int angle);
    void AddRoll(int angle);
    void RotateZ(int angle) { AddRoll(angle); }
    void RotateTargetZ(int angle) { AddRoll(angle); }

    void SetLookAt(const KfVectorNNGL* position, const KfVectorNNGL* target);
    void SetLookAt(const KfVectorNNGL* position, const KfVectorNNGL* target, int roll);
    void SetLookAt(const KfMatrixNNGL* m, float distance);
    void SetLookAt(const KfVectorNNGL* position, const KfRotationWIN* rotation, float distance);
    void SetLookAt(const KfVectorNNGL* position, const KfRotationWIN* rotation, float distance,
                   int roll);

    void GetPosition(KfVectorNNGL* out) const;
    void GetTarget(KfVectorNNGL* out) const;
    void GetUpVector(KfVectorNNGL* out) const;
    const KfVectorNNGL* GetPosition() const;
    const KfVectorNNGL* GetTarget() const;
    const KfVectorNNGL* GetUpVector() const;
    int GetRoll() const { return m_roll; }
    int GetRoll(int* out) const;

    KfMatrixNNGL* GetMatrix();
    void GetMatrix(KfMatrixNNGL* out);

    // Moves in world axes (Translate) or in the camera's own axes (TranslateLocal); the
    // flags choose whether the position and the target move.
    void Translate(float x, float y, float z, unsigned int movePosition, unsigned int moveTarget);
    void TranslateLocal(float x, float y, float z, unsigned int movePosition,
                        unsigned int moveTarget);

    // Pitch and yaw of the view direction about the position, then roll.
    void Rotate(int x, int y, int z);
    // Orbit of the position around the target, then roll.
    void RotateTarget(int x, int y, int z);

    void SetFovy(int fovy) { m_record.head.fovy = fovy; m_dirty = 1; }
    int GetFovy() const { return m_record.head.fovy; }
    void SetAspect(float aspect) { m_record.head.aspect = aspect; m_dirty = 1; }
    float GetAspect() const { return m_record.head.aspect; }
    void SetZNear(float z) { m_record.head.znear = z; m_dirty = 1; }
    float GetZNear() const { return m_record.head.znear; }
    void SetZFar(float z) { m_record.head.zfar = z; m_dirty = 1; }
    float GetZFar() const { return m_record.head.zfar; }

    // The screen holds these: the camera accepts them and keeps nothing.
    void SetCenter(float, float) {}
    void GetCenter(float*, float*) const {}
    void SetRect(float, float, float, float) {}
    void SetRect(const IzVectorXY*, const IzVectorXY*) {}
    void AddRect(float, float, float, float) {}
    void AddRect(const IzVectorXY*, const IzVectorXY*) {}
    void GetRect(float*, float*, float*, float*) const {}
    void GetRect(IzVectorXY*, IzVectorXY*) const {}
    void SetCenter2D(float, float) {}
    void GetCenter2D(float*, float*) const {}
    void SetAspect2D(float, float) {}
    void GetAspect2D(float*, float*) const {}

    int ExecMotion(const HyNnCameraMotion* motion, float frame, unsigned int keepAspect);
    int ExecOffsetMotion(const HyNnCameraMotion* motion, float frame);

    // Screen tests through this camera's view matrix (the matrix argument is not used);
    // a null screen is the current render environment's; without one they answer 0.
    int CalculateProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point, float* x,
                            float* y, HyScreen* screen);
    int CalculateProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point,
                            KfVectorNNGL* out, HyScreen* screen);
    int CheckInnerProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point,
                             HyScreen* screen);
    int CheckInnerSphere(const KfMatrixNNGL* matrix, const KfVectorNNGL* centre, float radius,
                         HyScreen* screen);
    // The same measured on a given centre and rectangle.
    int _projectOnArea(const HyCameraScreenArea* area, const KfVectorNNGL* point, float* x,
                       float* y);
    int _sphereOnArea(const HyCameraScreenArea* area, const KfVectorNNGL* centre, float radius);

    // Loads a camera of any model-renderer kind; this camera keeps its own kind.
    void SetCamera(uint32_t kind, void* record);

    uint32_t GetNNCameraType() const { return m_camera.kind; }
    void* GetNNCamera() const { return m_camera.camera; }

    // The (kind, record) pair comes first: the renderer's view-matrix builder reads it.
    NNS_CAMERAPTR m_camera;
    mutable KfVectorNNGL m_position;
    mutable KfVectorNNGL m_target;
    mutable KfVectorNNGL m_up;
    KfMatrixNNGL m_matrix;
    NNS_CAMERA_TARGET_UPVECTOR m_record;
    int m_roll;
    uint32_t m_dirty;

private:
    void _setTarget(const KfVectorNNGL* base, const KfRotationWIN* rotation, float distance);
    void _refreshCaches();
};
static_assert(offsetof(HyNnCamera, m_camera) == 0);
static_assert(offsetof(HyNnCamera, m_position) == 8);
static_assert(offsetof(HyNnCamera, m_matrix) == 56);
static_assert(offsetof(HyNnCamera, m_record) == 120);
static_assert(offsetof(HyNnCamera, m_roll) == 176);
static_assert(sizeof(HyNnCamera) == 184);

// The camera record and camera motion of a model-data chunk, left where they lie.
class HyNnCameraMotion {
public:
    explicit HyNnCameraMotion(void* chunk);
    ~HyNnCameraMotion();

    int SetUp(void* chunk);
    int Cleanup();

    NNS_CAMERAPTR* m_camera;
    NNS_MOTION* m_motion;
};

// A camera the render environments hold; every operation goes to its HyNnCamera.
class HyCamera : public HyContainer {
public:
    HyCamera();
    HyCamera(const KfVectorNNGL* position, const KfVectorNNGL* target, int roll);
    // Keeps a copy of the chunk; the camera itself is the default one.
    explicit HyCamera(IzChunk* chunk);
    ~HyCamera() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}

    void SetPosition(const KfVectorNNGL* v) { m_nn->SetPosition(v); }
    void SetPosition(float x, float y, float z) { m_nn->SetPosition(x, y, z); }
    void SetTarget(const KfVectorNNGL* v) { m_nn->SetTarget(v); }
    void SetTarget(float x, float y, float z) { m_nn->SetTarget(x, y, z); }
    void SetUpVector(const KfVectorNNGL* v) { m_nn->SetUpVector(v); }
    void SetUpVector(float x, float y, float z) { m_nn->SetUpVector(x, y, z); }
    void SetRoll(int a) { m_nn->SetRoll(a); }
    void AddRoll(int a) { m_nn->AddRoll(a); }
    void RotateZ(int a) { m_nn->RotateZ(a); }
    void RotateTargetZ(int a) { m_nn->RotateTargetZ(a); }
    void SetLookAt(const KfVectorNNGL* p, const KfVectorNNGL* t) { m_nn->SetLookAt(p, t); }
    void SetLookAt(const KfVectorNNGL* p, const KfVectorNNGL* t, int roll) { m_nn->SetLookAt(p, t, roll); }
    void SetLookAt(const KfMatrixNNGL* m, float distance) { m_nn->SetLookAt(m, distance); }
    void SetLookAt(const KfVectorNNGL* p, const KfRotationWIN* r, float distance) { m_nn->SetLookAt(p, r, distance); }
    void SetLookAt(const KfVectorNNGL* p, const KfRotationWIN* r, float distance, int roll)
    {
        m_nn->SetLookAt(p, r, distance, roll);
    }

    void GetPosition(KfVectorNNGL* out) const { m_nn->GetPosition(out); }
    void GetTarget(KfVectorNNGL* out) const { m_nn->GetTarget(out); }
    void GetUpVector(KfVectorNNGL* out) const { m_nn->GetUpVector(out); }
    const KfVectorNNGL* GetPosition() const { return m_nn->GetPosition(); }
    const KfVectorNNGL* GetTarget() const { return m_nn->GetTarget(); }
    const KfVectorNNGL* GetUpVector() const { return m_nn->GetUpVector(); }
    int GetRoll() const { return m_nn->GetRoll(); }
    int GetRoll(int* out) const { return m_nn->GetRoll(out); }
    KfMatrixNNGL* GetMatrix() { return m_nn->GetMatrix(); }
    void GetMatrix(KfMatrixNNGL* out) { m_nn->GetMatrix(out); }

    void Translate(const KfVectorNNGL* v) { m_nn->Translate(v->x, v->y, v->z, 1, 1); }
    void Translate(float x, float y, float z) { m_nn->Translate(x, y, z, 1, 1); }
    void TranslateX(float d) { m_nn->Translate(d, 0.0f, 0.0f, 1, 1); }
    void TranslateY(float d) { m_nn->Translate(0.0f, d, 0.0f, 1, 1); }
    void TranslateZ(float d) { m_nn->Translate(0.0f, 0.0f, d, 1, 1); }
    void TranslatePosition(const KfVectorNNGL* v) { m_nn->Translate(v->x, v->y, v->z, 1, 0); }
    void TranslatePosition(float x, float y, float z) { m_nn->Translate(x, y, z, 1, 0); }
    void TranslateTarget(const KfVectorNNGL* v) { m_nn->Translate(v->x, v->y, v->z, 0, 1); }
    void TranslateTarget(float x, float y, float z) { m_nn->Translate(x, y, z, 0, 1); }
    void TranslateLocal(const KfVectorNNGL* v) { m_nn->TranslateLocal(v->x, v->y, v->z, 1, 1); }
    void TranslateLocal(float x, float y, float z) { m_nn->TranslateLocal(x, y, z, 1, 1); }
    void TranslateLocalX(float d) { m_nn->TranslateLocal(d, 0.0f, 0.0f, 1, 1); }
    void TranslateLocalY(float d) { m_nn->TranslateLocal(0.0f, d, 0.0f, 1, 1); }
    void TranslateLocalZ(float d) { m_nn->TranslateLocal(0.0f, 0.0f, d, 1, 1); }
    void TranslateLocalPosition(const KfVectorNNGL* v) { m_nn->TranslateLocal(v->x, v->y, v->z, 1, 0); }
    void TranslateLocalPosition(float x, float y, float z) { m_nn->TranslateLocal(x, y, z, 1, 0); }
    void TranslateLocalTarget(const KfVectorNNGL* v) { m_nn->TranslateLocal(v->x, v->y, v->z, 0, 1); }
    void TranslateLocalTarget(float x, float y, float z) { m_nn->TranslateLocal(x, y, z, 0, 1); }
    void _translate(float x, float y, float z, unsigned int p, unsigned int t) { m_nn->Translate(x, y, z, p, t); }
    void _translateLocal(float x, float y, float z, unsigned int p, unsigned int t) { m_nn->TranslateLocal(x, y, z, p, t); }

    void Rotate(int x, int y, int z) { m_nn->Rotate(x, y, z); }
    void Rotate(const KfRotationWIN* r) { m_nn->Rotate(r->x, r->y, r->z); }
    void RotateX(int a) { m_nn->Rotate(a, 0, 0); }
    void RotateY(int a) { m_nn->Rotate(0, a, 0); }
    void RotateTarget(int x, int y, int z) { m_nn->RotateTarget(x, y, z); }
    void RotateTarget(const KfRotationWIN* r) { m_nn->RotateTarget(r->x, r->y, r->z); }
    void RotateTargetX(int a) { m_nn->RotateTarget(a, 0, 0); }
    void RotateTargetY(int a) { m_nn->RotateTarget(0, a, 0); }

    void SetNNFovy(int fovy) { m_nn->SetFovy(fovy); }
    int GetNNFovy() const { return m_nn->GetFovy(); }
    void SetNNAspect(float a) { m_nn->SetAspect(a); }
    float GetNNAspect() const { return m_nn->GetAspect(); }
    void SetNNZNear(float z) { m_nn->SetZNear(z); }
    float GetNNZNear() const { return m_nn->GetZNear(); }
    void SetNNZFar(float z) { m_nn->SetZFar(z); }
    float GetNNZFar() const { return m_nn->GetZFar(); }
    void SetNNCenter(float x, float y) { m_nn->SetCenter(x, y); }
    void GetNNCenter(float* x, float* y) const { m_nn->GetCenter(x, y); }
    void SetNNRect(float x0, float y0, float x1, float y1) { m_nn->SetRect(x0, y0, x1, y1); }
    void SetNNRect(const IzVectorXY* a, const IzVectorXY* b) { m_nn->SetRect(a, b); }
    void AddNNRect(float x0, float y0, float x1, float y1) { m_nn->AddRect(x0, y0, x1, y1); }
    void AddNNRect(const IzVectorXY* a, const IzVectorXY* b) { m_nn->AddRect(a, b); }
    void GetNNRect(float* x0, float* y0, float* x1, float* y1) const { m_nn->GetRect(x0, y0, x1, y1); }
    void GetNNRect(IzVectorXY* a, IzVectorXY* b) const { m_nn->GetRect(a, b); }
    void SetNNCenter2D(float x, float y) { m_nn->SetCenter2D(x, y); }
    void GetNNCenter2D(float* x, float* y) const { m_nn->GetCenter2D(x, y); }
    void SetNNAspect2D(float x, float y) { m_nn->SetAspect2D(x, y); }
    void GetNNAspect2D(float* x, float* y) const { m_nn->GetAspect2D(x, y); }

    // Pose from the motion at its current frame; a non-zero flag keeps this camera's
    // aspect. Returns 1 for any motion that is not null.
    int ExecMotion(HyCameraMotion* motion, unsigned int keepAspect);
    // The motion's camera as an offset behind this camera's own view, until the next
    // change of the camera.
    int ExecOffsetMotion(HyCameraMotion* motion);

    int CalculateProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point, float* x,
                            float* y, HyScreen* screen)
    {
        return m_nn->CalculateProjection(matrix, point, x, y, screen);
    }
    int CalculateProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point,
                            KfVectorNNGL* out, HyScreen* screen)
    {
        return m_nn->CalculateProjection(matrix, point, out, screen);
    }
    int CheckInnerProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point,
                             HyScreen* screen)
    {
        return m_nn->CheckInnerProjection(matrix, point, screen);
    }
    int CheckInnerSphere(const KfMatrixNNGL* matrix, const KfVectorNNGL* centre, float radius,
                         HyScreen* screen)
    {
        return m_nn->CheckInnerSphere(matrix, centre, radius, screen);
    }

    void SetCamera(unsigned int kind, void* record) { m_nn->SetCamera(kind, record); }
    uint32_t GetNNCameraType() const { return m_nn->GetNNCameraType(); }
    void* GetNNCamera() const { return m_nn->GetNNCamera(); }

    HyNnCamera* m_nn;

private:
    void _construct();
};

// A camera motion over a model-data chunk, with its own current frame.
class HyCameraMotion : public HyContainer {
public:
    // `length`, when not 0, bounds the chunk as the container's copy does.
    explicit HyCameraMotion(void* chunk, unsigned int length = 0);
    ~HyCameraMotion() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}

    void SetFrame(float frame) { m_frame = frame; }
    float GetFrame() const { return m_frame; }
    HyCameraMotion* AddFrame(float amount);
    float GetMaxMotionFrame() const;
    float GetMinMotionFrame() const;
    NNS_MOTION* GetNnMotion() const;

    HyNnCameraMotion* m_nn;
    float m_frame;
};
