// The warning screen (mode WARNING) and the I/O error screen (mode JVS_ERR): one
// sprite animation of bank 67 each, timed by their own frame-unit timer. The warning
// leaves its marker at construction and ends its mode after 600 frame units; the I/O
// error screen shows the animation of g_JvsErrNo and never leaves its mode.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

class HyTexture;

constexpr float WARNDISP_LENGTH = 600.0f;

// The I/O error number the I/O error screen shows; set before its mode is entered.
extern int g_JvsErrNo;

class CWarnDisp : public MlTask {
public:
    explicit CWarnDisp(MlTask* parent);
    ~CWarnDisp() override;

    void Pre() override;
    void Main() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }

    float m_Timer; // frame units, counted once the sprite is up
    CCsPlayer m_Player;
    CellSprite::CScene* m_pScene;
    CCsTextureCrops* m_pCrops;
    HyTexture* m_pTexture; // the bank's
    // Bank 67 will not come: the warning ends as if its time had run out (the I/O
    // error screen, which never ends, stays, showing nothing).
    int m_BankFailed;

protected:
    // The I/O error screen's way in: the same screen without the warning's marker.
    CWarnDisp(MlTask* parent, bool marker);
    // Items and animation bank of the screen's sprite.
    virtual int SceneItem() const;
    virtual int CropsItem() const;
    virtual int TextureItem() const;
    virtual int AnimBank() const;
};

class CJvsErr : public CWarnDisp {
public:
    explicit CJvsErr(MlTask* parent);

    void Main() override;

    // Animation bank for an error number and ratio class: 0-2 for errors 0-2, 3 for any
    // other, plus 4 unless the screen is 5:3 (class 2).
    static int AnimBankOf(int errorNo, int ratioClass);

protected:
    int SceneItem() const override;
    int AnimBank() const override;
};

MlTask* NewWARNING();
MlTask* NewJVS_ERR();
