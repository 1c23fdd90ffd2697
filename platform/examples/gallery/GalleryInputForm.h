// The gallery's pages of input controls: check buttons, an edit field, a slider, a progress bar and
// a list on one page, a scroll panel of many rows on another.
#pragma once

#include <osp/UiControls.h>

// New forms for the application frame, or null when they cannot be built; the caller adds one to
// the frame and makes it current. Their Back softkey removes them from the frame again.
Osp::Ui::Controls::Form* CreateGalleryInputFormN();
Osp::Ui::Controls::Form* CreateGalleryScrollFormN();
