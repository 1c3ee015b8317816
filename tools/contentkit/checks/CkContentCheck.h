// Checks of what the bank items hold, by kind, as the game's readers will take them:
// `mkfs --check` runs them on every bank file it reads back, so a writer that drifts
// from a reader's rules fails the build's check rather than the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nn/SpkDdsImage.h"
#include "tools/contentkit/content/CkBgCollision.h"

// The images of a texture archive payload ("DDM " head, names, one "DSCK" a texture)
// found as the framework's loader walks it, each read by the DDS reader; empty when
// any texture is missing or not one the loaders take.
std::vector<SpkDdsImage> CkArchiveImages(uint8_t* data, uint32_t size);

// `container` is a relocated bank (chunk-array reader initialised); `path` names it in
// the lines. Rules:
// - model, motion, camera and morph items ("HMDL", "VMDL", "HMOT", "HCAM", "HMMT",
//   "HMRT") pass the model checker; motions and cameras last 120 frames or more;
//   cameras carry a field of view (not 0);
// - bank 69's 3D object 5, the prop markers' model, is a one-node box (unless the
//   bank has no models);
// - texture items ("HTEX", "HDDM") are archives whose every texture is a DDS image
//   the loaders take;
// - scenes ("HCSC") read whole with 96 animation banks, each ending on a frame of its
//   own; crop tables ("HCSA") read whole, every crop id 0-95 in their first list (a
//   labelled sprite sheet's: one for each of its cells);
// - a list with texture tables ("HTTB") has one per plain model ("HMDL"), each of
//   whose entries names a texture of the list's base archive (its last "HTEX");
// - every model the enemies' per-type table names in the bank is there, of the
//   figure its row expects (its models in order);
// - every item the lift animal's flip-book tables name in bank 191 is a model;
// - the game-over motions of player banks 211 and 213: walks repeat, falls play once;
// - the zako states' motions (CkZakoStateMotions) are there and long enough, and their
//   root does what the states make of it (CkZakoRootUse): in-place actions do not
//   travel, deaths fall to the floor where the zako stands, corpses lie on it;
// - a bank's VR models ("VMDL") each have the texture its row of the loader's VR
//   table names, an "HDDM" item, and no more models than the row has entries;
// - the screens' effect sets are ABDA and ABRS where they load them (title 180: 0 and
//   1; ranking 70: 0 and 1; bank 126: 0 with 2, 1 with 3); bank 126 also holds the
//   ranking backdrop's 32 3D objects, and no model among the stage-1 fight's meshes
//   29-32; bank 1's common texture is item 0;
// - the scenery banks 110, 59, 178, 63 and the stand-in stages' rooms (CkStageRooms.h)
//   hold model 0, archive 1, table 2, mesh 6 and zako collision 7, the attract and
//   stage rooms a rail camera 5 of 1200 frames;
// - bank 181's recording is long enough for every frame and its sixth section;
// - the stage-4 fight's banks: 185's model 0 and motions 2 to 23, 154's cameras 2 to 7,
//   each as long as the boss's states, its sound rows and the fight script wait for;
// - effect data ("ABDA") and resource lists ("ABRS") relocate through their POF0
//   lists; effect data has a trunk at least, bank 60's big set its full count, each
//   of its trunks a leaf naming the resource of its own number in list 5, bank 110's
//   stage set (item 15) the trunks the stage-1 props play;
// - bank 61 holds the HUD's scenes, crop table (54) and texture (57);
// - the labelled sprite banks 67, 71, the ending's telops 64 and their twin 32 hold
//   their scenes, crop tables and atlases by item, each scene's face patterns showing
//   the crops of their own labels;
// - fonts ("HNFN") are nested containers of glyph set, directory and a text table of
//   CK_SUBTITLE_LINES lines or more, with a glyph for every character the table draws;
// - a sound package ("HSND" as item 0) is one the cue players' reader opens;
// - the stage-1 fight: bank 111's rail cameras (CkBoss1.h) of 1200 frames, bank 126's
//   set 0 of 17 trunks, and bank 75's package with the boss's cues 51001-51014, only
//   51010 looping;
// - bank 128's corridor: no two rows the fight lays at once (CkSt1CorridorLayouts)
//   lay floors or ceilings over one area in one plane (CkCheckLevelOverlaps);
// - background collision items ("HBCL") read whole, their counts ending exactly at
//   the chunk's size; none in bank 69 and none as item 0 of bank 0.
// Appends one line per fault.
void CkCheckBankContent(int bank, const void* container, const char* path, std::vector<std::string>* problems);

// Rows laid at once, each at (x, z) with its pieces. Two level faces (floors and
// ceilings: quads whose points share a height, laid along the axes) of different rows
// over one area in one plane are drawn into each other, the depth test picking a
// winner pixel row by pixel row: one line a pair, naming `what`, the rows and the
// pieces. Faces that only meet at an edge, or lie apart in height, pass.
struct CkPlacedPieces {
    int row;
    float x, z;
    std::vector<CkStagePiece> pieces;
};
void CkCheckLevelOverlaps(const std::vector<CkPlacedPieces>& placed, const char* what,
                          std::vector<std::string>* problems);

struct CkMovieDesc;
// A movie file as the movie player reads it: a program stream that reaches its end
// code, its video of the described size at 60 frames a second with every picture
// present up to its sequence end, and an ADX sound track as long as the pictures.
// Appends one line per fault, naming `path`.
void CkCheckMovie(const std::string& bytes, const CkMovieDesc& desc, const char* path,
                  std::vector<std::string>* problems);

// The same for every bank file of a written tree (`dir`/test/<name>.bnk) and every
// attract movie, after the tree checker has found the tree as its manifests describe
// it. True when there was no fault.
bool CkCheckTreeContent(const std::string& dir, std::vector<std::string>* problems);
