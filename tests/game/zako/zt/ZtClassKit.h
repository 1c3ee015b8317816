// What the ZT family's tests stand on: the human zako's rig (the fake game frame, the
// camera controller holding the game camera at the origin looking down -z, the real
// enemy manager with the players' side recorded, a floor and a wall) with the family's
// figure banks as the tree writes them (234, 228, 231, 232, 233, and the drum thrower's and
// the carrier's 229 and 230 that their projectiles share, less their pictures), the
// types' own factories, the camera work, the route branch, the warp's effects, the
// sounds and the shutter's messages written into one journal in order, and classes
// that record every motion change their states ask for.
#pragma once

#include "tests/game/enemy/HitKit.h"
#include "tests/game/enemy/ZnZakoKit.h"

#include <deque>
#include <string>
#include <vector>

#include "game/zako/zt/ZT01A.h"
#include "game/zako/zt/ZT02A.h"
#include "game/zako/zt/ZT03A.h"
#include "game/zako/zt/ZT04A.h"
#include "game/zako/zt/ZT05A.h"
#include "game/zako/zt/ZT06A.h"
#include "tests/fixtures/FakeArticleMgr.h"

namespace ztkit {

// A motion change as a state asked for it.
struct Call {
    int bank, motion;
    unsigned link;
    float start, speed;
    unsigned noRemap;
};

// A class that records its motion changes (those of its first Init, made while the
// class itself is being built, are not seen).
template <class T> class Recorded : public T {
public:
    using T::T;
    int ChangeMotion(int motion, unsigned link, float start, float speed, int bank, unsigned noRemap) override
    {
        calls.push_back({bank, motion, link, start, speed, noRemap});
        return T::ChangeMotion(motion, link, start, speed, bank, noRemap);
    }
    std::vector<Call> calls;
};

// The camera work and the route branch, into the journal.
class JournalZtNeighbours : public CZtNeighbours {
public:
    void HandShakeRate(float rate) override { Put(emgrkit::Fmt("HandShake %g", rate)); }
    void ShakeCalcType() override { Put("ShakeType"); }
    void ShakeOffset(const KfVectorNNGL& o) override { Put(emgrkit::Fmt("Offset %g %g %g", o.x, o.y, o.z)); }
    void CatchModeFrame(float frame) override { Put(emgrkit::Fmt("CatchFrame %g", frame)); }
    void RouteBranch(int value) override { Put(emgrkit::Fmt("Route %g", value)); }
    void Put(const std::string& line) { journal->push_back(line); }
    std::vector<std::string>* journal = nullptr;
};

// The human zako's players, shakes and sounds, the sounds into the journal too.
class JournalHumanNeighbours : public RecordingHumanNeighbours {
public:
    void SePlay(int id) override
    {
        RecordingHumanNeighbours::SePlay(id);
        journal->push_back(emgrkit::Fmt("Se %g", id));
    }
    std::vector<std::string>* journal = nullptr;
};

// An effect's stand-in: a task that counts the kills it takes into a counter that
// outlives it (the tree deletes a killed task in the frame's clean-up).
class EffectTask : public MlTask {
public:
    EffectTask(MlTask* parent, int* kills) : MlTask(parent), kills_(kills) {}
    void Kill() override
    {
        ++*kills_;
        MlTask::Kill();
    }

private:
    int* kills_;
};

// Effects as plain tasks under the mode task, each logged into the journal: the warp's
// effect can be seen alive, killed, or ended (deleted) by the test.
class JournalEffects : public CZakoEffects {
public:
    MlTask* CreateEffect(int set, int trunk, KfMatrixNNGL*, int flags) override
    {
        journal->push_back(emgrkit::Fmt("Effect %g %g %g", set, trunk, flags));
        last = new EffectTask(parent, &kills.emplace_back(0));
        return last;
    }
    MlTask* parent = nullptr;
    EffectTask* last = nullptr;  // valid until the tree deletes it
    std::deque<int> kills;       // of each effect made, in order
    std::vector<std::string>* journal = nullptr;
};

// The fighting types.
constexpr int kTypes[] = {19, 20, 21, 22, 23, 24};

} // namespace ztkit

class ZtClassTest : public ZakoHumanTest {
protected:
    void SetUp() override
    {
        ZakoHumanTest::SetUp();
        EnemyMgr_SetZakoFactory(emgrkit::kZakoType, savedZako);
        ZakoHumanNeighbours_Install(&humans);
        humans.journal = &journal;
        zt.journal = &journal;
        ZtNeighbours_Install(&zt);
        effects.journal = &journal;
        effects.parent = frame.ModeTask();
        ZakoEffects_Install(&effects);
        articles.Install(frame.ModeTask());
        articles.echo = &journal;
        for (const CkFigureBankDesc& d : CkZtClassFigures())
            ASSERT_EQ(1, frame.LoadBank(humankit::FigureBankOf(d)));
        for (const CkProjectileBankDesc& d : CkProjectileBanks())
            if (d.bank == ZT02A_BANK || d.bank == ZT03A_BANK) {
                ASSERT_EQ(1, frame.LoadBank(humankit::FigureBankOf(CkProjectileFigure(d))));
            }
        for (int type : ztkit::kTypes) {
            saved[type] = EnemyMgr_SetZakoFactory(type, nullptr);
            EnemyMgr_SetZakoFactory(type, saved[type]);
        }
        Frames(1);  // the camera controller takes the camera
    }
    void TearDown() override
    {
        for (int type : ztkit::kTypes)
            EnemyMgr_SetZakoFactory(type, saved[type]);
        ZakoEffects_Install(nullptr);
        ZtNeighbours_Install(nullptr);
        ZakoHumanTest::TearDown();
    }

    // The types record their motion changes from here on.
    void Recording()
    {
        EnemyMgr_SetZakoFactory(19, &Zt_Create<ztkit::Recorded<CZT01AAI>>);
        EnemyMgr_SetZakoFactory(20, &Zt_Create<ztkit::Recorded<CZT02AAI>>);
        EnemyMgr_SetZakoFactory(21, &Zt_Create<ztkit::Recorded<CZT03AAI>>);
        EnemyMgr_SetZakoFactory(22, &Zt_Create<ztkit::Recorded<CZT04AAI>>);
        EnemyMgr_SetZakoFactory(23, &Zt_Create<ztkit::Recorded<CZT05AAI>>);
        EnemyMgr_SetZakoFactory(24, &Zt_Create<ztkit::Recorded<CZT06AAI>>);
    }
    static std::vector<ztkit::Call>* Calls(CZakoHumanZT* z)
    {
        if (auto* r = dynamic_cast<ztkit::Recorded<CZT01AAI>*>(z))
            return &r->calls;
        if (auto* r = dynamic_cast<ztkit::Recorded<CZT02AAI>*>(z))
            return &r->calls;
        if (auto* r = dynamic_cast<ztkit::Recorded<CZT03AAI>*>(z))
            return &r->calls;
        if (auto* r = dynamic_cast<ztkit::Recorded<CZT04AAI>*>(z))
            return &r->calls;
        if (auto* r = dynamic_cast<ztkit::Recorded<CZT05AAI>*>(z))
            return &r->calls;
        if (auto* r = dynamic_cast<ztkit::Recorded<CZT06AAI>*>(z))
            return &r->calls;
        return nullptr;
    }

    // A zako of a type through the manager, at a place, in a state.
    CZakoHumanZT* Make(int type, const KfVectorNNGL& at, int state, uint32_t flags = 0, float wait = 0.0f)
    {
        return dynamic_cast<CZakoHumanZT*>(Human(at, state, flags, wait, type));
    }
    // One straight ahead of the camera at camera distance `d`.
    CZakoHumanZT* MakeAt(int type, float d, int state, uint32_t flags = 0, float wait = 0.0f)
    {
        CZakoHumanZT* z = Make(type, znkit::Front(0.0f, d), state, flags, wait);
        if (z)
            PlaceAt(z, d);
        return z;
    }
    // Moves a zako straight ahead of the camera to camera distance `d`.
    static void PlaceAt(CZakoHumanZT* z, float d)
    {
        const float now = z->GetDistance(), x = z->m_Pos.x, ahead = -z->m_Pos.z;
        const float rise2 = now * now - ahead * ahead - x * x;
        KfVectorNNGL at = znkit::Front(x, std::sqrt(d * d - rise2 - x * x));
        z->SetBasePosQuick(at);
    }
    // The shakes, sounds and throws of the human zako's neighbours, taken.
    std::vector<std::string> HumanLog()
    {
        std::vector<std::string> got;
        got.swap(humans.log);
        return got;
    }
    // The journal, taken.
    std::vector<std::string> Journal()
    {
        std::vector<std::string> got;
        got.swap(journal);
        return got;
    }
    // The players' damage ("player kind"), taken.
    std::vector<std::string> Damage() { return PlayerDamage(); }
    void Deleted(CZakoHumanZT* z) { Delete(z); }

    std::vector<std::string> journal;
    ztkit::JournalHumanNeighbours humans;
    ztkit::JournalZtNeighbours zt;
    ztkit::JournalEffects effects;
    FakeArticleMgr articles;
    EnemyZakoFactory saved[ENEMYMGR_ZAKO_TYPES] = {};
};
