// Background collision items ("HBCL"): the writer of the item's bytes from a plain
// description (marker or not, groups, parts, strips of entries with n + 1 points), and
// scenery banks (the stand-in stage 110, the attract rooms 59 and 178) described once
// as geometry, from which both the model and the collision mesh (the scenery's items 0 and 6) are
// written, so that the picture and the mesh cannot disagree.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/stage/background/St1SceneryItems.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

struct CkBgcPoint {
    float x, y, z;
};

// One entry of a strip: its n + 1 points (n = size - 1; an entry needs one point or more).
using CkBgcEntry = std::vector<CkBgcPoint>;
using CkBgcStrip = std::vector<CkBgcEntry>;

struct CkBgcPart {
    int32_t material = 0;
    float sphere[4] = {0, 0, 0, 0}; // centre and radius; written only with the marker
    std::vector<CkBgcStrip> strips;
};

struct CkBgcItem {
    bool marker = true;
    float centre[3] = {0, 0, 0};
    float radius = 0;
    std::vector<std::vector<CkBgcPart>> groups;
};

// The item's payload.
std::string CkBgCollisionBytes(const CkBgcItem& item);
// A strip of one-point entries: the ordinary triangle strip through the points.
CkBgcStrip CkBgcPlainStrip(const std::vector<CkBgcPoint>& points);
// Sets every part's sphere and the item's centre and radius so that they enclose the
// points (a little more, so that single-precision rounding never leaves one outside).
void CkBgcFitBounds(CkBgcItem& item);

// The stand-in stage's scenery: named pieces, each one triangle strip whose faces point
// where a player should stand (floor up, walls inward), with its collision material.
struct CkStagePiece {
    const char* name;
    int32_t material;
    std::vector<CkBgcPoint> strip;
    // How many times a model lays the piece's label cell along its strip (a quad's, four
    // points), one row after another from its first pair of points: a face many times
    // taller than the cell's shape then reads as rows of its label, not as one label
    // drawn out into streaks. Collision meshes ignore it.
    int32_t labelRows = 1;
};
std::vector<CkStagePiece> CkStage01Pieces();
// Bank 110's room: those pieces and the yard past the right wall (x 30 to 180, z 10 to
// -130), where the intro's first zako stands.
std::vector<CkStagePiece> CkStage01IntroPieces();

// The collision item of the pieces: marker, one group, a part per piece with its sphere.
CkBgcItem CkStageCollision(const std::vector<CkStagePiece>& pieces);
// The pieces' labelled picture (bank 110, item 1): eight cells of 64 x 16, one a piece.
CkPictureLayout CkStageLayout();
// The model item of the pieces: one node, one unlit material on texture 0, piece k shows
// cell k of its labelled picture, laid out as `layout`, less `inset` texels at each of
// its edges (CK_PAST_FRAME: none of the cell's ink frame).
std::string CkStageModelImage(const std::vector<CkStagePiece>& pieces,
                              const CkPictureLayout& layout = CkStageLayout(), float inset = 0.0f);
// Past a labelled cell's one-texel ink frame, to the middle of the first paper texel, so
// that a filtered face shows none of the frame at its edges: faces that meet end to end
// (stacked segments, each a few texels stretched over many units) then join without a
// dark band of two frame rows.
constexpr float CK_PAST_FRAME = 1.5f;
// The labelled scenery pictures' layout: eight cells of 256 x 16, room for a label.
CkPictureLayout CkSceneryLayout();
// A shape's labelled picture laid out as `layout` (CkSceneryLayout unless given): cell k
// (piece k's face) reads "<head> <piece k's name>", the cells past the pieces "<head>",
// all on `paper`.
CkPicture CkPiecesPicture(const std::string& head, const std::vector<CkStagePiece>& pieces, CkRgba paper,
                          const CkPictureLayout& layout = CkSceneryLayout());

// A scenery bank: one geometry written as model 0 over its labelled picture (archive 1,
// texture table 2) and as collision mesh 6, with zako type 0's hit shapes as item 7,
// and, when `cameraFrames` is above 0, a rail camera as item 5 (items 3 and 4, and 5
// without a camera, are empty). With a `label`, the picture is laid out as
// CkSceneryLayout and cell k reads "<bank>/1 <label> <piece k's name>" on `colour`;
// without one it is CkStageLayout with the bank's plain labels.
struct CkSceneryDesc {
    int bank;
    std::string label;
    CkRgba colour;
    std::vector<CkStagePiece> pieces;
    int cameraFrames = 0;
    // The rail camera: `cameraDistance` in front of the origin, `cameraHeight` above it,
    // moving `cameraTravel` sideways over its frames, looking at the origin.
    float cameraDistance = 0, cameraHeight = 0, cameraTravel = 0;
    // Where the scenery starts in its bank (the items before it are empty in the list,
    // and the labels name the archive's own item).
    int firstItem = 0;
};
constexpr int CK_SCENERY_MODEL = 0;
constexpr int CK_SCENERY_ARCHIVE = 1;
constexpr int CK_SCENERY_CAMERA = 5;
constexpr int CK_SCENERY_MESH = 6;
constexpr int CK_SCENERY_ZAKO_COLLISION = 7;
CkBank CkSceneryBank(const CkSceneryDesc& desc);

// Stage 1's area rooms: bank 110's room (CkStage01Pieces, the same still camera) in the
// stage's area banks, labelled "<bank>/<archive> stage 1 area <letter> <piece>" on the
// bank's colour, from item `firstItem` on (model, archive and table, then the camera,
// mesh and zako hit shapes at the scenery's offsets), after the items other writers
// put in the bank; `object` is the room model's 3D object there.
struct CkStage01Area {
    int bank;
    char letter;
    int firstItem, object;
};
inline constexpr CkStage01Area CK_STAGE01_AREAS[] = {{115, 'a', 20, 4}, {117, 'b', 20, 0}, {118, 'c', 20, 9},
                                                     {119, 'd', 20, 6}, {121, 'e', 20, 4}, {122, 'f', 40, 0},
                                                     {124, 'g', 20, 0}};
// Appends the area's room as a list of its own to an area bank (nothing to another
// bank); the bank's own items must end before the room's first.
void CkStage01AddAreaRoom(CkBank* bank);
// A room `width` wide and `depth` deep whose walls stand `height` high (the back wall
// `backHeight` when that is above 0): the floor from z `nearZ` back to nearZ - depth,
// centred on x 0; the left, right and back walls; faces inward, as CkStage01Pieces.
std::vector<CkStagePiece> CkRoomPieces(float width, float depth, float height, float nearZ, float backHeight = 0.0f);
// A wall standing on the points `left` and `right` (left as its face is seen) up to
// `top`, as `bands` pieces of `name` stacked one on another: a wall many times taller
// than a label cell's shape reads as rows of its label, not as one label drawn out
// over its whole height.
void CkAddWall(std::vector<CkStagePiece>* pieces, const char* name, CkBgcPoint left, CkBgcPoint right, float top,
               int bands);
// Sets each quad piece's label rows so that every row keeps the shape of its label
// cell as a model laid out as `layout`, less `inset` texels at each edge, shows it.
void CkLabelRowsInShape(std::vector<CkStagePiece>* pieces, const CkPictureLayout& layout, float inset);
// Labelled shapes as 3D objects 0, 1, ... of a bank's list: each shape's model (laid
// out as CkSceneryLayout, `inset` as CkStageModelImage), then the archive of their
// pictures and a texture table a model (the loader pairs the k-th model with the k-th
// table).
std::vector<CkItem> CkShapeModelItems(const std::vector<std::pair<std::vector<CkStagePiece>, CkPicture>>& shapes,
                                      float inset = 0.0f);
// A level face at height `y` over x x0 to x1 and z footZ to headZ, as `strips` pieces
// of `name` one after another, the labels' feet towards footZ, their left at x0. Its
// face looks up when footZ is the nearer (larger) edge: a floor, read looking towards
// -z; down when it is the farther: a ceiling, which one looking up towards -z sees
// with its far edge lowest.
void CkAddLevel(std::vector<CkStagePiece>* pieces, const char* name, float y, float x0, float x1, float footZ,
                float headZ, int strips);
// A fight's hall closed on every side, centred on x 0: `halfWidth` each way across, from
// z `nearZ` back to `farZ`, from its floor at `floorY` up to its ceiling at `topY`, its
// walls in `bands` labelled bands, its floor and ceiling in `strips` strips.
struct CkClosedHall {
    float halfWidth, nearZ, farZ, floorY, topY;
    int bands, strips;
};
// Its objects: 0 the floor, 1 to 4 the back, left, right and front walls, 5 the ceiling.
constexpr int CK_CLOSED_HALL_OBJECTS = 6;
std::vector<CkStagePiece> CkClosedHallPieces(const CkClosedHall& hall, int object);
// Object `object`'s paper when the hall stands in `bank`.
CkRgba CkClosedHallColour(int bank, int object);
// The hall as 3D objects 0 to 5 of a bank's list (CkShapeModelItems), each reading
// "<bank>/o<object> <name> <piece>" on its own paper.
std::vector<CkItem> CkClosedHallItems(int bank, const std::string& name, const CkClosedHall& hall);

// Bank 110, laid out as game/stage/background/St1SceneryItems.h says: the intro's
// effect (a labelled quad a language), the scenery of CkStage01IntroPieces (plain
// labels, the intro's still camera) from ST1SCENERY_ROOM on, and the grenade's
// collision data (tools/contentkit/content/CkEnemyCollisionItems.h).
static_assert(ST1SCENERY_MODEL == ST1SCENERY_ROOM + CK_SCENERY_MODEL &&
              ST1SCENERY_ARCHIVE == ST1SCENERY_ROOM + CK_SCENERY_ARCHIVE &&
              ST1SCENERY_CAMERA == ST1SCENERY_ROOM + CK_SCENERY_CAMERA &&
              ST1SCENERY_MESH == ST1SCENERY_ROOM + CK_SCENERY_MESH &&
              ST1SCENERY_ZAKO_COLLISION == ST1SCENERY_ROOM + CK_SCENERY_ZAKO_COLLISION);
constexpr int CK_STAGE01_CAMERA_FRAMES = 1200;
CkBank CkStage01Bank();

// The stage's item boxes in its bank, after the items above: the shell models of box
// kinds 1 to 3 (the stage's kinds), their texture tables (the stage's texture), and
// the stage's effect set with its resources. The set is the one stage set stage 1's intro
// loads for all its scenes (another set loaded later would free the data a
// running shell effect reads): trunk 0 the shells' branches, then a labelled quad for
// each trunk the stage-1 props play (1 the container's burst, 2 the crate's), trunk t
// showing picture t of the set's resources, whose cells read "110/<item>.t <cell>".
constexpr int CK_STAGE01_SET_TRUNKS = 3;
void CkStage01AddItemBoxes(CkBank* bank);
