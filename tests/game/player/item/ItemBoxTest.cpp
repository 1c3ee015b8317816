// Item boxes on the players' rig: the box kind and item of the article parameter, the
// shell broken by three counted shots and never by explosions, the explosive kinds'
// blast, the lift with and without the stage's shell data, and the open box's
// spinning item.
#include "tests/game/player/item/ItemBoxKit.h"

#include "graphics/HyEnv.h"
#include "nnlib/nnMath.h"

namespace {

// The tests make a box with Box(), send shots or blasts at its parts through the attack scan, and
// then step frames. The scan only tallies a hit on the shell; the break, the blast and the lift
// start in the frame step that follows, so a test calls Frame() before it looks for them. Tests
// that do not call LoadSets() run without effect data, where a broken shell goes straight to open.
// Loops that reuse a position kill their box and run a frame before making the next one.
class ItemBoxTest : public ItemBoxRig {};

// The low byte is the item and bits 8 to 23 are a code one above the kind: 0x1403 has code 20, so
// kind 19, and item 3. An unknown code falls back to kind 0 but leaves the item alone, while an
// item past 10 becomes 0 and leaves the kind alone.
TEST_F(ItemBoxTest, TheParameterGivesTheBoxKindAndTheItem)
{
    struct Case {
        int param, kind, item;
    };
    const Case cases[] = {
        {0x0105, 0, 5},     {0x0200, 1, 0},  {0x1403, 19, 3},
        {0x0A0A, 9, 10},    {0x0B0B, 10, 0}, // item 11 is past the table: no item
        {0x05FF, 4, 0},                      // nor is 255
        {0x1500, 0, 0},                      // a code past the table
        {0x0000, 0, 0},                      // code 0
        {0x010203, 0, 3},                    // bits 16 to 23 belong to the code: no pair matches
        {0x7F000302, 2, 2},                  // bits 24 to 31 do not
    };
    for (const Case& c : cases) {
        CITEM00* box = Box(c.param);
        SCOPED_TRACE(testing::Message() << std::hex << c.param);
        EXPECT_EQ(c.kind, box->m_BoxKind);
        EXPECT_EQ(c.item, box->GetItemNo());
        // The float part exists for one kind only, so users of m_pFloat must expect null on the
        // others.
        EXPECT_EQ(c.kind == ITEMBOX_FLOAT_KIND, box->m_pFloat != nullptr);
        // Kind 0 has no shell: open from the start, its collision off.
        EXPECT_EQ(c.kind == 0 ? ITEMBOX_OPEN : ITEMBOX_CLOSED, box->GetEnclosureState());
        EXPECT_EQ(c.kind == 0 ? 1 : 0, box->m_pEnclosure->m_bDisable);
        box->Kill();
    }
    Frame();
    EXPECT_EQ(nullptr, slot) << "a dead box empties its article slot";
}

TEST_F(ItemBoxTest, TheThirdCountedShotBreaksTheShellInTheNextFrame)
{
    LoadSets();
    CITEM00* box = Box(ParamOf(1, 3), P(2, 0, -5));
    CItemBoxEnclosure* shell = box->m_pEnclosure;
    Frame();
    // Kind 1's capsule: upright at (0, 2.5, 0) of the box, radius 4.
    EXPECT_FLOAT_EQ(2.0f, shell->m_Capsule.p0.x);
    EXPECT_FLOAT_EQ(2.5f, shell->m_Capsule.p0.y);
    EXPECT_FLOAT_EQ(2.6f, shell->m_Capsule.p1.y);
    EXPECT_FLOAT_EQ(4.0f, shell->m_Capsule.radius);

    const int hitsBefore = PlParam(1, PLPARAM_HITS);
    Shoot(1, Middle(shell));
    // The second shot comes from the other player, so that m_LastHitter is seen to follow the
    // latest shot and the hit counts stay separate.
    Shoot(0, Middle(shell));
    EXPECT_EQ(2, shell->m_Hits);
    EXPECT_EQ(0, shell->m_LastHitter);
    EXPECT_EQ(hitsBefore + 1, PlParam(1, PLPARAM_HITS)) << "each counted shot is a hit of its player";
    Shoot(1, Middle(shell));
    EXPECT_EQ(ITEMBOX_CLOSED, shell->GetState()) << "the shell reacts in its next frame step";
    // A shot kicks the shake spring: no offset, a vertical speed from -0.3 to 0.3.
    const float kick = shell->m_ShakeVelocity.y;
    EXPECT_EQ(0.0f, shell->m_ShakeOffset.y);
    EXPECT_GE(kick, -0.3f);
    EXPECT_LT(kick, 0.3f);

    Frame();
    // One step moves the offset by the whole speed and then leaves 0.6 of that speed: a kick of
    // 0.2 gives an offset of 0.2 and a speed of 0.12. The offset reaches the shell as the y
    // translation of the shake matrix, element 13.
    EXPECT_FLOAT_EQ(kick, shell->m_ShakeOffset.y);
    EXPECT_FLOAT_EQ(kick * 0.6f, shell->m_ShakeVelocity.y);
    EXPECT_FLOAT_EQ(kick, shell->m_ShakeMatrix.m[13]);
    EXPECT_EQ(ITEMBOX_BREAKING, shell->GetState());
    EXPECT_EQ(1, shell->m_bDisable);
    ASSERT_NE(nullptr, shell->m_ppNodeEffect[0]);
    ASSERT_NE(nullptr, shell->m_ppNodeEffect[1]);
    EXPECT_EQ(1, shell->m_ppNodeEffect[0]->IsBranchRunning(1000));
    EXPECT_EQ(1, shell->m_ppNodeEffect[1]->IsBranchRunning(1003)) << "the item's part of the break: +3 for items 3 up";
    EXPECT_EQ(ITEMBOX_ITEM_RISING, box->m_pInner->GetState());

    // Player 1 fired the first and third counted shots, hence two hits more than at the start;
    // this one meets a disabled collision and adds nothing to shell or player.
    Shoot(1, Middle(shell));
    EXPECT_EQ(3, shell->m_Hits) << "a broken shell is hit no more";
    EXPECT_EQ(hitsBefore + 2, PlParam(1, PLPARAM_HITS));
}

// The branch on the item's node is the break branch plus the item number, held at 3: item 2 plays
// 1002, and items 3 and 10 both play 1003. Item 0 has nothing to follow, so its node stays null.
TEST_F(ItemBoxTest, TheBreakEffectsOfTheItemPartFollowTheItem)
{
    LoadSets();
    struct Case {
        int item, branch; // -1: no effect on the item's node
    };
    for (const Case c : {Case{0, -1}, Case{1, 1001}, Case{2, 1002}, Case{10, 1003}}) {
        CITEM00* box = Box(ParamOf(1, c.item));
        for (int i = 0; i < 3; ++i)
            Shoot(0, Middle(box->m_pEnclosure));
        Frame();
        CTrunk* node = box->m_pEnclosure->m_ppNodeEffect[1];
        if (c.branch < 0)
            EXPECT_EQ(nullptr, node) << c.item;
        else
            EXPECT_TRUE(node && node->IsBranchRunning(c.branch)) << c.item;
        box->Kill();
        Frame();
    }
}

TEST_F(ItemBoxTest, ExplosionsNeitherCountNorShake)
{
    CITEM00* box = Box(ParamOf(3, 3));
    IzCollisionSphere blast{P(0, 1, 0), 20.0f};
    // Four blasts are one more than the shots that break a shell, and the box stands well inside
    // the radius of 20, so neither distance nor a low count explains the closed shell.
    for (int i = 0; i < 4; ++i) {
        CAttackRequest r(0, &blast, 0);
        attack->ReqAttack(&r);
        attack->Scan();
        Frame();
    }
    EXPECT_EQ(0, box->m_pEnclosure->m_Hits);
    EXPECT_EQ(0.0f, box->m_pEnclosure->m_ShakeVelocity.y);
    EXPECT_EQ(ITEMBOX_CLOSED, box->GetEnclosureState());
}

TEST_F(ItemBoxTest, TheExplosiveKindsBlowUpForThePlayerWhoBrokeThem)
{
    // Kind 5 is the counterexample: it breaks like the others but must queue no blast.
    for (int kind : {5, 6, 16}) {
        CITEM00* box = Box(ParamOf(kind, 3), P(10, 2, 0));
        for (int i = 0; i < 3; ++i)
            Shoot(1, Middle(box->m_pEnclosure));
        // Emptying the queue before the frame step makes the size of 1 below count the blast
        // alone.
        attack->m_RequestAfterLoop.clear();
        Frame();
        if (kind == 5) {
            EXPECT_TRUE(attack->m_RequestAfterLoop.empty());
        } else {
            ASSERT_EQ(1u, attack->m_RequestAfterLoop.size()) << kind;
            const CAttackRequest& r = attack->m_RequestAfterLoop[0];
            EXPECT_EQ(ATKTYPE_SPHERE, r.m_Type);
            // The blast belongs to the last hitter, so its hits are credited to the player who
            // broke the shell.
            EXPECT_EQ(1, r.m_Owner);
            EXPECT_FLOAT_EQ(10.0f, r.sphere.center[0]);
            EXPECT_FLOAT_EQ(5.0f, r.sphere.center[1]) << "3 above the box";
            EXPECT_FLOAT_EQ(0.0f, r.sphere.center[2]);
            EXPECT_FLOAT_EQ(15.0f, r.sphere.radius);
        }
        box->Kill();
        Frame();
    }
}

TEST_F(ItemBoxTest, TheLiftRunsOnTheShellDataOrTheBoxStandsOpenAtOnce)
{
    struct Case {
        bool shellData;
        int item;
        int liftFrames; // frames in state 1 after the break
    };
    const Case cases[] = {
        {true, 3, int(kLiftFrames)}, {false, 3, 0}, {true, ITEM_FROG, 0}, // the frog skips the lift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shellData << " " << c.item);
        // Each pass starts without shell data, so the case's flag alone decides whether the lift
        // has anything to run on.
        ShellSet().Release();
        if (c.shellData)
            LoadSets(false, true);
        CITEM00* box = Box(ParamOf(2, c.item), P(0, 1, 0));
        CItemBoxEnclosure* shell = box->m_pEnclosure;
        for (int i = 0; i < 3; ++i)
            Shoot(0, Middle(shell));
        Frame();
        int breaking = 0;
        // The break itself happened in the frame above, so this counts only the further frames
        // spent lifting. The limit of 30 ends the loop if the shell never opens.
        for (int i = 0; i < 30 && shell->GetState() == ITEMBOX_BREAKING; ++i) {
            ++breaking;
            Frame();
        }
        EXPECT_NEAR(c.liftFrames, breaking, 1);
        EXPECT_EQ(ITEMBOX_OPEN, shell->GetState());
        KfMatrixNNGL appear;
        box->GetEnclosureAppearMatrix(&appear);
        const float scale = c.item == ITEM_FROG ? 3.0f : 1.0f;
        EXPECT_FLOAT_EQ(scale, appear.m[0]);
        EXPECT_FLOAT_EQ(scale, appear.m[5]);
        EXPECT_FLOAT_EQ(1.0f, appear.m[13]) << "the item sits where the box stands";
        // The frog skips only the lift: with data loaded its shell still gets a break effect.
        EXPECT_EQ(c.shellData ? 1 : 0, shell->m_ppNodeEffect[0] != nullptr) << "break effects only with data";
        box->Kill();
        Frame();
        ShellSet().Release();
    }
}

TEST_F(ItemBoxTest, AnOpenBoxSpinsItsItemAtThreeTimesItsSize)
{
    CITEM00* box = Box(ParamOf(0, 4), P(1, 2, 3));
    Frame();
    EXPECT_EQ(ITEMBOX_ITEM_SHOOTABLE, box->m_pInner->GetState()) << "shootable from the first frame";
    EXPECT_EQ(0, box->m_pInner->m_bDisable);
    for (int i = 0; i < 9; ++i)
        Frame();
    // Ten frame steps of 5 degrees: 50 degrees about y, scaled by 3, at the box.
    KfMatrixNNGL expect;
    KfUnitMatrix(&expect);
    const KfVectorNNGL at = P(1, 2, 3);
    KfTranslateMatrix(&expect, &expect, &at);
    // Angles run 65536 to a turn, and 5 degrees is cut to 910, so ten steps make 9100. Converting
    // 50 degrees in one go gives 9102, which would miss the tolerance. The translation is applied
    // first so that the box's position is neither turned nor scaled.
    KfRotateMatrixY(&expect, &expect, 9100);
    nnScaleMatrix(&expect, &expect, 3.0f, 3.0f, 3.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expect.m[i], box->m_pInner->m_ItemMatrix.m[i], 1e-5) << i;
}

TEST_F(ItemBoxTest, NothingMovesWhilePaused)
{
    CITEM00* box = Box(ParamOf(1, 3));
    for (int i = 0; i < 3; ++i)
        Shoot(0, Middle(box->m_pEnclosure));
    // The third hit is already tallied when the pause begins, so the break is pending: it must
    // survive the paused frames and happen in the first running one.
    frame.SetPause(1);
    Frames(3);
    EXPECT_EQ(ITEMBOX_CLOSED, box->GetEnclosureState());
    frame.SetPause(0);
    Frame();
    EXPECT_EQ(ITEMBOX_OPEN, box->GetEnclosureState()) << "no shell data: open at once";
}

} // namespace
