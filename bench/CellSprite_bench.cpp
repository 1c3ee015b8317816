// bench-libs: contentkit cellsprite test_fixtures
// The sprite player's CalcScene over a 200-cast, three-level scene with every track
// keyed, economy mode on (half the casts hidden) and off; beside it, the same count of
// 3 x 3 products and corner transforms written with glm, for the ratio. And the
// advertise screen's two id lines as it evaluates them, the glyph scene (bank 67's
// scene 5) once per character, beside once per glyph bank the lines use (what a cache
// of evaluated glyphs would cost), for the ratio.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <set>
#include <string>

#include "cellsprite/CellSpritePlayer.h"
#include "game/screen/Advertise.h"
#include "tools/contentkit/content/CkLogo.h"
#include "tools/contentkit/formats/CkDblk.h"

using namespace CellSprite;

namespace {

constexpr int kRoots = 8, kChildren = 4, kGrandchildren = 5;
constexpr int kCasts = kRoots * (1 + kChildren * (1 + kGrandchildren));  // 200
static_assert(kCasts == 200);

template <class V>
Dblk::Track<V> Ramp(V from, V to)
{
    return {false, {{3, from, 0, 0.5f, 0.5f}, {1, to, 30}, {3, from, 60, 0.0f, 0.0f}}};
}

// Casts in depth-first order; every second one carries a hide key when `hideHalf`.
Dblk::Scene BuildScene(bool hideHalf)
{
    Dblk::Family f;
    Dblk::Bank bank;
    bank.endFrame = 60;
    auto add = [&](int next) {
        const int i = int(f.casts.size());
        Dblk::Cast c;
        c.id = 1000 + i;
        c.faceId = 5000 + i;
        c.x = float(i % 17);
        c.y = float(i % 13);
        c.rotation = float(i % 7) * 10.0f;
        c.flags = 0x1F;
        c.next = next;
        f.casts.push_back(c);
        Dblk::Face face;
        face.faceId = c.faceId;
        face.width = 16;
        face.height = 16;
        f.faces.push_back(face);
        Dblk::Motion m;
        m.id = c.id;
        m.x = Ramp(c.x, c.x + 4.0f);
        m.y = Ramp(c.y, c.y - 4.0f);
        m.rotation = Ramp(c.rotation, c.rotation + 90.0f);
        m.scaleX = Ramp(1.0f, 1.5f);
        m.scaleY = Ramp(1.0f, 0.5f);
        m.colour = Ramp(Dblk::Rgba{255, 255, 255, 255}, Dblk::Rgba{128, 64, 32, 200});
        m.hide = {false, {{2, hideHalf && i % 2 ? 1 : 0, 0}}};
        m.pattern = {false, {{2, 0, 0}}};
        for (auto& t : m.vertexColours)
            t = Ramp(Dblk::Rgba{255, 0, 0, 255}, Dblk::Rgba{0, 0, 255, 255});
        for (auto& t : m.user)
            t = {false, {{2, i, 0}}};
        bank.motions.push_back(m);
        return i;
    };
    // Links are patched once the next sibling's index is known.
    int prevRoot = -1;
    for (int r = 0; r < kRoots; ++r) {
        const int root = add(-1);
        if (prevRoot >= 0)
            f.casts[prevRoot].next = root;
        prevRoot = root;
        int prevChild = -1;
        for (int c = 0; c < kChildren; ++c) {
            const int child = add(-1);
            if (prevChild >= 0)
                f.casts[prevChild].next = child;
            else
                f.casts[root].child = child;
            prevChild = child;
            int prevLeaf = -1;
            for (int g = 0; g < kGrandchildren; ++g) {
                const int leaf = add(-1);
                if (prevLeaf >= 0)
                    f.casts[prevLeaf].next = leaf;
                else
                    f.casts[child].child = leaf;
                prevLeaf = leaf;
            }
        }
    }
    Dblk::Scene s;
    s.families.push_back(f);
    s.banks.push_back(bank);
    return s;
}

void CalcScene(benchmark::State& state, bool economy)
{
    const Dblk::Block block = Dblk::WriteScene(BuildScene(economy));
    CScene scene(block.Ptr(), block.Size());
    Dblk::TexCrops t;
    t.lists.push_back({0, "atlas", {{0, 0.0f, 0.0f, 1.0f, 1.0f}}});
    const Dblk::Block cropBlock = Dblk::WriteTexCrops(t);
    CTexCrops crops(cropBlock.Ptr(), cropBlock.Size());
    CSpritePlayer player;
    player.SetTexCrops(&crops);
    player.SetScene(&scene);
    if (player.InitializeScene() != 1) {
        state.SkipWithError("scene refused");
        return;
    }
    player.SetEconomyMode(economy);
    player.SetLoop(true);
    for (auto _ : state) {
        player.NextFrame(1.0f);
        benchmark::DoNotOptimize(player.CalcScene(true));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCasts);
}

void BM_CalcScene(benchmark::State& state) { CalcScene(state, false); }
void BM_CalcSceneEconomy(benchmark::State& state) { CalcScene(state, true); }

// The arithmetic floor: one 3 x 3 product per cast and its four corners transformed.
void BM_GlmSameTransforms(benchmark::State& state)
{
    std::vector<glm::mat3> parents(kCasts), locals(kCasts), out(kCasts);
    for (int i = 0; i < kCasts; ++i) {
        const float a = float(i) * 0.1f;
        locals[i] = glm::mat3(glm::vec3(std::cos(a), std::sin(a), 0), glm::vec3(-std::sin(a), std::cos(a), 0),
                              glm::vec3(float(i), float(-i), 1));
        parents[i] = glm::mat3(1.0f);
    }
    const glm::vec3 corners[4] = {{0, 0, 1}, {16, 0, 1}, {0, 16, 1}, {16, 16, 1}};
    std::vector<glm::vec3> points(kCasts * 4);
    for (auto _ : state) {
        for (int i = 0; i < kCasts; ++i) {
            out[i] = parents[i] * locals[i];
            for (int k = 0; k < 4; ++k)
                points[i * 4 + k] = out[i] * corners[k];
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCasts);
}

// The lines at their longest (16-character ids); the 640 x 480 banks (37 + i).
const char* const kIdLines[2] = {"MAIN BD ID AB12-CD34-EF56-GH78", "BASE BD ID SIMBB-0000000001"};

int IdGlyphBank(char c)
{
    const char* at = c ? std::strchr(ADVERTISE_GLYPHS, c) : nullptr;
    return at ? 37 + int(at - ADVERTISE_GLYPHS) : -1;
}

void IdLines(benchmark::State& state, bool perBank)
{
    const Dblk::Block block = Dblk::WriteScene(CkLogoScene(5));
    CScene scene(block.Ptr(), block.Size());
    const Dblk::Block cropBlock = Dblk::WriteTexCrops(CkLogoCrops(CkLogoCropsItem(5)));
    CTexCrops crops(cropBlock.Ptr(), cropBlock.Size());
    CSpritePlayer player;
    player.SetTexCrops(&crops);
    player.SetScene(&scene);
    if (player.InitializeScene() != 1) {
        state.SkipWithError("scene refused");
        return;
    }
    std::vector<int> order;
    std::set<int> banks;
    for (const char* line : kIdLines)
        for (const char* c = line; *c; ++c)
            if (IdGlyphBank(*c) >= 0) {
                order.push_back(IdGlyphBank(*c));
                banks.insert(IdGlyphBank(*c));
            }
    if (perBank)
        order.assign(banks.begin(), banks.end());
    for (auto _ : state) {
        for (int bank : order) {
            player.SetAnimBankNo(bank);
            benchmark::DoNotOptimize(player.CalcScene(false));
        }
        benchmark::ClobberMemory();
    }
    state.counters["evaluations"] = double(order.size());
}

void BM_IdLinesPerCharacter(benchmark::State& state) { IdLines(state, false); }
void BM_IdLinesPerGlyphBank(benchmark::State& state) { IdLines(state, true); }

}  // namespace

BENCHMARK(BM_IdLinesPerCharacter);
BENCHMARK(BM_IdLinesPerGlyphBank);
BENCHMARK(BM_CalcScene);
BENCHMARK(BM_CalcSceneEconomy);
BENCHMARK(BM_GlmSameTransforms);
