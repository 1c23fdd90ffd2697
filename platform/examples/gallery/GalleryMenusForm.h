// The gallery's page of menus and pickers: an option menu with sub-items, a context menu, a colour
// picker and a web page of the gallery's resources.
#pragma once

#include <osp/UiControls.h>

// A new form for the application frame, or null when it cannot be built; the caller adds it to the
// frame and makes it current. Its Back softkey removes it from the frame again.
Osp::Ui::Controls::Form* CreateGalleryMenusFormN();
