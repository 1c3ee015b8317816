// The step ids of the fight scripts (BOSSSTEPDEF) with the step function of each, in
// id order: stage 1 from 1, stage 2 from 37, stage 3 from 58, stage 4 from 65,
// stage 5 from 89, stage 6 from 93. The ids are stored by the event scripts' waits
// and compared by the bosses, so they never move.
#pragma once

// X(id name, step function name), one line per id from 1 to 95.
#define BOSS_STEP_LIST(X)                                  \
    X(ST01AINIT, ST01AINIT_func)                           \
    X(ST01AEVENTINIT, ST01AEVENTINIT_func)                 \
    X(ST01AEVENT, ST01AEVENT_func)                         \
    X(ST01ABLOCK01INIT, ST01ABLOCK01INIT_func)             \
    X(ST01ABLOCK0101, ST01ABLOCK0101_func)                 \
    X(ST01ABLOCK0102, ST01ABLOCK0102_func)                 \
    X(ST01ABLOCK0103, ST01ABLOCK0103_func)                 \
    X(ST01ABLOCK02INIT, ST01ABLOCK02INIT_func)             \
    X(ST01ABLOCK0201, ST01ABLOCK0201_func)                 \
    X(ST01ABLOCK0202, ST01ABLOCK0202_func)                 \
    X(ST01ABLOCK03INIT, ST01ABLOCK03INIT_func)             \
    X(ST01ABLOCK0301, ST01ABLOCK0301_func)                 \
    X(ST01ABLOCK0302, ST01ABLOCK0302_func)                 \
    X(ST01ABLOCK04INIT, ST01ABLOCK04INIT_func)             \
    X(ST01ABLOCK0401, ST01ABLOCK0401_func)                 \
    X(ST01ABLOCK0402, ST01ABLOCK0402_func)                 \
    X(ST01ABLOCK0403, ST01ABLOCK0403_func)                 \
    X(ST01ABLOCK05INIT, ST01ABLOCK05INIT_func)             \
    X(ST01ABLOCK0501, ST01ABLOCK0501_func)                 \
    X(ST01ABLOCK0502, ST01ABLOCK0502_func)                 \
    X(ST01ABLOCK0503, ST01ABLOCK0503_func)                 \
    X(ST01ABLOCK06INIT, ST01ABLOCK06INIT_func)             \
    X(ST01ABLOCK0601, ST01ABLOCK0601_func)                 \
    X(ST01ABLOCK0602, ST01ABLOCK0602_func)                 \
    X(ST01ABLOCK07INIT, ST01ABLOCK07INIT_func)             \
    X(ST01ABLOCK0701, ST01ABLOCK0701_func)                 \
    X(ST01ABLOCK0702, ST01ABLOCK0702_func)                 \
    X(ST01ABLOCK08INIT, ST01ABLOCK08INIT_func)             \
    X(ST01ABLOCK0801, ST01ABLOCK0801_func)                 \
    X(ST01ABLOCK0802, ST01ABLOCK0802_func)                 \
    X(ST01ABLOCK0803, ST01ABLOCK0803_func)                 \
    X(ST01ABLOCK09INIT, ST01ABLOCK09INIT_func)             \
    X(ST01ABLOCK0901, ST01ABLOCK0901_func)                 \
    X(ST01ABLOCK0902, ST01ABLOCK0902_func)                 \
    X(ST01AENDINIT, ST01AENDINIT_func)                     \
    X(ST01AEND, ST01AEND_func)                             \
    X(ST02INIT, ST02INIT_func)                             \
    X(ST02BLOCK01AINIT, ST02BLOCK01AINIT_func)             \
    X(ST02BLOCK01A, ST02BLOCK01A_func)                     \
    X(ST02BLOCK01A2INIT, ST02BLOCK01A2INIT_func)           \
    X(ST02BLOCK01A201, ST02BLOCK01A201_func)               \
    X(ST02BLOCK01A202, ST02BLOCK01A202_func)               \
    X(ST02BLOCK01BINIT, ST02BLOCK01BINIT_func)             \
    X(ST02BLOCK01B, ST02BLOCK01B_func)                     \
    X(ST02BLOCK02INIT, ST02BLOCK02INIT_func)               \
    X(ST02BLOCK0201, ST02BLOCK0201_func)                   \
    X(ST02BLOCK0202, ST02BLOCK0202_func)                   \
    X(ST02BLOCK03INIT, ST02BLOCK03INIT_func)               \
    X(ST02BLOCK0301, ST02BLOCK0301_func)                   \
    X(ST02BLOCK04INIT, ST02BLOCK04INIT_func)               \
    X(ST02BLOCK0401, ST02BLOCK0401_func)                   \
    X(ST02BLOCK0402, ST02BLOCK0402_func)                   \
    X(ST02BLOCK05INIT, ST02BLOCK05INIT_func)               \
    X(ST02BLOCK0501, ST02BLOCK0501_func)                   \
    X(ST02BLOCK0502, ST02BLOCK0502_func)                   \
    X(ST02ENDINIT, ST02ENDINIT_func)                       \
    X(ST02END, ST02END_func)                               \
    X(ST03INIT, ST03INIT_func)                             \
    X(ST03APPEAR01INIT, ST03APPEAR01INIT_func)             \
    X(ST03APPEAR01, ST03APPEAR01_func)                     \
    X(ST03BOSS01INIT, ST03BOSS01INIT_func)                 \
    X(ST03BOSS01, ST03BOSS01_func)                         \
    X(ST03ENDINIT, ST03ENDINIT_func)                       \
    X(ST03END, ST03END_func)                               \
    X(ST04INIT, ST04INIT_func)                             \
    X(ST04BLOCK01INIT, ST04BLOCK01INIT_func)               \
    X(ST04BLOCK0101A, ST04BLOCK0101A_func)                 \
    X(ST04BLOCK0101B, ST04BLOCK0101B_func)                 \
    X(ST04BLOCK01B, ST04BLOCK01B_func)                     \
    X(ST04BLOCK0102A, ST04BLOCK0102A_func)                 \
    X(ST04BLOCK0102B, ST04BLOCK0102B_func)                 \
    X(ST04BLOCK0102C, ST04BLOCK0102C_func)                 \
    X(ST04BLOCK0102DINIT, ST04BLOCK0102DINIT_func)         \
    X(ST04BLOCK0102D, ST04BLOCK0102D_func)                 \
    X(ST04BLOCK02INIT, ST04BLOCK02INIT_func)               \
    X(ST04BLOCK0201A, ST04BLOCK0201A_func)                 \
    X(ST04BLOCK0201B, ST04BLOCK0201B_func)                 \
    X(ST04BLOCK0201CINIT, ST04BLOCK0201CINIT_func)         \
    X(ST04BLOCK0201C, ST04BLOCK0201C_func)                 \
    X(ST04BLOCK0202A, ST04BLOCK0202A_func)                 \
    X(ST04BLOCK0202B, ST04BLOCK0202B_func)                 \
    X(ST04BLOCK0202C, ST04BLOCK0202C_func)                 \
    X(ST04BLOCK03INIT, ST04BLOCK03INIT_func)               \
    X(ST04BLOCK0301, ST04BLOCK0301_func)                   \
    X(ST04BLOCK0302, ST04BLOCK0302_func)                   \
    X(ST04BLOCK0303, ST04BLOCK0303_func)                   \
    X(ST04BLOCK0304, ST04BLOCK0304_func)                   \
    X(ST04BLOCK03B, ST04BLOCK03B_func)                     \
    X(ST05INIT, ST05INIT_func)                             \
    X(ST05MAIN, ST05MAIN_func)                             \
    X(ST05ENDINIT, ST05ENDINIT_func)                       \
    X(ST05END, ST05END_func)                               \
    X(ST06_INIT, ST06_INIT_func)                           \
    X(ST06_PHASE01, ST06_PHASE01_func)                     \
    X(ST06_PHASE02, ST06_PHASE02_func)

// Keeps the id and drops the function name. The same list is expanded elsewhere into the virtual
// step functions and into the table of pointers to them, so one line of the list feeds all three
// and they can't fall out of order with each other.
#define BOSS_STEP_ENUM_ENTRY(id, func) id,
// Unscoped, so an id converts to int by itself where ChangeStep and CallStep take one. The values
// come from position alone: no entry carries a number, and moving a line in the list renumbers
// that step and those it passes.
enum BOSSSTEPDEF : int {
    // Takes 0 so that the first list entry becomes 1. A new script's m_StepID starts at this
    // value, and CallStep answers 0 for it, so the script runs no step until one is requested or
    // set.
    BOSSSTEP_NONE = 0,
    // Each entry expands to its name and a comma, counting up by one: ST01AINIT is 1,
    // ST01AEVENTINIT is 2, and ST06_PHASE02 ends at 95, which makes BOSSSTEP_END 96. The pointer
    // table starts at index 0, so CallStep subtracts one: ST02INIT, id 37, is found at index 36.
    BOSS_STEP_LIST(BOSS_STEP_ENUM_ENTRY)
    BOSSSTEP_END, // one past the last id
};
#undef BOSS_STEP_ENUM_ENTRY

// 96 - 1 = 95, both the number of steps and the highest valid id, since ids start at 1. It sizes
// the pointer table, is the upper bound CallStep checks against, and sets how many step calls one
// frame may chain, so a longer list raises all three together.
constexpr int BOSSSTEP_NUM = BOSSSTEP_END - 1;
// Stops the build when a line is added or removed. The stages contribute 36, 21, 7, 24, 4 and 3
// steps, which sum to 95. A count alone doesn't notice two lines that trade places.
static_assert(BOSSSTEP_NUM == 95);
// Pins the first id of stages 2 to 6, which catches what the total misses: a line moved from stage
// 2 to stage 3 leaves 95 steps but makes ST03INIT 57 instead of 58. Swapping two lines inside one
// stage, other than its first, passes both checks and still changes their ids, so that order has
// to be kept by hand.
static_assert(ST02INIT == 37 && ST03INIT == 58 && ST04INIT == 65 && ST05INIT == 89 && ST06_INIT == 93);
