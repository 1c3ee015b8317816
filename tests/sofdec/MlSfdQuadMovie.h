// A one-object movie over movie bytes held by the caller, drawn in `env` as a 64 x 48
// screen quad at (0, 8, -2): display rows 8 to 55 of a 64 x 64 display.
#pragma once

#include <string>

#include "kf_varn/KfTypes.h"
#include "sofdec/MlSfdSimple.h"

inline MlSfdSimple* NewQuadMovie(const std::string& movie, HyEnv* env)
{
    auto* m = new MlSfdSimple(const_cast<char*>(movie.data()), static_cast<unsigned>(movie.size()));
    m->SetEnv(env);
    m->SetDrawWidth(64);
    m->SetDrawHeight(48);
    KfVectorNNGL at{};
    at.Set(0, 8, -2);
    m->SetPosition(&at);
    return m;
}
