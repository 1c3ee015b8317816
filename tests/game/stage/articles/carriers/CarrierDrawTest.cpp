// What the carriers queue into the game scene, entry by entry: whether each model goes
// with the article texture bias and whether it casts shadows. The train's own model
// and the elevator's car are drawn as every article is; the train's four cars and the
// door the elevator carries take the bias without shadows; the cars and the crane's
// hanging parts take neither.
#include <string>

#include "game/frame/render/ShadowMgr.h"
#include "game/stage/articles/carriers/Car.h"
#include "game/stage/articles/carriers/Crane.h"
#include "game/stage/articles/carriers/Train.h"
#include "game/stage/articles/doors/Shutter.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyObject3D.h"
#include "tests/game/stage/articles/carriers/CarrierKit.h"
#include "tests/game/stage/articles/EntryQueues.h"
#include "tools/contentkit/content/CkPropFigures.h"

using articlekit::Record;

namespace carriertest {

// A bank of `count` one-node models, so that 3D object k is item k.
std::vector<CkItem> Models(int count) { return std::vector<CkItem>(size_t(count), CkPropModelItem(1)); }

class CarrierDrawTest : public carrierkit::CarrierFixture {
protected:
    void SetUp() override
    {
        CarrierFixture::SetUp();
        queues.Open();
        ASSERT_EQ(1, frame.LoadBank(TRAIN_CAR_BANK, Models(TRAIN_CAR_ITEM + 1)));
        ASSERT_EQ(1, frame.LoadBank(CELEVATOR01::m_ElevatorPartsTable[0].modelBank, Models(21)));
        ASSERT_EQ(1, frame.LoadBank(CAR_BANK, Models(6)));
        ASSERT_EQ(1, frame.LoadBank(CRANE_BANK, Models(4)));
        new CShadowMgr(frame.ModeTask());
        pShadowMgr->Enable(0);
    }
    void TearDown() override
    {
        articlekit::EntryQueues::Clear();
        CarrierFixture::TearDown();
        queues.Close();
    }
    // The scene's entries after a draw: "BS" for a model with the article bias casting
    // shadows, "B" with the bias only, "S" shadows only, "-" neither; one word an entry.
    static std::string Entries(CArticleBase* article)
    {
        HyEnv* env = EnvMgr_SetEnv(ARTICLE_ENV_SCENE);
        env->_stackAttribute();
        env->GetAttribute()->textureLODBias = 0.25f;
        articlekit::EntryQueues::Clear();
        article->Draw();
        std::string out;
        const HyEnvQueue& q = env->m_main;
        for (int i = 0; i < q.used; ++i) {
            const auto* model = static_cast<const HyEnvEntryModel*>(q.entries[i].work->data);
            const bool bias = model && model->attribute &&
                              model->attribute->textureLODBias == ARTICLEMGR_TEXTURE_LOD_BIAS;
            const bool shadow = (q.entries[i].work->control & SHADOWMGR_CAST_MASK) != 0;
            out += std::string(i ? " " : "") + (bias ? "B" : "") + (shadow ? "S" : "") + (bias || shadow ? "" : "-");
        }
        articlekit::EntryQueues::Clear();
        return out;
    }

    articlekit::EntryQueues queues;
};

TEST_F(CarrierDrawTest, EachCarrierQueuesItsModelsWithTheBiasAndShadowsItsDrawCallsFor)
{
    CTRAIN01* train = Make<CTRAIN01>(Record(ARTICLE_KIND_TRAIN01, 181), TRAIN_CAR_BANK, 0);
    EXPECT_EQ("BS B B B B", Entries(train)) << "its own model, then the four cars";

    // Door type 34: parts row 0, whose car and second models are items 19 and 20.
    CELEVATOR01* elevator = Make<CELEVATOR01>(Record(ARTICLE_KIND_ELEVATOR01, 7, 34, DOOR_STATE_CLOSED),
                                              CELEVATOR01::m_ElevatorPartsTable[0].modelBank, 0);
    ASSERT_NE(nullptr, elevator->m_pCar);
    EXPECT_EQ("BS B", Entries(elevator)) << "the car, then the door it carries";
    elevator->Message(1, 0);
    EXPECT_EQ("BS B B", Entries(elevator)) << "moving, the second model too";

    CCAR01* car = Make<CCAR01>(Record(ARTICLE_KIND_CAR01, 48, 8), CAR_BANK, 0);
    ASSERT_NE(nullptr, car->m_pGlass);
    EXPECT_EQ("- -", Entries(car)) << "the car and its intact glass";

    CCRANE01* crane = Make<CCRANE01>(Record(ARTICLE_KIND_CRANE01, 148), CRANE_BANK, 3);
    crane->Message(CRANE_MSG_SIMULATE, 0);
    EXPECT_EQ("- - -", Entries(crane)) << "the load, the hook and the rope";
}

} // namespace carriertest
