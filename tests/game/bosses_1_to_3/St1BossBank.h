// Bank 182 as the data tree has it, less its pictures (their places kept): the tests
// that load it have no display to take them.
#pragma once

#include "tools/contentkit/CkBoss1.h"
#include "tools/contentkit/CkResident.h"

inline CkBank St1BossFigureBankWithoutPictures()
{
    CkBank bank = CkSt1BossFigureBank();
    for (CkItem& item : bank.lists[0])
        if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
            item = CkEmptyItem();
    return bank;
}
