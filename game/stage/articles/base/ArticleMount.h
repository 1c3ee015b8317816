// A prop that carries riders on its seats, as the enemies that ride it see it.
#pragma once

struct KfMatrixNNGL;

class CIArticle_Mount {
public:
    virtual ~CIArticle_Mount() = default;
    // The world matrix of a seat.
    virtual void GetMountMatrix(int seat, KfMatrixNNGL* out) = 0;
    virtual int GetMountNo(int seat) { return seat; }
    // The seat has reached its end point.
    virtual int IsReach(int) { return 0; }
    // The mount's own run has ended.
    virtual int IsEnd() { return 0; }
    virtual void CalcOnly() {}
    virtual void RideOn() {}
    virtual void RideOff() {}
    virtual int RideGetNum() { return 0; }
};
