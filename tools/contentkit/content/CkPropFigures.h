// The door family's stand-in figures and motions: box figures whose nodes the door
// quads follow, door motions that turn leaf nodes about y (or, for the shutters and
// lifts, raise them) between keyed frames, written from the game's own door table, so
// a door visibly swings and its quads go with it; the lift shutter's request motions,
// the elevator cars and their motions, the train car's fittings and the breakable
// parts' broken models and collision meshes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tools/contentkit/writers/CkLabel.h"

// A box figure of `nodes` nodes as a model item (CkFigure's layout).
CkItem CkPropModelItem(int nodes);
// A labelled shape's model item (CkStageModelImage over CkSceneryLayout's cells, less
// `inset` texels at their edges), or the box of `nodes` nodes where a bank's object has
// no faces.
struct CkStagePiece;
CkItem CkShapeOrBoxModelItem(const std::vector<CkStagePiece>& faces, int nodes, float inset = 0.0f);

// The stand-in figures of stage 1's door scene (stage01_e00): a double door, a door, a
// trigger door and a crate, at items 0 to 3 (3D objects 0 to 3), 3 nodes each.
constexpr int CK_SCENE_FIGURE_BANK = 121;
constexpr int CK_SCENE_DOUBLE_DOOR = 0;
constexpr int CK_SCENE_DOOR = 1;
constexpr int CK_SCENE_TRIGGER_DOOR = 2;
constexpr int CK_SCENE_CRATE = 3;

// What a prop model stands for ("broken part", "fitting" ...; bank 160's by 3D object,
// as its effect set shifts its models' items), and its picture: every
// box of the figure shows "<bank>/<item>" over that name on a colour of the model, so
// a screenshot tells which model is drawn. The banks' models carry these pictures
// through an archive after the bank's last item and one texture table a model.
std::string CkPropModelName(int bank, int item);
CkPictureLayout CkPropLabelLayout();
CkPicture CkPropModelPicture(int bank, int item);

// One key of a prop motion: at `frame` each moved node is turned `turnY` (16-bit angle
// units) about y and stands `riseY` above its parent.
struct CkPropKey {
    float frame;
    int32_t turnY;
    float riseY;
};
// A node motion over the keys' frames (linear between keys), clamped or looping; the
// rise is written only when a key has one, so other nodes keep their bind place.
NnMotionDesc CkPropMotion(const std::vector<int>& nodes, const std::vector<CkPropKey>& keys, bool loop = false);
CkItem CkPropMotionItem(const std::vector<int>& nodes, const std::vector<CkPropKey>& keys, bool loop = false);
// The common case: each leaf turns from 0 at `start` to `turn` at `end`.
NnMotionDesc CkDoorMotion(const std::vector<int>& leaves, float start, float end, int32_t turn);
CkItem CkDoorMotionItem(const std::vector<int>& leaves, float start, float end, int32_t turn);

// A breakable part's collision mesh: an upright wall 2 x halfWidth wide and `height`
// high on the part's x axis, facing +z and -z alike (both windings), material 0.
CkItem CkPartMeshItem(float halfWidth, float height);

// The morph door's animation (banks 116 and 123, after the model at item 0): item 1 the
// morph motion, which lifts the box figure's vertices over frames 0 to
// CK_MORPH_DOOR_FRAMES (past the door's last sound cue), item 2 a still node motion as
// long, item 3 the target the morph motion blends in.
constexpr float CK_MORPH_DOOR_FRAMES = 300.0f;
constexpr int CK_MORPH_DOOR_NODES = 3;
std::vector<std::pair<int, CkItem>> CkMorphDoorItems();

// How far the stand-in doors turn open and how long their motions run.
constexpr int32_t CK_DOOR_TURN = 16384;
// As long as the content checker asks every motion to be.
constexpr float CK_DOOR_FRAMES = 120.0f;
constexpr float CK_SHUTTER_RISE = 40.0f;

// Every bank the door family's content lives in except 126 (see below), items placed
// at their numbers with empty items between: the door table's motions, the lift
// shutter's (139), the elevator cars' models and motions (140, 168, 129/69, 169/50),
// the morph doors' figures and animations (116, 123), the fittings (153) and the
// stage-4 part (160: broken model object 14, mesh 16); with the carriers' banks
// and items (tools/contentkit/content/CkCarrierFigures.h) and the stage-3
// fight's share of bank 153 (tools/contentkit/content/CkStage3Boss.h: its meshes and motions
// first, its tunnel pieces and projectiles among the models), the stage-2 fight's of
// bank 140 (tools/contentkit/content/CkBoss2.h: the lift's looks among the models, the shaft
// after them) and the stage-4 fight's of bank 160 (tools/contentkit/content/CkStage4Boss.h: its
// effect set first, its background models the first objects).
std::vector<CkBank> CkPropBanks();
// The breakable parts' share of bank 126: the collision meshes at items 29 to 32 (the
// parts also want 3D objects 21, 23, 25, 27 and 29 as their broken models, which the
// bank's own models provide).
std::vector<std::pair<int, CkItem>> CkStagePartsMeshes126();
