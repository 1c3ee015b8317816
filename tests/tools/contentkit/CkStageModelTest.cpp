// The labelled scenery's model writer: a face laid in label rows shows its whole cell,
// upright, in each row, the rows stacked end to end over the face; and the rows a face
// takes to keep its cell's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnRelocatedImage.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

struct Vertex {
    float x, y, z, u, v;
};

// The triangles the model's strips draw, those with an area only.
std::vector<std::array<Vertex, 3>> DrawnTriangles(const std::string& image)
{
    const NnRelocatedImage loaded(image);
    // The texture list comes first, then the object.
    const NNS_OBJECT* o = loaded.Object(1);
    const NNS_VTXLIST_GL_DESC* list = o->vtxLists[0].gl;
    std::vector<Vertex> vertices(size_t(list->vertexCount));
    std::memcpy(vertices.data(), list->data, vertices.size() * sizeof(Vertex));
    const auto* prims = static_cast<const NNS_PRIMLIST_GL_DESC*>(o->primLists[0].desc);
    std::vector<std::array<Vertex, 3>> out;
    for (int32_t s = 0; s < prims->stripCount; ++s) {
        const auto* index = static_cast<const uint16_t*>(prims->indexes[s]);
        for (int32_t i = 0; i + 2 < prims->indexCounts[s]; ++i) {
            const std::array<Vertex, 3> t = {vertices[index[i]], vertices[index[i + 1]], vertices[index[i + 2]]};
            // Twice the area, of a face standing in the plane z = 0.
            const float area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
            if (area != 0.0f)
                out.push_back(t);
        }
    }
    return out;
}

} // namespace

TEST(CkStageModel, AFaceInLabelRowsShowsItsWholeCellUprightInEachRowOneAboveAnother)
{
    // A wall 10 wide and 30 high, as piece 1 (cell 1) after a small floor.
    const CkPictureLayout layout = CkSceneryLayout();
    const CkCellRect cell = CkCellArea(layout, 1);
    for (int rows : {1, 3}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        std::vector<CkStagePiece> pieces = {
            {"floor", 0, {{0, 0, 0}, {10, 0, 0}, {0, 0, -10}, {10, 0, -10}}},
            {"wall", 0, {{0, 0, 0}, {10, 0, 0}, {0, 30, 0}, {10, 30, 0}}, rows},
        };
        std::set<std::pair<float, float>> spans;
        int wallTriangles = 0;
        for (const std::array<Vertex, 3>& t : DrawnTriangles(CkStageModelImage(pieces, layout))) {
            if (t[0].z != 0.0f || t[1].z != 0.0f || t[2].z != 0.0f)
                continue; // the floor's
            ++wallTriangles;
            const float foot = std::min({t[0].y, t[1].y, t[2].y}), head = std::max({t[0].y, t[1].y, t[2].y});
            spans.emplace(foot, head);
            for (const Vertex& p : t) {
                EXPECT_FLOAT_EQ(p.y == foot ? cell.bottom : cell.top, p.v) << "at " << p.x << ", " << p.y;
                EXPECT_FLOAT_EQ(p.x == 0.0f ? cell.left : cell.right, p.u) << "at " << p.x << ", " << p.y;
            }
        }
        EXPECT_EQ(2 * rows, wallTriangles);
        ASSERT_EQ(size_t(rows), spans.size());
        float next = 0.0f;
        for (const auto& [foot, head] : spans) {
            EXPECT_FLOAT_EQ(next, foot);
            EXPECT_FLOAT_EQ(30.0f / float(rows), head - foot);
            next = head;
        }
    }
}

TEST(CkStageModel, AFaceTakesAsManyLabelRowsAsKeepItsCellsShape)
{
    struct Case {
        float width, height, inset;
        int rows;
    };
    // The scenery's cells are 256 x 16: 253 x 13 past their ink frames.
    const Case cases[] = {
        {160, 456, CK_PAST_FRAME, 55}, // 456 / (160 * 13 / 253) = 55.5
        {160, 114, CK_PAST_FRAME, 14}, // 13.9
        {160, 456, 0.0f, 46},          // 456 / 10 = 45.6
        {256, 16, 0.0f, 1},
        {160, 3, 0.0f, 1}, // lower than a row: one, squeezed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<CkStagePiece> pieces;
        CkAddWall(&pieces, "wall", {0, 0, 0}, {c.width, 0, 0}, c.height, 1);
        // A strip of more than one quad keeps its one row.
        pieces.push_back({"bent", 0, {{0, 0, 0}, {1, 0, 0}, {0, 90, 0}, {1, 90, 0}, {0, 90, -9}, {1, 90, -9}}});
        CkLabelRowsInShape(&pieces, CkSceneryLayout(), c.inset);
        EXPECT_EQ(c.rows, pieces[0].labelRows);
        EXPECT_EQ(1, pieces[1].labelRows);
    }
}
