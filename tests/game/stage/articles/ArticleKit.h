// What the article tests stand on: the fake game frame with the article manager under
// its mode task, creation records, an article class that logs what the manager's
// by-id operations reach it with, and banks of kit figures, motions and morph
// animations loaded through the data manager.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/MountObj.h"
#include "game/stage/events/EventData.h"
#include "nnlib/Math/nnMotion.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace articlekit {

using Lines = std::vector<std::string>;

inline SArticleCreateParam Record(int kind, int id = 1, int variant = 0, int param = 0)
{
    SArticleCreateParam r{};
    r.id = id;
    r.kind = kind;
    r.variant = variant;
    r.param = param;
    r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
    r.modelBank = -1;
    r.modelItem = -1;
    r.motionBank = r.motionItem = -1;
    r.startFrame = -1.0f;
    return r;
}

// A motion of frames start..end whose node 1 (a kit figure's root, standing one unit
// above node 0) moves linearly from its standing place to (dx, 1 + dy, dz); past its
// end it holds its last pose.
inline CkItem RootTravel(float start, float end, float dx, float dy, float dz)
{
    NnMotionDesc m{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_CLAMP, start, end, {}};
    m.subs.push_back(NnSubMotionDesc{NN_MOTION_CH_TRANSLATE, NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_CLAMP, 1, start, end,
                                     start, end, 2,
                                     NnKeyBytes().F(start).F(0).F(1).F(0).F(end).F(dx).F(1 + dy).F(dz).bytes});
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", m);
    return CkItem("HMOT", CkImageBytes(b));
}

// Items of a bank: `models` kit figures (object k at item k) of `nodes` nodes, then
// empty items up to each motion's item.
struct BankItems {
    std::vector<CkItem> items;
    void Put(int at, CkItem item)
    {
        while (int(items.size()) <= at)
            items.push_back(CkEmptyItem());
        items[size_t(at)] = std::move(item);
    }
};

} // namespace articlekit

// An article that logs each by-id call with its own name.
class LoggingArticle : public CArticleBase {
public:
    LoggingArticle(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot, const char* name,
                   articlekit::Lines* log)
        : CArticleBase(parent, record, slot), m_Name(name), m_pLog(log)
    {
    }
    ~LoggingArticle() override { Log("deleted"); }
    void Vanish() override
    {
        Log("Vanish");
        CArticleBase::Vanish();
    }
    void Message(int message, int value) override
    {
        Log("Message " + std::to_string(message) + " " + std::to_string(value));
    }
    void SetParam(int param, void* data) override
    {
        Log("SetParam " + std::to_string(param) + " " + std::to_string(*static_cast<int*>(data)));
    }
    void GetParam(int param, void*, void* answer) override
    {
        Log("GetParam " + std::to_string(param));
        *static_cast<int*>(answer) += 1;
    }
    void Log(const std::string& line) { m_pLog->push_back(m_Name + ": " + line); }

    std::string m_Name;
    articlekit::Lines* m_pLog;
};

// A mount whose seat is its placement.
class TestMount : public CMountObj {
public:
    using CMountObj::CMountObj;
    void GetMountMatrix(int, KfMatrixNNGL* out) override { CalcMatrix(out, false); }
};

class ArticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Open();
        mgr = new CArticleMgr(frame.ModeTask());
    }
    void TearDown() override { frame.Close(); }

    // An article of ours in the first free slot, as the factory puts one there.
    template <class T = LoggingArticle, class... A> T* Place(const SArticleCreateParam& r, A... extra)
    {
        for (CArticleBase*& slot : mgr->m_pArticle)
            if (!slot) {
                T* a = new T(mgr, &r, &slot, extra...);
                slot = a;
                return a;
            }
        ADD_FAILURE() << "no free slot";
        return nullptr;
    }
    LoggingArticle* Logging(int id, const char* name)
    {
        return Place<LoggingArticle>(articlekit::Record(0, id), name, &log);
    }
    int Live() const
    {
        int n = 0;
        for (CArticleBase* a : mgr->m_pArticle)
            n += a != nullptr;
        return n;
    }

    FakeGameFrame frame;
    CArticleMgr* mgr = nullptr;
    articlekit::Lines log;
};
