/*
 * Poses a model by a world matrix that its owner sets, and gives the ice attackers shared helpers
 * for capsules, placement, effects and sounds. SetObject comes first, because it clears the old
 * state and SetMotion needs an object. Main then advances the motion and material frames,
 * GetNodeMatrix reads a node at the current frame, and Draw applies the material frame before
 * drawing.
 */
#include "game/bosses/stage6/St6Object3D.h"

#include <cmath>
#include <new>

#include "game/bosses/stage6/St6Boss.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

namespace {

constexpr int kAttackerEnv = 5;
constexpr int kAttackerLightScene = 4;
constexpr uint32_t kNone = uint32_t(-1);

} // namespace

float St6_Step() { return FrameRateMgr_GetDiffByVcntf(); }
bool St6_Paused() { return g_CPauseMgr.GetLevel() != 0; }

CObject3D::CObject3D()
    : m_pObject(nullptr), m_pMatMotion(nullptr), m_pMatModel(nullptr), m_ModelBank(kNone), m_ModelItem(kNone),
      m_MotionBank(kNone), m_MotionItem(kNone), m_MatBank(kNone), m_MatItem(kNone), m_Visible(1), m_MotionSpeed(1.0f),
      m_MatFrame(0.0f), m_MatSpeed(1.0f)
{
    KfUnitMatrix(&m_Matrix);
}

CObject3D::~CObject3D() { CObject3D::Clear(); }

// The object goes before m_pMatModel because it may have been built on that model. The material
// motion belongs to the data manager, so its pointer is dropped without a delete. The matrix,
// visibility, speeds and material frame survive a Clear.
void CObject3D::Clear()
{
    delete m_pObject;
    m_pObject = nullptr;
    delete m_pMatModel;
    m_pMatModel = nullptr;
    m_pMatMotion = nullptr;
    m_ModelBank = m_ModelItem = m_MotionBank = m_MotionItem = m_MatBank = m_MatItem = kNone;
}

void CObject3D::SetObject(int bank, int item)
{
    Clear();
    m_pObject = DataMgr_DuplicateObject3D(bank, item);
    m_ModelBank = uint32_t(bank);
    m_ModelItem = uint32_t(item);
}

void CObject3D::SetObject(int bank, int item, int matBank, int matItem)
{
    Clear();
    m_ModelBank = uint32_t(bank);
    m_ModelItem = uint32_t(item);
    HyObject3D* source = DataMgr_GetObject3D(bank, item);
    // With no source the bank and item stay recorded but there is no object, and the other methods
    // test for that.
    if (!source)
        return;
    // A bank item of another kind is no material motion.
    m_pMatMotion = DataMgr_GetMaterialMotion(matBank, matItem);
    if (m_pMatMotion) {
        m_MatBank = uint32_t(matBank);
        m_MatItem = uint32_t(matItem);
        m_pMatModel = new (std::nothrow) HyModel(source->m_model, m_pMatMotion);
        if (m_pMatModel && !m_pMatModel->m_owned) {
            delete m_pMatModel;
            m_pMatModel = nullptr;
        }
    }
    if (m_pMatModel) {
        m_pObject = new (std::nothrow) HyObject3D(m_pMatModel, source->m_motion, source->m_texture);
        // The new object takes over the source's motion and texture through its constructor; the
        // surface number has to be copied separately.
        if (m_pObject)
            m_pObject->SetTextureSurfaceNumber(source->GetTextureSurfaceNumber());
    } else {
        // Fallback when the material motion or its model could not be had: a plain duplicate.
        // Clearing the pointer makes Main, Draw and SetMaterialMotionFrameRate skip the material
        // part.
        m_pMatMotion = nullptr;
        m_MatBank = m_MatItem = kNone;
        m_pObject = DataMgr_DuplicateObject3D(bank, item);
    }
}

void CObject3D::SetMotion(int bank, int item)
{
    if (!m_pObject)
        return;
    m_MotionBank = uint32_t(bank);
    m_MotionItem = uint32_t(item);
    m_pObject->SetMotion(DataMgr_GetMotion(bank, item));
}

float CObject3D::GetMotionFrame() const { return m_pObject ? m_pObject->m_motionFrame : 0.0f; }

float CObject3D::GetMotionFrameMax() const { return m_pObject ? m_pObject->GetFrameMotionMax() : 0.0f; }

void CObject3D::GetNodeMatrixFrame(KfMatrixNNGL& out, int node, float frame)
{
    KfMatrixNNGL local;
    // A node matrix that cannot be computed also falls back to the world matrix, so out is written
    // on each path.
    if (!m_pObject || !m_pObject->m_motion || !m_pObject->m_motion->GetLocalMatrix(&local, m_pObject->m_model, frame, node)) {
        out = m_Matrix;
        return;
    }
    nnMultiplyMatrix(&out, &m_Matrix, &local);
}

// With a last frame of 60, r = 0.5 selects frame 30. At r = 1 the frame equals the maximum, which
// the next Main wraps to 0, so a caller that drives the frame by hand sets it after Main.
void CObject3D::SetMaterialMotionFrameRate(float r)
{
    if (m_pMatMotion)
        m_MatFrame = m_pMatMotion->GetMaxMotionFrame() * r;
}

NNS_OBJECT* CObject3D::VehicleGetObject() { return m_pObject && m_pObject->m_model ? m_pObject->m_model->GetNnObject() : nullptr; }

NNS_MOTION* CObject3D::VehicleGetMotion() { return m_pObject && m_pObject->m_motion ? m_pObject->m_motion->GetNnMotion() : nullptr; }

void CObject3D::Main()
{
    const float step = St6_Step();
    if (m_pObject && m_pObject->m_motion) {
        const float last = m_pObject->GetFrameMotionMax();
        const float frame = m_pObject->m_motionFrame + step * m_MotionSpeed;
        // From frame 58 with an advance of 3 and a last frame of 60, the motion stops at 60.
        m_pObject->SetFrameMotion(frame < last ? frame : last);
    }
    if (m_pMatMotion) {
        const float last = m_pMatMotion->GetMaxMotionFrame();
        m_MatFrame += step * m_MatSpeed;
        // Frame 59 advanced by 2 in a motion of 60 wraps to 1. The test above keeps fmod from
        // dividing by zero, which would give NaN.
        if (last > 0.0f)
            m_MatFrame = std::fmod(m_MatFrame, last);
    }
}

void CObject3D::Draw()
{
    if (!m_pObject || !m_Visible)
        return;
    if (m_pMatMotion && m_pMatModel)
        m_pMatModel->ExecMaterialMotion(m_pMatMotion, m_MatFrame);
    HyEnv* env = EnvMgr_SetEnv(kAttackerEnv);
    if (!env)
        return;
    env->SetCurrentMatrix(&m_Matrix);
    m_pObject->Draw();
}

void St6_CapsuleOn(IzCollisionCapsule& out, const KfMatrixNNGL& m, const float start[3], const float end[3],
                   float radius)
{
    const KfVectorNNGL a = KfPoint(start[0], start[1], start[2]);
    const KfVectorNNGL b = KfPoint(end[0], end[1], end[2]);
    KfCalcPoint(&out.p0, &m, &a);
    KfCalcPoint(&out.p1, &m, &b);
    out.p0.w = out.p1.w = 1.0f;
    out.radius = radius;
}

KfMatrixNNGL St6_PlacementMatrix(const float pos[3], const float rotDegrees[3])
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL at = KfPoint(pos[0], pos[1], pos[2]);
    KfSetMatrixTranslation(&m, &at);
    // 90 degrees becomes 16384, a quarter of the 65536 units in a turn. 270 degrees becomes 49152,
    // which the 16-bit cast wraps to -16384, the same angle. Going through int first keeps the
    // float conversion in range.
    KfRotateMatrixXYZ(&m, &m, int16_t(int(rotDegrees[0] * ST6_DEGREE)), int16_t(int(rotDegrees[1] * ST6_DEGREE)),
                      int16_t(int(rotDegrees[2] * ST6_DEGREE)));
    return m;
}

void St6_StartObjectEffect(CEffect& effect, CObject3D& object, int trunk)
{
    // Ending first lets the same CEffect be started again; without an effect set it is left ended.
    effect.End();
    if (CAvpDiamante* set = CST6BOSSAI::GetDiamante())
        effect.Start(set, trunk, static_cast<IVehicleObject*>(&object));
}

void St6_DrawAttacker(CObject3D& object, CEffect& effect)
{
    LightMgr_SetLightScene(kAttackerLightScene);
    object.Draw();
    effect.Draw();
}

void St6_Break(CST6BOSSAI* boss, int trunk, const KfMatrixNNGL& m)
{
    // Without a boss the trunk is skipped but the break sound still plays.
    if (boss)
        boss->CreateEffectTask(trunk, m);
    SePlayIceDestroy(m);
}

void SePlayIceHit() { SoundMgr_SePlay(ST6BOSS_SE(7), 0.0f); }

void SePlayIceDestroy(const KfMatrixNNGL&) { SoundMgr_SePlay(ST6BOSS_SE(8), 0.0f); }
