// Reading form and popup layouts from JSON resource files (private to the platform).
#pragma once

#include <osp/UiControls.h>
#include <osp/UiControlsInput.h>

#include <string>
#include <vector>

namespace Osp
{
namespace Ui
{

// One control of a layout, as the resource describes it.
struct ControlSpec
{
    std::string type;
    Base::String name;
    Rectangle bounds;
    Base::String text;
    int actionId = -1;
    int textSize = 0;
    // CheckButton: its look and whether it starts checked.
    Controls::CheckButtonStyle checkStyle = Controls::CHECK_BUTTON_STYLE_MARK;
    bool selected = false;
    // EditField: the grey text of an empty field and the most characters it holds.
    Base::String guide;
    int limit = Controls::EDIT_FIELD_DEFAULT_LIMIT;
    std::vector<ControlSpec> children;
};

// A whole layout: the window's style, title, softkeys and controls.
struct LayoutSpec
{
    int style = Controls::FORM_STYLE_NORMAL;
    bool hasTitle = false;
    Base::String title;
    Orientation orientation = ORIENTATION_PORTRAIT;
    bool hasSize = false;
    Dimension size;
    Base::String softkeyText[Controls::SOFTKEY_COUNT];
    int softkeyAction[Controls::SOFTKEY_COUNT] = {-1, -1};
    std::vector<ControlSpec> controls;
};

// Reads <res>/480x800/forms/<resourceId>.json. Failures are logged with the file and the problem:
// E_INVALID_ARG (an id that is not a plain name), E_FILE_NOT_FOUND, E_INVALID_FORMAT (malformed
// JSON, a missing or ill-typed field), E_UNSUPPORTED_FORMAT (an unknown control type).
result ReadLayout(const Base::String& resourceId, LayoutSpec& layout);

// Creates the described controls inside the container; they are all built or none is added.
result BuildControls(Container& container, const std::vector<ControlSpec>& controls);

} // namespace Ui
} // namespace Osp
