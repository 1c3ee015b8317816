// Base of every drawable of the spangle layer: placement, colours, blend mode, sort
// priority and the flags that the sort manager and the drawers read, with the
// virtual interface through which servers, the sort manager and effects drive any
// spangle.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"
#include "nn/SpkMath.h"

class SpkCamera;
class SpkEssenceBase;

// A fixed underlying type: effect data may carry other values, which do nothing.
enum SPK_COLOR_BLEND_MODE : int {
    SPK_COLOR_BLEND_MUL = 0,
    SPK_COLOR_BLEND_ADD = 1,
    SPK_COLOR_BLEND_SUB = 2,
    SPK_COLOR_BLEND_SET = 3,
};

// Pass flags.
constexpr uint8_t SPK_PASS_FOLLOW_TRANSLUCENT = 0x01; // the pass follows draw flag 0x08
constexpr uint8_t SPK_PASS_TWO_PASS = 0x02;
constexpr uint8_t SPK_PASS_NEVER_TRANSLUCENT = 0x04;
constexpr uint8_t SPK_PASS_NEVER_OPAQUE = 0x08;
constexpr uint8_t SPK_PASS_NEVER_DRAWN = 0x10;

// Draw flags.
constexpr uint32_t SPK_DRAW_MATERIAL_COLOR = 0x02;
constexpr uint32_t SPK_DRAW_NO_ALPHA_WRITE = 0x04;
constexpr uint32_t SPK_DRAW_TRANSLUCENT = 0x08;
constexpr uint32_t SPK_DRAW_NO_DEPTH_WRITE = 0x10;
constexpr uint32_t SPK_DRAW_BLEND_MODE = 0x20;
constexpr uint32_t SPK_DRAW_NO_DEPTH_TEST = 0x40;
constexpr uint32_t SPK_DRAW_LINK_MOTION = 0x2000000;

// ServerDraw's pass argument.
constexpr unsigned char SPK_DRAW_PASS_OPAQUE = 1;
constexpr unsigned char SPK_DRAW_PASS_TRANSLUCENT = 2;

class SpkSpangleBase : public SpkBase {
public:
    SpkSpangleBase();
    ~SpkSpangleBase() override = default;

    virtual int AttachResource(SpkEssenceBase* essence) = 0;
    virtual float GetDistanceToCamera(SpkCamera* camera);
    // Squared distance from the placement to the point.
    virtual float GetDistanceToCamera(SpVector* point);
    // The sort manager's depth; the base has none and answers -1.
    virtual float GetZDistanceToCamera(SpkCamera* camera);
    virtual int GetNodeMatrix(SpMatrix* out, unsigned int node);
    virtual int GetNodeConverted(SpMatrix* out, const SpMatrix* base, int node);
    virtual int GetNodeMatrix(SpMatrix* out, char* name);
    virtual int GetNodeConverted(SpMatrix* out, const SpMatrix* base, char* name);
    virtual int GetCalculateMotionMoved(SpMatrix* out, unsigned int node, float frame);
    virtual void ServerPreExec();
    virtual void ServerExec();
    virtual void ServerDraw(unsigned char pass);
    virtual void ServerPostExec();
    virtual void SetUV(unsigned int stage, float u, float v);
    virtual void SetUV(unsigned int stage, float u0, float v0, float u1, float v1);
    virtual void ClearUV();
    virtual void AddUV(unsigned int stage, float u, float v);
    virtual void AddUV(unsigned int stage, float u0, float v0, float u1, float v1);
    virtual void SetMotionFrame(float frame);
    virtual void SetMotionFrame(unsigned int index, float frame);
    virtual float GetMotionFrame(unsigned int index);
    virtual void SetCellSpriteActionNo(unsigned int action);
    virtual void* GetTexture();
    virtual void SetTextureSurfaceNumber(unsigned int number);
    virtual int GetTextureSurfaceNumber();
    virtual float GetMotionLinkFrame();
    virtual float GetMotionLinkRate();
    virtual void SetMotionLinkFrame(float frame, float rate);
    virtual float GetCellSpriteMotionMaxFrame();
    virtual int InitMultiDrawObject(int count, SpMatrix* matrices);
    virtual void DirectDrawInitial(SpMatrix* m);

    void Attach(SpkSpangleBase*) {}
    void Detach(SpkSpangleBase*) {}

    // Component-wise: multiply, add, subtract or replace; other modes do nothing.
    void CtrlMaterialColor(SPK_COLOR_BLEND_MODE mode, const SpColorReal* color);
    void CtrlGeneralColor(SPK_COLOR_BLEND_MODE mode, const SpColorReal* color);

    SpMatrix m_world;
    SpColorReal m_materialColor;
    SpColorReal m_generalColor;
    uint32_t m_blendMode;
    uint32_t m_priority; // the sort key is depth - priority * 1,000,000
    uint8_t m_passFlags;
    uint32_t m_drawFlags;
};
