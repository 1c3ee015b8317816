// Drawing shared by the test screens that list their items top to bottom.
#pragma once

#include "menus/TCL.h"

// Every item of the menu in order, one after the other, the guide on the foot row.
TCL_LOCATOR TmRenderItems(TCL_MENU& menu, TCL_ITEM& guide, TCL_LOCATOR locator);
