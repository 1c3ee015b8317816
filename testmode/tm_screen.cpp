/*
 * Hands the locator each item returns on to the next, so an empty menu gives back the caller's
 * own.
 */
#include "testmode/tm_screen.h"

#include "testmode/tcl_app_test_menu.h"

TCL_LOCATOR TmRenderItems(TCL_MENU& menu, TCL_ITEM& guide, TCL_LOCATOR locator)
{
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        TCL_ITEM* item = menu.GetItem(i);
        locator = item == &guide ? TmRenderGuide(guide, locator) : item->OnRender(locator);
    }
    return locator;
}
