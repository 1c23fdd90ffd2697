// Feeds arbitrary bytes to the form-resource reader as a form and as a popup: it either builds the
// controls or refuses cleanly, with nothing built.

#include "FuzzScratch.h"

#include <osp/UiControls.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteScratch(fuzz::Scratch() / "res" / "480x800" / "forms" / "IDF_FUZZ.json", data, size);
    Osp::Ui::Controls::Form form;
    if (IsFailed(form.Construct(Osp::Base::String("IDF_FUZZ"))) && form.GetControlCount() != 0)
        std::abort();
    Osp::Ui::Controls::Popup popup;
    if (IsFailed(popup.Construct(Osp::Base::String("IDF_FUZZ"))) && popup.GetControlCount() != 0)
        std::abort();
    return 0;
}
