// The route the game-over walk follows: one key list per check point, the points
// (x, z) on the floor of the game-over map that the players' way through that check
// point's stretch covers, each list ending with an entry whose x is ROUTEKEY_END.
// Lists of one group are alternative ways through the same stretch (a route branch);
// the map the walk is drawn over shows a road along every list and from each list to
// those of the next group. The game and the content kit's map both read this one
// description, so the trail lies on the map's roads.
#pragma once

// Holds the floor points of the game-over walk as constant data, one (x, z) pair to an entry. A
// reader picks a list by its check point's index in the pointer table and steps through the
// entries until it meets the end mark, since no list stores its length. The walk joins the chosen
// lists in table order, with a straight leg from one list's last point to the next list's first,
// so table order is walking order. The group array runs parallel to the table: a new list needs a
// place in both and new counts.
struct TROUTEKEYLIST {
    float x, z;
};

// Compared for equality, so an end entry must use this constant itself. Real points have x from
// -30.4 to 34.2, far from the mark, and the walk does not read the z beside it.
constexpr float ROUTEKEY_END = -9999.0f;
// Sizes the table and the group array and bounds the walk's loop over the pass flags, so index i
// must mean the same check point in all three.
constexpr int ROUTEKEY_LISTS = 40;
// Sum of the points of the 40 lists without their end entries. A route with one list per group has
// at most 122 of them, as the shorter lists of the nine two-way groups add up to 21.
constexpr int ROUTEKEY_POINTS = 143;

// clang-format off
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE1_AREA01[] = {{-30.4f, 16.8f}, {-25.6f, 24.4f}, {-19.0f, 31.0f}, {ROUTEKEY_END, 0.0f}};
// One point is enough for a list, because the leg leading to it counts as its length: from the end
// of STAGE1_AREA01 at (-19.0, 31.0) to (0.7, 43.1) is about 23.1 units.
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE1_AREA01_1U[] = {{0.7f, 43.1f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE1_AREA01_1L[] = {{23.4f, 36.1f}, {24.7f, 43.1f}, {25.6f, 50.1f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE1_AREA01_2[] = {{13.9f, 54.8f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE1_AREA02L[] = {{2.0f, 61.2f}, {1.8f, 66.8f}, {1.2f, 72.4f}, {0.4f, 78.0f}, {-0.7f, 83.7f}, {-2.0f, 89.3f}, {ROUTEKEY_END, 0.0f}};
// Starts and ends at the same z as the left way, 61.2 and 89.3, but with four points to its six;
// the number of points only sets how closely the bend is followed.
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE1_AREA02R[] = {{26.0f, 61.2f}, {25.4f, 70.6f}, {24.1f, 79.9f}, {22.0f, 89.3f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE1_AREA03[] = {{8.5f, 94.5f}, {6.3f, 101.5f}, {3.9f, 108.6f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE1_BOSS[] = {{2.9f, 111.5f}, {-0.5f, 120.8f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA01[] = {{-5.2f, 133.8f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA02S[] = {{-19.5f, 140.8f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA02D[] = {{5.9f, 136.6f}, {4.5f, 140.8f}, {3.2f, 145.1f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA03[] = {{-9.5f, 147.9f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA04L[] = {{-22.6f, 152.1f}, {-23.4f, 155.4f}, {-24.0f, 158.7f}, {-24.6f, 162.0f}, {-25.1f, 165.3f}, {-25.5f, 168.6f}, {-25.8f, 171.9f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA04R[] = {{1.4f, 152.1f}, {0.3f, 157.1f}, {-0.6f, 162.0f}, {-1.3f, 166.9f}, {-1.8f, 171.9f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA05[] = {{-13.9f, 175.4f}, {-14.0f, 179.6f}, {-13.9f, 183.9f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA06S[] = {{-24.7f, 195.5f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA06D[] = {{-1.7f, 187.1f}, {-1.4f, 190.4f}, {-1.0f, 193.8f}, {-0.4f, 197.2f}, {0.2f, 200.6f}, {0.9f, 204.0f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_AREA07[] = {{-9.9f, 208.9f}, {-9.0f, 212.2f}, {-8.1f, 215.4f}, {-7.1f, 218.6f}, {-6.0f, 221.8f}, {-4.9f, 225.1f}, {-3.8f, 228.3f}, {-2.6f, 231.5f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE2_BOSS[] = {{-1.0f, 236.1f}, {0.3f, 239.6f}, {1.6f, 243.2f}, {2.9f, 246.7f}, {4.2f, 250.2f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE3_AREA01[] = {{8.7f, 264.3f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE3_AREA02U[] = {{-1.8f, 270.0f}, {0.9f, 283.1f}, {2.0f, 296.2f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE3_AREA02R[] = {{22.2f, 270.0f}, {23.3f, 274.3f}, {24.2f, 278.7f}, {24.9f, 283.1f}, {25.4f, 287.5f}, {25.8f, 291.9f}, {26.0f, 296.2f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE3_AREA03L[] = {{2.0f, 300.5f}, {1.6f, 308.0f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE3_AREA03R[] = {{26.0f, 300.5f}, {25.6f, 308.0f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE3_AREA03N[] = {{1.1f, 312.2f}, {0.4f, 316.6f}, {-0.4f, 320.9f}, {-1.4f, 325.3f}, {-2.5f, 329.7f}, {-3.7f, 334.1f}, {-5.1f, 338.4f}, {ROUTEKEY_END, 0.0f}};
// Two points make this way one straight leg of about 26.9 units, where the other way bends through
// seven points over the same z range, 312.2 to 338.4.
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE3_AREA03U[] = {{25.1f, 312.2f}, {18.9f, 338.4f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE3_AREA04[] = {{4.1f, 346.9f}, {2.6f, 351.0f}, {1.1f, 355.1f}, {-0.4f, 359.3f}, {-1.9f, 363.4f}, {-3.4f, 367.5f}, {-4.9f, 371.6f}, {-6.3f, 375.8f}, {-7.6f, 379.9f}, {-8.8f, 384.0f}, {-9.9f, 388.2f}, {ROUTEKEY_END, 0.0f}};
// If the walk ends in this list, the passed rate scales just the leg from the list before, about
// 7.7 units from (-9.9, 388.2).
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE3_BOSS[] = {{-11.7f, 395.7f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE4_AREA01[] = {{-13.7f, 409.8f}, {-14.0f, 417.0f}, {-13.8f, 424.2f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE4_AREA02L[] = {{-25.5f, 427.8f}, {-23.2f, 442.2f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE4_AREA02R[] = {{-1.5f, 427.8f}, {-0.6f, 435.0f}, {0.8f, 442.2f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE4_AREA03[] = {{-9.8f, 448.2f}, {-8.2f, 453.8f}, {-6.4f, 459.4f}, {-4.5f, 465.0f}, {-2.5f, 470.6f}, {-0.5f, 476.2f}, {1.6f, 481.8f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE4_BOSS[] = {{4.2f, 489.0f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE5_AREA01[] = {{8.8f, 503.3f}, {11.4f, 513.6f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE5_AREA02[] = {{12.3f, 518.1f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE5_AREA03[] = {{13.2f, 524.5f}, {13.8f, 530.9f}, {14.0f, 537.4f}, {13.8f, 543.8f}, {13.2f, 550.2f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE5_AREA04[] = {{12.5f, 554.7f}, {10.4f, 565.0f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE5_BOSS[] = {{9.4f, 568.9f}, {7.4f, 575.7f}, {5.2f, 582.6f}, {2.7f, 589.4f}, {ROUTEKEY_END, 0.0f}};
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE6_AREA01[] = {{-11.3f, 606.0f}, {-16.0f, 620.0f}, {-19.6f, 634.0f}, {-21.6f, 648.0f}, {-21.9f, 662.0f}, {-20.2f, 676.0f}, {ROUTEKEY_END, 0.0f}};
// The one list whose z turns back, rising to 708.2 and falling to 691.0, so points cannot be
// ordered by z. With the leg from the end of STAGE6_AREA01 it is about 78.5 units long.
inline constexpr TROUTEKEYLIST g_fRoutekey_STAGE6_AREA02[] = {{5.2f, 690.6f}, {11.2f, 705.0f}, {17.6f, 708.2f}, {24.0f, 707.0f}, {29.4f, 703.2f}, {33.0f, 697.6f}, {34.2f, 691.0f}, {ROUTEKEY_END, 0.0f}};
// clang-format on

// The lists by check point, and a null entry after the last.
inline constexpr const TROUTEKEYLIST* g_pRouteTable[ROUTEKEY_LISTS + 1] = {
    g_fRoutekey_STAGE1_AREA01,
    g_fRoutekey_STAGE1_AREA01_1U,
    g_fRoutekey_STAGE1_AREA01_1L,
    g_fRoutekey_STAGE1_AREA01_2,
    g_fRoutekey_STAGE1_AREA02L,
    g_fRoutekey_STAGE1_AREA02R,
    g_fRoutekey_STAGE1_AREA03,
    g_fRoutekey_STAGE1_BOSS,
    g_fRoutekey_STAGE2_AREA01,
    g_fRoutekey_STAGE2_AREA02S,
    g_fRoutekey_STAGE2_AREA02D,
    g_fRoutekey_STAGE2_AREA03,
    g_fRoutekey_STAGE2_AREA04L,
    g_fRoutekey_STAGE2_AREA04R,
    g_fRoutekey_STAGE2_AREA05,
    g_fRoutekey_STAGE2_AREA06S,
    g_fRoutekey_STAGE2_AREA06D,
    g_fRoutekey_STAGE2_AREA07,
    g_fRoutekey_STAGE2_BOSS,
    g_fRoutekey_STAGE3_AREA01,
    g_fRoutekey_STAGE3_AREA02U,
    g_fRoutekey_STAGE3_AREA02R,
    g_fRoutekey_STAGE3_AREA03L,
    g_fRoutekey_STAGE3_AREA03R,
    g_fRoutekey_STAGE3_AREA03N,
    g_fRoutekey_STAGE3_AREA03U,
    g_fRoutekey_STAGE3_AREA04,
    g_fRoutekey_STAGE3_BOSS,
    g_fRoutekey_STAGE4_AREA01,
    g_fRoutekey_STAGE4_AREA02L,
    g_fRoutekey_STAGE4_AREA02R,
    g_fRoutekey_STAGE4_AREA03,
    g_fRoutekey_STAGE4_BOSS,
    g_fRoutekey_STAGE5_AREA01,
    g_fRoutekey_STAGE5_AREA02,
    g_fRoutekey_STAGE5_AREA03,
    g_fRoutekey_STAGE5_AREA04,
    g_fRoutekey_STAGE5_BOSS,
    g_fRoutekey_STAGE6_AREA01,
    g_fRoutekey_STAGE6_AREA02,
    nullptr,
};

// The group (route branch) of each check point's list, in route order.
inline constexpr int ROUTEKEY_GROUP[ROUTEKEY_LISTS] = {0,  1,  1,  2,  3,  3,  4,  5,  6,  7,  7,  8,  9,  9,
                                                       10, 11, 11, 12, 13, 14, 15, 15, 16, 16, 17, 17, 18, 19,
                                                       20, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
