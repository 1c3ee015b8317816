// STAND-IN CONTENT. Stage 1's scenery bank (110), item by item: the intro's effect
// first (one set a language), then the room (model, archive and texture table, the
// scripted scenes' camera, collision mesh, zako hit shapes), the grenade's hit shape
// and the item boxes' shells with their effect set. The content kit writes the bank by
// this table; the scripts' item numbers, the stand-in room and the tests read it.
#pragma once

constexpr int ST1SCENERY_BANK = 110;

// The intro's effect: language 0 plays data 1 over resources 3, the others data 0
// over resources 2.
constexpr int ST1SCENERY_INTRO_DATA = 0;
constexpr int ST1SCENERY_INTRO_DATA_LANGUAGE0 = 1;
constexpr int ST1SCENERY_INTRO_RESOURCES = 2;
constexpr int ST1SCENERY_INTRO_RESOURCES_LANGUAGE0 = 3;

// The room from item 4 on, each piece at its fixed place from there (items 7 and 8
// are empty).
constexpr int ST1SCENERY_ROOM = 4;
constexpr int ST1SCENERY_MODEL = ST1SCENERY_ROOM;
constexpr int ST1SCENERY_ARCHIVE = ST1SCENERY_ROOM + 1;
constexpr int ST1SCENERY_CAMERA = ST1SCENERY_ROOM + 5;
constexpr int ST1SCENERY_MESH = ST1SCENERY_ROOM + 6;
constexpr int ST1SCENERY_ZAKO_COLLISION = ST1SCENERY_ROOM + 7;
constexpr int ST1SCENERY_GRENADE_COLLISION = ST1SCENERY_ROOM + 8;

// The item boxes: the shell models of box kinds 1 to 3, their texture tables, then
// the stage's effect set (data, resources) that plays the shells and the props'
// bursts.
constexpr int ST1SCENERY_SHELL_KINDS = 3;
constexpr int ST1SCENERY_SHELL_MODELS = ST1SCENERY_GRENADE_COLLISION + 1;
constexpr int ST1SCENERY_SHELL_SET = ST1SCENERY_SHELL_MODELS + 2 * ST1SCENERY_SHELL_KINDS;
constexpr int ST1SCENERY_SHELL_SET_RESOURCES = ST1SCENERY_SHELL_SET + 1;

// 3D objects, counted over the models alone: the room, then shell kind k as object k.
constexpr int ST1SCENERY_ROOM_OBJECT = 0;
