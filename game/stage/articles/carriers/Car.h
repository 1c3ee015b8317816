// The cars: CCAR01 drives along a path motion (placed by it alone, or on its own
// placement for types 11 and 12), rocks on a looping body motion and may sway, carries
// riders and a moving background collision, and by type glass models and an effect.
// CTRAILER01 adds a capsule whose hit breaks its glass. CPLAYERCAR01, the players' car,
// follows the rail camera's motion frame, can ram zako with a sphere attack, shakes the
// camera and has a windscreen that shots or a landing zako smash.
#pragma once

#include <cstdint>

#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/base/ArticleComponents.h"
#include "game/stage/articles/base/MountObj.h"
#include "system/IzCollision.h"

class HyMotion;
class HyObject3D;

constexpr int CAR_BANK = 161;
constexpr int CAR_BODY_ITEM = 35;
constexpr int CAR_MSG_PATH = 9;
// Motion entries.
constexpr int CAR_PATH = 0;
constexpr int CAR_BODY = 1;
constexpr int CAR_SWAY = 2;
constexpr int CAR_SE_GLASS = 6 << 16 | 28;
constexpr int TRAILER_BREAK_ITEM = 46;
constexpr float TRAILER_RADIUS = 11.0f;
constexpr int PLAYERCAR_BREAK_ITEM = 36;
constexpr float PLAYERCAR_RADIUS = 3.0f;
constexpr float PLAYERCAR_RAM_RADIUS = 15.0f;
constexpr int PLAYERCAR_PARAM_DISTANCE = 3;
constexpr int PLAYERCAR_PARAM_BEARING = 4;
// The players' car's messages.
enum : int {
    PLAYERCAR_MSG_SWAY_LOOP = 4,
    PLAYERCAR_MSG_SWAY_5 = 5,
    PLAYERCAR_MSG_SWAY_6 = 6,
    PLAYERCAR_MSG_RAM_ON = 7,
    PLAYERCAR_MSG_RAM_OFF = 8,
    PLAYERCAR_MSG_SHAKE = 12,
    PLAYERCAR_MSG_BREAK = 15,
};

// What a car type adds at construction.
struct CarTypeRow {
    int32_t type; // -1: any other
    int32_t glass[3]; // intact, breaking, broken objects of the car bank; -1 none
    int32_t effectAtOnce; // trunk started at construction; -1 none
    int32_t effectOnPath; // trunk started by a path message; -1 none
    int32_t mesh;         // the moving collision's item of the car bank
};

class CCAR01 : public CMountObj, public CIArticle_Motion, public CIArticle_Mistrela {
public:
    static const CarTypeRow TypeTable[5];
    static const CarTypeRow& RowOf(int type);

    CCAR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CCAR01() override;

    void GetMountMatrix(int, KfMatrixNNGL* out) override { *out = m_DrawMatrix; }
    void Message(int type, int value) override;
    void Pre() override;
    void Main() override;
    void Post() override;
    void Draw() override;
    void Kill() override;

    virtual void CalcFrame();
    // The draw-matrix step: frames, the path, sway and body motions, the glass break.
    void CalcDrawMatrix();
    // Types 11 and 12 drive on their own placement and do not sway.
    bool OnPlacement() const { return m_CarType == 11 || m_CarType == 12; }
    // Starts the break motion on the breaking glass model; 0 (nothing done) while
    // breaking or without that model.
    int StartBreak(int item);

    int32_t m_CarType;
    KfMatrixNNGL m_DrawMatrix;
    int32_t m_ColliKey; // -1 none
    HyObject3D* m_pGlass;
    HyObject3D* m_pGlassBreaking;
    HyObject3D* m_pGlassBroken;
    int32_t m_bBreaking;
    int32_t m_bBreakEnd;
    HyMotion* m_pBreakMotion;
    float m_BreakFrame;

private:
    // M x node 1 of the entry's motion at its frame (M unchanged without one).
    void MulNode(KfMatrixNNGL* m, int entry) const;
};

class CTRAILER01 : public CCAR01, public CCharaCollision {
public:
    CTRAILER01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CTRAILER01() override;

    void Pre() override;
    void ColliHitMsg(HitMsgParam* hit) override;

    IzCollisionCapsule m_Capsule;
    float m_StoredRadius;
};

class CPLAYERCAR01 : public CCAR01, public CCharaCollision {
public:
    CPLAYERCAR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CPLAYERCAR01() override;

    void Pre() override;
    void Message(int type, int value) override;
    void GetParam(int id, void* point, void* out) override;
    void ColliHitMsg(HitMsgParam* hit) override;
    void CalcFrame() override;

    void BreakGlass();

    IzCollisionCapsule m_Capsule;
    IzCollisionSphere m_RamSphere;
    int32_t m_bRamming;
};
