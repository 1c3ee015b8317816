// The event scripts held against the content they name, as the game will run them:
// `mkfs --check` runs this on the assembled sources with the manifests, so a script
// that names an item of the wrong kind, a bank nobody writes or a bank it never loads
// fails the build's check rather than the game.
#pragma once

#include <string>
#include <vector>

#include "game/stage/background/BgSetTable.h"
#include "tools/contentkit/events/CkEventScript.h"
#include "tools/contentkit/formats/CkManifest.h"

// Rules, for every record of every script:
// - a bank a script loads (DATABANKLOAD) is one a manifest writes; STAGEBANKLOAD names
//   a row of the stage bank table, and loads that row's banks of the parts it asks for;
// - a (bank, item) a command reads is of the kind it reads there: background models
//   (BGMODEL, BGREFLECTMODEL, BGCHANGETEXMODEL) a 3D object among the bank's models,
//   CAMMOTION a camera motion ("HCAM"), CREATEBGCOLLISION a collision mesh ("HBCL"),
//   SETENEMYCOLLISION and SETSUBWEAPONCOLLISION a zako collision ("HCCL"),
//   SUBTITLESETUP a font ("HNFN"), EFFECTCREATE effect data ("ABDA") and its
//   resources ("ABRS"), a prop's model (ARTICLECREATE, ARTICLECREATEMULTI) a 3D object,
//   a light motion (LIGHTSET 305 and 307) a light motion ("HLIT"), STAGESPRITESET and
//   TELOPCREATE a crop table ("HCSA"), sprite scenes ("HCSC") and a texture ("HTEX"),
//   BGSET of a later arena's row (LateArenaRows.h) its panels' 3D objects;
// - the bank of such a command, and the model banks of every zako type a script
//   creates (ZAKOCREATE, the enemies' per-type table), are resident (load classes 0
//   and 1) or loaded by the script, or by another script of its table (a stage's
//   scenes run one after another);
// - a movie a script loads (MOVIELOAD) is one of the tree's movies.
// Each fault is one line naming the file and line, the script, the record's word
// offset and command, and the item: "extra.evs:32: advertise: record 48 CAMMOTION
// 59, 0: item 0 of bank 59 is HMDL, not a camera motion (HCAM)".
void CkCheckScriptContent(const std::vector<CkEventSourceFile>& files, const CkManifest& manifest,
                          std::vector<std::string>* problems);

// Stage 1's intro as quoted, in source form: its opening records from word 0 (label 2
// on its SCENEINIT at word 3), its first zako's placement, and its last two records.
extern const char CK_INTRO_OPENING[];
extern const char CK_INTRO_ZAKO[];
extern const char CK_INTRO_ENDING[];

// The stage bank table and the stages' openings against the content and scripts:
// - every bank of every row of the stage bank table is one a manifest writes
//   (STAGEBANKLOAD queues a row's banks, the result screen the next stage's ahead);
// - stage 1's intro (stage01_intro, when the files hold it) opens with its quoted run
//   of records word for word, label 2 on its SCENEINIT: hold, fog, extra server runs,
//   the room's bank and its load, camera mode, music, the effect by language; it holds
//   the quoted zako placement as a record and ends on the quoted scene change and END.
// One line a fault: "stage bank table row 0: no manifest writes bank 110",
// "stage01.evs:12: stage01_intro: word 9 is 1, not 0 (the intro's opening)",
// "stage01.evs:12: stage01_intro: no record places the intro's first zako as quoted".
void CkCheckStageTables(const std::vector<CkEventSourceFile>& files, const CkManifest& manifest,
                        std::vector<std::string>* problems);

// What a whole game needs of the stage scripts (`mkfs --check` runs it beside
// CkCheckScriptContent): the scenes of the six stages between them create every
// zako type (ZAKOCREATE) and every stage's boss (BOSSCREATE, or the boss stage started
// with BOSSSTAGE 287 in that stage's table): "no stage scene creates zako type 27";
// and every prop kind of the article factory (0 to ARTICLE_KIND_MAX) is created by a
// stage scene (ARTICLECREATE, ARTICLECREATEMULTI) or is a breakable part of one of
// the `layoutRowCount` layout rows (the game's BgSetTableList): "no stage scene or
// layout row places prop kind 36"; and a stage scene places (BGSET) each of the later
// arenas' layout rows (LateArenaRows.h): "no stage scene places layout row 24 (clock)".
void CkCheckStageCoverage(const std::vector<CkEventSourceFile>& files, const BgSetTable* layoutRows, int layoutRowCount,
                          std::vector<std::string>* problems);
