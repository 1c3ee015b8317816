#include "tools/contentkit/content/CkFigureBanks.h"

#include "game/enemy/ZnAllTables.h"
#include "game/stage/articles/scenery/CrowdTables.h"
#include "game/stage/background/St1SceneryItems.h"
#include "game/zako/zh/ZhClassTables.h"
#include "game/zako/zm/ZakoMiniTables.h"
#include "game/zako/zn/ZnClassTables.h"
#include "game/zako/zs/ZS01ATables.h"
#include "game/zako/zs/ZS02ATables.h"
#include "game/zako/zs/ZS03ATables.h"
#include "game/zako/zs/ZS04ATables.h"
#include "game/zako/zs/ZS05ATables.h"
#include "game/zako/zt/ZtClassTables.h"
#include "tools/contentkit/figure/CkFigure.h"

#include <algorithm>
#include <iterator>

float CkWalkSpeed(int motion) { return float(1 + motion % 4) / float(CK_MOTION_RATE); }

namespace {

// The needs of a reader of the ZN or ZT tables (the shared states' or the classes').
std::vector<SZnMotionNeed> ZnNeeds(int (*read)(SZnMotionNeed*, int))
{
    std::vector<SZnMotionNeed> needs(size_t(read(nullptr, 0)));
    read(needs.data(), int(needs.size()));
    return needs;
}

// Grows each bank's motions to hold every need, each at least as long as it must be.
void FitMotions(std::vector<CkFigureBankDesc>& figures, const std::vector<SZnMotionNeed>& needs)
{
    for (CkFigureBankDesc& d : figures) {
        const int models = int(d.nodesPerModel.size());
        for (const SZnMotionNeed& n : needs) {
            if (n.m_Bank != d.bank)
                continue;
            d.motions = std::max(d.motions, n.m_Motion - models + 1);
            // The falls and jumps are walks (CkZakoRootUse), carrying their root, so
            // they need nothing more than their length.
            if (n.m_Frames > CK_FIGURE_MOTION_FRAMES)
                d.itemFrames.push_back({n.m_Motion, n.m_Frames});
        }
    }
}

// The zako's figures fade as they die; `except` holds the banks whose models are not a
// zako's body (the families' extra shadows).
std::vector<CkFigureBankDesc> Fading(std::vector<CkFigureBankDesc> figures, std::vector<int> except = {})
{
    for (CkFigureBankDesc& d : figures)
        d.fades = std::find(except.begin(), except.end(), d.bank) == except.end();
    return figures;
}

} // namespace

std::vector<CkFigureBankDesc> CkResidentFigures()
{
    constexpr int kZako = 52, kPlayer = 41, kHair = 4, kWatcher = CK_WATCHER_FIGURE_NODES;
    std::vector<CkFigureBankDesc> figures = {
        {193, {kZako, kZako, kZako, kZako, kZako}, 43, {11, 12, 13}, {40}, {}, NN_MOTION_PLAY_CLAMP,
         CK_ZAKO_EFFECT_TRUNKS},
        // Nine models: zako type 3 shows models 5 to 8 of its part bank, the watching
        // zombie's figure.
        {196, {kZako, kZako, kZako, kZako, kZako, kWatcher, kWatcher, kWatcher, kWatcher}, 43, {11, 12, 13}, {41},
         {}, NN_MOTION_PLAY_CLAMP},
        // Motion 211 (item 212) is the group lynch, which hurts at its frame 130.
        {210, {kZako}, 240, {11, 12, 13, 211}, {}, {}, NN_MOTION_PLAY_CLAMP},
        {211, {kPlayer, kPlayer}, 40, {}, {}, {std::begin(CK_GAME_OVER_FALLS_211), std::end(CK_GAME_OVER_FALLS_211)}},
        {213, {kPlayer, kHair}, 40, {}, {}, {std::begin(CK_GAME_OVER_FALLS_213), std::end(CK_GAME_OVER_FALLS_213)}},
        {221, {kPlayer, kPlayer, kPlayer, kPlayer}, 0, {}, {}, {}},
    };
    // The zako's banks fade; the players' figures do not.
    for (CkFigureBankDesc& d : figures)
        d.fades = d.bank == 193 || d.bank == 196 || d.bank == 210;
    CkAddZnAllMotions(figures);
    // The scenery crowds' walks start partway in (CZOMBIE01): each runs a whole walk past
    // that frame, so a walker wraps after a cycle rather than on every frame.
    for (CkFigureBankDesc& d : figures)
        if (d.bank == 210)
            for (const SCrowdTravelRow& r : g_CrowdTravelRows)
                if (r.offset > 0.0f)
                    d.itemFrames.push_back({r.item, int(r.offset) + CK_FIGURE_MOTION_FRAMES});
    return figures;
}

std::vector<CkFigureBankDesc> CkZnClassFigures()
{
    constexpr int kZako = CK_ZAKO_FIGURE_NODES, kWatcher = CK_WATCHER_FIGURE_NODES;
    // Type 1 shows models 0-3 of its bank, type 2 models 0 and 4, type 4 models 5 and 8
    // (the watching zombie's figures), type 9 models 0-3 (its figures), type 10 models
    // 0-3 (3 also its motion object), type 14 model 0, types 15-17 models 0-2 of theirs;
    // the motions of types 10, 14 and 15 follow their models.
    std::vector<CkFigureBankDesc> figures = {
        {194, std::vector<int>(4, kZako), 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP},
        {195, std::vector<int>(5, kZako), 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP},
        {197, {kZako, kZako, kZako, kZako, kZako, kWatcher, kZako, kZako, kWatcher}, 0, {}, {}, {},
         NN_MOTION_PLAY_CLAMP},
        // 202's models 4-6 are the scenery crowds' zako figures (tools/contentkit/content/CkSceneryFigures.h).
        {202, {kWatcher, kWatcher, kWatcher, kWatcher, kZako, kZako, kZako}, 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP},
        // 203 ends with type 10's effect set, whose entry 0 the knife zako lands with.
        {203, std::vector<int>(4, kZako), 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP, 1},
        {CK_ZN10A_EFFECT_BANK, {kZako}, 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP, CK_ZN10A_EFFECT_TRUNKS},
        {208, std::vector<int>(3, kZako), 0, {}, {48}, {}, NN_MOTION_PLAY_CLAMP},
        {209, std::vector<int>(3, kZako), 0, {}, {49}, {}, NN_MOTION_PLAY_CLAMP},
        {205, std::vector<int>(3, kZako), 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP},
        {CK_ZN09A_EFFECT_BANK, std::vector<int>(3, kZako), 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP, 1, {},
         CK_ZN09A_EFFECT_BRANCHES},
    };
    CkAddZnAllMotions(figures);
    return Fading(figures);
}

int CkZakoFigureNodes(int type) { return type == 19 ? 57 : CK_ZAKO_FIGURE_NODES; }

std::vector<CkFigureBankDesc> CkZtClassFigures()
{
    const int zt01 = CkZakoFigureNodes(19), zako = CK_ZAKO_FIGURE_NODES;
    // The shared bank's one model is the extra shadow; its motions pose every member,
    // type 19's larger figure included.
    std::vector<CkFigureBankDesc> figures = {
        {ZTALL_BANK, {zt01}, 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP},
        {ZT01A_BANK, std::vector<int>(4, zt01), 0, {}, {54}, {}, NN_MOTION_PLAY_CLAMP},
        {ZT04A_BANK, std::vector<int>(5, zako), 0, {}, {57}, {}, NN_MOTION_PLAY_CLAMP},
        {ZT05A_BANK, std::vector<int>(4, zako), 0, {}, {58}, {}, NN_MOTION_PLAY_CLAMP},
        {ZT06A_BANK, {zako}, 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP, 1},
    };
    FitMotions(figures, ZnNeeds(&ZtClass_MotionNeeds));
    return Fading(figures, {ZTALL_BANK});
}

std::vector<CkFigureBankDesc> CkZsClassFigures()
{
    const int zako = CK_ZAKO_FIGURE_NODES;
    std::vector<CkFigureBankDesc> figures = {
        {ZSALL_BANK, {zako}, 0, {}, {}, {}, NN_MOTION_PLAY_CLAMP},
        {ZS01A_BANK, std::vector<int>(3, zako), 0, {}, {ZS01A_MILD_BANK}, {}, NN_MOTION_PLAY_CLAMP},
        {ZS02A_BANK, std::vector<int>(3, zako), 0, {}, {ZS02A_MILD_BANK}, {}, NN_MOTION_PLAY_CLAMP},
        {ZS04A_BANK, std::vector<int>(3, zako), 0, {}, {ZS04A_MILD_BANK}, {}, NN_MOTION_PLAY_CLAMP},
        // Type 27's bank ends with its effect set: the spins, then the knife's glints.
        {ZS03A_BANK, std::vector<int>(3, zako), 0, {}, {ZS03A_MILD_BANK}, {}, NN_MOTION_PLAY_CLAMP,
         ZS03A_EFFECT_TRUNKS},
    };
    FitMotions(figures, ZnNeeds(&Zs01A_MotionNeeds));
    FitMotions(figures, ZnNeeds(&Zs02A_MotionNeeds));
    FitMotions(figures, ZnNeeds(&Zs04A_MotionNeeds));
    FitMotions(figures, ZnNeeds(&Zs03A_MotionNeeds));
    // Bank 226 is a projectile bank (CkProjectileBanks); 227 takes type 29's deaths.
    FitMotions(figures, ZnNeeds(&Zs05A_MotionNeeds));
    return Fading(figures, {ZSALL_BANK});
}

std::vector<CkFigureBankDesc> CkZhClassFigures()
{
    // Type 18 shows models 0-3, 3 also its motion object; the motions follow.
    std::vector<CkFigureBankDesc> figures = {
        {ZH05A_BANK, std::vector<int>(4, CK_ZAKO_FIGURE_NODES), 0, {}, {ZH05A_MILD_BANK}, {}, NN_MOTION_PLAY_CLAMP},
    };
    FitMotions(figures, ZnNeeds(&Zh05A_MotionNeeds));
    return Fading(figures);
}

std::vector<CkFigureBankDesc> CkZmClassFigures()
{
    const int nodes = CK_COMMON_FIGURE_NODES;
    // Each bank's motions fill the items from its last model up to its last motion.
    return Fading({
        {ZM01A_BANK, {nodes, nodes}, ZM01A_LAST_MOTION + 1 - 2, {}, {}, {}, NN_MOTION_PLAY_CLAMP, 1},
        {ZM02A_BANK, std::vector<int>(ZM02A_MODEL_ITEMS, nodes), ZM02A_MOT_WAIT + 1 - ZM02A_MODEL_ITEMS, {}, {}, {},
         NN_MOTION_PLAY_CLAMP, 1},
        {ZM03A_BANK, {nodes, nodes}, ZM03A_MOT_END + 1 - 2, {}, {}, {}, NN_MOTION_PLAY_CLAMP, 1},
    });
}

std::vector<std::pair<int, CkFigureDesc>> CkGeneratedFigures()
{
    std::vector<std::pair<int, CkFigureDesc>> out;
    const auto add = [&out](int bank, int nodes, bool fades = false) {
        out.emplace_back(bank, CkFigureDesc{nodes, {}, 0.6f, CK_BOX_HALF, {}, fades});
    };
    for (int i = 0; i < CK_BANK7_VR_MODELS; ++i)
        add(7, CK_COMMON_FIGURE_NODES);
    for (size_t i = 0; i < std::size(CK_BANK60_MODELS); ++i)
        add(60, CK_COMMON_FIGURE_NODES);
    for (int i = 0; i < ST1SCENERY_SHELL_KINDS; ++i)
        add(ST1SCENERY_BANK, CK_COMMON_FIGURE_NODES);
    for (int i = 0; i < CK_PRIMITIVE_BOXES; ++i)
        add(CK_PRIMITIVE_BANK, CK_PRIMITIVE_BOX_NODES);
    std::vector<CkFigureBankDesc> banks;
    for (const std::vector<CkFigureBankDesc>& set :
         {CkResidentFigures(), CkZnClassFigures(), CkZtClassFigures(), CkZsClassFigures(), CkZmClassFigures(),
          CkZhClassFigures()})
        banks.insert(banks.end(), set.begin(), set.end());
    for (const CkProjectileBankDesc& d : CkProjectileBanks())
        banks.push_back(CkProjectileFigure(d));
    for (const CkFigureBankDesc& d : banks)
        for (int nodes : d.nodesPerModel)
            add(d.bank, nodes, d.fades);
    for (const CkPropModelSet& set : CK_PROP_MODEL_SETS)
        for (int i = 0; i < set.models; ++i)
            add(set.bank, set.nodes);
    for (const CkPropModelSet& set : CK_CARRIER_MODEL_SETS)
        for (int i = 0; i < set.models; ++i)
            add(set.bank, set.nodes);
    for (int bank : CK_ZN02A_BANKS)
        for (int k = 0; k < CK_ZN02A_MODELS; ++k)
            add(bank, CK_ZAKO_FIGURE_NODES, true);
    add(CK_ST2BOSS_BANK, CK_ST2BOSS_NODES);
    add(CK_ST3BOSS_FIGURE_BANK, CK_ST3BOSS_FIGURE_NODES);
    add(CK_ST3BOSS_FIGURE_BANK, CK_ST3BOSS_SAW_NODES);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// ---- What the zako motions do with the root ----

namespace {

struct RootUseRow {
    int bank, first, last, step;
    CkRootUse use;
};

// Every motion the human and ZN states play, by what the playing state does with it.
// A death ends lying where the zako was shot (the dead state freezes the last frame),
// on its back, away from the shots rather than toward the camera; the blast and wall
// flights stand in place because the game flies them by gravity, and their landings
// fall. Whatever makes a hit or holds a player stands where it is.
constexpr RootUseRow kRootUses[] = {
    // Bank 193: the attack (hits at 77), the run, the grab's leap and, once caught, its
    // phases and hold; the wait (also the attack wait and the no-move state); the walk
    // (approach, backing off as it plays backwards, the push-down walk).
    {193, 18, 18, 1, CK_ROOT_IN_PLACE},
    {193, 19, 19, 1, CK_ROOT_TRAVELS},
    // The basic zombie's own: the waits that break into a dash and the run of the
    // scripted dash travel; the grab from under a table and the players breaking free
    // of it stand.
    {193, 11, 13, 1, CK_ROOT_TRAVELS},
    {193, 14, 17, 1, CK_ROOT_IN_PLACE},
    {193, 20, 20, 1, CK_ROOT_TRAVELS},
    {193, 21, 21, 1, CK_ROOT_TRAVELS},
    {193, 22, 23, 1, CK_ROOT_IN_PLACE},
    {193, 25, 25, 1, CK_ROOT_IN_PLACE},
    {193, 36, 36, 1, CK_ROOT_IN_PLACE},
    {193, 37, 37, 1, CK_ROOT_TRAVELS},
    // Bank 198, the surfacing zombie's: rising out of the water or the ground and coming
    // on; out of the dustbin, walking off from it and falling back in; rising from the
    // surface, the strikes; backing off, the runs and the leap; the hold and the idles;
    // the walks and the wade.
    {198, 11, 13, 1, CK_ROOT_TRAVELS},
    {198, 14, 14, 1, CK_ROOT_IN_PLACE},
    {198, 15, 15, 1, CK_ROOT_TRAVELS},
    {198, 16, 16, 1, CK_ROOT_FALLS},
    {198, 17, 22, 1, CK_ROOT_IN_PLACE},
    {198, 23, 27, 1, CK_ROOT_TRAVELS},
    {198, 28, 34, 1, CK_ROOT_IN_PLACE},
    {198, 36, 39, 1, CK_ROOT_TRAVELS},
    // Bank 196: ZN11X's two strikes; the wait behind a panel two panel entrances
    // borrow; the short dashes.
    {196, 17, 18, 1, CK_ROOT_IN_PLACE},
    {196, 38, 38, 1, CK_ROOT_IN_PLACE},
    {196, 42, 43, 1, CK_ROOT_TRAVELS},
    // Bank 196, the watching zombie's own: the back-off and the grab's leap travel, the
    // hold stands, the run travels; the walk travels.
    {196, 19, 20, 1, CK_ROOT_TRAVELS},
    {196, 21, 22, 1, CK_ROOT_IN_PLACE},
    {196, 24, 24, 1, CK_ROOT_IN_PLACE},
    {196, 25, 25, 1, CK_ROOT_TRAVELS},
    {196, 41, 41, 1, CK_ROOT_TRAVELS},
    // Bank 203, the poster-tearing zombie's: tearing through the poster travels; the
    // strikes stand; the leap travels; the hold stands; the back-off and the run
    // travel; the idle stands; the walk travels.
    {203, 7, 7, 1, CK_ROOT_TRAVELS},
    {203, 8, 9, 1, CK_ROOT_IN_PLACE},
    {203, 10, 10, 1, CK_ROOT_TRAVELS},
    {203, 11, 13, 1, CK_ROOT_IN_PLACE},
    {203, 14, 15, 1, CK_ROOT_TRAVELS},
    {203, 16, 16, 1, CK_ROOT_IN_PLACE},
    {203, 17, 17, 1, CK_ROOT_TRAVELS},
    // Bank 207, the threat-display zombie's: the blows stand; the back-off and the walk
    // travel; the idle and the threat display stand.
    {207, 4, 6, 1, CK_ROOT_IN_PLACE},
    {207, 7, 8, 1, CK_ROOT_TRAVELS},
    {207, 9, 10, 1, CK_ROOT_IN_PLACE},
    // Bank 208, ZN11A's own: the holding poses and the lunge stand; the run and the
    // grab's leap travel; the hold and the idle stand; the walk travels.
    {208, 4, 6, 1, CK_ROOT_IN_PLACE},
    {208, 8, 9, 1, CK_ROOT_TRAVELS},
    {208, 10, 13, 1, CK_ROOT_IN_PLACE},
    {208, 14, 14, 1, CK_ROOT_TRAVELS},
    // Bank 201, the gas-tank zombie's own: coming out of a container and dashing out
    // travel; the blows, the fire chains' wind-up, throw and recovery, the turn away
    // stand; the tank's fall with the body; the run; the idles stand; the walk.
    {201, 7, 11, 2, CK_ROOT_TRAVELS},
    {201, 13, 25, 2, CK_ROOT_IN_PLACE},
    {201, 27, 27, 1, CK_ROOT_FALLS},
    {201, 28, 28, 1, CK_ROOT_TRAVELS},
    {201, 30, 32, 2, CK_ROOT_IN_PLACE},
    {201, 34, 34, 1, CK_ROOT_TRAVELS},
    // Bank 204, the axe thrower's own: the blow without axes stands; the retreat, run
    // and walk travel; the idle stands; the ticket gates and the stairs travel, the
    // stairs' waits stand; the blows and throws with axes stand; the walk and retreat
    // with axes travel, their idle stands.
    {204, 7, 7, 1, CK_ROOT_IN_PLACE},
    {204, 8, 9, 1, CK_ROOT_TRAVELS},
    {204, 10, 10, 1, CK_ROOT_IN_PLACE},
    {204, 11, 14, 1, CK_ROOT_TRAVELS},
    {204, 15, 17, 2, CK_ROOT_IN_PLACE},
    {204, 16, 16, 1, CK_ROOT_TRAVELS},
    {204, 18, 21, 1, CK_ROOT_IN_PLACE},
    {204, 23, 23, 1, CK_ROOT_TRAVELS},
    {204, 24, 24, 1, CK_ROOT_IN_PLACE},
    {204, 25, 25, 1, CK_ROOT_TRAVELS},
    // Bank 210, the ZN entrances: posed waits; coming out from behind a panel; rising
    // from the ground; the home jumps; cell idles and the ways out of the cells;
    // commuters walking into view and the stretch; shutter waits and the bursts out;
    // strolling until the players are noticed, standing until then, the notice; the
    // loiterers; the bonnet attack.
    {210, 8, 8, 1, CK_ROOT_IN_PLACE},
    {210, 11, 14, 1, CK_ROOT_IN_PLACE},
    {210, 19, 26, 1, CK_ROOT_TRAVELS},
    {210, 30, 35, 1, CK_ROOT_IN_PLACE},
    {210, 36, 36, 1, CK_ROOT_TRAVELS},
    {210, 38, 40, 1, CK_ROOT_TRAVELS},
    {210, 41, 51, 2, CK_ROOT_IN_PLACE},
    {210, 42, 52, 2, CK_ROOT_TRAVELS},
    {210, 53, 64, 1, CK_ROOT_TRAVELS},
    {210, 65, 69, 2, CK_ROOT_IN_PLACE},
    {210, 66, 70, 2, CK_ROOT_TRAVELS},
    {210, 71, 83, 4, CK_ROOT_TRAVELS},
    {210, 73, 85, 4, CK_ROOT_IN_PLACE},
    {210, 72, 86, 2, CK_ROOT_IN_PLACE},
    {210, 87, 88, 1, CK_ROOT_IN_PLACE},
    {210, 90, 90, 1, CK_ROOT_IN_PLACE},
    // Knocked over by a neighbour; the blast flights (odd) and landings (even); the
    // deaths by shots and the corpse's jerks; the flinches and their blends.
    {210, 91, 92, 1, CK_ROOT_IN_PLACE},
    {210, 103, 123, 2, CK_ROOT_IN_PLACE},
    {210, 104, 124, 2, CK_ROOT_FALLS},
    {210, 125, 127, 1, CK_ROOT_FALLS},
    {210, 128, 129, 1, CK_ROOT_LIES},
    {210, 130, 141, 1, CK_ROOT_FALLS},
    {210, 142, 160, 1, CK_ROOT_IN_PLACE},
    // Climbs over railings and out of ducts, the drops after them (the tables make them
    // carry their root) and the landings on the feet.
    {210, 161, 176, 3, CK_ROOT_TRAVELS},
    {210, 162, 177, 3, CK_ROOT_TRAVELS},
    {210, 163, 178, 3, CK_ROOT_IN_PLACE},
    // The wall flights (odd) and landings (even); the roof jumps; the ceiling hangs.
    {210, 183, 191, 2, CK_ROOT_IN_PLACE},
    {210, 184, 192, 2, CK_ROOT_FALLS},
    {210, 197, 200, 1, CK_ROOT_TRAVELS},
    {210, 201, 205, 1, CK_ROOT_IN_PLACE},
    // The throw, the lynches, the push-down; the panel waits; the grab thrown off; on
    // the bonnet; writhing, drunk, leaning and sick; the strolls.
    {210, 211, 220, 1, CK_ROOT_IN_PLACE},
    // The ZN classes' shared run and idle.
    {210, 221, 221, 1, CK_ROOT_TRAVELS},
    {210, 234, 234, 1, CK_ROOT_IN_PLACE},
    {210, 223, 223, 1, CK_ROOT_IN_PLACE},
    {210, 225, 225, 1, CK_ROOT_IN_PLACE},
    {210, 228, 230, 1, CK_ROOT_IN_PLACE},
    {210, 233, 233, 1, CK_ROOT_IN_PLACE},
    {210, 235, 243, 1, CK_ROOT_IN_PLACE},
    {210, 244, 248, 1, CK_ROOT_TRAVELS},
    // Bank 234, the ZT family's: the wait before the centre climb; the panel climbs;
    // the grab thrown off; the blast flights (odd) stand, their landings (even) and the
    // deaths fall; the hit blends stand.
    {234, 1, 1, 1, CK_ROOT_IN_PLACE},
    {234, 2, 7, 1, CK_ROOT_TRAVELS},
    {234, 8, 8, 1, CK_ROOT_IN_PLACE},
    {234, 19, 39, 2, CK_ROOT_IN_PLACE},
    {234, 20, 40, 2, CK_ROOT_FALLS},
    {234, 41, 44, 1, CK_ROOT_FALLS},
    {234, 45, 56, 1, CK_ROOT_IN_PLACE},
    // Bank 228, ZT01A's: the dash and the entrances travel; the blow, the grab, the
    // throw and the lynch stand; backing off and the run travel; the idles stand; the
    // walk travels.
    {228, 5, 8, 1, CK_ROOT_TRAVELS},
    {228, 9, 15, 1, CK_ROOT_IN_PLACE},
    {228, 16, 17, 1, CK_ROOT_TRAVELS},
    {228, 18, 19, 1, CK_ROOT_IN_PLACE},
    {228, 20, 20, 1, CK_ROOT_TRAVELS},
    // Bank 231, ZT04A's: opening a door stands, walking through it travels, closing it
    // stands; the sliding door and the drive travel; the pull and the shutter wait
    // stand; coming out of the shutter travels; the blows and the lynch stand; backing
    // off and the run travel; the grab, the squeeze, the throw and the idle stand; the
    // walk travels.
    {231, 9, 9, 1, CK_ROOT_IN_PLACE},
    {231, 10, 10, 1, CK_ROOT_TRAVELS},
    {231, 11, 11, 1, CK_ROOT_IN_PLACE},
    {231, 12, 13, 1, CK_ROOT_TRAVELS},
    {231, 14, 16, 1, CK_ROOT_IN_PLACE},
    {231, 17, 18, 1, CK_ROOT_TRAVELS},
    {231, 19, 23, 1, CK_ROOT_IN_PLACE},
    {231, 24, 25, 1, CK_ROOT_TRAVELS},
    {231, 26, 34, 2, CK_ROOT_IN_PLACE},
    {231, 35, 35, 1, CK_ROOT_TRAVELS},
    // Bank 232, ZT05A's: the run travels; the blows stand; backing off travels; the
    // strongman's lift, hold and drop stand; the walk travels; the grab stands; the
    // idle stands; the car rides travel.
    {232, 4, 4, 1, CK_ROOT_TRAVELS},
    {232, 5, 6, 1, CK_ROOT_IN_PLACE},
    {232, 7, 7, 1, CK_ROOT_TRAVELS},
    {232, 8, 10, 1, CK_ROOT_IN_PLACE},
    {232, 11, 11, 1, CK_ROOT_TRAVELS},
    {232, 12, 15, 1, CK_ROOT_IN_PLACE},
    {232, 16, 17, 1, CK_ROOT_TRAVELS},
    // Bank 229, ZT02A's (the drum's own motions beside the zako's): the shutter wait
    // stands, the drop from the shutter travels, the death there falls; the damage,
    // the blow, the lynch, the drum's lift and the stagger stand; the deaths fall; the
    // throws stand; the run travels; the idles stand; the walks travel.
    {229, 9, 9, 1, CK_ROOT_IN_PLACE},
    {229, 10, 10, 1, CK_ROOT_TRAVELS},
    {229, 11, 11, 1, CK_ROOT_FALLS},
    {229, 12, 18, 1, CK_ROOT_IN_PLACE},
    {229, 19, 20, 1, CK_ROOT_FALLS},
    {229, 22, 23, 1, CK_ROOT_IN_PLACE},
    {229, 24, 24, 1, CK_ROOT_TRAVELS},
    {229, 25, 27, 1, CK_ROOT_IN_PLACE},
    {229, 28, 30, 1, CK_ROOT_TRAVELS},
    // Bank 230, ZT03A's (the rock's and the drum's own motions beside the zako's): the
    // stagger, the drum's drops, the blows, the carrying idles, the release and the
    // rock's throw stand; backing off and away travels; the walk travels; the grab
    // stands; the idles stand; the walk with the pipe travels.
    {230, 10, 10, 1, CK_ROOT_IN_PLACE},
    {230, 13, 20, 1, CK_ROOT_IN_PLACE},
    {230, 21, 23, 1, CK_ROOT_TRAVELS},
    {230, 25, 25, 1, CK_ROOT_TRAVELS},
    {230, 26, 31, 1, CK_ROOT_IN_PLACE},
    {230, 32, 32, 1, CK_ROOT_TRAVELS},
    // Bank 233, ZT06A's: the blows, the grab, the throw and the lynch stand; the second
    // blow's stride (also backing off) and the run travel; the idle stands; the walk
    // travels.
    {233, 5, 12, 1, CK_ROOT_IN_PLACE},
    {233, 13, 14, 1, CK_ROOT_TRAVELS},
    {233, 15, 15, 1, CK_ROOT_IN_PLACE},
    {233, 16, 16, 1, CK_ROOT_TRAVELS},
    // Bank 222, ZS01A's: the states move the body by code, so only the walks on the
    // floor and on walls carry their root; everything else stands.
    {222, 3, 23, 1, CK_ROOT_IN_PLACE},
    {222, 24, 24, 1, CK_ROOT_TRAVELS},
    {222, 25, 83, 1, CK_ROOT_IN_PLACE},
    {222, 84, 84, 1, CK_ROOT_TRAVELS},
    {222, 85, 86, 1, CK_ROOT_IN_PLACE},
    // Bank 223, ZS02A's: the walks carry their root, everything else stands (the
    // leaps and the falls are carried by code).
    {223, 3, 16, 1, CK_ROOT_IN_PLACE},
    {223, 17, 17, 1, CK_ROOT_TRAVELS},
    {223, 18, 26, 1, CK_ROOT_IN_PLACE},
    {223, 27, 28, 1, CK_ROOT_TRAVELS},
    {223, 29, 31, 1, CK_ROOT_IN_PLACE},
    // Bank 224, ZS03A's: the leaps are the code's and stand; backing off and the
    // approach travel.
    {224, 6, 23, 1, CK_ROOT_IN_PLACE},
    {224, 24, 24, 1, CK_ROOT_TRAVELS},
    {224, 25, 25, 1, CK_ROOT_IN_PLACE},
    {224, 26, 26, 1, CK_ROOT_TRAVELS},
    // Bank 226, ZS05A's motions after the laser disc's: the entering jump, the throws,
    // the kick and the wait stand; the walks travel.
    {226, 7, 11, 1, CK_ROOT_IN_PLACE},
    {226, 12, 12, 1, CK_ROOT_TRAVELS},
    {226, 13, 13, 1, CK_ROOT_IN_PLACE},
    {226, 14, 14, 1, CK_ROOT_TRAVELS},
    // Bank 227, the crawlers' shared one: the falls and the flinches stand.
    {ZSALL_BANK, 1, 9, 1, CK_ROOT_IN_PLACE},
    // Bank 188, ZH05A's: the leaps, grabs and flights stand (the code moves the body),
    // the landings fall; the back-off and the walk travel.
    {188, 8, 24, 1, CK_ROOT_IN_PLACE},
    {188, 25, 25, 1, CK_ROOT_TRAVELS},
    {188, 26, 30, 1, CK_ROOT_IN_PLACE},
    {188, 31, 31, 1, CK_ROOT_TRAVELS},
    {188, 32, 38, 2, CK_ROOT_IN_PLACE},
    {188, 33, 39, 2, CK_ROOT_FALLS},
    // Bank 225, ZS04A's: the scenes' appearances carry the body in; everything else
    // stands, the class flying the body by its own velocity.
    {ZS04A_BANK, ZS04A_FIRST_MOTION, ZS04A_FIRST_MOTION + 1, 1, CK_ROOT_TRAVELS},
    {ZS04A_BANK, 6, 6, 1, CK_ROOT_TRAVELS},
    {ZS04A_BANK, 7, 7, 1, CK_ROOT_IN_PLACE},
    {ZS04A_BANK, 8, 8, 1, CK_ROOT_TRAVELS},
    {ZS04A_BANK, 9, ZS04A_LAST_MOTION, 1, CK_ROOT_IN_PLACE},
    // The small animals' banks 190, 191 and 192: the classes move the bodies
    // themselves, so every motion stands.
    {ZM01A_BANK, ZM01A_FIRST_MOTION, ZM01A_LAST_MOTION, 1, CK_ROOT_IN_PLACE},
    {ZM02A_BANK, ZM02A_MOT_APPEAR, ZM02A_MOT_WAIT, 1, CK_ROOT_IN_PLACE},
    {ZM03A_BANK, ZM03A_MOT_HOVER[0], ZM03A_MOT_END, 1, CK_ROOT_IN_PLACE},
    // Bank 205, the grabbing zombie's: the strikes and the lynch stand; backing off, the
    // run and the grab's lunge travel; the hold, the bite and the push-down start stand;
    // the idle stands; the walk travels.
    {205, 4, 8, 1, CK_ROOT_IN_PLACE},
    {205, 9, 11, 1, CK_ROOT_TRAVELS},
    {205, 12, 16, 1, CK_ROOT_IN_PLACE},
    {205, 19, 19, 1, CK_ROOT_IN_PLACE},
    {205, 20, 20, 1, CK_ROOT_TRAVELS},
    // Bank 206, the car-riding zombie's: the strikes stand; the step back travels; the
    // jump (which the code carries), the hold, the bite and the stand stand; the run,
    // the walk and the side steps travel.
    {206, 6, 7, 1, CK_ROOT_IN_PLACE},
    {206, 8, 8, 1, CK_ROOT_TRAVELS},
    {206, 9, 12, 1, CK_ROOT_IN_PLACE},
    {206, 13, 16, 1, CK_ROOT_TRAVELS},
    // Bank 210 for the car rider: the climb, slide and landing on the car (the slide is
    // the code's), the strike from it at player 1 and getting off.
    {210, 27, 29, 1, CK_ROOT_IN_PLACE},
    {210, 89, 89, 1, CK_ROOT_IN_PLACE},
    {210, 196, 196, 1, CK_ROOT_IN_PLACE},
};

} // namespace

CkRootUse CkZakoRootUse(int bank, int item)
{
    for (const RootUseRow& r : kRootUses)
        if (r.bank == bank && item >= r.first && item <= r.last && (item - r.first) % r.step == 0)
            return r.use;
    return CK_ROOT_UNUSED;
}

// ---- The human zako's motions ----

std::vector<CkMotionNeed> CkHumanZakoMotions()
{
    std::vector<CkMotionNeed> out;
    auto add = [&](int bank, std::initializer_list<int> items, float frames = 1.0f) {
        for (int i : items)
            out.push_back({bank, i, frames});
    };
    // Wait, approach (and back), run; the attack hurts at 77, the leap of a grab turns
    // deadly to shots after 51, the hold hurts at 20 and lets go from 90.
    add(193, {19, 22, 23, 36, 37});
    add(193, {18}, 77.0f);
    add(193, {21}, 51.0f);
    add(193, {25}, 90.0f);
    // Flinches, the knock-over, the grab thrown off.
    add(210, {142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160});
    add(210, {91, 92, 233});
    // The throw lets the players go at 60; the group lynch hurts at 130, the solo at
    // 40 of its motion 215.
    add(210, {211}, 60.0f);
    add(210, {212}, 130.0f);
    add(210, {213, 214});
    add(210, {215}, 40.0f);
    // Deaths by shots, the blast flights and landings, the wall slams and landings.
    add(210, {125, 126, 127, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141});
    for (int i = 103; i <= 124; ++i)
        add(210, {i});
    for (int i = 183; i <= 192; ++i)
        add(210, {i});
    return out;
}

std::vector<CkMotionNeed> CkZakoStateMotions()
{
    std::vector<CkMotionNeed> out = CkHumanZakoMotions();
    // The ZN tables give the frame the motion must reach; a motion of whole frames runs
    // past the one before it.
    for (const SZnMotionNeed& n : ZnNeeds(&ZnAll_MotionNeeds))
        out.push_back({n.m_Bank, n.m_Motion, float(n.m_Frames - 1), n.m_bRoot != 0, "ZN"});
    for (const SZnMotionNeed& n : ZnNeeds(&ZnClass_MotionNeeds))
        out.push_back({n.m_Bank, n.m_Motion, float(n.m_Frames - 1), n.m_bRoot != 0, "ZN class"});
    for (const SZnMotionNeed& n : ZnNeeds(&ZtClass_MotionNeeds))
        out.push_back({n.m_Bank, n.m_Motion, float(n.m_Frames - 1), n.m_bRoot != 0, "ZT"});
    for (const SZnMotionNeed& n : ZnNeeds(&Zs01A_MotionNeeds))
        out.push_back({n.m_Bank, n.m_Motion, float(n.m_Frames - 1), n.m_bRoot != 0, "ZS"});
    for (const SZnMotionNeed& n : ZnNeeds(&Zs02A_MotionNeeds))
        out.push_back({n.m_Bank, n.m_Motion, float(n.m_Frames - 1), n.m_bRoot != 0, "ZS"});
    for (auto needs : {&Zs03A_MotionNeeds, &Zs05A_MotionNeeds})
        for (const SZnMotionNeed& n : ZnNeeds(needs))
            out.push_back({n.m_Bank, n.m_Motion, float(n.m_Frames - 1), n.m_bRoot != 0, "ZS"});
    for (const SZnMotionNeed& n : ZnNeeds(&Zh05A_MotionNeeds))
        out.push_back({n.m_Bank, n.m_Motion, float(n.m_Frames - 1), n.m_bRoot != 0, "ZH"});
    for (const SZnMotionNeed& n : ZnNeeds(&Zs04A_MotionNeeds))
        out.push_back({n.m_Bank, n.m_Motion, float(n.m_Frames - 1), n.m_bRoot != 0, "ZS"});
    return out;
}

// ---- The ZN family's state motions ----

void CkAddZnAllMotions(std::vector<CkFigureBankDesc>& figures)
{
    std::vector<SZnMotionNeed> needs = ZnNeeds(&ZnAll_MotionNeeds);
    for (const SZnMotionNeed& n : ZnNeeds(&ZnClass_MotionNeeds))
        needs.push_back(n);
    FitMotions(figures, needs);
}

// --- The zako projectiles' banks ---

std::vector<CkProjectileBankDesc> CkProjectileBanks()
{
    return {
        {201, 8, {1}, {0, 2, 3}, {}, 7, 9},                  // gas tank; fire ball, explosion, break
        {204, 11, {3}, {0, 1, 2}, {}, 7, 1},                 // axe; its trail
        // (201 and 204 are the bank of zako types 8 and 11 as well: they grow the motions
        // those states play.)
        {226, 29, {2}, {0}, {}, 6, 3},                       // laser disc; its two elements
        {229, 20, {1, 2}, {0, 3, 4, 5}, {31}, 31, 1, {55}},        // fire ball and drum, broken drum
        {230, 21, {0, 1, 7, 8}, {2, 3, 4, 5}, {12, 24}, 24, 2, {56}}, // drum variant, rock, their broken models
    };
}

CkFigureBankDesc CkProjectileFigure(const CkProjectileBankDesc& desc)
{
    int models = 0;
    for (const std::vector<int>* places : {&desc.models, &desc.zako})
        for (int m : *places)
            models = std::max(models, m + 1);
    CkFigureBankDesc figure;
    figure.bank = desc.bank;
    figure.nodesPerModel.assign(size_t(models), CK_PROJECTILE_FIGURE_NODES);
    for (int m : desc.zako)
        figure.nodesPerModel[size_t(m)] = CK_ZAKO_FIGURE_NODES;
    figure.motions = desc.lastMotion + 1 - models;
    figure.fallItems = desc.breaks;
    figure.walkPlay = NN_MOTION_PLAY_CLAMP;
    figure.effectTrunks = desc.effectTrunks;
    figure.variants = desc.variants;
    // Each bank holds zako figures, and the projectiles they carry fade with them.
    figure.fades = true;
    // The banks that are a zako's own bank too grow the motions its states play.
    std::vector<CkFigureBankDesc> grown{figure};
    CkAddZnAllMotions(grown);
    FitMotions(grown, ZnNeeds(&ZtClass_MotionNeeds));
    FitMotions(grown, ZnNeeds(&Zs05A_MotionNeeds));
    return grown[0];
}
