#include "tools/contentkit/content/CkCarrierFigures.h"

#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace {

// Every motion runs at least as long as the content checker asks.
constexpr float kFrames = 120.0f;
constexpr float kStepRise = 2.0f, kStepRun = 3.0f;

} // namespace

CkItem CkTravelMotionItem(const std::vector<CkNodeTravel>& nodes, float start, float end, bool loop)
{
    const uint32_t play = loop ? NN_MOTION_PLAY_REPEAT : NN_MOTION_PLAY_CLAMP;
    NnMotionDesc m{NN_MOTION_KIND_NODE | play, start, end, {}};
    for (const CkNodeTravel& n : nodes)
        m.subs.push_back(NnSubMotionDesc{NN_MOTION_CH_TRANSLATE, NN_MOTION_IP_LINEAR | play, n.node, start, end, start,
                                         end, 2,
                                         NnKeyBytes()
                                             .F(start)
                                             .F(n.from[0])
                                             .F(n.from[1])
                                             .F(n.from[2])
                                             .F(end)
                                             .F(n.to[0])
                                             .F(n.to[1])
                                             .F(n.to[2])
                                             .bytes});
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", m);
    return CkItem("HMOT", CkImageBytes(b));
}

std::vector<float> CkEscalatorStepPlace(int step) { return {0.0f, step * kStepRise, -step * kStepRun}; }

std::map<int, std::map<int, CkItem>> CkCarrierBankItems()
{
    std::map<int, std::map<int, CkItem>> banks;
    auto travel = [](int node, std::vector<float> from, std::vector<float> to) {
        return CkNodeTravel{node, {from[0], from[1], from[2]}, {to[0], to[1], to[2]}};
    };

    // Bank 147: the escalator, and its step motions. A pass carries every step to the
    // place of the next one up (item 9) or down (the others).
    // Every step hangs from the root, so that a step's place is its own.
    CkFigureDesc escalator{CK_ESCALATOR_STEPS + 1, std::vector<int16_t>(CK_ESCALATOR_STEPS + 1, 0), 0.6f};
    escalator.parents[0] = -1;
    banks[147].emplace(0, CkItem("HMDL", CkModelImage(escalator)));
    static_assert(CK_CARRIER_MODEL_SETS[1].bank == 147 && CK_CARRIER_MODEL_SETS[1].nodes == CK_ESCALATOR_STEPS + 1);
    for (int item = 7; item <= 10; ++item) {
        const int dir = item == 9 ? 1 : -1;
        std::vector<CkNodeTravel> steps;
        for (int n = 1; n <= CK_ESCALATOR_STEPS; ++n)
            steps.push_back(travel(n, CkEscalatorStepPlace(n), CkEscalatorStepPlace(n + dir)));
        banks[147].emplace(item, CkTravelMotionItem(steps, 0, CK_ESCALATOR_PASS, true));
    }

    // Bank 152: the train's own figure and its run, which carries node 0 (and every car
    // behind it) 400 units forward and holds there.
    banks[152].emplace(0, CkPropModelItem(CK_CARRIER_MODEL_SETS[2].nodes));
    banks[152].emplace(6, CkTravelMotionItem({travel(0, {0, 0, 0}, {0, 0, 400})}, 0, 4 * kFrames));

    // Bank 153 (the fittings' bank): the last car's mesh, and the second train's run on
    // its node 1.
    banks[153].emplace(6, CkPartMeshItem(12, 20));
    banks[153].emplace(85, CkTravelMotionItem({travel(1, {0, 1, 0}, {0, 1, -600})}, 0, 4 * kFrames));

    // Bank 137: the crane's hook (its own model, 3), the platform (1) and the rope (2).
    for (int item = 0; item < CK_CARRIER_MODEL_SETS[0].models; ++item)
        banks[137].emplace(item, CkPropModelItem(CK_CARRIER_MODEL_SETS[0].nodes));

    // Bank 161: object 0 and objects 1 to 9 (items 5 to 13) the cars and their glass,
    // items 1 to 4 the cars' meshes by type, then the motions.
    std::map<int, CkItem>& cars = banks[161];
    for (int item = 1; item <= 4; ++item)
        cars.emplace(item, CkPartMeshItem(8.0f + item, 10));
    for (int object = 0, item = 0; object < CK_CARRIER_MODEL_SETS[3].models; ++object, ++item) {
        while (cars.count(item))
            ++item;
        cars.emplace(item, CkPropModelItem(CK_CARRIER_MODEL_SETS[3].nodes));
    }
    // The body's bob, the sways, and the glass breaking away.
    cars.emplace(35, CkPropMotionItem({1}, {{0, 0, 1}, {kFrames / 2, 0, 1.3f}, {kFrames, 0, 1}}, true));
    for (int item : {36, 46})
        cars.emplace(item, CkPropMotionItem({1}, {{0, 0, 1}, {kFrames, 16384, -4}}));
    cars.emplace(51, CkPropMotionItem({1}, {{0, 0, 0}, {kFrames / 2, 1024, 0}, {kFrames, 0, 0}}));
    cars.emplace(52, CkPropMotionItem({1}, {{0, 0, 0}, {kFrames / 4, 512, 0}, {kFrames * 3 / 4, -512, 0}, {kFrames, 0, 0}},
                                      true));
    cars.emplace(53, CkPropMotionItem({1}, {{0, 0, 0}, {kFrames / 2, -1024, 0}, {kFrames, 0, 0}}));
    // The paths, 1200 frames each: 37 to 40 run their car 1200 units away along -z from
    // just in front of the origin, each in a lane of its own; 41 to 44 cross from left
    // to right further off.
    for (int item = 37; item <= 40; ++item) {
        const float lane = float(item - 39) * 12.0f;
        cars.emplace(item, CkTravelMotionItem({travel(1, {lane, 0, -40}, {lane, 0, -1240})}, 0, 10 * kFrames));
    }
    for (int item = 41; item <= 44; ++item) {
        const float depth = -80.0f - 15.0f * float(item - 41);
        cars.emplace(item, CkTravelMotionItem({travel(1, {-300, 0, depth}, {300, 0, depth})}, 0, 10 * kFrames));
    }
    return banks;
}
