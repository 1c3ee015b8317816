// The stage-2 fight's own banks: the shake gauge's sprites (141) and the boss (183). Its lift and camera
// rides share banks 140 and 129 with the door family and go in through the props
// manifest (tools/contentkit/content/CkBoss2.h).
#include "tools/contentkit/content/CkBoss2.h"

namespace {

void AppendStage2Boss(CkManifest& into)
{
    into.banks.push_back(CkLiftGaugeBank());
    into.banks.push_back(CkSt2BossFigureBank());
}

const CkManifestEntry kEntry("stage02_boss", &AppendStage2Boss);

} // namespace
