// STAND-IN CONTENT. The VR banks of the stages (9-14, stages 1 to 6) and of the
// bosses and zako (17-29), each written on its row of the loader's VR assignment
// table (VrBankHddmAssignTable): one "VMDL" model per entry, and at each item an
// entry names a labelled "HDDM" texture ("10/13 stage 2 VR"); the models take the
// items no entry names, the rest stand empty. Banks 23, 25 and 29 have no row: their
// one model takes no texture, and the labelled texture beside it names the bank.
#pragma once

#include "tools/contentkit/formats/CkManifest.h"

#include <vector>

// The VR banks this writer makes.
extern const std::vector<int> CK_LATE_VR_BANKS;

CkBank CkVrBank(int bank);
std::vector<CkBank> CkLateVrBanks();
