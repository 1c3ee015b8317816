#include "tools/contentkit/content/CkEnemyCollisionItems.h"

#include <cstring>

#include "game/player/collision/EnemyColliData.h"
#include "tools/contentkit/content/CkFigureBanks.h"

namespace {

CkEncShape Capsule(int node, float y0, float y1, float radius)
{
    CkEncShape s;
    s.kind = ENCOLLI_CAPSULE;
    s.node = node;
    s.offset[1] = (y0 + y1) / 2;
    s.p[0][1] = y0 - s.offset[1];
    s.p[1][1] = y1 - s.offset[1];
    s.radius = radius;
    return s;
}

} // namespace

CkEncItem CkZakoCollision()
{
    CkEncItem item;
    item.nodes = CK_ZAKO_FIGURE_NODES;
    item.hitSe.assign(size_t(item.nodes), 0);
    // What a player shooting the figure meets is its block of cells: eight columns 0.6
    // apart (x -2.1 to 2.1) in rows 0.6 apart upward from y = 1.6, the head's cell
    // (node 31) in column 5 of row 3, at (0.9, 3.4), over a stem of two cells (nodes 0
    // and 1, at (0, 0) and (0, 1)). The body lies over the block's middle (x 0, its axis
    // from y 2.4 to 3.6), so a shot there hurts the zako next most to one at the head. It
    // rides the torso bone nearest the middle, 20 (column 2 of row 2, at (-0.9, 2.8)),
    // and its offset carries it the column and a half across; the motions turn each node
    // about its own place, which swings the body back over the node's column as the node
    // nears a quarter turn (a shot at the middle meets it while the node is turned less
    // than 60 degrees). The waist stands over the stem (its axis from y 0.4 to 1.6) on
    // torso bone 3 (column 1 of row 0, at (-1.5, 1.6)): of the nodes of the small
    // animals' four-node figures, whose every part takes damage, it is the only one
    // whose bone the other zako rate, and it covers their stem as it covers this one's
    // (turned a quarter, over the node's own cell). The arms hang either side on the
    // bones of parts 1 and 2 (24, column 6 of row 2; 35, column 1 of row 4), the legs
    // under the body on those of parts 5 and 6 (6 and 13, columns 4 and 3 of rows 0 and
    // 1). Every shape keeps 0.2 clear of the head's cell (x 0.65 to 1.15), turned or
    // not, so a shot at that cell meets the head first.
    CkEncShape body = Capsule(CK_ZAKO_BODY_NODE, -0.4f, 0.8f, 0.45f);
    body.offset[0] = 0.9f;
    item.shapes.push_back(body);
    CkEncShape head;
    head.kind = ENCOLLI_SPHERE;
    head.node = CK_ZAKO_HEAD_NODE;
    head.offset[1] = 0.2f;
    head.radius = 0.3f;
    item.shapes.push_back(head);
    for (int node : CK_ZAKO_ARM_NODES)
        item.shapes.push_back(Capsule(node, -0.4f, 0.4f, 0.15f));
    for (int node : CK_ZAKO_LEG_NODES)
        item.shapes.push_back(Capsule(node, -0.4f, 0.4f, 0.15f));
    CkEncShape waist = Capsule(CK_ZAKO_WAIST_NODE, -1.2f, 0.0f, 0.45f);
    waist.offset[0] = 1.5f;
    item.shapes.push_back(waist);
    // The triangle and the rectangle ride nodes past the bones (no part, no damage),
    // above the arm on the right and over the body, clear of the head's cell.
    CkEncShape chest;
    chest.kind = ENCOLLI_TRI;
    chest.node = 40;
    const float tri[3][3] = {{-0.3f, 0, 0}, {0.3f, 0, 0}, {0, 0.4f, 0}};
    memcpy(chest.p, tri, sizeof tri);
    item.shapes.push_back(chest);
    CkEncShape shield;
    shield.kind = ENCOLLI_RECT;
    shield.node = 45;
    shield.offset[2] = 0.3f;
    const float rect[2][3] = {{0.3f, 0.3f, 0}, {-0.3f, 0.3f, 0}};
    memcpy(shield.p, rect, sizeof rect);
    item.shapes.push_back(shield);
    // Head 1, body and waist 2, arms 3 and 4, legs 5 and 6.
    const int32_t kinds[][2] = {{CK_ZAKO_HEAD_NODE, 1},    {CK_ZAKO_BODY_NODE, 2},    {CK_ZAKO_WAIST_NODE, 2},
                                {CK_ZAKO_ARM_NODES[0], 3}, {CK_ZAKO_ARM_NODES[1], 4}, {CK_ZAKO_LEG_NODES[0], 5},
                                {CK_ZAKO_LEG_NODES[1], 6}};
    for (const auto& k : kinds)
        item.hitSe[size_t(k[0])] = k[1];
    return item;
}

CkEncItem CkGrenadeCollision()
{
    CkEncItem item;
    item.nodes = 1;
    item.hitSe.assign(1, 0);
    CkEncShape ball;
    ball.kind = ENCOLLI_SPHERE;
    ball.node = 0;
    ball.radius = CK_GRENADE_HIT_RADIUS;
    item.shapes.push_back(ball);
    return item;
}
