// The stage-1 boss's cloth over bank 182 as the content kit writes it, drawn in the
// game scene: read back, the pieces show where the boss's nodes hang them, and follow
// the boss when it moves; without the bank nothing is drawn. The boss's own boxes and
// each piece's show their model's label.
#include "game/bosses/stage1/Boss1AI.h"
#include "game/bosses/stage1/Boss1Cloth.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/BoxLabels.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkResident.h"

namespace st1clothdraw {

constexpr int kBossNodes = 164;
// The boss figure's model and the bank item of the models' pictures (after the eight
// models and the motions).
constexpr int kBossModel = 7;
constexpr int kPictureItem = 8 + CK_ST1BOSS_MOTIONS;
constexpr float kShare = 0.9f;

class St1ClothDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        for (int n = 0; n < kBossNodes; ++n)
            KfUnitMatrix(&nodes[size_t(n)]);
        shot.nodeCount = kBossNodes;
        shot.nodes = nodes.data();
    }
    // The renderer keeps the texture-unit counts it first reads: without the display's
    // every model draws untextured.
    void WindowOpened() override { nnCheckSupportedGLExtensions(); }
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    void LoadBank()
    {
        const CkBank bank = CkSt1BossFigureBank();
        frame.data.Write(bank.number, CkBankLists(bank, bank.number));
        frame.data.Load(bank.number);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(CK_ST1BOSS_BANK));
    }

    // A few frames of the cloth on a boss standing at `at`, then one drawn and read back.
    Lit Drawn(CST1BOSSCLOTH& cloth, const KfVectorNNGL& at)
    {
        const KfRotationWIN rot{};
        for (int f = 0; f < 4; ++f) {
            cloth.ClothPreCalc(&at, &rot, &shot, 1);
            cloth.ClothPreCalc(&at, &rot, &shot, 0);
            cloth.ClothCalc(&at, &rot, &shot);
        }
        cloth.ClothDraw();
        return LitArea(Render());
    }

    // The read-back pixel a world point in front of the camera falls on.
    BoxPixelAt PixelOf(const std::vector<uint8_t>& px) const
    {
        return [this, &px](const KfVectorNNGL& p) -> const uint8_t* {
            if (p.z >= -0.1f)
                return nullptr;
            int x = 0, y = 0;
            Project(p.x, p.y, &x, &y, -p.z);
            if (x < 1 || y < 1 || x >= kWidth - 1 || y >= kHeight - 1)
                return nullptr;
            return &px[(size_t(y) * kWidth + size_t(x)) * 4];
        };
    }
    // Of the boxes in view, how many show model `shown`'s label (and of those, how many
    // would pass as model `other`'s).
    struct Boxes {
        int inView = 0, shown = 0, asOther = 0;
        LabelVerdict all;
        std::string each; // the boxes' verdicts, for a failure's message
    };
    Boxes ReadBoxes(const std::vector<uint8_t>& px, const std::vector<BoxToWorld>& boxes, int shown, int other) const
    {
        const CkPicture picture = CkLabelledPicture(CK_ST1BOSS_BANK, kPictureItem, shown, CkSmallLayout());
        const CkPicture wrong = CkLabelledPicture(CK_ST1BOSS_BANK, kPictureItem, other, CkSmallLayout());
        Boxes out;
        for (const BoxToWorld& box : boxes) {
            const std::vector<LabelSample> samples = BoxLabelSamples(box, KfPoint(0.0f, 0.0f, 0.0f), PixelOf(px));
            if (samples.size() < 80)
                continue;
            ++out.inView;
            // The boxes are drawn a little smaller than their pictures: two texels' reach.
            const LabelVerdict v = LabelCompare(picture, CkBankColour(CK_ST1BOSS_BANK, shown), samples, 2.0f, 16);
            // The game scene is drawn smaller and magnified, which blurs the text's ink
            // into its paper: a box shows its label when nearly every pixel lies in the
            // range of the texels it shows.
            out.shown += v.Matched() >= kShare;
            out.asOther += LabelCompare(wrong, CkBankColour(CK_ST1BOSS_BANK, other), samples, 2.0f, 16).Matched() >=
                           kShare;
            out.all += v;
            out.each += testing::PrintToString(v) + "\n";
        }
        return out;
    }
    // The frame drawn twice: the first draw asks for the models' textures, which the
    // server sends before the second.
    std::vector<uint8_t> DrawnTwice(const std::function<void()>& draw)
    {
        draw();
        Render();
        HyTextureSystemLoadBackGroundFlush();
        draw();
        return Render();
    }

    FakeGameFrame frame;
    std::vector<KfMatrixNNGL> nodes = std::vector<KfMatrixNNGL>(kBossNodes);
    HyNnMatrixShot shot{};
};

TEST_F(St1ClothDisplay, PiecesShowWhereTheBossHangsThemAndFollowIt)
{
    LoadBank();
    CST1BOSSCLOTH cloth;
    for (CClothPiece* p : cloth.m_pPiece)
        ASSERT_NE(nullptr, p);
    int leftX = 0, rightX = 0, y = 0;
    Project(-3.0f, 0.0f, &leftX, &y);
    Project(3.0f, 0.0f, &rightX, &y);

    const Lit left = Drawn(cloth, KfPoint(-3.0f, 0.0f, -kDistance));
    ASSERT_GT(left.count, 50) << "the pieces are drawn";
    EXPECT_LE(left.x0, leftX);
    EXPECT_GE(left.x1, leftX);
    const Lit right = Drawn(cloth, KfPoint(3.0f, 0.0f, -kDistance));
    ASSERT_GT(right.count, 50);
    EXPECT_LE(right.x0, rightX);
    EXPECT_GE(right.x1, rightX);
    EXPECT_GT(right.x0 + right.x1, left.x0 + left.x1) << "the pieces moved with the boss";
}

TEST_F(St1ClothDisplay, WithoutTheBankNothingIsDrawn)
{
    CST1BOSSCLOTH cloth;
    EXPECT_EQ(0, Drawn(cloth, KfPoint(0.0f, 0.0f, -kDistance)).count);
}

} // namespace st1clothdraw

namespace st1clothdraw {

// The boss stands with its weak point's node four units in front of the camera: its
// boxes in view show the figure's label, not a cloth piece's. Each joint piece drawn
// alone on the boss's nodes shows its own model's label on its boxes, not the figure's.
TEST_F(St1ClothDisplay, TheBossAndEachPieceShowTheirOwnLabelledBoxes)
{
    LoadBank();
    CBossBase* slot = nullptr;
    SEnemyCreateParam r{};
    r.m_Type = ST1BOSS_TYPE;
    r.m_InitState = ST1BOSS_WAIT;
    auto* boss = new CST1BOSSAI(frame.ModeTask(), &r, &slot);
    frame.Frame();
    // The body alone: its pieces taken off (a missing piece is skipped).
    for (CClothPiece*& p : boss->m_Cloth.m_pPiece) {
        delete p;
        p = nullptr;
    }
    KfMatrixNNGL weak;
    boss->GetNodeMatrix(weak, ST1BOSS_MARKER_NODE);
    boss->m_Pos.x -= weak.m[12];
    boss->m_Pos.y -= weak.m[13];
    boss->m_Pos.z -= weak.m[14] + 2.5f;
    frame.SetStep(0.0f);
    std::vector<uint8_t> px = DrawnTwice([this] { frame.Frame(true); });
    std::vector<BoxToWorld> boxes;
    for (int n = 0; n < kBossNodes; ++n)
        boxes.push_back([boss, n](const KfVectorNNGL& p) {
            KfMatrixNNGL m;
            boss->GetNodeMatrix(m, n);
            KfVectorNNGL w;
            KfCalcPoint(&w, &m, &p);
            return w;
        });
    const Boxes body = ReadBoxes(px, boxes, kBossModel, 0);
    EXPECT_GE(body.inView, 8) << "the boxes around the weak point";
    EXPECT_GE(body.shown, body.inView - body.inView / 3) << body.each;
    EXPECT_EQ(0, body.asOther);
    EXPECT_GT(body.all.InkShare(), 0.2f) << "the samples cover the text: " << body.all;

    // Each joint piece alone, prepared and stepped on the boss's nodes.
    int pieces = 0;
    for (int k = 0; k < ST1BOSSCLOTH_PIECES; ++k) {
        CST1BOSSCLOTH cloth;
        CClothJointPiece* piece = cloth.JointPiece(k);
        if (!piece)
            continue;
        SCOPED_TRACE(k);
        for (int j = 0; j < ST1BOSSCLOTH_PIECES; ++j)
            if (j != k) {
                delete cloth.m_pPiece[j];
                cloth.m_pPiece[j] = nullptr;
            }
        for (int f = 0; f < 2; ++f) {
            cloth.ClothPreCalc(&boss->m_Pos, &boss->m_Rot, boss->GetMatShot(), 1);
            cloth.ClothPreCalc(&boss->m_Pos, &boss->m_Rot, boss->GetMatShot(), 0);
            cloth.ClothCalc(&boss->m_Pos, &boss->m_Rot, boss->GetMatShot());
        }
        px = DrawnTwice([&cloth] { cloth.ClothDraw(); });
        std::vector<BoxToWorld> pieceBoxes;
        for (int n = 0; n < piece->m_pShot->nodeCount; ++n)
            pieceBoxes.push_back([&cloth, piece, k, n](const KfVectorNNGL& p) {
                KfVectorNNGL local, w;
                KfCalcPoint(&local, &piece->m_pShot->nodes[n], &p);
                KfCalcPoint(&w, &cloth.m_Attach[k], &local);
                return w;
            });
        const Boxes own = ReadBoxes(px, pieceBoxes, piece->m_Desc.item, kBossModel);
        if (own.inView == 0)
            continue;
        ++pieces;
        EXPECT_GE(own.shown, own.inView - own.inView / 3) << own.each;
        EXPECT_EQ(0, own.asOther);
    }
    EXPECT_GE(pieces, 2) << "pieces hang within view of the weak point";
    delete boss;
}

} // namespace st1clothdraw
