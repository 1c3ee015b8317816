// The stand-in content's figure banks: what the resident, zako and projectile banks'
// figures are (their models' node counts, motions, blood variants and effect sets),
// the numbers of the common banks' figures, and what the zako states ask of the
// motions; the figure writers (tools/contentkit/figure/CkFigure.h) make their images.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/figure/CkFigure.h"

// The primitive bank's one-node boxes, 3D objects 0 to CK_PRIMITIVE_MARKER_OBJECT from
// item CK_PRIMITIVE_BOX_ITEM on (CkResident.h writes the bank).
constexpr int CK_PRIMITIVE_BANK = 69;
constexpr int CK_PRIMITIVE_MARKER_OBJECT = 5;
constexpr int CK_PRIMITIVE_BOXES = CK_PRIMITIVE_MARKER_OBJECT + 1;
constexpr int CK_PRIMITIVE_BOX_ITEM = 1;
constexpr int CK_PRIMITIVE_BOX_NODES = 1;

// The zako classes' stand-in figure: its node count, on which their collision items
// (CkEnemyCollisionItems.h) place their shapes.
constexpr int CK_ZAKO_FIGURE_NODES = 52;

// The watching zombie's figure: the zako figure's 39 bones, its two eyes (nodes 39 and
// 40), then its twelve damage meshes (41-52), as its parts row reads the nodes. Its
// layout is the default one (a model's nodes run depth first, and the stand-in
// skeleton is flat): the class places the eyes off the head's node 31 as it poses them.
constexpr int CK_WATCHER_FIGURE_NODES = 53;
constexpr int CK_WATCHER_EYE_NODES[2] = {39, 40};

// The length of a figure bank's motion unless its description says otherwise.
constexpr int CK_FIGURE_MOTION_FRAMES = 120;

// The speed of walk `motion` (its number among the bank's motions), in units a frame:
// 1, 2, 3 or 4 units a second by motion number modulo 4.
float CkWalkSpeed(int motion);

// What the resident banks' figures are: a figure bank's models (`nodesPerModel`, that
// many nodes each), `motions` motions (those numbered in `longMotions` last 360 frames,
// the others 120) and its blood variants.
struct CkFigureBankDesc {
    int bank;
    std::vector<int> nodesPerModel;
    int motions;
    std::vector<int> longMotions;
    std::vector<int> variants;
    // Motion items (bank item numbers) that are falls played once (CkFallMotion);
    // every other motion is what the zako states make of it (CkZakoRootUse), a walk
    // (CkWalkMotion at CkWalkSpeed of its motion number) unless they play it otherwise.
    std::vector<int> fallItems = {};
    // Playback of the walks: the players' repeat (the game-over scene loops them on the
    // figure's object); the zako's are clamped, because the motion controller loops
    // them itself and takes a pass's travel from the root at the end frame, where a
    // repeating motion shows its start.
    uint32_t walkPlay = NN_MOTION_PLAY_REPEAT;
    // The type's enemy effect set after the texture tables: an "ABDA" item of this many
    // labelled-quad trunks and its "ABRS" pictures (0: none).
    int effectTrunks = 0;
    // Motion items (bank item numbers) longer than their default, with their frames.
    std::vector<std::array<int, 2>> itemFrames = {};
    // With ids here the effect set is one trunk of these branches (each a labelled
    // quad) instead of `effectTrunks` trunks of one.
    std::vector<int> effectBranches = {};
    // The models fade (CkFigureDesc::fades): the zako's figures, which fade out as
    // they die.
    bool fades = false;
};

// The resident figure banks: zako 193 (blood variant 40; items 54 and 55 the effect
// set of zako type 0) and 196 (nine models, 5-8 the watching zombie's, variant 41),
// all zako 210, players 211 and 213 (213's model 1 the hair), all
// players 221. The
// game-over scene walks player 1 (211 model 1) on motions 10 and 11 and drops it on 12
// and 13, player 2 (213 model 0) on 25 and 26, dropping on 27 to 30.
constexpr int CK_GAME_OVER_WALKS_211[] = {10, 11};
constexpr int CK_GAME_OVER_FALLS_211[] = {12, 13};
constexpr int CK_GAME_OVER_WALKS_213[] = {25, 26};
constexpr int CK_GAME_OVER_FALLS_213[] = {27, 28, 29, 30};
std::vector<CkFigureBankDesc> CkResidentFigures();
constexpr int CK_ZAKO_EFFECT_BANK = 193;
constexpr int CK_ZAKO_EFFECT_DATA_ITEM = 54;
constexpr int CK_ZAKO_EFFECT_TRUNKS = 8;
// The threat-display zombie's body effect: bank 207's last two items.
constexpr int CK_ZN10A_EFFECT_BANK = 207;
constexpr int CK_ZN10A_EFFECT_TRUNKS = 1;
// The car-riding zombie's side-step effect: bank 206's last two items, trunk 0 with
// the branches of its two side steps.
constexpr int CK_ZN09A_EFFECT_BANK = 206;
inline const std::vector<int> CK_ZN09A_EFFECT_BRANCHES = {1000, 2000};
constexpr float CK_ZN09A_EFFECT_FRAMES = 14.0f;

// The figures of the common banks: bank 60's models (items) and bank 7's VR models,
// each of CK_COMMON_FIGURE_NODES nodes.
constexpr int CK_COMMON_FIGURE_NODES = 4;
constexpr int CK_BANK60_MODELS[] = {22, 23, 40, 44, 45, 46, 47, 48, 49, 50, 51,
                                    76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86};
// The bullet marks the shots' impacts draw: bank 60's 3D objects (its model items
// counted in order) 5 to 9.
constexpr int CK_BANK60_MARK_OBJECTS[] = {5, 6, 7, 8, 9};
// The grenade draws bank 60's 3D objects 2 (itself) and 0 (its shadow).
constexpr int CK_BANK60_GRENADE_OBJECTS[] = {0, 2};
constexpr int CK_BANK7_VR_MODELS = 7;

// The door family's stand-in models (tools/contentkit/content/CkPropFigures.h): box figures
// at items 0 .. models - 1 of their bank, `nodes` nodes each (bank 121: stage 1's door
// scene; 116 and 123: the morph doors, CK_MORPH_DOOR_NODES; 118: the day and night
// prop's models, objects 0 to 8).
struct CkPropModelSet {
    int bank, models, nodes;
};
inline constexpr CkPropModelSet CK_PROP_MODEL_SETS[] = {{116, 1, 3}, {118, 9, 3}, {121, 4, 3},  {123, 1, 3},
                                                        {139, 1, 2}, {140, 21, 1}, {153, 73, 1},
                                                        {160, 15, 1}, {168, 4, 1}};
// The stage-2 boss's figure (tools/contentkit/content/CkBoss2.h): one model, nodes 0 to 50.
constexpr int CK_ST2BOSS_BANK = 183;
constexpr int CK_ST2BOSS_NODES = 51;
// The stage-3 boss's figure and saw (tools/contentkit/content/CkStage3Boss.h), objects 0 and 1
// of bank 184: nodes 0 to 44 (the saw drawn at 44), and two.
constexpr int CK_ST3BOSS_FIGURE_BANK = 184;
constexpr int CK_ST3BOSS_FIGURE_NODES = 45;
constexpr int CK_ST3BOSS_SAW_NODES = 2;
// The carriers' models (tools/contentkit/content/CkCarrierFigures.h): the crane's (137), the
// escalator (147), the train (152) and the stage-5 cars with their glass (161), at the
// items their banks' meshes and motions leave free.
inline constexpr CkPropModelSet CK_CARRIER_MODEL_SETS[] = {{137, 4, 2}, {147, 1, 48}, {152, 1, 2}, {161, 10, 2}};
// Every generated figure model as (bank, figure), in bank order: what the standard
// shader-profile list registers the materials of.
std::vector<std::pair<int, CkFigureDesc>> CkGeneratedFigures();

// ---- The zako families' state motions ----
// A motion a family's states play: its bank and item, the last frame the states wait
// for in it (a hit frame, the frame a phase tests), which the motion must run past, and
// whether it is a fall or jump that must carry its root.
struct CkMotionNeed {
    int bank;
    int item;
    float frames;
    bool root = false;
    const char* family = "human zako";
};
// ---- What the zako motions do with the root ----
// The motion controller takes a motion's root travel out of the pose and moves the zako
// by it, and keeps the root's height in the pose (the height offset): so a motion that
// walks carries the zako along the floor, and one that sinks its root lays the body on
// the floor where the zako stands.
enum CkRootUse : int {
    CK_ROOT_UNUSED = -1,  // no state plays it: written as a walk
    CK_ROOT_TRAVELS = 0,  // walks, runs, leaps, entrances: a walk at CkWalkSpeed
    CK_ROOT_IN_PLACE,     // attacks, waits, flinches, grabs, throws: a walk at speed 0, the body moving
    CK_ROOT_FALLS,        // deaths and their landings: a fall backward, down in CK_ZAKO_FALL_FRAMES
    CK_ROOT_LIES,         // a corpse's jerk: lying on its back from its first frame
};
// Frames a dying zako takes to come down to the floor.
constexpr int CK_ZAKO_FALL_FRAMES = 40;
// The use the states make of motion `item` of zako figure bank `bank` (193, 196, 210).
CkRootUse CkZakoRootUse(int bank, int item);

// What the shared human states play of the figure banks: bank 193's locomotion and
// grabs, bank 210's reactions, throws, lynches and deaths.
std::vector<CkMotionNeed> CkHumanZakoMotions();
// The families' needs, the human zako's then the ZN family's (banks 196 and 210), the
// ZN behaviour classes' (banks 193, 196, 208 and 210), the ZT family's (234, 228,
// 231, 232, 233) and ZS01A's (222).
std::vector<CkMotionNeed> CkZakoStateMotions();

// ---- The ZN family's state motions ----
// The figure banks hold every motion the ZN family's states and behaviour classes name
// (game/enemy/ZnAllTables.h, game/zako/zn/ZnClassTables.h), each at least as long as
// the frames the states reach in it: the descriptions grow their motion counts and
// lengths to fit.
void CkAddZnAllMotions(std::vector<CkFigureBankDesc>& figures);
// The ZN behaviour classes' own figure banks, loaded by the stages that use the types:
// 194 and 195 (the models of types 1 and 2, which move with bank 193's motions), 197
// and 202 (the watching zombie's variants, types 4 and 9, which move with bank 196's),
// 203 (type 10's models and motions), 207 (type 14's model, motions and, last, its
// effect set of one labelled-quad trunk), 208 (type 15's models and the motions of
// types 15-17, mild twin 48), 209 (the models of types 16 and 17, mild twin 49), 205
// (type 12's models and motions) and 206 (type 13's models, motions and, last, its
// effect set of one trunk with the side steps' branches).
std::vector<CkFigureBankDesc> CkZnClassFigures();

// ---- The surfacing zombie's variant banks (types 5-7) ----
// Each model's picture cycles: its texture table lists CK_ZN02A_PHASES labelled
// pictures (their own colours), and its material motion ("NLMA") steps material 0's
// texture index through them, CK_ZN02A_PHASE_FRAMES frames each, over and over.
constexpr int CK_ZN02A_PHASES = 3;
constexpr int CK_ZN02A_PHASE_FRAMES = 20;
constexpr int CK_ZN02A_MODELS = 4;
// Bank 198 (type 5, whose class reads data items 3-6 and 3D objects 0-3 of the one
// bank, so the models-first rule yields): models at items 0-2 and 7, material motions
// at 3-6, motions 8-39 (those the states play: 11-39), the archive at 40, the tables at
// 41-44, type 5's effect set last (data 45, resources 46). Banks 199 and 200 (types 6
// and 7): material motions at items 0-3, models at 4-7, the archive and tables.
// CkZn02ABank (CkResident.h) writes them.
constexpr int CK_ZN02A_MODEL_ITEMS[CK_ZN02A_MODELS] = {0, 1, 2, 7};
constexpr int CK_ZN02A_MATERIAL_ITEM = 3;
constexpr int CK_ZN02A_EFFECT_DATA_ITEM = 45;
constexpr int CK_ZN02BC_MATERIAL_ITEM = 0;
constexpr int CK_ZN02BC_MODEL_ITEM = 4;
constexpr int CK_ZN02A_BANKS[] = {198, 199, 200};

// ---- The ZT family's figures and state motions ----
// The family's resident bank 234 (item 0 the extra shadow's model, then the shared
// motions) and the fighting types' banks: 228 (type 19's motion object and three
// display models, mild twin 54), 231 (type 22's five models, mild twin 57), 232 (type 23's
// four models, mild twin 58) and 233
// (type 24's model, ending with its enemy effect set). Each holds every motion the
// states name (game/zako/zt/ZtClassTables.h), at least as long as the frames
// the states reach in it.
std::vector<CkFigureBankDesc> CkZtClassFigures();
// The nodes of a zako type's figure: type 19's carries its four plate meshes past the
// common figure's nodes.
int CkZakoFigureNodes(int type);

// ---- The crawlers' figures and state motions ----
// The crawlers' resident bank 227 (item 0 the extra shadow's model) and type 25's bank
// 222 (its motion object and two more display models, then every motion its states
// name, game/zako/zs/ZS01ATables.h, each at least as long as the frames the
// states reach in it; mild twin 50), and the hovering attacker's bank 225 (type 28: its
// three models, then motions 4-30, game/zako/zs/ZS04ATables.h; mild twin 53).
std::vector<CkFigureBankDesc> CkZsClassFigures();
// ---- The leaping zako's figure ----
// Type 18's bank 188: its four models (3 also its motion object), then every motion
// its states play (game/zako/zh/ZhClassTables.h), each at least as long as
// the frames the states reach in it; mild twin 39.
std::vector<CkFigureBankDesc> CkZhClassFigures();
// ---- The small animals' figures ----
// Their banks, loaded by the stages that place them: 190 (type 30: models 0 and 1,
// motions 2-18, of which the states play 11-18), 191 (type 31: the flip-book's 122
// models at items 0-121, model k showing texture k of the bank's archive, whose cells
// read its number; then motions 122-124) and 192 (type 32: models 0 and 1, motions
// 2-10, of which the states play 3-6 and 10); each ends with its type's effect set of
// one labelled-quad trunk.
std::vector<CkFigureBankDesc> CkZmClassFigures();

// --- The zako projectiles' banks ---

// Each bank's models: the zako's own figures where the enemies' per-type table names
// them (229 and 230 are the drum thrower's and the carrier's banks too, holding every
// motion their states name, with mild twins 55 and 56), 3-node figures elsewhere (node 0 the base, 1 and 2 the attach nodes the
// projectiles name); its motions (walks, and at the break items the broken models'
// break motions, played once); and, last, the enemy type's effect set as an "ABDA"
// item of labelled-quad trunks and its "ABRS" pictures.
struct CkProjectileBankDesc {
    int bank;
    int enemyType;           // whose effect set the last two items are
    std::vector<int> models; // model places the projectiles name
    std::vector<int> zako;   // model places of the zako's figures
    std::vector<int> breaks; // items of the break motions
    int lastMotion;          // the bank's motions run up to this item
    int effectTrunks;
    std::vector<int> variants = {}; // the mild-blood twins
};
constexpr int CK_PROJECTILE_FIGURE_NODES = 3;
std::vector<CkProjectileBankDesc> CkProjectileBanks();
// The bank as a figure bank (CkFigureBank) writes it.
CkFigureBankDesc CkProjectileFigure(const CkProjectileBankDesc& desc);
