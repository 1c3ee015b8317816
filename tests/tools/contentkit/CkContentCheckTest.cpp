// The content checks against banks with one fault each: every rule reports its
// fault, and the resident banks as written pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/screen/TutorialRecording.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "game/stage/background/LateArenaRows.h"
#include "game/stage/background/St2ShaftRows.h"
#include "game/zako/zn/ZnClassTables.h"
#include "system/IzIZCA.h"
#include "tools/contentkit/checks/CkContentCheck.h"
#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/content/CkAudio.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkCredit.h"
#include "tools/contentkit/content/CkEnding.h"
#include "tools/contentkit/content/CkEnemyCollisionItems.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkHud.h"
#include "tools/contentkit/content/CkLogo.h"
#include "tools/contentkit/content/CkMovie.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkRanking.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkResult.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/content/CkStage3Boss.h"
#include "tools/contentkit/content/CkStage4Boss.h"
#include "tools/contentkit/content/CkStage5Boss.h"
#include "tools/contentkit/content/CkStage6Boss.h"
#include "tools/contentkit/content/CkStage6Camera.h"
#include "tools/contentkit/content/CkStageRooms.h"
#include "tools/contentkit/content/CkStageSprites.h"
#include "tools/contentkit/content/CkTutorialRecording.h"
#include "tools/contentkit/content/CkVrBanks.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkVcue.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
#include "tools/contentkit/writers/CkFontItem.h"
#include "tools/contentkit/writers/CkIzca.h"

namespace {

std::vector<std::string> Check(int bank, const std::vector<std::vector<CkItem>>& lists)
{
    const std::string bytes = CkWriteBank(lists);
    std::vector<uint32_t> block((bytes.size() + 3) / 4 + 8);
    memcpy(block.data(), bytes.data(), bytes.size());
    std::vector<std::string> problems;
    if (bytes.empty() || IzIZCA_Initialize(block.data(), nullptr, nullptr, unsigned(bytes.size())) != 1) {
        problems.push_back("unreadable");
        return problems;
    }
    CkCheckBankContent(bank, block.data(), "b", &problems);
    return problems;
}

CkItem Model() { return CkItem("HMDL", CkModelImage(CkFigureDesc{4, {}, 0.6f})); }
CkItem Archive(int textures) { return CkTextureItem("HTEX", 1, 0, textures, CkSmallLayout()); }

struct FaultCase {
    const char* what;
    int bank;
    std::vector<std::vector<CkItem>> lists;
    const char* line;  // a part of the one line expected
};

// Bank 67 as the kit writes it, with small archives in place of its atlases (the
// check reads their tags, not their cells); `scene9` replaces the warning's scene.
std::vector<std::vector<CkItem>> LogoBank(const Dblk::Scene& scene9 = CkLogoScene(9))
{
    std::vector<CkItem> items;
    for (int s = 0; s < CK_LOGO_SCENES; ++s)
        items.emplace_back("HCSC", Dblk::WriteScene(s == 9 ? scene9 : CkLogoScene(s)).Bytes());
    for (int c = CK_LOGO_FIRST_CROPS; c < CK_LOGO_TEXTURE_LANGUAGE0; ++c)
        items.emplace_back("HCSA", Dblk::WriteTexCrops(CkLogoCrops(c)).Bytes());
    for (int t = CK_LOGO_TEXTURE_LANGUAGE0; t < CK_LOGO_ITEMS; ++t)
        items.push_back(Archive(1));
    return {items};
}

// Bank 181 as the kit writes it, small archives in place of its atlases; `recording`
// replaces item 5.
std::vector<std::vector<CkItem>> TutorialBank(const std::string& recording = CkWriteTutorialRecording())
{
    std::vector<CkItem> items;
    for (int s = 0; s < CK_TUTORIAL_SCENES; ++s)
        items.emplace_back("HCSC", Dblk::WriteScene(CkTutorialScene(s)).Bytes());
    items.emplace_back("HCSA", Dblk::WriteTexCrops(CkTutorialCrops()).Bytes());
    items.emplace_back("HSND", recording);
    items.push_back(Archive(1));
    items.push_back(Archive(1));
    return {items};
}

// Bank 71 as the kit writes it, a small archive in place of its atlas; `digits`
// replaces the score digit's scene.
std::vector<std::vector<CkItem>> ResultBank(const Dblk::Scene& digits = CkResultScene(CK_RESULT_DIGIT_SCENE))
{
    std::vector<CkItem> items;
    for (int s = 0; s < CK_RESULT_SCENES; ++s)
        items.emplace_back("HCSC", Dblk::WriteScene(s == CK_RESULT_DIGIT_SCENE ? digits : CkResultScene(s)).Bytes());
    items.emplace_back("HCSA", Dblk::WriteTexCrops(CkResultCrops()).Bytes());
    items.push_back(Archive(1));
    return {items};
}

std::vector<FaultCase> Faults()
{
    // The surfacing zombie's variant banks: a material motion replaced by a node motion;
    // type 5's effect set one trunk short.
    std::vector<std::vector<CkItem>> zn02bNodeMotion = CkZn02ABank(199).lists;
    zn02bNodeMotion[0][2] = CkItem("HMOT", CkMotionImage(4, 1, 120));
    std::vector<std::vector<CkItem>> zn02aShortSet = CkZn02ABank(198).lists;
    zn02aShortSet[0][size_t(CK_ZN02A_EFFECT_DATA_ITEM)] = CkEffectDataItem(CkLabelledQuadEffect(ZN02A_TRUNKS - 1));
    Dblk::Scene shortScene = CkSceneTemplate();
    shortScene.banks.pop_back();
    Dblk::TexCrops fewCrops = CkCropTemplate();
    fewCrops.lists[0].crops.erase(fewCrops.lists[0].crops.begin() + 40);
    std::string brokenModel = CkModelImage(CkFigureDesc{4, {}, 0.6f});
    memcpy(&brokenModel[0], "NLIX", 4);
    std::string brokenArchive = Archive(1).payload;
    brokenArchive.resize(brokenArchive.size() / 2);
    const std::string shortFont = CkFontContainer(CkSubtitleLines(1, 20));
    // Effect chunks: the POF0 offset word (0x18 of the chunk, 8 into the item's payload)
    // sent past the end; bank 60's big set one trunk short.
    constexpr unsigned kBigSet = CK_EFFECT_BIG_SET_TRUNKS;
    static const std::string bigSetShort =
        std::to_string(kBigSet - 1) + " trunks, fewer than " + std::to_string(kBigSet);
    auto effectData = [](int trunks) {
        CkEffectData d;
        for (int t = 0; t < trunks; ++t)
            d.trunks.push_back(CkTrunkSlot{t % 2 ? CkTexturedLeafTrunk(0) : CkEmptyTrunk(), 0});
        return CkEffectDataItem(d);
    };
    auto lostList = [](CkItem item) {
        const uint32_t far = 0x7FFFFFF0u;
        memcpy(&item.payload[8], &far, 4);
        return item;
    };
    // A player bank: two models, then motions up to item `last`, those in `falls` falls.
    auto playerBank = [](int last, std::vector<int> falls) {
        std::vector<CkItem> items(2, CkItem("HMDL", CkModelImage(CkFigureDesc{41, {}, 0.6f})));
        for (int i = 2; i <= last; ++i) {
            const bool fall = std::count(falls.begin(), falls.end(), i) != 0;
            items.emplace_back("HMOT", fall ? CkFallMotionImage(1, 120)
                                            : CkWalkMotionImage(41, 120, CkWalkSpeed(i - 2), NN_MOTION_PLAY_REPEAT));
        }
        return items;
    };
    CkEffectResources oneResource;
    oneResource.resources.push_back({CkResourceChunk("DDS ", std::string(32, '\0')), 0});
    // Bank 60's players' set whose trunks all show picture 0 of its full list.
    CkEffectData samePicture;
    CkEffectResources allPictures;
    for (unsigned t = 0; t < CK_EFFECT_BIG_SET_TRUNKS; ++t) {
        samePicture.trunks.push_back(CkTrunkSlot{CkTexturedLeafTrunk(0), 0});
        allPictures.resources.push_back({CkResourceChunk("DDS ", std::string(32, '\0')), 0});
    }
    const std::vector<CkItem> playersSet = {effectData(2), effectData(3), CkEffectDataItem(samePicture),
                                            CkEffectResourceItem(oneResource), CkEffectResourceItem(oneResource),
                                            CkEffectResourceItem(allPictures)};
    // Bank 61 with a crop table where the HUD's banner scene stands.
    std::vector<std::vector<CkItem>> hudCropsAsBanner = CkBankLists(CkHudSpriteBank(), 61);
    hudCropsAsBanner[0][17] = hudCropsAsBanner[0][53];
    // Bank 61 with player 0's gun state showing player 1's cells, and with a point
    // marker's scene the template's; its twin with the template's atlas.
    std::vector<std::vector<CkItem>> hudGunOfPlayer1 = CkBankLists(CkHudSpriteBank(), 61);
    hudGunOfPlayer1[0][29] = hudGunOfPlayer1[0][32];
    std::vector<std::vector<CkItem>> hudTemplateMarker = CkBankLists(CkHudSpriteBank(), 61);
    hudTemplateMarker[0][size_t(CK_HUD_MARKER_ITEMS[0])] = CkSceneItem(CkSceneBlock());
    std::vector<std::vector<CkItem>> hudTwinTemplateAtlas = CkBankLists(CkHudSpriteBank(), CK_HUD_TWIN_BANK);
    hudTwinTemplateAtlas[0][CK_HUD_TEXTURE_ITEM] =
        CkTextureItem("HTEX", CK_HUD_TWIN_BANK, CK_HUD_TEXTURE_ITEM, 1, CkAtlasLayout());
    // Bank 60 with the models from its tenth on and their texture tables gone: mark
    // object 9 is the tenth model.
    std::vector<std::vector<CkItem>> nineModels = CkBankLists(CkCommonBank(), 60);
    for (int item : {50, 51})
        nineModels[0][size_t(item)] = CkEmptyItem();
    for (int item = 76; item <= 86; ++item)
        nineModels[0][size_t(item)] = CkEmptyItem();
    for (int item = 113; item <= 125; ++item)
        nineModels[0][size_t(item)] = CkEmptyItem();
    std::vector<CkItem> vr(7, CkItem("VMDL", CkModelImage(CkFigureDesc{4, {}, 0.6f})));
    for (int i = 7; i <= 43; ++i)
        vr.push_back(i == 36 ? CkItem("HCCL", std::string()) : CkTextureItem("HDDM", 7, i, 1, CkSmallLayout()));
    const std::string collision = CkBgCollisionBytes(CkStageCollision(CkStage01Pieces()));
    std::string badCount = collision;
    const int32_t parts = 1000;
    memcpy(&badCount[24], &parts, 4); // the first group's part count, after marker and header
    // The stage-1 fight: bank 111 with camera 33 short of the fight's frames and with
    // camera 44 gone; bank 126's set 0 a trunk short; bank 75 without cue 51012, or
    // with a chain that plays once.
    // (The bank as the props write it, the door motions beside the cameras.)
    std::vector<std::vector<CkItem>> st1CameraLists;
    for (CkBank& b : CkPropBanks())
        if (b.number == CK_ST1BOSS_CAMERA_BANK)
            st1CameraLists = CkBankLists(b, b.number);
    auto st1CameraBank = [&st1CameraLists](int item, const CkItem* replacement) {
        std::vector<std::vector<CkItem>> lists = st1CameraLists;
        lists[0][size_t(item)] = replacement ? *replacement : CkEmptyItem();
        return lists;
    };
    const CkItem st1Short("HCAM", CkRailCameraImage(0.0f, 100.0f, 1199, 10.0f));
    const std::vector<std::vector<CkItem>> st1ShortCamera = st1CameraBank(33, &st1Short);
    const std::vector<std::vector<CkItem>> st1NoCamera = st1CameraBank(44, nullptr);
    // A camera played whole with the field of view 0 shows nothing.
    const CkItem blind("HCAM", CkCameraImage(8.0f, 2.0f, CK_ST1BOSS_CAMERA_FRAMES));
    const std::vector<std::vector<CkItem>> st1BlindCamera = st1CameraBank(33, &blind);
    // Bank 182 with the slope run ending before its area moves on, and the first rag
    // with too few nodes for its strands.
    std::vector<std::vector<CkItem>> st1ShortSlope = CkBankLists(CkSt1BossFigureBank(), CK_ST1BOSS_BANK);
    st1ShortSlope[0][38] =
        CkItem("HMOT", CkWalkMotionImage(CK_ST1BOSS_NODES, 620, CkWalkSpeed(30), NN_MOTION_PLAY_CLAMP));
    std::vector<std::vector<CkItem>> st1ShortRag = CkBankLists(CkSt1BossFigureBank(), CK_ST1BOSS_BANK);
    st1ShortRag[0][1] = CkItem("HMDL", CkModelImage(CkFigureDesc{15, {}, 0.6f}));
    std::vector<CkItem> st1ShortSet = CkBackdropItems();
    st1ShortSet[0] = CkEffectDataItem(CkLabelledQuadEffect(CK_ST1BOSS_EFFECT_TRUNKS - 1));
    // Bank 110 as the stage01 manifest writes it, its stage set the shells' trunk alone.
    CkBank stage01Shells = CkStage01Bank();
    CkStage01AddItemBoxes(&stage01Shells);
    stage01Shells.lists[0][size_t(ST1SCENERY_SHELL_SET)] =
        CkEffectDataItem(CkItemBoxEffectSet(CK_ITEMBOX_SHELL_BRANCHES, CK_ITEMBOX_SHELL_FRAMES));
    // The corridor with its last floor mesh gone.
    std::vector<std::vector<CkItem>> corridorNoMesh = CkSt1BossCorridorBank().lists;
    corridorNoMesh[0].pop_back();
    // The stage-6 room without its last panel's model and texture table.
    std::vector<std::vector<CkItem>> roomShort = CkLateArenaBank(LATEARENA_ROOM_BANK).lists;
    roomShort[0].erase(roomShort[0].begin() + 2);
    roomShort[0].pop_back();
    const std::string tone = CkToneAdx(440.0, 1, CK_CUE_SAMPLES, false);
    auto st1Package = [&tone](uint16_t without, bool chainLoops) {
        std::vector<CkVcueCue> cues;
        for (uint16_t cue = CK_ST1BOSS_FIRST_CUE; cue <= CK_ST1BOSS_LAST_CUE; ++cue)
            if (cue != without)
                cues.push_back({cue, cue == CK_ST1BOSS_LOOP_CUE && chainLoops, tone});
        return CkItem("HSND", CkMakeVcuePackage(cues, -1));
    };
    // Enemy collision: type 0's data; on 51 nodes; with its first shape on node 60; cut.
    const std::string zako = CkEnemyCollisionBytes(CkZakoCollision());
    CkEncItem fewNodes = CkZakoCollision();
    fewNodes.nodes = 51;
    CkEncItem farNode = CkZakoCollision();
    farNode.shapes[0].node = 60;
    std::vector<CkItem> asZakoItem(ST1SCENERY_ZAKO_COLLISION, CkItem("HCCL", std::string()));
    asZakoItem.emplace_back("HCCL", CkEnemyCollisionBytes(fewNodes));
    // The grenade's data made for two nodes, where it is placed without a model.
    CkEncItem twoNodeGrenade = CkGrenadeCollision();
    twoNodeGrenade.nodes = 2;
    twoNodeGrenade.hitSe.assign(2, 0);
    std::vector<CkItem> asGrenadeItem(ST1SCENERY_GRENADE_COLLISION, CkItem("HCCL", std::string()));
    asGrenadeItem.emplace_back("HCCL", CkEnemyCollisionBytes(twoNodeGrenade));
    // The warning's scene showing the I/O error screen's cells (crops 0-95 of item 12).
    Dblk::Scene borrowedCells = CkLogoScene(9);
    for (int n = 0; n < CK_SCENE_BANKS; ++n)
        borrowedCells.families[0].faces[0].patterns[size_t(n)].second = uint16_t(CkLogoCropId(4, n));
    std::vector<std::vector<CkItem>> cropsAsScene = LogoBank();
    cropsAsScene[0][11] = CkItem("HCSC", Dblk::WriteScene(CkLogoScene(5)).Bytes());
    // The tutorial's recording one byte short, with a fifth button bit, with a shake
    // that is no number; the title's bank with its two items swapped.
    const std::string recording = CkWriteTutorialRecording();
    std::string fifthBit = recording, nanShake = recording;
    fifthBit[32820 + 7] = 0x11;
    const float nan = std::nanf("");
    memcpy(&nanShake[49204 + 4 * 9], &nan, 4);
    std::vector<std::vector<CkItem>> titleSwapped = CkTitleBank().lists;
    std::swap(titleSwapped[0][0], titleSwapped[0][1]);
    // The attract loop's banks, one fault each.
    std::vector<std::vector<CkItem>> noCamera = CkAdvertiseRoomBank().lists;
    noCamera[0][CK_SCENERY_CAMERA] = CkEmptyItem();
    // The ending's: its room without its camera, a telop's scene of the template's 96
    // banks, the twin without its atlas.
    std::vector<std::vector<CkItem>> endingNoCamera = CkEndingRoomBank().lists;
    endingNoCamera[0][CK_SCENERY_CAMERA] = CkEmptyItem();
    std::vector<std::vector<CkItem>> telopTemplate = CkEndingSpriteBank().lists;
    telopTemplate[0][0] = CkSceneItem(CkSceneBlock());
    std::vector<std::vector<CkItem>> twinNoAtlas = CkBankLists(CkEndingSpriteBank(), CK_ENDING_SPRITE_TWIN);
    twinNoAtlas[0][CK_ENDING_TEXTURE_ITEM] = CkEmptyItem();
    // A stage's sprites: player 2's damage screens showing player 1's cells, the intro
    // twin without its atlas; a stage VR bank one model short of its row.
    const std::vector<CkBank> stage2Sprites = CkStageSpriteBanks(2);
    std::vector<std::vector<CkItem>> damageBorrowed = stage2Sprites[0].lists;
    damageBorrowed[0][1] = damageBorrowed[0][0];
    std::vector<std::vector<CkItem>> introTwinNoAtlas = CkBankLists(stage2Sprites[1], 36);
    introTwinNoAtlas[0][CK_STAGE_TELOP_TEXTURE_ITEM] = CkEmptyItem();
    std::vector<std::vector<CkItem>> vrShort = CkVrBank(10).lists;
    *std::find_if(vrShort[0].rbegin(), vrShort[0].rend(), [](const CkItem& i) { return i.Tag() == "VMDL"; }) =
        CkEmptyItem();
    std::vector<std::vector<CkItem>> shortCamera = CkTutorialRoomBank().lists;
    shortCamera[0][CK_SCENERY_CAMERA] = CkItem("HCAM", CkCameraImage(24.0f, 6.0f, 600, 6.0f, 7645));
    std::vector<std::vector<CkItem>> noMesh = CkAdvertiseRoomBank().lists;
    noMesh[0][CK_SCENERY_MESH] = CkEmptyItem();
    const std::vector<CkItem> backdrop = CkBackdropItems();
    // A model where the fight's meshes go (the last model moved there), one model short,
    // the first effect set's data and resources swapped.
    std::vector<CkItem> modelOnMesh = backdrop;
    modelOnMesh[30] = modelOnMesh[size_t(CkBackdropModelItem(CK_BACKDROP_MODELS - 1))];
    modelOnMesh.erase(modelOnMesh.begin() + CkBackdropModelItem(CK_BACKDROP_MODELS - 1));
    std::vector<CkItem> objectShort = backdrop;
    objectShort.erase(objectShort.begin() + CkBackdropModelItem(CK_BACKDROP_MODELS - 1));
    objectShort.pop_back();
    std::vector<CkItem> fightSwapped = backdrop;
    std::swap(fightSwapped[0], fightSwapped[2]);
    std::vector<std::vector<CkItem>> rankingSwapped = CkRankingBank().lists;
    std::swap(rankingSwapped[0][0], rankingSwapped[0][1]);
    const CkItem vrModel = CkRankingVrBank().lists[0][0], vrTexture = CkRankingVrBank().lists[0][1];
    // The score digit's digits showing the panel's cells; the result bank without atlas.
    Dblk::Scene panelDigits = CkResultScene(CK_RESULT_DIGIT_SCENE);
    for (int p = CK_RESULT_DIGIT_PATTERN; p <= CK_RESULT_BLANK_PATTERN; ++p)
        panelDigits.families[0].faces[0].patterns[size_t(p)].second = uint16_t(CkResultCellOf(10, p - 90));
    std::vector<std::vector<CkItem>> noAtlas = ResultBank();
    noAtlas[0].pop_back();
    // The credit panel's scene showing the credit text's glyphs.
    std::vector<std::vector<CkItem>> creditPanelGlyphs = CkCreditBank().lists;
    creditPanelGlyphs[0][0] = CkSceneItem(Dblk::WriteScene(CkCreditScene(3)).Bytes());
    // Player walks: motion 1 at motion 0's speed; motion 0 turning node 0 under the root.
    std::vector<CkItem> offSpeed = playerBank(13, {12, 13});
    offSpeed[3] = CkItem("HMOT", CkWalkMotionImage(41, 120, CkWalkSpeed(0), NN_MOTION_PLAY_REPEAT));
    std::vector<CkItem> turningBase = playerBank(13, {12, 13});
    turningBase[2] = CkItem("HMOT", CkMotionImage(41, 1, 120));
    // Bank 193 with a model of another figure where zako type 0 shows its body.
    std::vector<CkItem> zakoModels(5, CkItem("HMDL", CkModelImage(CkFigureDesc{CK_ZAKO_FIGURE_NODES, {}, 0.6f})));
    zakoModels[1] = CkItem("HMDL", CkModelImage(CkFigureDesc{51, {}, 0.6f}));
    // Bank 202 with a plain zako figure where zako type 9 shows a watching zombie, whose
    // parts row reads its eyes and damage meshes up to node 52.
    std::vector<CkItem> watcherModels(4, CkItem("HMDL", CkModelImage(CkFigureDesc{CK_WATCHER_FIGURE_NODES, {}, 0.6f})));
    watcherModels[2] = CkItem("HMDL", CkModelImage(CkFigureDesc{CK_ZAKO_FIGURE_NODES, {}, 0.6f}));
    // Bank 193 as written: its effect items swapped; zako type 0's trunks all showing
    // picture 0; one trunk short.
    const CkBank zakoBank = CkFigureBank(CkResidentFigures()[0]);
    std::vector<std::vector<CkItem>> zakoSwapped = CkBankLists(zakoBank, 193);
    std::swap(zakoSwapped[0][CK_ZAKO_EFFECT_DATA_ITEM], zakoSwapped[0][CK_ZAKO_EFFECT_DATA_ITEM + 1]);
    std::vector<std::vector<CkItem>> zakoSamePicture = CkBankLists(zakoBank, 193);
    CkEffectData zakoSame;
    for (int t = 0; t < CK_ZAKO_EFFECT_TRUNKS; ++t)
        zakoSame.trunks.push_back(CkTrunkSlot{CkTexturedLeafTrunk(0), 0});
    zakoSamePicture[0][CK_ZAKO_EFFECT_DATA_ITEM] = CkEffectDataItem(zakoSame);
    std::vector<std::vector<CkItem>> zakoShort = CkBankLists(zakoBank, 193);
    zakoShort[0][CK_ZAKO_EFFECT_DATA_ITEM] = CkEffectDataItem(CkLabelledQuadEffect(CK_ZAKO_EFFECT_TRUNKS - 1));
    // Bank 193 whose display model 2 lacks the mesh of damage part 5 (node 44).
    NnObjectDesc holed = CkBoxFigure(CkFigureDesc{CK_ZAKO_FIGURE_NODES, {}, 0.6f});
    holed.subobjs[0].meshSets.erase(holed.subobjs[0].meshSets.begin() + 44);
    NnImageBuilder holedImage;
    NnWriteTexFileList(holedImage, 1);
    NnWriteObject(holedImage, holed);
    std::vector<CkItem> zakoHoled(5, CkItem("HMDL", CkModelImage(CkFigureDesc{CK_ZAKO_FIGURE_NODES, {}, 0.6f})));
    zakoHoled[2] = CkItem("HMDL", CkImageBytes(holedImage));
    // The human zako's motions: the group lynch (in place) as short as the other motions,
    // and the grab's hold gone from bank 193.
    const CkBank reactions = CkFigureBank(CkResidentFigures()[2]);
    std::vector<std::vector<CkItem>> shortLynch = CkBankLists(reactions, 210);
    shortLynch[0][212] = CkItem("HMOT", CkWalkMotionImage(CK_ZAKO_FIGURE_NODES, 120, 0.0f, NN_MOTION_PLAY_CLAMP));
    std::vector<std::vector<CkItem>> noHold = CkBankLists(zakoBank, 193);
    noHold[0][25] = CkEmptyItem();
    // What the root does against what the states make of the motion: the attack walking
    // on through its 360 frames; a death by shots walking away; a death lying from its
    // first frame (the corpse's); a corpse's jerk that stands up and falls again.
    std::vector<std::vector<CkItem>> walkingAttack = CkBankLists(zakoBank, 193);
    walkingAttack[0][18] =
        CkItem("HMOT", CkWalkMotionImage(CK_ZAKO_FIGURE_NODES, 360, CkWalkSpeed(13), NN_MOTION_PLAY_CLAMP));
    std::vector<std::vector<CkItem>> walkingDeath = CkBankLists(reactions, 210);
    walkingDeath[0][125] =
        CkItem("HMOT", CkWalkMotionImage(CK_ZAKO_FIGURE_NODES, 120, CkWalkSpeed(124), NN_MOTION_PLAY_CLAMP));
    std::vector<std::vector<CkItem>> fallenDeath = CkBankLists(reactions, 210);
    fallenDeath[0][130] = CkItem("HMOT", CkFallMotionImage(1, 120, 0));
    std::vector<std::vector<CkItem>> risingCorpse = CkBankLists(reactions, 210);
    risingCorpse[0][128] = CkItem("HMOT", CkFallMotionImage(1, 120, CK_ZAKO_FALL_FRAMES));
    // A death whose root sinks to the floor's level as it comes down, the body half
    // under the floor, before it rises to lie on it.
    NnMotionDesc sinking = CkFallMotion(1, 120, CK_ZAKO_FALL_FRAMES);
    const float under = 0.0f;
    memcpy(&sinking.subs[0].keys[16 + 8], &under, 4);  // the key at the frame it is down
    NnImageBuilder sinkingImage;
    NnWriteMotion(sinkingImage, "NLMO", sinking);
    std::vector<std::vector<CkItem>> sunkDeath = CkBankLists(reactions, 210);
    sunkDeath[0][131] = CkItem("HMOT", CkImageBytes(sinkingImage));
    // Bank 69 with its last box (and table) left out, or that box made of two nodes.
    std::vector<std::vector<CkItem>> fiveBoxes = CkPrimitiveBank().lists;
    fiveBoxes[0].erase(fiveBoxes[0].begin() + 13);
    fiveBoxes[0].erase(fiveBoxes[0].begin() + 6);
    std::vector<std::vector<CkItem>> twoNodeMarker = CkPrimitiveBank().lists;
    twoNodeMarker[0][6] = CkItem("HMDL", CkModelImage(CkFigureDesc{2, {}, 0.6f}));
    // The ZN classes' motions: the grab from under a table ending before its guards come
    // down from frame 248, the wait-and-dash before they come down above frame 320 (each
    // also before the near end that would move the zombie on first).
    std::vector<std::vector<CkItem>> shortTableGrab = CkBankLists(zakoBank, 193);
    shortTableGrab[0][17] = CkItem("HMOT", CkWalkMotionImage(CK_ZAKO_FIGURE_NODES, 260, 0.0f, NN_MOTION_PLAY_CLAMP));
    std::vector<std::vector<CkItem>> shortDash = CkBankLists(zakoBank, 193);
    shortDash[0][11] =
        CkItem("HMOT", CkWalkMotionImage(CK_ZAKO_FIGURE_NODES, 340, CkWalkSpeed(6), NN_MOTION_PLAY_CLAMP));
    return {
        {"a grab under a table ending before its guards come down", 193, shortTableGrab,
         "item 17: the ZN class states' motion ends at 260, before they pass frame 274"},
        {"a wait and dash ending before its guards come down", 193, shortDash,
         "item 11: the ZN class states' motion ends at 340, before they pass frame 346"},
        {"an attack that walks", 193, walkingAttack,
         "item 18: the human zako states' in-place motion travels along the floor"},
        {"a death that walks", 210, walkingDeath, "item 125: the human zako states' death does not fall to the floor"},
        {"a death already lying", 210, fallenDeath, "item 130: the human zako states' death does not fall"},
        {"a corpse that stands up", 210, risingCorpse, "item 128: the ZN states' corpse does not lie on the floor"},
        {"a death sinking under the floor", 210, sunkDeath, "item 131: the human zako states' death does not fall"},
        {"a zako display model without a damage mesh", 193, {zakoHoled},
         "enemy type 0: model 2 has no mesh at damage part 5's node 44"},
        {"the group lynch ending before its blow", 210, shortLynch,
         "item 212: the human zako states' motion ends at 120, before they pass frame 130"},
        {"the grab's hold missing", 193, noHold, "item 25: no motion where the human zako states play one"},
        {"zako effect items swapped", 193, zakoSwapped, "items 54 and 55 are not the zako's ABDA and ABRS"},
        {"zako effect trunks showing one picture", 193, zakoSamePicture, "trunk 1 shows no picture of its own"},
        {"zako effect set one trunk short", 193, zakoShort, "7 trunks, fewer than 8"},
        {"an enemy's model of another figure", 193, {zakoModels}, "enemy type 0: model 1 has 51 nodes, its figure 52"},
        {"a watching zombie's model without its eyes", 202, {watcherModels},
         "enemy type 9: model 2 has 52 nodes, its parts row 5 reads 53"},
        {"enemy collision cut short", 110, {{CkItem("HCCL", zako.substr(0, zako.size() - 4))}},
         "enemy collision data does not read whole (node table runs past the item)"},
        {"enemy collision with bytes over", 110, {{CkItem("HCCL", zako + std::string(4, '\0'))}}, "its counts"},
        {"enemy collision off its figure", 110, {asZakoItem},
         "item 11: enemy collision data for 51 nodes, its figure has 52"},
        {"grenade collision for more than its one node", 110, {asGrenadeItem},
         "item 12: enemy collision data for 2 nodes, its figure has 1"},
        {"enemy collision shape off the nodes", 110, {{CkItem("HCCL", CkEnemyCollisionBytes(farNode))}},
         "shape 0 on node 60 of 52"},
        {"logo bank: a crop table where a scene stands", 67, cropsAsScene, "item 11 is not HCSA"},
        {"tutorial recording one byte short", 181, TutorialBank(recording.substr(0, TUTREC_MIN_SIZE - 1)),
         "tutorial recording of 639027 bytes, shorter than the 639028"},
        {"tutorial recording without its sixth section", 181, TutorialBank(recording.substr(0, TUTREC_MIN_SIZE)),
         "639028 bytes ends where its sixth section starts"},
        {"advertise room without its camera", 59, noCamera, "item 5: no rail camera of 1200 frames"},
        {"tutorial room with a camera of 600 frames", 178, shortCamera, "item 5: no rail camera of 1200 frames"},
        {"advertise room without its mesh", 59, noMesh, "scenery item 6 is not HBCL"},
        {"a stand-in stage's room without its camera", 151, noCamera, "item 5: no rail camera of 1200 frames"},
        {"backdrop: a model among the fight's meshes", 126, {modelOnMesh},
         "item 30, a breakable part's mesh, is a model"},
        {"backdrop one 3D object short", 126, {objectShort}, "31 3D objects, the backdrop places object 31"},
        {"backdrop: the fight's effect data swapped", 126, {fightSwapped},
         "items 0 and 2 are not an effect set's ABDA and ABRS"},
        {"ranking effect items swapped", 70, rankingSwapped, "items 0 and 1 are not an effect set's ABDA and ABRS"},
        {"ranking VR row on no texture", 8, {{vrModel, CkTextureItem("HTEX", 8, 1, 1, CkSmallLayout())}},
         "VR row names item 1, which is no texture"},
        {"two VR models for a row of one", 8, {{vrModel, vrTexture, vrModel}},
         "2 VR models, the bank's VR row has 1 entries"},
        {"no common texture in bank 1", 1, {{CkEmptyItem()}}, "item 0 is not the common texture"},
        {"tutorial recording with a fifth button bit", 181, TutorialBank(fifthBit), "frame 7: button bits 0x11"},
        {"tutorial recording with a shake of no number", 181, TutorialBank(nanShake),
         "frame 9: shake is not a finite number"},
        {"title bank with its effect items swapped", 180, titleSwapped,
         "items 0 and 1 are not an effect set's ABDA and ABRS"},
        {"logo bank: the warning showing another scene's cells", 67, LogoBank(borrowedCells),
         "scene 9: pattern 0 does not show crop 96 of item 12"},
        {"result bank without its atlas", 71, noAtlas, "item 13 is not HTEX"},
        {"result bank: the digits showing the panel's cells", 71, ResultBank(panelDigits),
         "scene 9: pattern 96 does not show crop 1152 of item 12"},
        {"credit bank: the panel showing the glyphs' cells", CK_CREDIT_BANK, creditPanelGlyphs,
         "scene 0: pattern 0 does not show crop 0 of item 15"},
        {"collision counts past the end", 110, {{CkItem("HBCL", badCount)}}, "does not read whole (part count)"},
        {"collision cut short", 110, {{CkItem("HBCL", collision.substr(0, collision.size() - 4))}}, "does not read whole"},
        {"collision with bytes over", 110, {{CkItem("HBCL", collision + std::string(4, '\0'))}}, "its counts"},
        {"collision in bank 69", 69, {{CkItem("HBCL", collision)}}, "keys of moving meshes"},
        {"the markers' box missing", 69, fiveBoxes, "3D object 5, the markers' model, is not a box of 1 node"},
        {"the markers' box of two nodes", 69, twoNodeMarker, "3D object 5, the markers' model"},
        {"collision as bank 0's item 0", 0, {{CkItem("HBCL", collision)}}, "the failure value"},
        {"scene without bank 95", 61, {{CkItem("HCSC", Dblk::WriteScene(shortScene).Bytes())}}, "95 animation banks"},
        {"crop 40 missing", 61, {{CkItem("HCSA", Dblk::WriteTexCrops(fewCrops).Bytes())}}, "no crop 40"},
        {"model refused", 60, {{CkItem("HMDL", brokenModel)}}, "model checker"},
        {"short motion", 60, {{CkItem("HMOT", CkMotionImage(4, 1, 60))}}, "shorter than 120"},
        {"cut archive", 60, {{CkItem("HDDM", brokenArchive)}}, "not a texture archive"},
        {"two models, one table", 60, {{Model(), Model(), Archive(2), CkTextureTableItem(0)}}, "1 texture tables for 2"},
        {"table past the archive", 60, {{Model(), Archive(1), CkTextureTableItem(1)}}, "entry 0 outside"},
        {"font of 20 lines", 60, {{CkItem("HNFN", shortFont)}}, "text table of 20 lines"},
        {"VR row on no texture", 7, {vr}, "names item 36"},
        {"package not for the cue reader", 73, {{CkItem("HSND", std::string(64, 'x'))}}, "refused by the cue reader"},
        {"a layout row's panel missing", LATEARENA_ROOM_BANK, roomShort,
         "item 2: not 3D object 2, entry 2 of layout row 26 (room right wall)"},
        {"se_st6 without the item box's break", 84, {{CkItem("HSND", CkMakeVcuePackage({}, -1))}},
         "item 0: no cue 2 of package 7, which the game plays"},
        {"the rock thrower's package without the rocks' break", 105,
         {{CkItem("HSND", CkMakeVcuePackage({{1, false, tone}}, -1))}}, "item 0: no cue 0 of package 33"},
        {"a game-over fall that repeats", 213, {playerBank(30, {27, 28, 30})}, "item 29: no game-over fall"},
        {"a game-over walk played once", 211, {playerBank(13, {11, 12, 13})}, "item 11: no game-over walk"},
        {"a walk at another motion's speed", 211, {offSpeed}, "item 3: walk does not carry its root straight"},
        {"a walk turning the root's parent", 211, {turningBase}, "item 2: walk moves node 0"},
        {"a variant bank's material motion a node motion", 199, zn02bNodeMotion,
         "item 2: no material motion for model 2"},
        {"type 5's effect set a trunk short", 198, zn02aShortSet, "item 45: 12 trunks, fewer than 13"},
        {"effect data without its POF0 list", 60, {{lostList(effectData(2))}}, "ABDA does not relocate"},
        {"resources without their POF0 list", 60, {{lostList(CkEffectResourceItem(oneResource))}},
         "ABRS does not relocate"},
        {"effect data of no trunk", 110, {{effectData(0)}}, "0 trunks, fewer than 1"},
        {"big set one trunk short", 60, {{effectData(2), effectData(3), effectData(int(kBigSet) - 1)}},
         bigSetShort.c_str()},
        {"players' trunks showing one picture", 60, {playersSet}, "trunk 1 shows no picture of its own"},
        {"HUD banner scene replaced by crops", 61, hudCropsAsBanner, "the HUD's item 17 is not HCSC"},
        {"HUD gun state showing player 1's cells", 61, hudGunOfPlayer1,
         "item 29, bank 0, frame 0 does not draw HUD cell"},
        {"HUD point marker showing the template", 61, hudTemplateMarker,
         "item 6, bank 0, frame 0 does not draw HUD cell"},
        {"HUD twin with the template's atlas", CK_HUD_TWIN_BANK, hudTwinTemplateAtlas,
         "the HUD's texture is not one picture of"},
        {"a bullet mark past the models", 60, nineModels, "bullet mark object 9 is no model (9 model items)"},
        {"a stage-1 fight camera too short", CK_ST1BOSS_CAMERA_BANK, st1ShortCamera,
         "item 33: no fight camera of 1200 frames"},
        {"a stage-1 fight camera missing", CK_ST1BOSS_CAMERA_BANK, st1NoCamera, "item 44: no fight camera"},
        {"a stage-1 fight camera of field of view 0", CK_ST1BOSS_CAMERA_BANK, st1BlindCamera,
         "item 33: a camera of field of view 0"},
        {"the stage-1 boss's slope run too short", CK_ST1BOSS_BANK, st1ShortSlope,
         "the slope run: the attack ends at camera frame 620, before 630"},
        {"a stage-1 boss rag without its strands' nodes", CK_ST1BOSS_BANK, st1ShortRag,
         "item 1: a model of 15 nodes where the boss needs 36"},
        {"the stage-1 fight's set 0 a trunk short", CK_BACKDROP_BANK, {st1ShortSet}, "16 trunks, fewer than 17"},
        {"a stage-1 corridor mesh missing", CK_ST1BOSS_CORRIDOR_BANK, corridorNoMesh,
         "item 45: no corridor floor mesh of layout row 15"},
        {"a stage-1 boss cue missing", CK_ST1BOSS_SOUND_BANK, {{st1Package(51012, true)}},
         "no stage-1 boss cue 51012"},
        {"the stage-1 boss's chain not looping", CK_ST1BOSS_SOUND_BANK, {{st1Package(0, false)}},
         "cue 51010 does not loop"},
        {"bank 110's stage set with the shells' trunk alone", ST1SCENERY_BANK, stage01Shells.lists,
         "item 19: 1 trunks, fewer than 3"},
        {"the ending's room without its camera", CK_ENDING_ROOM_BANK, endingNoCamera,
         "item 5: no rail camera of 1200 frames"},
        {"an ending telop of the template's banks", CK_ENDING_SPRITE_BANK, telopTemplate,
         "item 0: scene of 96 animation banks, not 2"},
        {"the ending telops' twin without its atlas", CK_ENDING_SPRITE_TWIN, twinNoAtlas, "item 5 is not HTEX"},
        {"stage 2's player 2 damage screens showing player 1's cells", 130, damageBorrowed,
         "scene 1: pattern 0 does not show crop 20 of item 2"},
        {"stage 2's intro twin without its atlas", 36, introTwinNoAtlas, "item 2 is not HTEX"},
        {"stage 2's VR bank one model short of its row", 10, vrShort, "10 VR models, the bank's VR row has 11 entries"},
    };
}

TEST(CkContentCheck, EachFaultIsReported)
{
    for (const FaultCase& c : Faults()) {
        const std::vector<std::string> problems = Check(c.bank, c.lists);
        ASSERT_EQ(1u, problems.size()) << c.what << (problems.empty() ? "" : ": " + problems[0]);
        EXPECT_NE(std::string::npos, problems[0].find(c.line)) << c.what << ": " << problems[0];
    }
}

TEST(CkContentCheck, ResidentBanksPass)
{
    std::vector<CkBank> banks = {CkCommonTextureBank(), CkCommonVrBank(), CkCommonBank(),
                                 CkHudSpriteBank(), CkCreditBank(), CkPrimitiveBank(),
                                 CkStage01Bank()};
    CkStage01AddItemBoxes(&banks.back()); // as the stage01 manifest does
    for (const CkFigureBankDesc& d : CkResidentFigures())
        banks.push_back(CkFigureBank(d));
    for (const CkFigureBankDesc& d : CkZnClassFigures())
        banks.push_back(CkFigureBank(d));
    for (int bank : CK_ZN02A_BANKS)
        banks.push_back(CkZn02ABank(bank));
    for (CkSoundPackage& p : CkMakeSoundPackages())
        banks.push_back(CkBank{p.bank, {{CkItem("HSND", std::move(p.bytes)), CkItem("HSND", "data only")}}, {}});
    for (CkBank& b : CkPropBanks()) {
        CkSt4AddCameras(&b); // as the props manifest does
        CkSt6AddCameras(&b);
        CkSt5AddCollision(&b);
        banks.push_back(std::move(b));
    }
    banks.push_back(CkSt4BossBank());
    banks.push_back(CkSt5CameraBank());
    banks.push_back(CkLateArenaBank(LATEARENA_ROOM_BANK));
    banks.push_back(CkBank{CK_LOGO_BANK, LogoBank(), {}});
    banks.push_back(CkBank{CK_RESULT_BANK, ResultBank(), {}});
    banks.push_back(CkBank{CK_TUTORIAL_BANK, TutorialBank(), {}});
    banks.push_back(CkTitleBank());
    for (const CkBank& b : banks) {
        const std::vector<std::string> problems = Check(b.number, b.lists);
        EXPECT_TRUE(problems.empty()) << "bank " << b.number << ": " << problems[0];
    }
}

// One attract movie as written passes; each fault of a copy is named.
// The attract loop's banks as the manifests write them (bank 181 is among the
// resident ones above).
TEST(CkContentCheck, AttractBanksPass)
{
    const std::vector<CkBank> banks = {CkAdvertiseRoomBank(), CkTutorialRoomBank(), CkRankingBank(),
                                       CkBank{CK_BACKDROP_BANK, {CkBackdropItems()}, {}}, CkCommonTexStage01Bank(),
                                       CkRankingVrBank()};
    for (const CkBank& b : banks) {
        const std::vector<std::string> problems = Check(b.number, b.lists);
        EXPECT_TRUE(problems.empty()) << "bank " << b.number << ": " << problems[0];
    }
}

// The ending's banks as the manifest writes them, the telops' twin as its variant.
TEST(CkContentCheck, EndingBanksPass)
{
    const CkBank sprites = CkEndingSpriteBank();
    for (const CkBank& b : {CkEndingRoomBank(), sprites, CkBank{CK_ENDING_SPRITE_TWIN,
                                                                CkBankLists(sprites, CK_ENDING_SPRITE_TWIN), {}}}) {
        const std::vector<std::string> problems = Check(b.number, b.lists);
        EXPECT_TRUE(problems.empty()) << "bank " << b.number << ": " << problems[0];
    }
}

// The stages' sprite banks with their language twins, and the VR banks on their rows,
// as the manifests write them.
TEST(CkContentCheck, StageSpriteAndVrBanksPass)
{
    std::vector<CkBank> banks = CkLateVrBanks();
    for (int stage = 1; stage <= 6; ++stage)
        for (const CkBank& b : CkStageSpriteBanks(stage)) {
            banks.push_back(b);
            for (const CkVariant& v : b.variants)
                banks.push_back(CkBank{v.bank, CkBankLists(b, v.bank), {}});
        }
    // Five common sheets and four intros, stage 1's common sheet and every intro twinned.
    EXPECT_EQ(5u + 4u + 1u + 4u + CK_LATE_VR_BANKS.size(), banks.size());
    for (const CkBank& b : banks) {
        const std::vector<std::string> problems = Check(b.number, b.lists);
        EXPECT_TRUE(problems.empty()) << "bank " << b.number << ": " << problems[0];
    }
}

// Rows laid at once: a floor or ceiling of one row over an area of another's in one
// plane is named with both rows; faces that only meet at an edge, lie apart in height
// or stand across the floor pass. The corridor's rows, as the fight lays them, pass.
TEST(CkContentCheck, RowsLaidAtOnceLayNoTwoFloorsInOnePlane)
{
    const CkStagePiece floor = {"floor", 0, {{0, -60, 100}, {100, -60, 100}, {0, -60, 0}, {100, -60, 0}}};
    const CkStagePiece ceiling = {"ceiling", 0, {{100, -60, 100}, {0, -60, 100}, {100, -60, 0}, {0, -60, 0}}};
    const CkStagePiece lower = {"floor", 0, {{0, -60.0625f, 100}, {100, -60.0625f, 100}, {0, -60.0625f, 0},
                                            {100, -60.0625f, 0}}};
    const CkStagePiece wall = {"wall", 0, {{0, -60, 0}, {0, -60, 100}, {0, 40, 0}, {0, 40, 100}}};
    const struct {
        const char* what;
        CkStagePiece second;
        float x, z;
        const char* line; // empty: passes
    } cases[] = {
        {"half over it", floor, 50, 0, "row 1 at (0, 0) lays its floor over row 2's floor (at (50, 0)) in one plane"},
        {"in its place", floor, 0, 0, "row 1 at (0, 0) lays its floor over row 2's floor (at (0, 0))"},
        {"a corner over it", ceiling, 99, -99, "lays its floor over row 2's ceiling (at (99, -99))"},
        {"meeting it end to end", floor, 100, 0, ""},
        {"meeting it at a corner", floor, 100, 100, ""},
        {"a sixteenth below it", lower, 0, 0, ""},
        {"a wall across it", wall, 50, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        CkCheckLevelOverlaps({{1, 0, 0, {wall, floor}}, {2, c.x, c.z, {c.second}}}, "test/128.bnk: a layout",
                             &problems);
        if (!*c.line) {
            EXPECT_TRUE(problems.empty()) << problems[0];
            continue;
        }
        ASSERT_EQ(1u, problems.size());
        EXPECT_NE(std::string::npos, problems[0].find("test/128.bnk: a layout: ")) << problems[0];
        EXPECT_NE(std::string::npos, problems[0].find(c.line)) << problems[0];
    }
    const CkBank corridor = CkSt1BossCorridorBank();
    for (const std::string& line : Check(corridor.number, corridor.lists))
        ADD_FAILURE() << line;
}

TEST(CkContentCheck, MoviesAreWholeAndAsDescribed)
{
    const CkMovieDesc desc = CK_ATTRACT_MOVIES[0];
    const std::string movie = CkMakeMovie(desc);
    ASSERT_FALSE(movie.empty());
    MovieSpec shorter = CkMovieSpec(desc);
    shorter.frames -= 1;
    const std::string es = SfdEncodeMovieEs(CkMovieSpec(desc));
    const std::string tone = SfdEncodeAdx(SfdToneFrames(440, CK_AUDIO_RATE, CK_MOVIE_AUDIO_SAMPLES, 1), 1, CK_AUDIO_RATE);
    const std::string second = SfdEncodeAdx(SfdToneFrames(440, CK_AUDIO_RATE, CK_AUDIO_RATE, 1), 1, CK_AUDIO_RATE);
    const struct {
        const char* what;
        std::string bytes;
        CkMovieDesc desc;
        const char* line; // nullptr: passes
    } cases[] = {
        {"as written", movie, desc, nullptr},
        {"another size", movie, {desc.movie, 320, 240}, "not MPEG-1 320 x 240"},
        {"cut short", movie.substr(0, movie.size() / 2), desc, "not a whole program stream"},
        {"a picture less", SfdPackProgramStream(SfdEncodeMovieEs(shorter), tone), desc, "119 pictures, not 120"},
        {"silent", SfdPackProgramStream(es, ""), desc, "sound track unreadable (no sound)"},
        {"sound of 1 s", SfdPackProgramStream(es, second), desc, "48000 samples"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        CkCheckMovie(c.bytes, c.desc, "m", &problems);
        if (!c.line) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << problems[0];
            continue;
        }
        ASSERT_EQ(1u, problems.size()) << c.what << (problems.empty() ? "" : ": " + problems[0]);
        EXPECT_NE(std::string::npos, problems[0].find(c.line)) << c.what << ": " << problems[0];
    }
}

} // namespace

// ---- The ZN family's state motions ----

namespace {

CkFigureBankDesc ZnFigureDesc(int bank)
{
    for (const CkFigureBankDesc& d : CkResidentFigures())
        if (d.bank == bank)
            return d;
    return CkFigureBankDesc{};
}

bool ZnHasLine(const std::vector<std::string>& problems, const std::string& line)
{
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(line) != std::string::npos; });
}

} // namespace

// Banks 196 and 210 as written hold every motion the ZN states play, long enough and,
// for the falls and jumps, moving the root; a missing, short or rootless one is named.
TEST(CkContentCheck, ZnStateMotionsAreThereAndLongEnough)
{
    const CkFigureBankDesc znall = ZnFigureDesc(210), zn01a = ZnFigureDesc(196);
    ASSERT_EQ(210, znall.bank);
    ASSERT_EQ(196, zn01a.bank);
    const int nodes = znall.nodesPerModel[0];
    auto walk = [&](int item, int frames) {
        return CkItem("HMOT", CkWalkMotionImage(nodes, frames, CkWalkSpeed(item - 1), NN_MOTION_PLAY_CLAMP));
    };
    const std::vector<std::vector<CkItem>> written = CkFigureBank(znall).lists;
    std::vector<std::vector<CkItem>> shortLanding = written, shortStretch = written, rootless = written;
    // The landing on the feet stands in place.
    shortLanding[0][163] = CkItem("HMOT", CkWalkMotionImage(nodes, 120, 0.0f, NN_MOTION_PLAY_CLAMP));
    shortStretch[0][64] = walk(64, 184);
    rootless[0][162] = CkItem("HMOT", CkFallMotionImage(1, 120));
    CkFigureBankDesc fewer = znall;
    fewer.motions -= 1;
    std::vector<std::vector<CkItem>> borrowedGone = CkFigureBank(zn01a).lists;
    borrowedGone[0][38] = CkEmptyItem();

    const struct {
        const char* what;
        int bank;
        std::vector<std::vector<CkItem>> lists;
        const char* line;  // nullptr: no ZN line at all
    } cases[] = {
        {"bank 210 as written", 210, written, nullptr},
        {"bank 196 as written", 196, CkFigureBank(zn01a).lists, nullptr},
        {"a placeholder bank without models", 210, {{CkEmptyItem(), CkEmptyItem()}}, nullptr},
        {"a landing shorter than its start fraction's frame", 210, shortLanding,
         "item 163: the ZN states' motion ends at 120, before they pass frame 183"},
        {"the stretch ending before frame 183 is passed", 210, shortStretch,
         "item 64: the ZN states' motion ends at 184, before they pass frame 184"},
        {"the last motion missing", 210, CkFigureBank(fewer).lists, "item 248: no motion where the ZN states play one"},
        {"a fall that does not carry its root", 210, rootless, "item 162: the ZN states' fall or jump does not carry its root"},
        {"the borrowed bank-196 motion gone", 196, borrowedGone, "item 38: no motion where the ZN states play one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> problems = Check(c.bank, c.lists);
        if (c.line) {
            EXPECT_TRUE(ZnHasLine(problems, c.line)) << (problems.empty() ? "no problem" : problems[0]);
        } else {
            EXPECT_FALSE(ZnHasLine(problems, "ZN")) << problems[0];
        }
    }
    // Only the named item is faulted.
    EXPECT_EQ(1u, Check(210, shortLanding).size());
}

// --- The zako projectiles' banks ---

TEST(CkContentCheck, ProjectileBanksPassAndTheirFaultsAreNamed)
{
    for (const CkProjectileBankDesc& d : CkProjectileBanks()) {
        const CkBank bank = CkFigureBank(CkProjectileFigure(d));
        const std::vector<std::string> problems = Check(d.bank, bank.lists);
        EXPECT_TRUE(problems.empty()) << "bank " << d.bank << ": " << problems[0];
    }

    auto lists = [](int bank) {
        for (const CkProjectileBankDesc& d : CkProjectileBanks())
            if (d.bank == bank)
                return CkBankLists(CkFigureBank(CkProjectileFigure(d)), bank);
        return std::vector<std::vector<CkItem>>{};
    };
    std::vector<std::vector<CkItem>> swapped = lists(229);
    std::swap(swapped[0][swapped[0].size() - 1], swapped[0][swapped[0].size() - 2]);
    std::vector<std::vector<CkItem>> noBreak = lists(230);
    noBreak[0][24] = CkItem("HCCL", std::string());
    std::vector<std::vector<CkItem>> shortSet = lists(201);
    shortSet[0][shortSet[0].size() - 2] = CkEffectDataItem(CkLabelledQuadEffect(8));
    std::vector<std::vector<CkItem>> fewModels = lists(204);
    fewModels[0].erase(fewModels[0].begin() + 3);
    const FaultCase cases[] = {
        {"effect items swapped", 229, swapped, "the last two items are not enemy type 20's ABDA and ABRS"},
        {"a break motion missing", 230, noBreak, "item 24 is no break motion"},
        {"a trunk short of the projectiles'", 201, shortSet, "set has 8 trunks, the projectiles start 9"},
        {"the axe's model missing", 204, fewModels, "a projectile names model 3, the bank has 3"},
    };
    for (const FaultCase& c : cases) {
        const std::vector<std::string> problems = Check(c.bank, c.lists);
        bool named = false;
        for (const std::string& p : problems)
            named = named || p.find(c.line) != std::string::npos;
        EXPECT_TRUE(named) << c.what << (problems.empty() ? ": nothing reported" : ": " + problems[0]);
    }
}

// The effect sets the ZS zako play from the ZN banks and their own: the water
// crawler's entries 8 to 11 of type 5's set (bank 198), the knife zako's landing, entry
// 0 of type 10's (bank 203's last two items), its own spins and glints (bank 224's five
// trunks). The writers' banks pass; a set missing or short is named.
TEST(CkContentCheck, ZsEffectSetsHoldTheEntriesTheyPlay)
{
    auto figure = [](int bank) {
        for (const auto& list : {CkZnClassFigures(), CkZsClassFigures()})
            for (const CkFigureBankDesc& d : list)
                if (d.bank == bank)
                    return CkBankLists(CkFigureBank(d), bank);
        return std::vector<std::vector<CkItem>>{};
    };
    const std::vector<std::vector<CkItem>> zn02a = CkBankLists(CkZn02ABank(198), 198);
    for (const auto& [bank, lists] : {std::pair{198, zn02a}, std::pair{203, figure(203)}, std::pair{224, figure(224)}}) {
        const std::vector<std::string> problems = Check(bank, lists);
        EXPECT_TRUE(problems.empty()) << "bank " << bank << ": " << problems[0];
    }
    std::vector<std::vector<CkItem>> shortWater = zn02a;
    shortWater[0][size_t(CK_ZN02A_EFFECT_DATA_ITEM)] = CkEffectDataItem(CkLabelledQuadEffect(11));
    std::vector<std::vector<CkItem>> noLanding = figure(203);
    noLanding[0].pop_back();
    noLanding[0].pop_back();
    std::vector<std::vector<CkItem>> shortKnife = figure(224);
    shortKnife[0][shortKnife[0].size() - 2] = CkEffectDataItem(CkLabelledQuadEffect(4));
    const FaultCase cases[] = {
        {"the water's entries cut short", 198, shortWater, "type 5's set has 11 trunks, the ZS zako play 12"},
        {"no landing set", 203, noLanding, "are not enemy type 10's ABDA and ABRS"},
        {"the glints cut short", 224, shortKnife, "type 27's set has 4 trunks, the ZS zako play 5"},
    };
    for (const FaultCase& c : cases) {
        const std::vector<std::string> problems = Check(c.bank, c.lists);
        bool named = false;
        for (const std::string& p : problems)
            named = named || p.find(c.line) != std::string::npos;
        EXPECT_TRUE(named) << c.what << (problems.empty() ? ": nothing reported" : ": " + problems[0]);
    }
}

// The stage-4 fight's banks: a boss motion or a fight camera cut short, or missing, is
// named; the writers' banks pass.
TEST(CkContentCheck, StageFourFightBanksHoldTheirLengths)
{
    struct Case {
        const char* what;
        int bank, item;
        bool remove; // else a 120-frame item of the same kind
        const char* line;
    };
    const Case cases[] = {
        {"attack motion short", CK_ST4BOSS_BANK, 2, false, "item 2: no HMOT of 200 frames"},
        {"last motion missing", CK_ST4BOSS_BANK, 23, true, "item 23: no HMOT of 130 frames"},
        {"model missing", CK_ST4BOSS_BANK, 0, true, "item 0: not the stage-4 boss's model"},
        {"first camera short", CK_ST4_CAMERA_BANK, 2, false, "item 2: no HCAM of 700 frames"},
        {"last camera missing", CK_ST4_CAMERA_BANK, 7, true, "item 7: no HCAM of 700 frames"},
    };
    EXPECT_TRUE(Check(CK_ST4BOSS_BANK, CkSt4BossBank().lists).empty());
    EXPECT_TRUE(Check(CK_ST4_CAMERA_BANK, CkSt4CameraBank().lists).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CkBank b = c.bank == CK_ST4BOSS_BANK ? CkSt4BossBank() : CkSt4CameraBank();
        CkItem& at = b.lists[0][size_t(c.item)];
        if (c.remove)
            at = CkEmptyItem();
        else if (at.Tag() == "HCAM")
            at = CkItem("HCAM", CkCameraImage(400.0f, 300.0f, 120, 60.0f, 8192));
        else
            at = CkItem("HMOT", CkWalkMotionImage(CK_ST4BOSS_NODES, 120, 0.0f, NN_MOTION_PLAY_CLAMP));
        // A missing model also leaves its texture table without a model: that is named
        // too.
        const std::vector<std::string> problems = Check(c.bank, b.lists);
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(1, std::count_if(problems.begin(), problems.end(),
                                   [&](const std::string& p) { return p.find(c.line) != std::string::npos; }))
            << problems[0];
    }
}

// The stage-3 fight's banks as written hold what the script and the projectiles read;
// each missing piece is named.
TEST(CkContentCheck, StageThreeFightBanksHoldWhatTheFightReads)
{
    CkBank props{-1, {}, {}};
    for (CkBank& b : CkPropBanks())
        if (b.number == CK_ST3_FIGHT_BANK)
            props = std::move(b);
    ASSERT_EQ(CK_ST3_FIGHT_BANK, props.number);
    const CkBank banks[] = {props, CkSt3CommonBank(), CkSt3BossBank()};
    for (const CkBank& b : banks) {
        const std::vector<std::string> problems = Check(b.number, b.lists);
        EXPECT_TRUE(problems.empty()) << "bank " << b.number << ": " << problems[0];
    }
    struct Case {
        const char* what;
        int bank, item;
        const char* line;
    };
    const Case cases[] = {
        {"section 2's mesh", CK_ST3_FIGHT_BANK, 3, "item 3: not a collision mesh for the stage-3 fight"},
        {"the vehicle's loop", CK_ST3_FIGHT_BANK, CK_ST3_VEHICLE_MOTION, "item 91: not a motion for the stage-3 fight"},
        {"the debris's break", CK_ST3_FIGHT_BANK, CK_ST3_DEBRIS_BREAK_MOTION, "item 83: not a motion"},
        {"the rail camera", CK_ST3_COMMON_BANK, CK_ST3_FIGHT_CAMERA, "item 2: not the stage-3 fight's rail camera"},
        {"the extinguisher's break", CK_ST3_COMMON_BANK, CK_ST3_EXTINGUISHER_BREAK_MOTION,
         "item 44: not the extinguisher's break motion"},
        {"the tunnel's set", CK_ST3_COMMON_BANK, CK_ST3_TUNNEL_SET_DATA,
         "items 11 and 12: not an effect set of 21 trunks"},
        {"the fight's set", CK_ST3BOSS_BANK, CK_ST3BOSS_SET_DATA, "items 0 and 1: not an effect set of 17 trunks"},
        {"the boss's first ride", CK_ST3_COMMON_BANK, CK_ST3_FIRST_RIDE, "item 3: not a camera ride"},
        {"the boss's last ride", CK_ST3_COMMON_BANK, CK_ST3_LAST_RIDE, "item 10: not a camera ride"},
        {"the boss's material motion B", CK_ST3BOSS_BANK, 4, "item 4: not a material motion"},
        {"the saw", CK_ST3BOSS_BANK, CK_ST3BOSS_SAW_ITEM, "item 5: not the stage-3 boss's saw"},
        {"the hit shapes", CK_ST3BOSS_BANK, CK_ST3BOSS_COLLISION, "item 6: not the stage-3 boss's hit shapes"},
        {"the recoil blend", CK_ST3BOSS_BANK, 24, "item 24: not a motion of the stage-3 boss"},
        {"the last motion", CK_ST3BOSS_BANK, CK_ST3BOSS_LAST_MOTION, "item 39: not a motion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CkBank b = *std::find_if(std::begin(banks), std::end(banks), [&](const CkBank& x) { return x.number == c.bank; });
        b.lists[0][size_t(c.item)] = CkEmptyItem();
        const std::vector<std::string> problems = Check(c.bank, b.lists);
        EXPECT_EQ(1, std::count_if(problems.begin(), problems.end(),
                                   [&](const std::string& p) { return p.find(c.line) != std::string::npos; }))
            << (problems.empty() ? "no problem" : problems[0]);
    }
    // A set one trunk short.
    CkBank boss = CkSt3BossBank();
    boss.lists[0][CK_ST3BOSS_SET_DATA] = CkEffectDataItem(CkLabelledQuadEffect(CK_ST3BOSS_SET_TRUNKS - 1));
    const std::vector<std::string> problems = Check(CK_ST3BOSS_BANK, boss.lists);
    ASSERT_EQ(1u, problems.size());
    EXPECT_NE(std::string::npos, problems[0].find("not an effect set of 17 trunks")) << problems[0];
}

// The stage-2 shaft in bank 140 and the stage-4 fight's share of bank 160, as the door
// family's writer lays them among its models, hold what the fights read; each missing
// or misplaced piece is named.
TEST(CkContentCheck, TheLiftShaftAndTheStageFourSceneryAmongThePropModels)
{
    std::map<int, CkBank> props;
    for (CkBank& b : CkPropBanks())
        if (b.number == ST2SHAFT_BANK || b.number == CK_ST4_SCENERY_BANK)
            props[b.number] = std::move(b);
    ASSERT_EQ(2u, props.size());
    for (const auto& [number, b] : props) {
        const std::vector<std::string> problems = Check(number, b.lists);
        EXPECT_TRUE(problems.empty()) << "bank " << number << ": " << problems[0];
    }
    const CkItem box("HMDL", CkModelImage(CkFigureDesc{1, {}, 0.6f}));
    struct Case {
        const char* what;
        int bank, item;
        const CkItem* replacement; // null: emptied
        const char* line;
    };
    const Case cases[] = {
        {"row 19's model", ST2SHAFT_BANK, St2ShaftModelItem(3), nullptr,
         "item 43: not 3D object 24, the shaft model of layout row 19"},
        {"row 21's mesh", ST2SHAFT_BANK, St2ShaftMeshItem(5), nullptr, "item 37: no shaft wall mesh of layout row 21"},
        {"a model before the shaft's", ST2SHAFT_BANK, St2ShaftMeshItem(0) - 1, &box,
         "item 40: not 3D object 21, the shaft model of layout row 16"},
        {"the fight's set", CK_ST4_SCENERY_BANK, CK_ST4_SET_RESOURCES, nullptr,
         "items 0 and 5: not an effect set of 17 trunks for the stage-4 fight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CkBank b = props[c.bank];
        b.lists[0][size_t(c.item)] = c.replacement ? *c.replacement : CkEmptyItem();
        const std::vector<std::string> problems = Check(c.bank, b.lists);
        EXPECT_EQ(1, std::count_if(problems.begin(), problems.end(),
                                   [&](const std::string& p) { return p.find(c.line) != std::string::npos; }))
            << (problems.empty() ? "no problem" : problems[0]);
    }
    // The set a trunk short; the bank without its part models past the fight's.
    CkBank scenery = props[CK_ST4_SCENERY_BANK];
    scenery.lists[0][CK_ST4_SET_DATA] = CkEffectDataItem(CkLabelledQuadEffect(CK_ST4_SET_TRUNKS - 1));
    std::vector<std::string> problems = Check(CK_ST4_SCENERY_BANK, scenery.lists);
    ASSERT_EQ(1u, problems.size());
    EXPECT_NE(std::string::npos, problems[0].find("not an effect set of 17 trunks")) << problems[0];
    scenery = props[CK_ST4_SCENERY_BANK];
    std::vector<CkItem>& list = scenery.lists[0];
    int kept = 0;
    for (CkItem& item : list)
        if (item.Tag() == "HMDL" && ++kept > CK_ST4_ARENA_MODELS)
            item = CkEmptyItem();
    problems = Check(CK_ST4_SCENERY_BANK, scenery.lists);
    EXPECT_EQ(1, std::count_if(problems.begin(), problems.end(), [](const std::string& p) {
                  return p.find("7 3D objects: no background models 0 to 6 and broken part 14") != std::string::npos;
              })) << (problems.empty() ? "no problem" : problems[0]);
}

// The morph doors' banks as the props write them pass; each without one of the items
// the door loads is refused at that item.
TEST(CkContentCheck, MorphDoorBanksHoldTheirAnimation)
{
    std::map<int, CkBank> doors;
    for (CkBank& b : CkPropBanks())
        if (b.number == MMTDOOR_BANK_1 || b.number == MMTDOOR_BANK_2)
            doors[b.number] = std::move(b);
    ASSERT_EQ(2u, doors.size());
    for (const auto& [number, b] : doors) {
        const std::vector<std::string> problems = Check(number, b.lists);
        EXPECT_TRUE(problems.empty()) << "bank " << number << ": " << problems[0];
    }
    const std::pair<int, const char*> cases[] = {{MMTDOOR_MORPH_MOTION_ITEM, "item 1: the morph door wants a HMMT"},
                                                 {MMTDOOR_MOTION_ITEM, "item 2: the morph door wants a HMOT"},
                                                 {MMTDOOR_MORPH_TARGET_ITEM, "item 3: the morph door wants a HMRT"}};
    for (const auto& [item, line] : cases) {
        SCOPED_TRACE(line);
        CkBank b = doors[MMTDOOR_BANK_1];
        b.lists[0][size_t(item)] = CkEmptyItem();
        const std::vector<std::string> problems = Check(MMTDOOR_BANK_1, b.lists);
        ASSERT_EQ(1u, problems.size());
        EXPECT_NE(std::string::npos, problems[0].find(line)) << problems[0];
    }
}

// Every motion door variant's motions are in its bank as the props write it; each one
// taken out is named with its variant.
TEST(CkContentCheck, MotionDoorBanksHoldEachVariantsMotions)
{
    std::map<int, CkBank> doors;
    for (CkBank& b : CkPropBanks())
        if (b.number == 111 || b.number == 117)
            doors[b.number] = std::move(b);
    ASSERT_EQ(2u, doors.size());
    for (const auto& [number, b] : doors) {
        const std::vector<std::string> problems = Check(number, b.lists);
        EXPECT_TRUE(problems.empty()) << "bank " << number << ": " << problems[0];
    }
    const struct {
        int bank, item;
        const char* line;
    } cases[] = {{111, 81, "item 81: motion door variant 21 wants"}, {111, 85, "item 85: motion door variant 22 wants"},
                 {111, 86, "item 86: motion door variant 23 wants"}, {117, 15, "item 15: motion door variant 24 wants"},
                 {117, 16, "item 16: motion door variant 25 wants"}, {111, 82, "item 82: motion door variant 26 wants"},
                 {111, 87, "item 87: motion door variant 26 wants"}, {111, 83, "item 83: motion door variant 27 wants"},
                 {111, 88, "item 88: motion door variant 27 wants"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CkBank b = doors[c.bank];
        b.lists[0][size_t(c.item)] = CkEmptyItem();
        const std::vector<std::string> problems = Check(c.bank, b.lists);
        ASSERT_EQ(1u, problems.size());
        EXPECT_NE(std::string::npos, problems[0].find(c.line)) << problems[0];
    }
}

// The stage-5 boss's hit shapes in bank 168 and its start camera in bank 162 are
// checked where the boss and its scene read them; the shapes are for its 97 nodes.
TEST(CkContentCheck, StageFiveBossCollisionAndCamera)
{
    CkBank shapes;
    for (CkBank& b : CkPropBanks())
        if (b.number == CK_ST5BOSS_COLLISION_BANK)
            shapes = b;
    ASSERT_EQ(CK_ST5BOSS_COLLISION_BANK, shapes.number);
    const std::vector<std::string> bare = Check(shapes.number, shapes.lists);
    ASSERT_EQ(1u, bare.size());
    EXPECT_NE(std::string::npos, bare[0].find("item 9: not the stage-5 boss's collision")) << bare[0];
    CkBank whole = shapes;
    ASSERT_TRUE(CkSt5AddCollision(&whole));
    EXPECT_TRUE(Check(whole.number, whole.lists).empty());
    EXPECT_FALSE(CkSt5AddCollision(&whole)) << "the place is taken";
    CkEncItem other = CkSt5BossCollision();
    other.nodes = 52;
    other.hitSe.resize(52);
    for (CkEncShape& shape : other.shapes)
        shape.node = 3;
    whole.lists[0][CK_ST5BOSS_COLLISION_ITEM] = CkItem("HCCL", CkEnemyCollisionBytes(other));
    const std::vector<std::string> wrong = Check(whole.number, whole.lists);
    ASSERT_EQ(1u, wrong.size());
    EXPECT_NE(std::string::npos, wrong[0].find("for 52 nodes, its figure has 97")) << wrong[0];

    CkBank camera = CkSt5CameraBank();
    EXPECT_TRUE(Check(camera.number, camera.lists).empty());
    camera.lists[0][CK_ST5_CAMERA_ITEM] = CkEmptyItem();
    const std::vector<std::string> missing = Check(camera.number, camera.lists);
    ASSERT_EQ(1u, missing.size());
    EXPECT_NE(std::string::npos, missing[0].find("item 15: not the stage-5 boss's camera")) << missing[0];
}

// Bank 187 as written passes; a motion too short, an item of the wrong kind and an
// attacker's model without its node are each found.
TEST(CkContentCheck, StageSixBossFigureBank)
{
    const CkBank bank = CkSt6BossContentBank();
    EXPECT_TRUE(Check(bank.number, bank.lists).empty());
    struct Case {
        int item;
        CkItem replacement;
        const char* found;
    };
    const Case cases[] = {
        {CK_ST6BOSS_AXE_THROW, CkItem("HMOT", CkWalkMotionImage(2, 350, 1.5f, NN_MOTION_PLAY_CLAMP)),
         "item 68: no HMOT of 420 frames"},
        {6, CkItem("HMOT", CkWalkMotionImage(2, 120, 0.0f, NN_MOTION_PLAY_CLAMP)), "item 6: no HMAT of 60 frames"},
        {5, CkItem("HMAT", CkCrackMotionImage(60)), "item 5: no HMAT of 120 frames"},
        {CK_ST6BOSS_FIRST_OBJECT_ITEM + 5, CkItem("HMDL", CkModelImage(CkFigureDesc{2, {}, 0.5f})),
         "3D object 5: not a model of 3 nodes"},
    };
    for (const Case& c : cases) {
        CkBank broken = bank;
        broken.lists[0][size_t(c.item)] = c.replacement;
        const std::vector<std::string> found = Check(broken.number, broken.lists);
        ASSERT_EQ(1u, found.size()) << c.found;
        EXPECT_NE(std::string::npos, found[0].find(c.found)) << found[0];
    }
}

// The stage-5 boss's motions: a volley motion and a first strike shorter than their
// lengths, a whirl that does not repeat and a missing knife motion are each reported
// once.
TEST(CkContentCheck, StageFiveBossMotions)
{
    const CkBank bank = CkSt5BossContentBank();
    EXPECT_TRUE(Check(bank.number, bank.lists).empty());
    struct Case {
        int item;
        CkItem with;
        const char* line;
    };
    const Case cases[] = {
        {28, CkItem("HMOT", CkWalkMotionImage(CK_ST5BOSS_CLOAK_NODES, 29, 0.0f, NN_MOTION_PLAY_CLAMP)),
         "item 28: motion shorter than 120 frames"},
        {9, CkItem("HMOT", CkWalkMotionImage(CK_ST5BOSS_BODY_NODES, 39, 0.0f, NN_MOTION_PLAY_CLAMP)),
         "item 9: motion shorter than 40 frames"},
        {35, CkItem("HMOT", CkWalkMotionImage(CK_ST5BOSS_BODY_NODES, 60, 0.0f, NN_MOTION_PLAY_CLAMP)),
         "item 35: no repeating motion"},
        {7, CkEmptyItem(), "item 7: no single motion"},
    };
    for (const Case& c : cases) {
        CkBank b = bank;
        b.lists[0][size_t(c.item)] = c.with;
        const std::vector<std::string> problems = Check(b.number, b.lists);
        ASSERT_EQ(1u, problems.size()) << c.line;
        EXPECT_NE(std::string::npos, problems[0].find(c.line)) << problems[0];
    }
}
