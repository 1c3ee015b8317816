#include "tools/contentkit/content/CkRanking.h"

#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEffect.h"

#include <string>

namespace {

constexpr float kRowY = 110.0f;
// The board's effect lasts as long as the board and swings by this much each way.
constexpr float kBoardFrames = 600.0f;
constexpr float kEffectSwing = 1.5f;
constexpr float kEffectSwingPeriod = 150.0f;
// Trunks of each of the stage-1 fight's stand-in effect sets in bank 126 (its
// breakable parts' break effects go up to trunk 9).
constexpr int kFightTrunks = 17; // the boss's effect holders start trunks 1 to 16

CkSpriteSceneDesc Scene(float x, float y, int banks, int firstOther, float magnify = 1.0f)
{
    CkSpriteSceneDesc d;
    d.x = x;
    d.y = y;
    d.banks = banks;
    d.firstOtherBank = firstOther;
    d.magnify = magnify;
    d.wideMagnify = magnify * 1.4f;
    return d;
}

// Bank b of a scene whose banks are "value / first other + value" then `extra` more:
// the value it shows, -1 past the values.
int ValueOf(int bank, int firstOther, int values)
{
    const int v = bank % firstOther;
    return v < values ? v : -1;
}

CkSpriteSheetDesc MakeSheet()
{
    CkSpriteSheetDesc sheet;
    sheet.bank = CK_RANKING_BANK;
    sheet.textureName = "ranking";
    std::vector<CkSpriteSceneDesc>& s = sheet.scenes;
    s.resize(CK_RANKING_SCENES);
    s[0].banks = s[1].banks = 0;
    s[2] = Scene(580, kRowY, 4, 2);
    // One character a letter, narrow: 43 apart on 4:3 screens.
    s[3] = Scene(110, kRowY, 56, 28, 2.0f);
    s[3].narrow = true;
    s[3].steps = [](int bank) -> std::vector<CkSpriteStep> {
        const int c = ValueOf(bank, 28, 27);
        return {{0, std::string(1, c >= 0 ? CkRankingLetter(c) : '-')}};
    };
    s[4] = Scene(60, kRowY, 22, 11);
    s[4].steps = [](int bank) -> std::vector<CkSpriteStep> {
        const int r = ValueOf(bank, 11, 10);
        return {{0, r >= 0 ? "#" + std::to_string(r + 1) : std::string("out")}};
    };
    s[5] = Scene(430, kRowY, 42, 21, 2.0f);
    s[5].narrow = true;
    s[5].steps = [](int bank) -> std::vector<CkSpriteStep> {
        const int d = ValueOf(bank, 21, 11);
        return {{0, d >= 0 && d < 10 ? std::string(1, char('0' + d)) : d == 10 ? std::string() : std::string("x")}};
    };
    s[6] = Scene(320, 40, 6, 3, 2.0f);
    s[7] = Scene(500, kRowY, 18, 9);
    s[7].steps = [](int bank) -> std::vector<CkSpriteStep> {
        const int g = ValueOf(bank, 9, 8);
        return {{0, g >= 0 ? "G" + std::to_string(g) : std::string("out")}};
    };
    // Each row's sprites come unseen while their start delay holds them and are gone
    // once they have left, so the two pages on the same places never show together.
    const int firstOther[CK_RANKING_SCENES] = {1, 1, 2, 28, 11, 21, 1, 9};
    const int values[CK_RANKING_SCENES] = {0, 0, 1, 27, 10, 11, 0, 8};
    for (int scene : {2, 3, 4, 5, 7}) {
        const int f = firstOther[scene], n = values[scene];
        s[size_t(scene)].appears = [f, n](int bank) { return ValueOf(bank, f, n) >= 0; };
        s[size_t(scene)].vanishes = [f, n](int bank) { return ValueOf(bank, f, n) < 0; };
    }
    return sheet;
}

// A quad of the backdrop as a strip: its near pair first.
std::vector<CkStagePiece> Quad(CkBgcPoint a, CkBgcPoint b, CkBgcPoint c, CkBgcPoint d)
{
    return {{"quad", 0, {a, b, c, d}}};
}

std::vector<CkStagePiece> BackdropModel(int object)
{
    if (object == 1 || object == 3) // the floor, a long strip
        return Quad({-12, 0, 60}, {12, 0, 60}, {-12, 0, -400}, {12, 0, -400});
    if (object == 31) // a wall across the floor
        return Quad({-12, 0, 0}, {12, 0, 0}, {-12, 8, 0}, {12, 8, 0});
    return Quad({-1, 0, 0}, {1, 0, 0}, {-1, 2, 0}, {1, 2, 0});
}

} // namespace

char CkRankingLetter(int code) { return code >= 0 && code < 26 ? char('A' + code) : code == 26 ? '!' : '?'; }

const CkSpriteSheetDesc& CkRankingSheet()
{
    static const CkSpriteSheetDesc sheet = MakeSheet();
    return sheet;
}

CkBank CkRankingBank()
{
    std::vector<CkItem> list;
    list.push_back(CkEffectDataItem(CkSwingingQuadEffect(kBoardFrames, kEffectSwing, kEffectSwingPeriod)));
    list.push_back(CkEffectResourceItem(CkRolePictureResources(CK_RANKING_BANK, 1, "ranking effect")));
    std::vector<CkItem> sprites = CkSpriteItems(CkRankingSheet());
    list.insert(list.end(), sprites.begin() + CK_RANKING_FIRST_SCENE, sprites.end());
    return CkBank{CK_RANKING_BANK, {list}, {}};
}

int CkBackdropModelItem(int object)
{
    const int item = CK_BACKDROP_EFFECT_ITEMS + object;
    return item < CK_BACKDROP_FIRST_MESH ? item : item + (CK_BACKDROP_LAST_MESH - CK_BACKDROP_FIRST_MESH + 1);
}

std::vector<CkItem> CkBackdropItems()
{
    // The fight's two effect sets, one labelled quad a trunk; they fill these later.
    static_assert(CK_BACKDROP_EFFECT_ITEMS == 4);
    std::vector<CkItem> list = CkLabelledQuadSetPair(CK_BACKDROP_BANK, CkLabelledQuadEffect(kFightTrunks));
    for (int k = 0; k < CK_BACKDROP_MODELS; ++k) {
        while (int(list.size()) < CkBackdropModelItem(k))
            list.push_back(CkEmptyItem());
        list.emplace_back("HMDL", CkStageModelImage(BackdropModel(k)));
    }
    const int archive = int(list.size());
    list.push_back(CkTextureItem("HTEX", CK_BACKDROP_BANK, archive, CK_BACKDROP_MODELS, CkStageLayout()));
    for (int k = 0; k < CK_BACKDROP_MODELS; ++k)
        list.push_back(CkTextureTableItem(uint32_t(k)));
    return list;
}

CkBank CkCommonTexStage01Bank()
{
    return CkBank{CK_COMMON_TEX_STAGE01_BANK,
                  {{CkItem("HTEX", CkTextureArchive({CkRolePicture(CK_COMMON_TEX_STAGE01_BANK, 0, "common texture")}))}},
                  {}};
}

CkBank CkRankingVrBank()
{
    std::vector<CkItem> list;
    list.emplace_back("VMDL", CkModelImage(CkFigureDesc{CK_COMMON_FIGURE_NODES, {}, 0.6f}));
    list.emplace_back("HDDM", CkTextureArchive({CkRolePicture(CK_RANKING_VR_BANK, 1, "ranking VR")}));
    return CkBank{CK_RANKING_VR_BANK, {list}, {}};
}
