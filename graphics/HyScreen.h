// Where and at what size a render environment draws: the pixel rectangle the
// projections and visibility tests measure against, the display rectangle given to
// the GL viewport and scissor box, the projection centre, and an optional pinhole
// projection (distance, aspects, near and far clip) for the screen's own tests.
#pragma once

#include "graphics/HyContainer.h"
#include "kf_varn/KfTypes.h"
#include "system/IzVectorXY.h"

class HyScreen : public HyContainer {
public:
    // Covers the framework's display: a 60-degree horizontal view, clip 1 to 60000.
    HyScreen();
    ~HyScreen() override;

    void PreMoveChunk(void* current, const void* destination) override;
    void PostMoveChunk(const void* old_chunk, void* new_chunk) override;

    // Screen rectangle and display rectangle together.
    void SetRect(float x0, float y0, float x1, float y1);
    void SetRect(const IzVectorXY* p0, const IzVectorXY* p1);
    // Screen rectangle only.
    void SetDrawRect(float x0, float y0, float x1, float y1);
    void SetDrawRect(const IzVectorXY* p0, const IzVectorXY* p1);
    // Display rectangle only.
    void SetDispRect(float x0, float y0, float x1, float y1);
    void SetDispRect(const IzVectorXY* p0, const IzVectorXY* p1);
    // Adds to the screen rectangle's four values.
    void AddRect(float x0, float y0, float x1, float y1);
    void AddRect(const IzVectorXY* p0, const IzVectorXY* p1);
    void GetRect(float* x0, float* y0, float* x1, float* y1) const;
    void GetRect(IzVectorXY* p0, IzVectorXY* p1) const;
    void GetDispRect(float* x0, float* y0, float* x1, float* y1) const;
    void GetSize(float* width, float* height) const;
    float GetWidth() const;
    float GetHeight() const;

    void SetCenter(float x, float y);
    void GetCenter(float* x, float* y) const;
    void SetCenter2D(float x, float y);
    void GetCenter2D(float* x, float* y) const;
    void SetAspect(float x, float y);
    void GetAspect(float* x, float* y) const;
    void SetAspect2D(float x, float y);
    void GetAspect2D(float* x, float* y) const;
    void SetClippingNear(float z);
    float GetClippingNear() const;
    void SetClippingFar(float z);
    float GetClippingFar() const;

    // Horizontal view angle in 16-bit units; 0 makes the screen orthographic.
    void SetPerspective(int angle);
    int GetPerspective() const;
    void AddPerspective(int angle);
    // The distance changes only while the screen is not orthographic.
    void SetDistance(float distance);
    void AddDistance(float distance);
    float GetDistance() const;

    // Projects a point through the matrix onto the screen; 0 when it lies outside the
    // near-to-far range (outputs unwritten) or its image outside the screen rectangle.
    int CalculateProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point, float* x, float* y) const;
    int CalculateProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point, KfVectorNNGL* out) const;
    int CheckInnerProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point) const;
    // 1 when any part of the sphere's image overlaps the screen rectangle and the
    // sphere reaches into the depth range.
    int CheckInnerSphere(const KfMatrixNNGL* matrix, const KfVectorNNGL* centre, float radius) const;

    // Publishes the screen to the model renderer and sets the GL viewport and scissor.
    void _setup();
    // Clamps a rectangle of two corners to the display.
    void _clippingRect(IzVectorXY* rect) const;

    float m_rect[4];     // x0, y0, x1, y1
    float m_dispRect[4]; // x0, y0, x1, y1
    IzVectorXY m_center; // projection centre in pixels
    IzVectorXY m_aspect;
    float m_distance;
    float m_clipNear, m_clipFar;
    float m_width, m_height;
    IzVectorXY m_center2D; // kept for callers, not read here
    IzVectorXY m_aspect2D;
    int32_t m_orthographic;

private:
    // The point's image; false when its depth lies outside the clip range.
    bool _project(const KfMatrixNNGL* matrix, const KfVectorNNGL* point, float* x, float* y) const;
    int _inside(float x, float y) const;
};
