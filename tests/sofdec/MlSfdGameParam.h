// The play parameters the game's movie manager passes; file type and size are used
// only when no analysis ran.
#pragma once

#include "sofdec/MlSfdControl.h"

inline MlSfdParam MlSfdGameParam()
{
    MlSfdParam p{};
    p.max_bps = 0x1E00000;
    p.nfrm_pool = 5;
    p.max_stm = 1;
    p.compo_mode = MWSFD_COMPO_OPAQ;
    p.buf_fmt = MWSFD_BUFFMT_PLANE_YCC420;
    p.audio_type = MLSFD_SOUND_ADX;
    p.ftype = MWSFD_FTYPE_SFD;
    p.max_width = 64;
    p.max_height = 48;
    return p;
}
