// A stand-in scene under the event manager with the real enemy and article managers,
// its zako of type 0 the enemy kit's (made by MakeKitZako, standing until the test
// fells them); the type's own factory is put back at the end.
#pragma once

#include "game/enemy/EnemyMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/game/stage/events/EventKit.h"

class KitZakoSceneTest : public EventFrameTest {
protected:
    void SetUp() override
    {
        EventFrameTest::SetUp();
        savedZako_ = EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &MakeKitZako);
        KitZako::initOK = true;
        KitZako::sink = nullptr;
        enemies = new CEnemyMgr(frame.ModeTask());
        articles = new CArticleMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        EventFrameTest::TearDown();
        EnemyMgr_SetZakoFactory(emgrkit::kZakoType, savedZako_);
    }

    CEnemyMgr* enemies = nullptr;
    CArticleMgr* articles = nullptr;

private:
    EnemyZakoFactory savedZako_ = nullptr;
};
