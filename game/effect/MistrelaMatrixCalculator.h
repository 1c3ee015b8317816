// Runs one trunk of an effect only to read the animated matrix of one of its
// branches (item boxes follow such a matrix); nothing is drawn.
#pragma once

#include "kf_varn/KfTypes.h"

class AckTrunk;
class CAvpDiamante;

class CMistrelaMatrixCalculator {
public:
    CMistrelaMatrixCalculator();
    ~CMistrelaMatrixCalculator();

    // Starts the trunk of the set with the branch; 0 when the set has no such trunk.
    int Start(CAvpDiamante* set, int branchId, const KfMatrixNNGL& base, int trunkIndex = 0);
    void Calc(float dt);
    // 1 while the trunk runs (out = the branch's matrix, which is also kept); 0 once
    // it has ended, without a trunk, or when the trunk lacks the branch (out = the
    // last matrix).
    int GetMatrix(KfMatrixNNGL* out);
    int IsEnd();

    AckTrunk* m_trunk;
    int m_branchId;
    KfMatrixNNGL m_base;
    KfMatrixNNGL m_last;
};
