/*
 * Keeps the stage's scenery in two fixed tables, models and effect trunks, and draws it each frame
 * into the scene and the active reflections. Callers fill the tables one entry at a time or
 * through AddBgSet, which unpacks a layout row into models, articles, collision and effects. Main
 * scrolls textures and steps the trunks, Post ends their step, and Draw runs DrawProc once per
 * environment. The free functions at the end forward to the one manager in pBgMgr and do nothing
 * when there is none.
 */
#include "game/stage/background/BgMgr.h"

#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/BgSetTable.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

CBgMgr* pBgMgr = nullptr;
// Keys of the collisions AddBgSet created; SetBgClear needs them to destroy those collisions.
std::vector<int> AddBgList;

namespace {

KfVectorNNGL Origin()
{
    KfVectorNNGL v;
    v.Init();
    v.w = 1.0f;
    return v;
}

void Placement(KfMatrixNNGL* out, const KfVectorNNGL& pos, const KfRotationWIN& rot)
{
    // The rotation follows the translation, so an object turns about its own origin at pos and
    // does not swing round the stage's.
    KfUnitMatrix(out);
    KfTranslateMatrix(out, out, &pos);
    KfRotateMatrixXYZ(out, out, rot.x, rot.y, rot.z);
}

// The bank's object shows render environment `env` in its texture `texture`.
void ShowEnvInTexture(int bank, int item, int texture, int env)
{
    HyObject3D* obj = DataMgr_GetObject3D(bank, item);
    HyTextureSurface* surface = EnvMgr_GetRenderTex(env);
    if (obj && obj->m_texture && surface)
        obj->m_texture->ChangeTextureBySurface(surface, texture);
}

// Wrapped once a frame: a speed above one per frame is not kept in range.
float WrapOnce(float f)
{
    // -0.02 becomes 0.98 and 1.03 becomes 0.03; exactly 1.0 is kept as it is.
    if (f < 0.0f)
        return f + 1.0f;
    if (f > 1.0f)
        return f - 1.0f;
    return f;
}

} // namespace

CBgMgr::CBgMgr(MlTask* parent)
    : MlTask(parent), m_UvOffset{}, m_UvSpeed{}, m_TextureLODBias(BGMGR_TEXTURE_LOD_BIAS), m_pDiamante(nullptr),
      m_Trunk{}, m_ModelLayer(BGMGR_MODEL_LAYER), m_EffectLayer(BGMGR_EFFECT_LAYER)
{
    for (BgModelData& m : m_Model)
        m.use = 0;
    if ((m_pDiamante = new (std::nothrow) CAvpDiamante(0)))
        m_pDiamante->m_loop = 0;
    pBgMgr = this;
}

CBgMgr::~CBgMgr()
{
    // Trunks go before the set they were started from.
    for (BgTrunkData& t : m_Trunk) {
        delete t.trunk;
        t.trunk = nullptr;
    }
    delete m_pDiamante;
    m_pDiamante = nullptr;
    // Cleared only if it still points here, so a manager created later stays reachable.
    if (pBgMgr == this)
        pBgMgr = nullptr;
}

int CBgMgr::AddBgModel(int bank, int item, const KfVectorNNGL* pos, const KfRotationWIN* rot, float uSpeed,
                       float vSpeed, int pass)
{
    // The first free slot is taken; with the table full nothing changes and the result is 0.
    for (BgModelData& m : m_Model) {
        if (m.use)
            continue;
        m.use = 1;
        m.bank = bank;
        m.item = item;
        m.pass = pass;
        // A model added after StartCrossFade belongs to the new scenery, so FinishCrossFade leaves
        // it in place.
        m.outgoing = 0;
        m.pos = pos ? *pos : Origin();
        m.rot = KfRotationWIN{};
        if (rot)
            m.rot = *rot;
        m.uvScroll = 0;
        // Speed and offset belong to the manager, not to the model: the last scrolling model added
        // sets them for all scrolling ones. Adding one with speeds (0.01, 0) puts V back to 0 and
        // lets U run on from where it is. A model with both speeds zero touches neither.
        if (uSpeed != 0.0f || vSpeed != 0.0f) {
            m.uvScroll = 1;
            m_UvSpeed[0] = uSpeed;
            m_UvSpeed[1] = vSpeed;
            if (uSpeed == 0.0f)
                m_UvOffset[0] = 0.0f;
            if (vSpeed == 0.0f)
                m_UvOffset[1] = 0.0f;
        }
        return 1;
    }
    return 0;
}

int CBgMgr::AddChangeTexBgModel(int bank, int item, int texture, int env, KfVectorNNGL* pos, KfRotationWIN* rot,
                                float uSpeed, float vSpeed)
{
    AddBgModel(bank, item, pos, rot, uSpeed, vSpeed, BGMGR_PASS_MAIN);
    // The texture is changed on the bank's object, not in the table entry, so other entries with
    // the same bank and item show it too.
    ShowEnvInTexture(bank, item, texture, env);
    return 1;
}

int CBgMgr::AddBgSet(int row, KfVectorNNGL* offset, int type, int value, unsigned)
{
    // Type decides what the optional entries become. Type 0 leaves out parts, their collision and
    // effects; type 1 creates parts as articles and plays effects; type 2 adds parts as fixed
    // models with their collision and plays effects. Plain models, surfaces and plain collisions
    // are added for each type.
    if (row < 0 || row >= BGSET_ROW_NUM || type < 0 || type > 2)
        return 0;
    const BgSetTable& table = BgSetTableList[row];
    // Entry positions are relative to the offset: with an offset x of 100, an entry at x 5 stands
    // at 105. Rotations are taken from the entry unchanged.
    const KfVectorNNGL base = offset ? *offset : Origin();
    for (int i = 0; i < table.count; ++i) {
        const BgSetEntry& e = table.entries[i];
        KfVectorNNGL pos = base;
        pos.x += e.pos[0];
        pos.y += e.pos[1];
        pos.z += e.pos[2];
        pos.w = 1.0f;
        KfRotationWIN rot;
        rot.Set(e.rot[0], e.rot[1], e.rot[2]);
        rot.pad = e.pad;
        switch (e.kind) {
        case BGSET_PART:
            if (type == 1) {
                if (pArticleMgr) {
                    SArticleCreateParam r{};
                    // The caller's value becomes the id of the articles here and of the plays in
                    // PlayLayoutEffect.
                    r.id = value;
                    r.kind = e.articleKind;
                    r.variant = e.variant;
                    r.param = 0;
                    r.pos[0] = pos.x;
                    r.pos[1] = pos.y;
                    r.pos[2] = pos.z;
                    for (int a = 0; a < 3; ++a) {
                        r.rot[a] = e.rot[a];
                        r.scale[a] = 1.0f;
                    }
                    r.modelBank = e.bank;
                    r.modelItem = e.item;
                    r.motionBank = r.motionItem = -1;
                    r.startFrame = -1.0f;
                    pArticleMgr->CreateArticle(&r);
                }
                break;
            }
            if (type != 2)
                break;
            [[fallthrough]];
        case BGSET_MODEL_BOTH:
            // An entry is drawn in one pass only, so a model that also shows in reflections takes
            // two slots.
            AddBgModel(e.bank, e.item, &pos, &rot, 0.0f, 0.0f, BGMGR_PASS_MAIN);
            AddBgModel(e.bank, e.item, &pos, &rot, 0.0f, 0.0f, BGMGR_PASS_REFLECT);
            break;
        case BGSET_MODEL:
            AddBgModel(e.bank, e.item, &pos, &rot, 0.0f, 0.0f, BGMGR_PASS_MAIN);
            break;
        case BGSET_SURFACE:
            AddChangeTexBgModel(e.bank, e.item, 0, BGMGR_ENV_FADING, &pos, &rot, BGMGR_SURFACE_SPEED,
                                BGMGR_SURFACE_SPEED);
            break;
        case BGSET_PART_COLLISION:
            if (type != 2)
                break;
            [[fallthrough]];
        case BGSET_COLLISION:
            // Only the entry's Y rotation reaches the collision; the model entries use all three
            // angles.
            AddBgList.push_back(CBgColliMgr::CreateBgCollisionMulti(e.bank, e.item, &pos, e.rot[1], nullptr));
            break;
        case BGSET_EFFECT:
            if (type != 0)
                PlayLayoutEffect(e, value, pos);
            break;
        default: break;
        }
    }
    return 1;
}

// The play loops: a layout's effects are part of the scenery and last as long as the
// plays are not killed.
void CBgMgr::PlayLayoutEffect(const BgSetEntry& e, int value, const KfVectorNNGL& pos)
{
    SAcrPlayCreateParam p{};
    p.id = value;
    p.mode = 1;
    // Layout effects come from the boss manager's sets, not from m_pDiamante, so SetMistrelaData
    // does not change them.
    p.set = BossMgr_GetDiamantePtr(e.effectSlot);
    p.trunk = e.trunk;
    p.env = BGMGR_ENV_SCENE;
    p.loop = 1;
    p.pos[0] = pos.x;
    p.pos[1] = pos.y;
    p.pos[2] = pos.z;
    for (int a = 0; a < 3; ++a)
        p.rot[a] = e.rot[a];
    AcrPlyMgr_CreateAcrPlay(&p);
}

int CBgMgr::AddBgMistrela(int id, int trunk, const KfVectorNNGL* pos, const KfRotationWIN* rot)
{
    // SetMistrelaData has to load the set first; until then there is no data to start a trunk
    // from.
    if (!m_pDiamante || !m_pDiamante->m_dataInst)
        return 0;
    for (BgTrunkData& t : m_Trunk) {
        if (t.trunk)
            continue;
        // A trunk index the data does not have starts nothing and keeps the slot free.
        CTrunk* started = Effect_StartTrunk(m_pDiamante, trunk, nullptr);
        if (!started)
            return 0;
        t.id = id;
        t.trunk = started;
        // The placement is worked out once here; Main gives it to the trunk as its root before
        // each step.
        Placement(&t.matrix, pos ? *pos : Origin(), rot ? *rot : KfRotationWIN{});
        return 1;
    }
    return 0;
}

int CBgMgr::ClearBgMistrela(int id)
{
    // An id may be shared by several trunks, and all of them go; -1 takes every trunk whatever its
    // id.
    for (BgTrunkData& t : m_Trunk)
        if (t.trunk && (id == -1 || t.id == id)) {
            delete t.trunk;
            t.trunk = nullptr;
        }
    return 1;
}

int CBgMgr::SetMistrelaData(int bank, int dataItem, int resourceItem)
{
    return AvpDiamante_LoadSet(m_pDiamante, bank, dataItem, resourceItem, 1);
}

int CBgMgr::SetBgSortGroup(unsigned layer)
{
    // The value is unsigned, so a negative number from a caller arrives as a huge one and also
    // ends at BGMGR_LAYER_MAX.
    m_ModelLayer = int32_t(layer > BGMGR_LAYER_MAX ? BGMGR_LAYER_MAX : layer);
    return 1;
}

// Its one caller passes 128.
int CBgMgr::SetBgAcrSortGroup(unsigned)
{
    m_EffectLayer = BGMGR_EFFECT_LAYER;
    return 1;
}

void CBgMgr::SetBgClear()
{
    // The keys are used before the list is emptied, or the collisions could no longer be found.
    // Effect trunks stay; ClearBgMistrela removes those.
    for (int key : AddBgList)
        CBgColliMgr::DestroyBgCollisionMulti(key);
    AddBgList.clear();
    for (BgModelData& m : m_Model)
        m.use = 0;
}

void CBgMgr::StartCrossFade()
{
    // Call order: StartCrossFade, then add the new models, then FinishCrossFade. In between the
    // marked models still hold their slots, but DrawProc passes them over.
    for (BgModelData& m : m_Model)
        if (m.use)
            m.outgoing = 1;
}

void CBgMgr::FinishCrossFade()
{
    for (BgModelData& m : m_Model)
        if (m.use && m.outgoing)
            m.use = 0;
}

void CBgMgr::Main()
{
    if (Effect_Paused())
        return;
    const float step = Effect_FrameStep();
    if (m_UvSpeed[0] != 0.0f || m_UvSpeed[1] != 0.0f)
        for (int a = 0; a < 2; ++a)
            m_UvOffset[a] = WrapOnce(m_UvOffset[a] + m_UvSpeed[a] * step);
    // The offset is written to the bank's object, which every entry with that bank and item draws.
    for (const BgModelData& m : m_Model)
        if (m.use && m.uvScroll)
            if (HyObject3D* obj = DataMgr_GetObject3D(m.bank, m.item))
                obj->SetUvOffset(m_UvOffset[0], m_UvOffset[1]);
    for (BgTrunkData& t : m_Trunk) {
        if (!t.trunk)
            continue;
        EnvMgr_SetEnv(BGMGR_ENV_SCENE);
        // The environment and the root are set before the step, so that the trunk runs with its
        // placement in the scene.
        Effect_SetRoot(t.trunk, t.matrix);
        t.trunk->ServerExec(step);
        // An ended trunk frees its slot at once; Post and DrawProc then find null there and skip
        // it.
        if (t.trunk->IsEnd()) {
            delete t.trunk;
            t.trunk = nullptr;
        }
    }
}

void CBgMgr::Post()
{
    if (Effect_Paused())
        return;
    for (BgTrunkData& t : m_Trunk)
        if (t.trunk)
            t.trunk->ServerPostExec();
}

void CBgMgr::Draw()
{
    // There is no pause test here, so a paused game still shows its scenery. The scene takes only
    // main entries and the reflections only reflect entries.
    DrawProc(BGMGR_ENV_SCENE, BGMGR_PASS_MAIN);
    ReflectMgr_ForEachActive(BGMGR_REFLECT_BIT, [this](int env) { DrawProc(env, BGMGR_PASS_REFLECT); });
}

void CBgMgr::DrawProc(int envNo, unsigned pass)
{
    HyEnv* env = EnvMgr_SetEnv(envNo);
    if (!env)
        return;
    // Every change goes to the environment's own copy of the attribute.
    auto attr = [env]() {
        // The pointer is read after the stacking call, so that writes land in the environment's
        // own copy.
        env->_stackAttribute();
        return env->m_attribute;
    };
    const unsigned savedLayer = env->m_attribute->layer;
    if (savedLayer != unsigned(m_ModelLayer))
        attr()->layer = uint16_t(m_ModelLayer);
    // Layer, reflect vector and LOD bias are copied out before they are changed, because the end
    // of this method puts them back for whatever draws in this environment next.
    const KfVectorNNGL savedReflect = env->m_attribute->userReflect;
    KfVectorNNGL up;
    up.Set(0.0f, 1.0f, 0.0f);
    up.w = 0.0f;
    attr()->userReflect = up;
    const float savedBias = env->m_attribute->textureLODBias;
    attr()->textureLODBias = m_TextureLODBias;
    HyAttribute* depth = attr();
    depth->depthMask[0] = depth->depthMask[1] = depth->depthMask[2] = 0;

    for (const BgModelData& m : m_Model) {
        if (!m.use || m.outgoing || unsigned(m.pass) != pass)
            continue;
        HyObject3D* obj = DataMgr_GetObject3D(m.bank, m.item);
        if (!obj)
            continue;
        KfMatrixNNGL placement;
        Placement(&placement, m.pos, m.rot);
        env->SetCurrentMatrix(&placement);
        // Cast and light are set for each model, and the cast is taken off right after its draw so
        // that it does not carry over to the effects below.
        ShadowMgr_SetShadowCast(env);
        LightMgr_SetLightScene(BGMGR_LIGHT_SCENE);
        obj->Draw();
        ShadowMgr_ClearShadowCast(env);
    }

    // Put back before the effects are queued: the bias is meant for the models alone.
    attr()->textureLODBias = savedBias;
    if (m_EffectLayer != m_ModelLayer)
        attr()->layer = uint16_t(m_EffectLayer);
    // These trunks are queued for the scene only, so reflections show the models without them.
    if (pass == BGMGR_PASS_MAIN)
        for (const BgTrunkData& t : m_Trunk)
            if (t.trunk) {
                Effect_SetEnvUnit(envNo);
                Effect_Queue(t.trunk);
            }
    attr()->userReflect = savedReflect;
    // By now the layer equals m_EffectLayer, either set above or the same as the model layer, so
    // that is the value to compare with the saved one.
    if (savedLayer != unsigned(m_EffectLayer))
        attr()->layer = uint16_t(savedLayer);
}

void new_BgMgr(MlTask* parent)
{
    MgrSetupHost()->Created("new_BgMgr", parent);
    // The result is not kept because the constructor stores itself in pBgMgr. On a test host no
    // manager is made, and the functions below return 0 or do nothing.
    if (!MgrSetupHost_IsTestHost())
        new (std::nothrow) CBgMgr(parent);
}

int BgMgr_AddBgModel(int bank, int item, KfVectorNNGL* pos, KfRotationWIN* rot, float uSpeed, float vSpeed)
{
    // Models added this way go to the main pass only; reflect entries come from AddBgSet.
    return pBgMgr ? pBgMgr->AddBgModel(bank, item, pos, rot, uSpeed, vSpeed, BGMGR_PASS_MAIN) : 0;
}

int BgMgr_SetBgClear()
{
    if (!pBgMgr)
        return 0;
    pBgMgr->SetBgClear();
    return 1;
}

int BgMgr_AddBgMistrela(int id, int trunk, KfVectorNNGL* pos, KfRotationWIN* rot)
{
    return pBgMgr ? pBgMgr->AddBgMistrela(id, trunk, pos, rot) : 0;
}

int BgMgr_ClearBgMistrela(int id) { return pBgMgr ? pBgMgr->ClearBgMistrela(id) : 0; }

int BgMgr_SetMistrelaData(int bank, int dataItem, int resourceItem)
{
    return pBgMgr ? pBgMgr->SetMistrelaData(bank, dataItem, resourceItem) : 0;
}

int BgMgr_SetBgSortGroup(unsigned layer) { return pBgMgr ? pBgMgr->SetBgSortGroup(layer) : 0; }

void BgMgr_SetBgTextureLODBiasParam(float bias)
{
    // Only stored here; DrawProc applies it from the next draw on.
    if (pBgMgr)
        pBgMgr->m_TextureLODBias = bias;
}

int BgMgr_StartCrossFade()
{
    if (!pBgMgr)
        return 0;
    pBgMgr->StartCrossFade();
    return 1;
}

int BgMgr_FinishCrossFade()
{
    if (!pBgMgr)
        return 0;
    pBgMgr->FinishCrossFade();
    return 1;
}
