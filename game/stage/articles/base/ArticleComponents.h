// Components the bigger props embed: a set of motion players (CIArticle_Motion), each
// playing a motion on one of the owner's objects, and a set of effect slots
// (CIArticle_Mistrela), each an effect trunk with its coordinate object. Each prop
// steps its entries in its own way.
#pragma once

#include <cstdint>

class AckTrunk;
class CArticleBase;
class CAvpDiamante;
class HyMotion;
class SpkSpangleBase;

class CIArticle_Motion {
public:
    CIArticle_Motion();
    ~CIArticle_Motion();
    CIArticle_Motion(const CIArticle_Motion&) = delete;
    CIArticle_Motion& operator=(const CIArticle_Motion&) = delete;

    // `count` entries for the owner's objects (entry i on object i), none playing; 0
    // (and no entries) for a count of 0 or when the arrays cannot be had, else 1. The
    // third word is not read.
    int Init(CArticleBase* owner, int count, unsigned int);

    CArticleBase* m_pOwner;
    int32_t m_Num;
    int32_t (*m_pMotionId)[2]; // (bank, item); -1/-1: none
    int32_t* m_pObjIndex;       // the owner's object it plays on; negative: none
    HyMotion** m_ppMotion;
    int32_t* m_pLoop;           // 1: loops
    float* m_pFrame;

private:
    void Free();
};

class CIArticle_Mistrela {
public:
    CIArticle_Mistrela();
    CIArticle_Mistrela(const CIArticle_Mistrela&) = delete;
    CIArticle_Mistrela& operator=(const CIArticle_Mistrela&) = delete;

    // `count` empty slots; 0 when they cannot be had (and none then), else 1.
    int Init(CArticleBase* owner, int count);
    // Trunk `trunk` of an effect data set started in an empty slot; 1 when it runs.
    int StartEffect(int entry, CAvpDiamante* set, int trunk);
    // What the owner does when it is killed: every trunk and coordinate object
    // deleted, the slots freed.
    void Release();

    int32_t m_Num;
    AckTrunk** m_ppTrunk;
    SpkSpangleBase** m_ppCoordinate;
    CArticleBase* m_pOwner;
};
