// The lens flare or contact lens on a primitive leaf, driven frame by frame, with a
// current environment of a 640 x 480 screen whose camera a test places, a texture of
// three surfaces of known sizes on the leaf's drawable, and the reference side: the
// screen position of a point computed in double precision from the camera's place,
// the projection and the screen.
#pragma once

#include <cmath>

#include "nn/SpkEssenceTexture.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/utility/mistrel/momentum/AcmFlareKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleFixture.h"

// Three surfaces of 64 x 32, 32 x 32 and 16 x 8 texels; no GL textures behind them.
class AcmFlareTexture : public SpkEssenceTextureBase {
public:
    AcmFlareTexture()
    {
        AttachChunkData(nullptr); // marks it a texture essence
        m_texList = &list_;
    }
    ~AcmFlareTexture() override { m_texList = nullptr; }
    unsigned int GetTextureSizeW(unsigned int n) override { return n < 3 ? kWidth[n] : 0; }
    unsigned int GetTextureSizeH(unsigned int n) override { return n < 3 ? kHeight[n] : 0; }
    static constexpr unsigned int kWidth[3] = {64, 32, 16};
    static constexpr unsigned int kHeight[3] = {32, 32, 8};

private:
    _NNS_TEXINFO entries_[3] = {};
    _NNS_TEXLIST list_ = {3, entries_};
};

// A flare element whose bands all give the full alpha, at position f.
inline CkFlareElement AcmFullElement(float f, uint32_t surface = 0)
{
    CkFlareElement e;
    e.surface = surface;
    e.position = f;
    e.innerRadius = e.middleRadius = e.outerRadius = 100.0f;
    return e;
}

class AcmFlareTest : public AcmParticleTest {
protected:
    static constexpr int kScreenW = 640, kScreenH = 480;
    static constexpr double kNear = 1.0, kFar = 100.0;

    void SetUp() override
    {
        AcmParticleTest::SetUp();
        ASSERT_EQ(1, AcmAttachFlareModules(server_));
        env_->m_screenWidth = kScreenW;
        env_->m_screenHeight = kScreenH;
        // A 90-degree view at 4:3.
        SpMatrix p = {};
        p.m[0] = 0.75f;
        p.m[5] = 1.0f;
        p.m[10] = -1.0f;
        p.m[11] = -1.0f;
        p.m[14] = -2.0f;
        env_->m_projection = p;
        env_->m_camera->m_near = float(kNear);
        env_->m_camera->m_far = float(kFar);
        surfaces_ = new AcmFlareTexture;
        ASSERT_NE(nullptr, surfaces_);
        spangle_->AttachResource(surfaces_);
        spangle_->m_materialColor = SpColorReal{1, 1, 1, 1}; // material alpha byte 255
        Look(V3(0, 0, 10), V3(0, 0, 0));
    }
    void TearDown() override
    {
        delete made_;
        made_ = nullptr;
        spangle_->m_texture = texture_;
        delete surfaces_;
        AcmParticleTest::TearDown();
    }

    // The camera at `eye` looking at `target`, up along +Y, and the environment's view.
    void Look(const SpVector& eye, const SpVector& target)
    {
        Camera(eye, target);
        eye_[0] = eye.x, eye_[1] = eye.y, eye_[2] = eye.z;
        target_[0] = target.x, target_[1] = target.y, target_[2] = target.z;
        env_->SetCurrentMatrix(env_->m_camera->GetMatrix());
    }

    _ackMomBase* MakeFlare(uint32_t id, CkBlockPtr params)
    {
        delete made_;
        made_ = Build(id, std::move(params));
        return made_;
    }

    // One frame of the made module under `m`; the entries it queued.
    std::vector<AcmEntry> Step(SpMatrix* m, float step = 1.0f)
    {
        trunk_.frameStep = step;
        made_->_serverExec(m, step);
        made_->_serverDraw(m, step);
        made_->_serverPostExec(step);
        branch_.timer += step;
        return Entries();
    }

    static SpMatrix At(double x, double y, double z)
    {
        SpMatrix m = Unit();
        SpkMatrixTranslateXYZ(&m, float(x), float(y), float(z));
        return m;
    }

    // Where the camera's look-at view and the projection (with its depth row made
    // from the camera's near and far, divided by the transformed z) put a point.
    void Project(const double p[3], double* sx, double* sy) const
    {
        double z[3], y[3], x[3], d = 0.0;
        for (int i = 0; i < 3; ++i) z[i] = eye_[i] - target_[i];
        Normalise(z);
        const double up[3] = {0, 1, 0};
        for (int i = 0; i < 3; ++i) d += z[i] * up[i];
        for (int i = 0; i < 3; ++i) y[i] = up[i] - z[i] * d;
        Normalise(y);
        x[0] = y[1] * z[2] - y[2] * z[1], x[1] = y[2] * z[0] - y[0] * z[2], x[2] = y[0] * z[1] - y[1] * z[0];
        double t[3];
        const double* axes[3] = {x, y, z};
        for (int r = 0; r < 3; ++r) {
            t[r] = 0.0;
            for (int i = 0; i < 3; ++i) t[r] += axes[r][i] * (p[i] - eye_[i]);
        }
        const double depth = -(kNear + kFar) / (kFar - kNear);
        const double px = 0.75 * t[0], py = t[1], pz = depth * t[2] - 2.0;
        const double hw = kScreenW / 2, hh = kScreenH / 2;
        *sx = px / pz * hw + hw;
        *sy = hh - py / pz * hh;
    }
    static void Normalise(double v[3])
    {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i) v[i] /= n;
    }

    // The kind 2 records of a frame (the overlay left out).
    static std::vector<const _spkPrimEntryTex2D*> Elements(const std::vector<AcmEntry>& entries)
    {
        std::vector<const _spkPrimEntryTex2D*> out;
        for (const AcmEntry& e : entries) {
            if (e.kind == SPK_PRIM_ENTRY_TEX2D) out.push_back(static_cast<const _spkPrimEntryTex2D*>(e.data));
        }
        return out;
    }

    AcmFlareTexture* surfaces_ = nullptr;
    _ackMomBase* made_ = nullptr;
    double eye_[3] = {}, target_[3] = {};
};
