// The light manager: the game scene's lights. Light set 0 (the extra set) is always in
// render environment 5's light slots 4 to 7; sets 1 to 4 are the light scenes, of which
// the drawing code picks one before it queues (1 stage objects, 2 characters, 3 the
// sub-weapon, 4 effects) and whose four lights go into slots 0 to 3 with its ambient.
// Lights are set at once or eased over frames, follow light motions of data banks, or
// take an extra kind that aims them at the camera or the players every frame, copies
// them into an ambient colour or into the shadow manager. The manager also drives the
// model renderer's two user uniforms.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class HyEnv;
class HyLight;
class HyLightMotion;

constexpr int LIGHTMGR_SET_COUNT = 5;
constexpr int LIGHTMGR_LIGHT_COUNT = 4;
constexpr int LIGHTMGR_EXTRA_KIND_MAX = 14;

// What the extra kinds ask of the player manager. The default asks the player
// manager; without one it answers as a game with nobody in it, which makes the
// player-aimed kinds fall back on the camera.
class LightMgrPlayers {
public:
    virtual ~LightMgrPlayers() = default;
    // Which players are in game for that kind of check: 0, 1, 2 both, -1 none.
    virtual int GetNowPlayer(unsigned kind);
    // The gun vectors of player 0 or 1 (2 means player 0); null outputs are skipped.
    virtual int GetPlayerShotVector(KfVectorNNGL* first, KfVectorNNGL* second, KfVectorNNGL* third,
                                    KfVectorNNGL* fourth, int player);
};
// Null restores the default.
void LightMgrPlayers_Install(LightMgrPlayers* players);

class CLightMgr : public MlTask {
public:
    struct LIGHT_INTER {
        KfColorNNGL toColor;
        KfColorNNGL fromColor;
        float time;
        float duration;
        int active;
        KfVectorNNGL toDir;
        KfVectorNNGL fromDir;
    };
    struct LIGHT_SET {
        int on;
        int extraKind;
        float color[3];
        union {
            int32_t word;  // kind 6: two 16-bit angles
            float phase;   // kind 5: 0..1
        } extraState;
        HyLight* light;
        HyLightMotion* motion;  // a data-bank item, not owned
        float motionFrame;
        float motionSpeed;
    };
    struct SCENE {
        HyLight* ambient;
        LIGHT_INTER ambientInter;
        LIGHT_SET light[LIGHTMGR_LIGHT_COUNT];
        LIGHT_INTER inter[LIGHTMGR_LIGHT_COUNT];
    };

    explicit CLightMgr(MlTask* parent);
    ~CLightMgr() override;
    void Main() override;
    void Draw() override;

    int InitLight();
    void SetLightScene(int n);
    int SetParallelLight(int set, int i, float r, float g, float b, const KfVectorNNGL* dir, unsigned resetKind,
                         float frames, int fromSet, int fromIndex);
    int SetPointLight(int set, int i, float r, float g, float b, const KfVectorNNGL* position, float nearRange,
                      float farRange, unsigned, float);
    int SetLightMotion(int set, int i, int bank, int item, int kind, float);
    int SetLightOff(int set, int i);
    int SetGlobalAmbient(int set, float r, float g, float b, float frames);
    int SetLightExtraType(int set, int i, int kind, float p1, float p2, float p3, float p4);
    void SetLightUniform1(float x, float y, float z, float frames);
    void SetLightUniform2(float x, float y, float z, float w, float frames);
    void SetGameLightToEnv(int scene, int env);

    // Both answer 0 when the interpolator is stopped or has no duration; Exec advances
    // it by the frame step first (not while paused) and stops it past its end.
    int LightInterGet(KfColorNNGL* out, const LIGHT_INTER* inter) const;
    int LightInterExec(KfColorNNGL* out, LIGHT_INTER* inter);
    // As LightInterExec, and the vector part linearly (not normalised).
    int LightInterExec2(LIGHT_INTER* inter, KfVectorNNGL* dirOut, KfColorNNGL* colorOut);
    void ExecLightExtraType(HyEnv* env, LIGHT_SET* lights, int count, int set);
    void SetUserUniformExec();

    // Null for a set outside 0..4 or a light outside 0..3.
    HyLight* GetpLight(int set, int i);
    // Scene 2's ambient colour, whatever the set asked for (every caller asks for 2).
    int GetGlobalAmbient(int set, float* r, float* g, float* b) const;
    // Scene 2's light 0 (every caller asks for it); 0 when it is off.
    int GetParallelLight(int set, int i, float* r, float* g, float* b, KfVectorNNGL* dir) const;
    void FinishLight();

    LIGHT_SET m_Extra[LIGHTMGR_LIGHT_COUNT];
    LIGHT_INTER m_ExtraInter[LIGHTMGR_LIGHT_COUNT];  // kept, never stepped
    SCENE m_Scene[LIGHTMGR_SET_COUNT - 1];
    float m_Uniform1[4];
    float m_Uniform2[4];  // x, y, z, w
    LIGHT_INTER m_Uniform1Inter;
    LIGHT_INTER m_Uniform2Inter;
    int m_CurrentScene;

private:
    LIGHT_SET* Entry(int set, int i);
    LIGHT_INTER* InterOf(int set, int i);
    // The light's slot in environment 5 now: i + 4 for the extra set, i for the
    // current scene, -1 otherwise.
    int SlotInScene(int set, int i) const;
    void BindToScene(HyEnv* env, int slot, const LIGHT_SET* e);
    // Poses a scene light at its interpolator's state without advancing it.
    void ApplyInterState(LIGHT_SET* e, const LIGHT_INTER* inter) const;
    void BindScene(HyEnv* env, SCENE& s);
    void StepMotion(HyEnv* env, LIGHT_SET* e, int slot);
    int ExtraDirection(LIGHT_SET* e, KfVectorNNGL* out);
    void ExtraShadow(LIGHT_SET* e, int shadow);
};

extern CLightMgr* pLightMgr;

void new_LightMgr(MlTask* parent);

// Free forms; nothing (or 0) without the manager.
int LightMgr_InitLight();
void LightMgr_SetLightScene(int n);
int LightMgr_SetParallelLight(int set, int i, float r, float g, float b, KfVectorNNGL* dir, float frames,
                              int fromSet, int fromIndex);
int LightMgr_SetLightOff(int set, int i);
void LightMgr_SetLightUniform1(float x, float y, float z, float frames);
void LightMgr_SetLightUniform2(float x, float y, float z, float w, float frames);
// Empties light slots 0 to 7 of environment env's current pack and pack B.
void LightMgr_ResetEnvLight(int env);
