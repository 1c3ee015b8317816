// Temporary: the table as the retired generator wrote it, compared entry for entry
// with the table built in C++.
#include <gtest/gtest.h>

#include "game/effect/CategoryTable.h"

// Walks two category tables in step, by row, then kind, then entry, and stops at the first
// difference in shape but reports every difference in content. The arrays further down each hold
// one kind of one category, sorted by number, and categoryTableOld at the end ties them to their
// category with a count written beside each pointer. The test stands above that definition, so the
// table is declared here first; extern is needed because a const array would otherwise be a
// definition without an initialiser.
extern const CATEGORY_TABLE categoryTableOld[CATEGORY_TABLE_ROWS];

// Rows are matched by position and not looked up by category, so the built table must keep the row
// order as well as the contents. A row moved elsewhere fails even if every entry in it is right.
TEST(CategoryTable, BuiltTableEqualsTheGeneratedOne)
{
    // Counts the entries really compared, so that a run over empty lists cannot pass unnoticed.
    uint32_t entries = 0;
    for (int r = 0; r < CATEGORY_TABLE_ROWS; ++r) {
        const CATEGORY_TABLE& built = categoryTable[r];
        const CATEGORY_TABLE& old = categoryTableOld[r];
        // Fatal, because the lists of two different categories have nothing to compare. Row 5, for
        // example, must be category 10 in both tables.
        ASSERT_EQ(old.category, built.category) << r;
        for (int k = 0; k < CATEGORY_KIND_NUM; ++k) {
            const CATEGORY_LIST& b = built.lists[k];
            const CATEGORY_LIST& o = old.lists[k];
            // Must come before the entry loop and be fatal: the loop runs to the old count and
            // would read past the end of a shorter built list.
            ASSERT_EQ(o.num, b.num) << old.category << " kind " << k;
            // Checks that a kind without entries is null in both tables, which equal counts of 0
            // would not show.
            ASSERT_EQ(o.entries == nullptr, b.entries == nullptr) << old.category << " kind " << k;
            // The total is stepped together with the index, so it grows by one for each pair
            // compared, across all rows and kinds.
            for (uint32_t i = 0; i < o.num; ++i, ++entries) {
                // The message gives category, kind and position in the list, not the entry's
                // number: "80 2 9" is the tenth motion of category 80, whose number is 102. These
                // checks are not fatal, so one run lists every entry that differs.
                EXPECT_EQ(o.entries[i].number, b.entries[i].number) << old.category << " " << k << " " << i;
                EXPECT_EQ(o.entries[i].bank, b.entries[i].bank) << old.category << " " << k << " " << i;
                EXPECT_EQ(o.entries[i].item, b.entries[i].item) << old.category << " " << k << " " << i;
            }
        }
    }
    // The first 32 rows (categories 10 to 99) give 606 entries and the 53 rows from 100 to 152
    // give 717, together 1323. The row test of the built table expects the same sum, so adding or
    // removing an entry means changing both.
    EXPECT_EQ(1323u, entries);
}

namespace {

// Each entry is number, bank, item. All 23 numbers of category 70 lead to the one model at bank 60
// item 22, so 70000022 is the last model id here and 70000023 has no entry.
const CATEGORY_ENTRY HQModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22}, {12, 60, 22}, {13, 60, 22}, {14, 60, 22},
    {15, 60, 22}, {16, 60, 22}, {17, 60, 22}, {18, 60, 22}, {19, 60, 22}, {20, 60, 22}, {21, 60, 22},
    {22, 60, 22},
};

// The same numbers as the models, but as kind 1: ids 70010000 to 70010022 all give the texture at
// item 74.
const CATEGORY_ENTRY HQTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74},
};

// One of the few lists whose items differ. Numbers 1 to 3 share item 40 and number 4 has 23; from
// 5 to 12 the item is the number plus 39, so 80000005 gives 44 and 80000012 gives 51.
const CATEGORY_ENTRY CommonModelTable[] = {
    {0, 60, 22}, {1, 60, 40}, {2, 60, 40}, {3, 60, 40}, {4, 60, 23}, {5, 60, 44}, {6, 60, 45}, {7, 60, 46},
    {8, 60, 47}, {9, 60, 48}, {10, 60, 49}, {11, 60, 50}, {12, 60, 51},
};

// Each texture lies 52 items after the model of the same number: model 0 is item 22 and texture 0
// is 74, model 12 is 51 and texture 12 is 103. An edit to one list usually needs its partner in
// the other.
const CATEGORY_ENTRY CommonTextureTable[] = {
    {0, 60, 74}, {1, 60, 92}, {2, 60, 92}, {3, 60, 92}, {4, 60, 75}, {5, 60, 96}, {6, 60, 97}, {7, 60, 98},
    {8, 60, 99}, {9, 60, 100}, {10, 60, 101}, {11, 60, 102}, {12, 60, 103},
};

// Numbers jump from 6 to 100, so a number cannot be used as an index into the array. Items do not
// follow the numbers either: 1 and 2 are crossed (57 and 56), and 102 has item 68 while 103 to 106
// go back to 64 to 67.
const CATEGORY_ENTRY CommonMotionTable[] = {
    {0, 60, 55}, {1, 60, 57}, {2, 60, 56}, {3, 60, 58}, {4, 60, 59}, {5, 60, 60}, {6, 60, 61}, {100, 60, 62},
    {101, 60, 63}, {102, 60, 68}, {103, 60, 64}, {104, 60, 65}, {105, 60, 66}, {106, 60, 67},
};

// Numbers 0 to 31 of category 90, the longest model list of the table.
const CATEGORY_ENTRY ZpModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22}, {12, 60, 22}, {13, 60, 22}, {14, 60, 22},
    {15, 60, 22}, {16, 60, 22}, {17, 60, 22}, {18, 60, 22}, {19, 60, 22}, {20, 60, 22}, {21, 60, 22},
    {22, 60, 22}, {23, 60, 22}, {24, 60, 22}, {25, 60, 22}, {26, 60, 22}, {27, 60, 22}, {28, 60, 22},
    {29, 60, 22}, {30, 60, 22}, {31, 60, 22},
};

// Has the same 32 numbers as the models, so each model number of category 90 also has a texture.
const CATEGORY_ENTRY ZpTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74}, {26, 60, 74}, {27, 60, 74}, {28, 60, 74},
    {29, 60, 74}, {30, 60, 74}, {31, 60, 74},
};

// Only numbers 0 and 1 have a motion, both at item 55; 90020002 has no entry although model 2 and
// texture 2 exist.
const CATEGORY_ENTRY ZpMotionTable[] = {
    {0, 60, 55}, {1, 60, 55},
};

// Category 91 has models 0 to 11, so the last model id is 91000011.
const CATEGORY_ENTRY ZnModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22},
};

// The texture numbers match the models, 0 to 11.
const CATEGORY_ENTRY ZnTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74},
};

// One entry longer than the model and texture lists: 91020012 has a motion while 91000012 and
// 91010012 have nothing. The count in the table row is therefore 13 and not 12.
const CATEGORY_ENTRY ZnMotionTable[] = {
    {0, 60, 55}, {1, 60, 55}, {2, 60, 55}, {3, 60, 55}, {4, 60, 55}, {5, 60, 55}, {6, 60, 55}, {7, 60, 55},
    {8, 60, 55}, {9, 60, 55}, {10, 60, 55}, {11, 60, 55}, {12, 60, 55},
};

// The only category whose entries leave bank 60. The hundreds of the number pick the bank, from
// 182 for 0 to 186 for 400, and 401 is a second model in bank 186: 99000401 gives item 4. Numbers
// between these, such as 402, have no entry.
const CATEGORY_ENTRY ZbModelTable[] = {
    {0, 182, 8}, {100, 183, 1}, {200, 184, 5}, {300, 185, 1}, {400, 186, 3}, {401, 186, 4},
};

// The same numbers and banks as the models, but here the texture is no fixed distance from its
// model: 46 items in bank 182, 24 in 183, 36 in 184 and 61 in 186. These items cannot be worked
// out from the model list.
const CATEGORY_ENTRY ZbTextureTable[] = {
    {0, 182, 54}, {100, 183, 25}, {200, 184, 41}, {300, 185, 25}, {400, 186, 64}, {401, 186, 65},
};

// The one motion of this category, id 99020000. Resolving it needs bank 182, which makes it the id
// for testing a bank loaded on demand.
const CATEGORY_ENTRY ZbMotionTable[] = {
    {0, 182, 42},
};

// Category 10, so the ids have only eight digits: model 3 is 10000003.
const CATEGORY_ENTRY Stage01CommonModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22},
};

// Textures for the same four numbers as the models.
const CATEGORY_ENTRY Stage01CommonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

// Stops at number 2, so number 3 of category 10 has a model and a texture but no motion.
const CATEGORY_ENTRY Stage01CommonMotionTable[] = {
    {0, 60, 55}, {1, 60, 55}, {2, 60, 55},
};

// Category 11 has models and textures only; its motion list is null in the row, so 11020000 finds
// nothing.
const CATEGORY_ENTRY Stage0101ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22},
};

const CATEGORY_ENTRY Stage0101TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74},
};

// Numbers 0 to 4 of category 12. Category 13 below has equal contents in arrays of its own, so
// either can change without touching the other.
const CATEGORY_ENTRY Stage0102ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22},
};

const CATEGORY_ENTRY Stage0102TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74},
};

const CATEGORY_ENTRY Stage0103ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22},
};

const CATEGORY_ENTRY Stage0103TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74},
};

// Numbers 0 to 18 of category 19, which gives the count of 19 in its row.
const CATEGORY_ENTRY Stage01BossModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22}, {12, 60, 22}, {13, 60, 22}, {14, 60, 22},
    {15, 60, 22}, {16, 60, 22}, {17, 60, 22}, {18, 60, 22},
};

const CATEGORY_ENTRY Stage01BossTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74},
};

// Category 20 with numbers 0 to 4, matched one for one by the textures below.
const CATEGORY_ENTRY Stage02CommonModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22},
};

const CATEGORY_ENTRY Stage02CommonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74},
};

// Three motions for five models: numbers 3 and 4 have no motion.
const CATEGORY_ENTRY Stage02CommonMotionTable[] = {
    {0, 60, 55}, {1, 60, 55}, {2, 60, 55},
};

// Category 21, numbers 0 to 11; the last model id is 21000011.
const CATEGORY_ENTRY Stage0201ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22},
};

const CATEGORY_ENTRY Stage0201TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74},
};

// Category 27 follows 21 directly in the table. Categories 22 to 26 have no row, so ids such as
// 22000000 lead nowhere.
const CATEGORY_ENTRY Stage0207ModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

const CATEGORY_ENTRY Stage0207TextureTable[] = {
    {0, 60, 74}, {1, 60, 74},
};

// Numbers 0 to 21 of category 29, again with a texture for each model.
const CATEGORY_ENTRY Stage02BossModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22}, {12, 60, 22}, {13, 60, 22}, {14, 60, 22},
    {15, 60, 22}, {16, 60, 22}, {17, 60, 22}, {18, 60, 22}, {19, 60, 22}, {20, 60, 22}, {21, 60, 22},
};

const CATEGORY_ENTRY Stage02BossTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
};

// Category 30, numbers 0 to 4.
const CATEGORY_ENTRY Stage03CommonModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22},
};

const CATEGORY_ENTRY Stage03CommonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74},
};

// Here the motions cover the same five numbers as the models and textures, unlike categories 10
// and 20, where they stop short.
const CATEGORY_ENTRY Stage03CommonMotionTable[] = {
    {0, 60, 55}, {1, 60, 55}, {2, 60, 55}, {3, 60, 55}, {4, 60, 55},
};

// Category 31 with four numbers; 32 has three and 34 has four, and 33 has no row between them.
const CATEGORY_ENTRY Stage0301ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22},
};

const CATEGORY_ENTRY Stage0301TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY Stage0302ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22},
};

const CATEGORY_ENTRY Stage0302TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74},
};

const CATEGORY_ENTRY Stage0304ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22},
};

const CATEGORY_ENTRY Stage0304TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

// A list of one entry: in category 35 only number 0 exists, so 35000001 is already past the end.
const CATEGORY_ENTRY Stage0305ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY Stage0305TextureTable[] = {
    {0, 60, 74},
};

// Numbers 0 to 26 of category 39. With 27 models, 27 textures and one motion the row adds 55
// entries to the total.
const CATEGORY_ENTRY Stage03BossModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22}, {12, 60, 22}, {13, 60, 22}, {14, 60, 22},
    {15, 60, 22}, {16, 60, 22}, {17, 60, 22}, {18, 60, 22}, {19, 60, 22}, {20, 60, 22}, {21, 60, 22},
    {22, 60, 22}, {23, 60, 22}, {24, 60, 22}, {25, 60, 22}, {26, 60, 22},
};

const CATEGORY_ENTRY Stage03BossTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74}, {26, 60, 74},
};

// Only number 0 has a motion, although models and textures run to 26.
const CATEGORY_ENTRY Stage03BossMotionTable[] = {
    {0, 60, 55},
};

// Category 40, numbers 0 to 5.
const CATEGORY_ENTRY Stage04CommonModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22},
};

const CATEGORY_ENTRY Stage04CommonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74},
};

// One motion fewer than there are models: 40020004 is the last, and number 5 has none.
const CATEGORY_ENTRY Stage04CommonMotionTable[] = {
    {0, 60, 55}, {1, 60, 55}, {2, 60, 55}, {3, 60, 55}, {4, 60, 55},
};

// Category 41 with numbers 0 to 2. The next row is 43; there is no category 42.
const CATEGORY_ENTRY Stage0401ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22},
};

const CATEGORY_ENTRY Stage0401TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74},
};

const CATEGORY_ENTRY Stage0403ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY Stage0403TextureTable[] = {
    {0, 60, 74},
};

// Numbers 0 to 11 of category 49, with matching textures and a single motion for number 0.
const CATEGORY_ENTRY Stage04BossModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22},
};

const CATEGORY_ENTRY Stage04BossTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74},
};

const CATEGORY_ENTRY Stage04BossMotionTable[] = {
    {0, 60, 55},
};

// Category 50 holds just number 0, once as model, once as texture and once as motion.
const CATEGORY_ENTRY Stage05CommonModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY Stage05CommonTextureTable[] = {
    {0, 60, 74},
};

const CATEGORY_ENTRY Stage05CommonMotionTable[] = {
    {0, 60, 55},
};

// Numbers 0 to 8 of category 51. Category 52 below goes one further, so 52000009 has an entry and
// 51000009 does not.
const CATEGORY_ENTRY Stage0501ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22},
};

const CATEGORY_ENTRY Stage0501TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74},
};

const CATEGORY_ENTRY Stage0502ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22},
};

const CATEGORY_ENTRY Stage0502TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74},
};

// Category 59, numbers 0 to 2.
const CATEGORY_ENTRY Stage05BossModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22},
};

const CATEGORY_ENTRY Stage05BossTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74},
};

// This list belongs to category 60, which has nothing to do with bank 60 in the middle column: the
// category comes from the id, the bank from the entry found.
const CATEGORY_ENTRY Stage06CommonModelTable[] = {
    {0, 60, 22},
};

// Two textures beside one model, so 60010001 has an entry and 60000001 does not. Among the
// categories below 100 this is the only one where the two counts differ.
const CATEGORY_ENTRY Stage06CommonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74},
};

const CATEGORY_ENTRY Stage06CommonMotionTable[] = {
    {0, 60, 55},
};

// Category 62, numbers 0 to 3. Category 61 has no row, which is what makes 61000000 a good example
// of an unknown category.
const CATEGORY_ENTRY Stage0602ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22},
};

const CATEGORY_ENTRY Stage0602TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

// The last motion list of the table; the rows from category 100 on have only models and textures.
const CATEGORY_ENTRY Stage0602MotionTable[] = {
    {0, 60, 55},
};

// Category 68, numbers 0 to 7.
const CATEGORY_ENTRY Stage06BossModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
};

const CATEGORY_ENTRY Stage06BossTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
};

// Category 69, numbers 0 to 8, the last row before the three-digit categories.
const CATEGORY_ENTRY Stage06DremlowModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22},
};

const CATEGORY_ENTRY Stage06DremlowTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74},
};

// Category 100, so ids now have nine digits: model 6 is 100000006. The largest id in the table,
// 152010000, still fits a 32-bit int.
const CATEGORY_ENTRY EXT_commonModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22},
};

// Fifty textures beside seven models, the longest list of all. Numbers 7 to 49 exist as textures
// only, and from here on a texture number says little about whether a model of that number exists.
const CATEGORY_ENTRY EXT_commonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74}, {26, 60, 74}, {27, 60, 74}, {28, 60, 74},
    {29, 60, 74}, {30, 60, 74}, {31, 60, 74}, {32, 60, 74}, {33, 60, 74}, {34, 60, 74}, {35, 60, 74},
    {36, 60, 74}, {37, 60, 74}, {38, 60, 74}, {39, 60, 74}, {40, 60, 74}, {41, 60, 74}, {42, 60, 74},
    {43, 60, 74}, {44, 60, 74}, {45, 60, 74}, {46, 60, 74}, {47, 60, 74}, {48, 60, 74}, {49, 60, 74},
};

// Category 101 has one model and two textures.
const CATEGORY_ENTRY EXT_rankingModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_rankingTextureTable[] = {
    {0, 60, 74}, {1, 60, 74},
};

// Category 102 has textures only, so its row starts with a null model list. 102010000 is found and
// 102000000 is not, though both name the same category and number.
const CATEGORY_ENTRY EXT_stage01_00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74},
};

const CATEGORY_ENTRY EXT_stage01_0commonModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

// Category 103 has 13 textures for two models.
const CATEGORY_ENTRY EXT_stage01_0commonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74},
};

const CATEGORY_ENTRY EXT_stage01_0introModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

// Numbers 0 to 16 of category 104; only 0 and 1 also have a model.
const CATEGORY_ENTRY EXT_stage01_0introTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74},
};

const CATEGORY_ENTRY EXT_stage01_b00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

// Category 105 with seven textures; 106 and 107 below have four and three.
const CATEGORY_ENTRY EXT_stage01_b00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74},
};

const CATEGORY_ENTRY EXT_stage01_d00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

const CATEGORY_ENTRY EXT_stage01_d00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_stage01_e00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage01_e00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74},
};

const CATEGORY_ENTRY EXT_stage01_f00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

// Twelve textures of category 108, of which numbers 0 and 1 have a model too.
const CATEGORY_ENTRY EXT_stage01_f00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74},
};

const CATEGORY_ENTRY EXT_stage01_g00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage01_g00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74},
};

const CATEGORY_ENTRY EXT_stage01_zboss00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

// Category 110, numbers 0 to 6.
const CATEGORY_ENTRY EXT_stage01_zboss00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74},
};

// Eight models, more than the other categories from 102 to 112 have.
const CATEGORY_ENTRY EXT_stage01_zboss01ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
};

// Numbers 0 to 22, so those from 8 up have no model in category 111.
const CATEGORY_ENTRY EXT_stage01_zboss01TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74},
};

// The next category without models, 112: four textures and nothing else.
const CATEGORY_ENTRY EXT_stage01_zboss02TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_stage02_0commonModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22},
};

// Category 113 with 24 textures for four models.
const CATEGORY_ENTRY EXT_stage02_0commonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74},
};

// Category 114, textures only.
const CATEGORY_ENTRY EXT_stage02_0introTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
};

const CATEGORY_ENTRY EXT_stage02_b00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22},
};

const CATEGORY_ENTRY EXT_stage02_b00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
};

const CATEGORY_ENTRY EXT_stage02_zboss00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22},
};

// Numbers 0 to 33 of category 116, while its models end at 6.
const CATEGORY_ENTRY EXT_stage02_zboss00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74}, {26, 60, 74}, {27, 60, 74}, {28, 60, 74},
    {29, 60, 74}, {30, 60, 74}, {31, 60, 74}, {32, 60, 74}, {33, 60, 74},
};

// Ten models of category 117, numbers 0 to 9.
const CATEGORY_ENTRY EXT_stage03_0commonModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22},
};

// Numbers 0 to 34, so 117010034 is the last texture id of the category and 117000034 has no entry.
const CATEGORY_ENTRY EXT_stage03_0commonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74}, {26, 60, 74}, {27, 60, 74}, {28, 60, 74},
    {29, 60, 74}, {30, 60, 74}, {31, 60, 74}, {32, 60, 74}, {33, 60, 74}, {34, 60, 74},
};

// Category 118, textures only, numbers 0 to 3.
const CATEGORY_ENTRY EXT_stage03_0introTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_stage03_b00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage03_b00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74},
};

const CATEGORY_ENTRY EXT_stage03_c00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

// Category 120, six textures for two models. The short lists that follow, up to category 125,
// likewise hold more textures than models.
const CATEGORY_ENTRY EXT_stage03_c00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74},
};

const CATEGORY_ENTRY EXT_stage03_e00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage03_e00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74},
};

const CATEGORY_ENTRY EXT_stage03_f00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

const CATEGORY_ENTRY EXT_stage03_f00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_stage03_g00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage03_g00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_stage03_i00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage03_i00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_stage03_zboss00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

const CATEGORY_ENTRY EXT_stage03_zboss00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74},
};

const CATEGORY_ENTRY EXT_stage04_0commonModelTable[] = {
    {0, 60, 22},
};

// Category 126 has twelve textures for its single model.
const CATEGORY_ENTRY EXT_stage04_0commonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74},
};

// Category 127 has no models, only textures 0 to 4.
const CATEGORY_ENTRY EXT_stage04_0introTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74},
};

const CATEGORY_ENTRY EXT_stage04_b00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage04_b00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74},
};

const CATEGORY_ENTRY EXT_stage04_d00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage04_d00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74},
};

// Nine models of category 130, numbers 0 to 8.
const CATEGORY_ENTRY EXT_stage04_zboss00ModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22},
};

// Textures 0 to 25 for those nine models, which makes 35 entries for the row.
const CATEGORY_ENTRY EXT_stage04_zboss00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74},
};

const CATEGORY_ENTRY EXT_stage05_0commonModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage05_0commonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74},
};

// Textures only, for category 132.
const CATEGORY_ENTRY EXT_stage05_0introTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_stage05_a00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage05_a00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74},
};

const CATEGORY_ENTRY EXT_stage05_b00ModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_stage05_b00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_stage06_0commonModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

const CATEGORY_ENTRY EXT_stage06_0commonTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74},
};

// Fourteen textures of category 136, which has no models. Category 137 below has none either, with
// just two textures.
const CATEGORY_ENTRY EXT_stage06_0introTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74},
};

const CATEGORY_ENTRY EXT_stage06_b00TextureTable[] = {
    {0, 60, 74}, {1, 60, 74},
};

// Category 138 has three models and three textures. From 100 on, only 142 and 147 also have equal
// counts.
const CATEGORY_ENTRY EXT_titleModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22},
};

const CATEGORY_ENTRY EXT_titleTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74},
};

const CATEGORY_ENTRY EXT_tutorialModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_tutorialTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74},
};

// Twenty models of category 140, numbers 0 to 19.
const CATEGORY_ENTRY EXT_zb03aModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22}, {12, 60, 22}, {13, 60, 22}, {14, 60, 22},
    {15, 60, 22}, {16, 60, 22}, {17, 60, 22}, {18, 60, 22}, {19, 60, 22},
};

// Numbers 0 to 42, the second longest list. With the models this row holds 63 entries, the most of
// any category.
const CATEGORY_ENTRY EXT_zb03aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74}, {26, 60, 74}, {27, 60, 74}, {28, 60, 74},
    {29, 60, 74}, {30, 60, 74}, {31, 60, 74}, {32, 60, 74}, {33, 60, 74}, {34, 60, 74}, {35, 60, 74},
    {36, 60, 74}, {37, 60, 74}, {38, 60, 74}, {39, 60, 74}, {40, 60, 74}, {41, 60, 74}, {42, 60, 74},
};

const CATEGORY_ENTRY EXT_zb05aModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22},
};

// Category 141 has 31 textures for five models.
const CATEGORY_ENTRY EXT_zb05aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74}, {26, 60, 74}, {27, 60, 74}, {28, 60, 74},
    {29, 60, 74}, {30, 60, 74},
};

// Numbers 0 to 28 of category 142, and the texture list below covers exactly the same numbers.
const CATEGORY_ENTRY EXT_zb06aModelTable[] = {
    {0, 60, 22}, {1, 60, 22}, {2, 60, 22}, {3, 60, 22}, {4, 60, 22}, {5, 60, 22}, {6, 60, 22}, {7, 60, 22},
    {8, 60, 22}, {9, 60, 22}, {10, 60, 22}, {11, 60, 22}, {12, 60, 22}, {13, 60, 22}, {14, 60, 22},
    {15, 60, 22}, {16, 60, 22}, {17, 60, 22}, {18, 60, 22}, {19, 60, 22}, {20, 60, 22}, {21, 60, 22},
    {22, 60, 22}, {23, 60, 22}, {24, 60, 22}, {25, 60, 22}, {26, 60, 22}, {27, 60, 22}, {28, 60, 22},
};

const CATEGORY_ENTRY EXT_zb06aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74}, {26, 60, 74}, {27, 60, 74}, {28, 60, 74},
};

const CATEGORY_ENTRY EXT_zm01aModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_zm01aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_zn02aModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

const CATEGORY_ENTRY EXT_zn02aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74},
};

const CATEGORY_ENTRY EXT_zn03aModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_zn03aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74},
};

// One texture and no model: 146010000 is the only id of category 146 with an entry.
const CATEGORY_ENTRY EXT_zn05aTextureTable[] = {
    {0, 60, 74},
};

const CATEGORY_ENTRY EXT_zn06aModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

const CATEGORY_ENTRY EXT_zn06aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74},
};

// Category 148 has 28 textures, numbers 0 to 27, and no models.
const CATEGORY_ENTRY EXT_zn09aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74}, {7, 60, 74},
    {8, 60, 74}, {9, 60, 74}, {10, 60, 74}, {11, 60, 74}, {12, 60, 74}, {13, 60, 74}, {14, 60, 74},
    {15, 60, 74}, {16, 60, 74}, {17, 60, 74}, {18, 60, 74}, {19, 60, 74}, {20, 60, 74}, {21, 60, 74},
    {22, 60, 74}, {23, 60, 74}, {24, 60, 74}, {25, 60, 74}, {26, 60, 74}, {27, 60, 74},
};

const CATEGORY_ENTRY EXT_zn10aModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_zn10aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74},
};

const CATEGORY_ENTRY EXT_zs03aModelTable[] = {
    {0, 60, 22},
};

const CATEGORY_ENTRY EXT_zs03aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74},
};

const CATEGORY_ENTRY EXT_zs05aModelTable[] = {
    {0, 60, 22}, {1, 60, 22},
};

const CATEGORY_ENTRY EXT_zs05aTextureTable[] = {
    {0, 60, 74}, {1, 60, 74}, {2, 60, 74}, {3, 60, 74}, {4, 60, 74}, {5, 60, 74}, {6, 60, 74},
};

// The last list, category 152 with a single texture. Its id 152010000 is looked up in the row test
// and must give bank 60 item 74.
const CATEGORY_ENTRY EXT_zt06aTextureTable[] = {
    {0, 60, 74},
};

} // namespace

// Each row is a category and four lists in the order of the id's kind digit: model, texture,
// motion, and a fourth that is empty throughout. The counts are written by hand: one too large
// would read past its array, one too small would hide entries. The 85 rows are not sorted by
// category, since 70, 80, 90, 91 and 99 come before 10, so a binary search would not work on them;
// the order must stay, because the test compares row by row.
const CATEGORY_TABLE categoryTableOld[CATEGORY_TABLE_ROWS] = {
    {70, {{HQModelTable, 23}, {HQTextureTable, 23}, {nullptr, 0}, {nullptr, 0}}},
    {80, {{CommonModelTable, 13}, {CommonTextureTable, 13}, {CommonMotionTable, 14}, {nullptr, 0}}},
    {90, {{ZpModelTable, 32}, {ZpTextureTable, 32}, {ZpMotionTable, 2}, {nullptr, 0}}},
    {91, {{ZnModelTable, 12}, {ZnTextureTable, 12}, {ZnMotionTable, 13}, {nullptr, 0}}},
    {99, {{ZbModelTable, 6}, {ZbTextureTable, 6}, {ZbMotionTable, 1}, {nullptr, 0}}},
    {10, {{Stage01CommonModelTable, 4}, {Stage01CommonTextureTable, 4}, {Stage01CommonMotionTable, 3}, {nullptr, 0}}},
    {11, {{Stage0101ModelTable, 6}, {Stage0101TextureTable, 6}, {nullptr, 0}, {nullptr, 0}}},
    {12, {{Stage0102ModelTable, 5}, {Stage0102TextureTable, 5}, {nullptr, 0}, {nullptr, 0}}},
    {13, {{Stage0103ModelTable, 5}, {Stage0103TextureTable, 5}, {nullptr, 0}, {nullptr, 0}}},
    {19, {{Stage01BossModelTable, 19}, {Stage01BossTextureTable, 19}, {nullptr, 0}, {nullptr, 0}}},
    {20, {{Stage02CommonModelTable, 5}, {Stage02CommonTextureTable, 5}, {Stage02CommonMotionTable, 3}, {nullptr, 0}}},
    {21, {{Stage0201ModelTable, 12}, {Stage0201TextureTable, 12}, {nullptr, 0}, {nullptr, 0}}},
    {27, {{Stage0207ModelTable, 2}, {Stage0207TextureTable, 2}, {nullptr, 0}, {nullptr, 0}}},
    {29, {{Stage02BossModelTable, 22}, {Stage02BossTextureTable, 22}, {nullptr, 0}, {nullptr, 0}}},
    {30, {{Stage03CommonModelTable, 5}, {Stage03CommonTextureTable, 5}, {Stage03CommonMotionTable, 5}, {nullptr, 0}}},
    {31, {{Stage0301ModelTable, 4}, {Stage0301TextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {32, {{Stage0302ModelTable, 3}, {Stage0302TextureTable, 3}, {nullptr, 0}, {nullptr, 0}}},
    {34, {{Stage0304ModelTable, 4}, {Stage0304TextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {35, {{Stage0305ModelTable, 1}, {Stage0305TextureTable, 1}, {nullptr, 0}, {nullptr, 0}}},
    {39, {{Stage03BossModelTable, 27}, {Stage03BossTextureTable, 27}, {Stage03BossMotionTable, 1}, {nullptr, 0}}},
    {40, {{Stage04CommonModelTable, 6}, {Stage04CommonTextureTable, 6}, {Stage04CommonMotionTable, 5}, {nullptr, 0}}},
    {41, {{Stage0401ModelTable, 3}, {Stage0401TextureTable, 3}, {nullptr, 0}, {nullptr, 0}}},
    {43, {{Stage0403ModelTable, 1}, {Stage0403TextureTable, 1}, {nullptr, 0}, {nullptr, 0}}},
    {49, {{Stage04BossModelTable, 12}, {Stage04BossTextureTable, 12}, {Stage04BossMotionTable, 1}, {nullptr, 0}}},
    {50, {{Stage05CommonModelTable, 1}, {Stage05CommonTextureTable, 1}, {Stage05CommonMotionTable, 1}, {nullptr, 0}}},
    {51, {{Stage0501ModelTable, 9}, {Stage0501TextureTable, 9}, {nullptr, 0}, {nullptr, 0}}},
    {52, {{Stage0502ModelTable, 10}, {Stage0502TextureTable, 10}, {nullptr, 0}, {nullptr, 0}}},
    {59, {{Stage05BossModelTable, 3}, {Stage05BossTextureTable, 3}, {nullptr, 0}, {nullptr, 0}}},
    {60, {{Stage06CommonModelTable, 1}, {Stage06CommonTextureTable, 2}, {Stage06CommonMotionTable, 1}, {nullptr, 0}}},
    {62, {{Stage0602ModelTable, 4}, {Stage0602TextureTable, 4}, {Stage0602MotionTable, 1}, {nullptr, 0}}},
    {68, {{Stage06BossModelTable, 8}, {Stage06BossTextureTable, 8}, {nullptr, 0}, {nullptr, 0}}},
    {69, {{Stage06DremlowModelTable, 9}, {Stage06DremlowTextureTable, 9}, {nullptr, 0}, {nullptr, 0}}},
    {100, {{EXT_commonModelTable, 7}, {EXT_commonTextureTable, 50}, {nullptr, 0}, {nullptr, 0}}},
    {101, {{EXT_rankingModelTable, 1}, {EXT_rankingTextureTable, 2}, {nullptr, 0}, {nullptr, 0}}},
    {102, {{nullptr, 0}, {EXT_stage01_00TextureTable, 2}, {nullptr, 0}, {nullptr, 0}}},
    {103, {{EXT_stage01_0commonModelTable, 2}, {EXT_stage01_0commonTextureTable, 13}, {nullptr, 0}, {nullptr, 0}}},
    {104, {{EXT_stage01_0introModelTable, 2}, {EXT_stage01_0introTextureTable, 17}, {nullptr, 0}, {nullptr, 0}}},
    {105, {{EXT_stage01_b00ModelTable, 2}, {EXT_stage01_b00TextureTable, 7}, {nullptr, 0}, {nullptr, 0}}},
    {106, {{EXT_stage01_d00ModelTable, 2}, {EXT_stage01_d00TextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {107, {{EXT_stage01_e00ModelTable, 1}, {EXT_stage01_e00TextureTable, 3}, {nullptr, 0}, {nullptr, 0}}},
    {108, {{EXT_stage01_f00ModelTable, 2}, {EXT_stage01_f00TextureTable, 12}, {nullptr, 0}, {nullptr, 0}}},
    {109, {{EXT_stage01_g00ModelTable, 1}, {EXT_stage01_g00TextureTable, 2}, {nullptr, 0}, {nullptr, 0}}},
    {110, {{EXT_stage01_zboss00ModelTable, 2}, {EXT_stage01_zboss00TextureTable, 7}, {nullptr, 0}, {nullptr, 0}}},
    {111, {{EXT_stage01_zboss01ModelTable, 8}, {EXT_stage01_zboss01TextureTable, 23}, {nullptr, 0}, {nullptr, 0}}},
    {112, {{nullptr, 0}, {EXT_stage01_zboss02TextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {113, {{EXT_stage02_0commonModelTable, 4}, {EXT_stage02_0commonTextureTable, 24}, {nullptr, 0}, {nullptr, 0}}},
    {114, {{nullptr, 0}, {EXT_stage02_0introTextureTable, 8}, {nullptr, 0}, {nullptr, 0}}},
    {115, {{EXT_stage02_b00ModelTable, 3}, {EXT_stage02_b00TextureTable, 8}, {nullptr, 0}, {nullptr, 0}}},
    {116, {{EXT_stage02_zboss00ModelTable, 7}, {EXT_stage02_zboss00TextureTable, 34}, {nullptr, 0}, {nullptr, 0}}},
    {117, {{EXT_stage03_0commonModelTable, 10}, {EXT_stage03_0commonTextureTable, 35}, {nullptr, 0}, {nullptr, 0}}},
    {118, {{nullptr, 0}, {EXT_stage03_0introTextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {119, {{EXT_stage03_b00ModelTable, 1}, {EXT_stage03_b00TextureTable, 3}, {nullptr, 0}, {nullptr, 0}}},
    {120, {{EXT_stage03_c00ModelTable, 2}, {EXT_stage03_c00TextureTable, 6}, {nullptr, 0}, {nullptr, 0}}},
    {121, {{EXT_stage03_e00ModelTable, 1}, {EXT_stage03_e00TextureTable, 3}, {nullptr, 0}, {nullptr, 0}}},
    {122, {{EXT_stage03_f00ModelTable, 2}, {EXT_stage03_f00TextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {123, {{EXT_stage03_g00ModelTable, 1}, {EXT_stage03_g00TextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {124, {{EXT_stage03_i00ModelTable, 1}, {EXT_stage03_i00TextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {125, {{EXT_stage03_zboss00ModelTable, 2}, {EXT_stage03_zboss00TextureTable, 7}, {nullptr, 0}, {nullptr, 0}}},
    {126, {{EXT_stage04_0commonModelTable, 1}, {EXT_stage04_0commonTextureTable, 12}, {nullptr, 0}, {nullptr, 0}}},
    {127, {{nullptr, 0}, {EXT_stage04_0introTextureTable, 5}, {nullptr, 0}, {nullptr, 0}}},
    {128, {{EXT_stage04_b00ModelTable, 1}, {EXT_stage04_b00TextureTable, 5}, {nullptr, 0}, {nullptr, 0}}},
    {129, {{EXT_stage04_d00ModelTable, 1}, {EXT_stage04_d00TextureTable, 3}, {nullptr, 0}, {nullptr, 0}}},
    {130, {{EXT_stage04_zboss00ModelTable, 9}, {EXT_stage04_zboss00TextureTable, 26}, {nullptr, 0}, {nullptr, 0}}},
    {131, {{EXT_stage05_0commonModelTable, 1}, {EXT_stage05_0commonTextureTable, 13}, {nullptr, 0}, {nullptr, 0}}},
    {132, {{nullptr, 0}, {EXT_stage05_0introTextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {133, {{EXT_stage05_a00ModelTable, 1}, {EXT_stage05_a00TextureTable, 2}, {nullptr, 0}, {nullptr, 0}}},
    {134, {{EXT_stage05_b00ModelTable, 1}, {EXT_stage05_b00TextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {135, {{EXT_stage06_0commonModelTable, 2}, {EXT_stage06_0commonTextureTable, 9}, {nullptr, 0}, {nullptr, 0}}},
    {136, {{nullptr, 0}, {EXT_stage06_0introTextureTable, 14}, {nullptr, 0}, {nullptr, 0}}},
    {137, {{nullptr, 0}, {EXT_stage06_b00TextureTable, 2}, {nullptr, 0}, {nullptr, 0}}},
    {138, {{EXT_titleModelTable, 3}, {EXT_titleTextureTable, 3}, {nullptr, 0}, {nullptr, 0}}},
    {139, {{EXT_tutorialModelTable, 1}, {EXT_tutorialTextureTable, 5}, {nullptr, 0}, {nullptr, 0}}},
    {140, {{EXT_zb03aModelTable, 20}, {EXT_zb03aTextureTable, 43}, {nullptr, 0}, {nullptr, 0}}},
    {141, {{EXT_zb05aModelTable, 5}, {EXT_zb05aTextureTable, 31}, {nullptr, 0}, {nullptr, 0}}},
    {142, {{EXT_zb06aModelTable, 29}, {EXT_zb06aTextureTable, 29}, {nullptr, 0}, {nullptr, 0}}},
    {143, {{EXT_zm01aModelTable, 1}, {EXT_zm01aTextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {144, {{EXT_zn02aModelTable, 2}, {EXT_zn02aTextureTable, 7}, {nullptr, 0}, {nullptr, 0}}},
    {145, {{EXT_zn03aModelTable, 1}, {EXT_zn03aTextureTable, 11}, {nullptr, 0}, {nullptr, 0}}},
    {146, {{nullptr, 0}, {EXT_zn05aTextureTable, 1}, {nullptr, 0}, {nullptr, 0}}},
    {147, {{EXT_zn06aModelTable, 2}, {EXT_zn06aTextureTable, 2}, {nullptr, 0}, {nullptr, 0}}},
    {148, {{nullptr, 0}, {EXT_zn09aTextureTable, 28}, {nullptr, 0}, {nullptr, 0}}},
    {149, {{EXT_zn10aModelTable, 1}, {EXT_zn10aTextureTable, 3}, {nullptr, 0}, {nullptr, 0}}},
    {150, {{EXT_zs03aModelTable, 1}, {EXT_zs03aTextureTable, 4}, {nullptr, 0}, {nullptr, 0}}},
    {151, {{EXT_zs05aModelTable, 2}, {EXT_zs05aTextureTable, 7}, {nullptr, 0}, {nullptr, 0}}},
    {152, {{nullptr, 0}, {EXT_zt06aTextureTable, 1}, {nullptr, 0}, {nullptr, 0}}},
};
