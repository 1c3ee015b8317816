// An enemy of the generated zako figure (bank 193) drawn in the game scene: its model
// shows where it stands and nowhere else, and a hidden enemy draws nothing.
#include <algorithm>

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

using namespace enemykit;

namespace {

constexpr int kZakoFigureBank = 193;

class EnemyDrawDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        EnemyNeighbours_Install(&mgr);
        const CkFigureBankDesc zako = CkResidentFigures()[0];
        ASSERT_EQ(kZakoFigureBank, zako.bank);
        // Through a flush, whose server pass finishes the texture uploads the load waits on.
        frame.data.Write(kZakoFigureBank, CkBankLists(CkFigureBank(zako), kZakoFigureBank));
        frame.data.Load(kZakoFigureBank);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(kZakoFigureBank));
    }
    void TearDown() override
    {
        EffectSceneDisplay::TearDown();
        EnemyNeighbours_Install(nullptr);
    }
    // The game frame brings the camera manager.
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // An enemy of the figure standing at (x, y, z), a few frames on, drawn.
    std::vector<uint8_t> Standing(float x, float y, float z, uint32_t flags = 0)
    {
        RecordingEnemy* e = new RecordingEnemy(frame.ModeTask(), Record(0, ZXALL_WAIT, flags), &log);
        KfVectorNNGL at = At(x, y, z);
        e->SetBasePosQuick(at);
        for (int i = 0; i < 3; ++i)
            frame.Frame();
        frame.Frame(true);
        std::vector<uint8_t> px = Render();
        e->Kill();
        frame.Frame();
        return px;
    }

    FakeGameFrame frame;
    RecordingEnemyMgr mgr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(EnemyDrawDisplay, TheModelShowsWhereTheEnemyStands)
{
    const struct {
        const char* what;
        float x;
        uint32_t flags;
        bool drawn;
    } rows[] = {
        {"in the middle", 0.0f, 0, true},
        {"to the left", -3.0f, 0, true},
        {"to the right", 3.0f, 0, true},
        {"hidden", 0.0f, 0x4, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<uint8_t> px = Standing(r.x, -1.0f, -kDistance, r.flags);
        const Lit lit = LitArea(px);
        if (!r.drawn) {
            EXPECT_EQ(0, lit.count);
            continue;
        }
        ASSERT_GT(lit.count, 50) << "the model is on screen";
        int cx = 0, cy = 0;
        Project(r.x, 0.0f, &cx, &cy);
        EXPECT_LE(lit.x0, cx);
        EXPECT_GE(lit.x1, cx);
        // Narrower than the distance between two places, so it is where it stands only.
        EXPECT_LT(lit.x1 - lit.x0, int(3.0f * UnitPixelsAcross()));
        EXPECT_LT(lit.x1, kWidth - 1);
        EXPECT_GT(lit.x0, 0);
    }
}
