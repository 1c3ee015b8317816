// What the tests of hits on enemies and projectiles share: a builder of the attack
// scan's hit message and, standing in for the player manager, a host that records
// every message sent to the players ("player type index", in order) and answers who
// plays.
#pragma once

#include <string>
#include <vector>

#include "game/frame/mode/MgrSetupHost.h"
#include "game/player/collision/CharaColli.h"

// A shot of player 0 on part code 0 along +z at the origin, with the part's blood and
// no hit sound, changed call by call: HitMsg().Part(3).Owner(1).Se(2).
class HitMsg {
public:
    HitMsg()
    {
        m_.m_MsgKind = HITMSG_SHOT;
        m_.m_Owner = 0;
        m_.m_Dir[2] = 1.0f;
    }
    HitMsg& Kind(int kind) { return m_.m_MsgKind = kind, *this; }
    HitMsg& Owner(int player) { return m_.m_Owner = player, *this; }
    HitMsg& Part(int code) { return m_.m_PartCode = code, *this; }
    // An explosion: part code -1.
    HitMsg& Blast() { return Part(-1); }
    HitMsg& Se(int kind) { return m_.m_HitSe = kind, *this; }
    HitMsg& NoPoint() { return m_.m_bNoPoint = 1, *this; }
    HitMsg& Dir(float x, float y, float z)
    {
        m_.m_Dir[0] = x, m_.m_Dir[1] = y, m_.m_Dir[2] = z;
        return *this;
    }
    HitMsg& At(float x, float y, float z)
    {
        m_.m_Pos[0] = x, m_.m_Pos[1] = y, m_.m_Pos[2] = z;
        return *this;
    }
    // A fresh copy for each receiver: a receiver may not keep or rely on the words.
    HitMsgParam Get() const { return m_; }

private:
    HitMsgParam m_{};
};

class RecordingPlayerMessages : public CMgrSetupHost {
public:
    int NowPlayer(unsigned) override { return now; }
    void PlayerMessage(int player, int type, int index, int) override
    {
        log.push_back(std::to_string(player) + " " + std::to_string(type) + " " + std::to_string(index));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> got;
        got.swap(log);
        return got;
    }

    int now = 0;
    std::vector<std::string> log;
};
