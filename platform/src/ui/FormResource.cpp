/*
 * Reads a form layout from a JSON resource and builds the controls it describes. ReadLayout checks
 * the name, loads the file and parses it into a LayoutSpec; BuildControls later turns the control
 * specs into objects and adds them to a container. The parsing helpers take the JSON path of their
 * value and throw LayoutError at the first problem, and ReadLayout catches it, logs the path and
 * returns a result code. Panels make both halves recursive: ControlField and ControlsField call
 * each other while parsing, as Create and BuildControls do while building.
 */
#include "FormResource.h"

#include <osp/Io.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <memory>

namespace Osp
{
namespace Ui
{

using nlohmann::json;

namespace
{

// Bounds positions and sizes far below the int range, so that sums such as x + width cannot
// overflow.
constexpr int COORDINATE_LIMIT = 100000;
// Limits the recursion. The form's own list has depth 0 and each panel adds one, so a list at
// depth 16 is accepted and one at 17 is refused.
constexpr int NESTING_LIMIT = 16;

// A layout problem: the JSON path of the field and what is wrong with it.
struct LayoutError
{
    // Becomes the return value of ReadLayout: E_UNSUPPORTED_FORMAT for an unknown control type,
    // E_INVALID_FORMAT for the other problems.
    result code;
    std::string message;
};

// The id becomes part of a file path, so dots and slashes are refused to keep it inside the forms
// directory. "main_form" passes, "a/b" and "main.json" do not.
bool IsPlainName(const Base::String& id)
{
    if (id.IsEmpty() || id.GetLength() > 128)
        return false;
    for (int i = 0; i < id.GetLength(); ++i)
    {
        mchar c = id[i];
        bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                  c == u'_' || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

// Returns a reference into object, so the result is good only as long as the parsed document
// lives.
const json& Field(const json& object, const char* key, const std::string& where)
{
    auto found = object.find(key);
    if (found == object.end())
        throw LayoutError{E_INVALID_FORMAT, where + ": missing field \"" + key + "\""};
    return *found;
}

Base::String TextField(const json& value, const std::string& where)
{
    if (!value.is_string())
        throw LayoutError{E_INVALID_FORMAT, where + ": expected a text"};
    return Base::String(value.get<std::string>().c_str());
}

// Accepts whole numbers from low to high, both included; 2.0 is refused because JSON parsing makes
// it a floating-point value. The separate unsigned test matters for input such as
// 18446744073709551615, which would turn into -1 in a long long and pass a range that allows
// negative numbers.
int IntField(const json& value, const std::string& where, int low, int high)
{
    if (!value.is_number_integer())
        throw LayoutError{E_INVALID_FORMAT, where + ": expected a whole number"};
    // Whole numbers past the range of long long arrive unsigned; compare those without a cast.
    bool tooLarge = value.is_number_unsigned() && value.get<unsigned long long>() > INT32_MAX;
    long long v = tooLarge ? 0 : value.get<long long>();
    if (tooLarge || v < low || v > high)
        throw LayoutError{E_INVALID_FORMAT, where + ": " + value.dump() + " is out of range"};
    // Cannot lose anything, since v lies between two int values here.
    return static_cast<int>(v);
}

Rectangle BoundsField(const json& value, const std::string& where)
{
    if (!value.is_array() || value.size() != 4)
        throw LayoutError{E_INVALID_FORMAT, where + ": expected [x, y, width, height]"};
    // Positions may be negative, which lets a control start outside its parent, but sizes may not.
    return Rectangle(IntField(value[0], where + "[0]", -COORDINATE_LIMIT, COORDINATE_LIMIT),
                     IntField(value[1], where + "[1]", -COORDINATE_LIMIT, COORDINATE_LIMIT),
                     IntField(value[2], where + "[2]", 0, COORDINATE_LIMIT),
                     IntField(value[3], where + "[3]", 0, COORDINATE_LIMIT));
}

Dimension SizeField(const json& value, const std::string& where)
{
    if (!value.is_array() || value.size() != 2)
        throw LayoutError{E_INVALID_FORMAT, where + ": expected [width, height]"};
    return Dimension(IntField(value[0], where + "[0]", 0, COORDINATE_LIMIT),
                     IntField(value[1], where + "[1]", 0, COORDINATE_LIMIT));
}

// Translates one style name into its flag. The comparison is exact, so "title" in lower case is an
// unknown style.
int StyleFlag(const std::string& name, const std::string& where)
{
    static const std::pair<const char*, int> styles[] = {
        {"NORMAL", Controls::FORM_STYLE_NORMAL},       {"TITLE", Controls::FORM_STYLE_TITLE},
        {"INDICATOR", Controls::FORM_STYLE_INDICATOR}, {"SOFTKEY_0", Controls::FORM_STYLE_SOFTKEY_0},
        {"SOFTKEY_1", Controls::FORM_STYLE_SOFTKEY_1}, {"OPTIONKEY", Controls::FORM_STYLE_OPTIONKEY}};
    for (const auto& [styleName, flag] : styles)
        if (name == styleName)
            return flag;
    throw LayoutError{E_INVALID_FORMAT, where + ": unknown style \"" + name + "\""};
}

// Takes one name or a list. ["TITLE", "SOFTKEY_0"] gives the two flags combined with OR, repeated
// names change nothing, and an empty list gives 0.
int StyleField(const json& value, const std::string& where)
{
    if (value.is_string())
        return StyleFlag(value.get<std::string>(), where);
    if (!value.is_array())
        throw LayoutError{E_INVALID_FORMAT, where + ": expected a style name or a list of them"};
    int style = 0;
    for (size_t i = 0; i < value.size(); ++i)
    {
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!value[i].is_string())
            throw LayoutError{E_INVALID_FORMAT, at + ": expected a style name"};
        style |= StyleFlag(value[i].get<std::string>(), at);
    }
    return style;
}

Orientation OrientationField(const json& value, const std::string& where)
{
    static const std::pair<const char*, Orientation> names[] = {
        {"portrait", ORIENTATION_PORTRAIT},
        {"landscape", ORIENTATION_LANDSCAPE},
        {"automatic", ORIENTATION_AUTOMATIC},
        {"automatic-four-direction", ORIENTATION_AUTOMATIC_FOUR_DIRECTION}};
    // A value that is not a text skips the search and ends in the same error as an unknown name.
    if (value.is_string())
        for (const auto& [name, orientation] : names)
            if (value.get<std::string>() == name)
                return orientation;
    throw LayoutError{E_INVALID_FORMAT, where + ": expected portrait, landscape, automatic or "
                                                "automatic-four-direction"};
}

// Declared early because ControlField needs it for the children of a panel, while its definition
// calls ControlField.
std::vector<ControlSpec> ControlsField(const json& value, const std::string& where, int depth);

bool BoolField(const json& value, const std::string& where)
{
    if (!value.is_boolean())
        throw LayoutError{E_INVALID_FORMAT, where + ": expected true or false"};
    return value.get<bool>();
}

// Both fields are optional; when one is absent the spec keeps its default.
void CheckButtonFields(const json& value, const std::string& where, ControlSpec& spec)
{
    static const std::pair<const char*, Controls::CheckButtonStyle> styles[] = {
        {"mark", Controls::CHECK_BUTTON_STYLE_MARK},
        {"onoff", Controls::CHECK_BUTTON_STYLE_ONOFF},
        {"radio", Controls::CHECK_BUTTON_STYLE_RADIO}};
    if (value.contains("checkStyle"))
    {
        const json& style = value["checkStyle"];
        auto known =
            std::find_if(std::begin(styles), std::end(styles),
                         [&](const auto& entry)
                         { return style.is_string() && style.template get<std::string>() == entry.first; });
        if (known == std::end(styles))
            throw LayoutError{E_INVALID_FORMAT, where + ".checkStyle: expected mark, onoff or radio"};
        spec.checkStyle = known->second;
    }
    if (value.contains("selected"))
        spec.selected = BoolField(value["selected"], where + ".selected");
}

void EditFieldFields(const json& value, const std::string& where, ControlSpec& spec)
{
    if (value.contains("limit"))
        spec.limit = IntField(value["limit"], where + ".limit", 1, Controls::EDIT_FIELD_LIMIT_MAX);
    if (value.contains("text"))
        spec.text = TextField(value["text"], where + ".text");
    if (value.contains("guide"))
        spec.guide = TextField(value["guide"], where + ".guide");
}

// Parses one control, and through ControlsField any children. The type is settled first because it
// decides which other fields are required or allowed. Unknown fields are ignored.
ControlSpec ControlField(const json& value, const std::string& where, int depth)
{
    if (!value.is_object())
        throw LayoutError{E_INVALID_FORMAT, where + ": expected an object"};
    ControlSpec spec;
    const json& type = Field(value, "type", where);
    if (!type.is_string())
        throw LayoutError{E_INVALID_FORMAT, where + ".type: expected a text"};
    spec.type = type.get<std::string>();
    // Keep this list in step with Create, whose last branch builds a Panel for any type it has no
    // case for. A name added only here would silently become a Panel.
    static const char* const types[] = {"Button", "Label", "Panel", "CheckButton", "EditField"};
    if (std::find(std::begin(types), std::end(types), spec.type) == std::end(types))
        throw LayoutError{E_UNSUPPORTED_FORMAT, where + ": unknown control type \"" + spec.type + "\""};
    spec.name = TextField(Field(value, "name", where), where + ".name");
    spec.bounds = BoundsField(Field(value, "bounds", where), where + ".bounds");
    // An edit field may leave out its text, a panel's text is not read, and the other types must
    // have one.
    if (spec.type == "EditField")
        EditFieldFields(value, where, spec);
    else if (spec.type != "Panel")
        spec.text = TextField(Field(value, "text", where), where + ".text");
    if (spec.type == "CheckButton")
        CheckButtonFields(value, where, spec);
    // Read for any type, but Create passes it on to a Button only.
    if (value.contains("action"))
        spec.actionId = IntField(value["action"], where + ".action", INT32_MIN, INT32_MAX);
    if (value.contains("textSize"))
        spec.textSize = IntField(value["textSize"], where + ".textSize", Graphics::FONT_SIZE_MIN,
                                 Graphics::FONT_SIZE_MAX);
    if (value.contains("controls"))
    {
        // An error and not ignored, since the nested controls would otherwise vanish without a
        // message.
        if (spec.type != "Panel")
            throw LayoutError{E_INVALID_FORMAT, where + ": only a Panel holds controls"};
        spec.children = ControlsField(value["controls"], where + ".controls", depth + 1);
    }
    return spec;
}

std::vector<ControlSpec> ControlsField(const json& value, const std::string& where, int depth)
{
    if (depth > NESTING_LIMIT)
        throw LayoutError{E_INVALID_FORMAT, where + ": panels nested too deeply"};
    if (!value.is_array())
        throw LayoutError{E_INVALID_FORMAT, where + ": expected a list of controls"};
    std::vector<ControlSpec> controls;
    for (size_t i = 0; i < value.size(); ++i)
        controls.push_back(ControlField(value[i], where + "[" + std::to_string(i) + "]", depth));
    return controls;
}

// The position in the list is the softkey number, so describing SOFTKEY_1 takes an entry for
// SOFTKEY_0 before it. Whether a softkey is shown still depends on the form style.
void SoftkeysField(const json& value, LayoutSpec& layout)
{
    // Also protects the writes below, which use the list index to address one slot per softkey.
    if (!value.is_array() || value.size() > Controls::SOFTKEY_COUNT)
        throw LayoutError{E_INVALID_FORMAT, "softkeys: expected a list of at most two softkeys"};
    for (size_t i = 0; i < value.size(); ++i)
    {
        std::string where = "softkeys[" + std::to_string(i) + "]";
        if (!value[i].is_object())
            throw LayoutError{E_INVALID_FORMAT, where + ": expected an object"};
        layout.softkeyText[i] = TextField(Field(value[i], "text", where), where + ".text");
        if (value[i].contains("action"))
            layout.softkeyAction[i] = IntField(value[i]["action"], where + ".action", INT32_MIN, INT32_MAX);
    }
}

// Only "style" and "controls" are required; the other fields keep the defaults of LayoutSpec. A
// throw can leave the layout half filled, so the caller passes a temporary.
void ParseLayout(const json& root, LayoutSpec& layout)
{
    if (!root.is_object())
        throw LayoutError{E_INVALID_FORMAT, "the layout is not a JSON object"};
    layout.style = StyleField(Field(root, "style", "layout"), "style");
    if (root.contains("title"))
    {
        // Lets a reader of the spec tell an absent title from an empty one.
        layout.hasTitle = true;
        layout.title = TextField(root["title"], "title");
    }
    if (root.contains("orientation"))
        layout.orientation = OrientationField(root["orientation"], "orientation");
    if (root.contains("size"))
    {
        layout.hasSize = true;
        layout.size = SizeField(root["size"], "size");
    }
    if (root.contains("softkeys"))
        SoftkeysField(root["softkeys"], layout);
    layout.controls = ControlsField(Field(root, "controls", "layout"), "controls", 0);
}

// Builds one control, with its children if it is a panel, and returns null if any part fails. The
// caller owns the result; a failed control is destroyed here by its unique_ptr.
std::unique_ptr<Control> Create(const ControlSpec& spec)
{
    std::unique_ptr<Control> control;
    result r = E_SUCCESS;
    if (spec.type == "Button")
    {
        auto button = std::make_unique<Controls::Button>();
        r = button->Construct(spec.bounds, spec.text);
        button->SetActionId(spec.actionId);
        // 0 means that the layout gave no size, so the control keeps its own default.
        if (spec.textSize)
            button->SetTextSize(spec.textSize);
        control = std::move(button);
    }
    else if (spec.type == "Label")
    {
        auto label = std::make_unique<Controls::Label>();
        r = label->Construct(spec.bounds, spec.text);
        if (spec.textSize)
            label->SetTextConfig(spec.textSize, Controls::LABEL_TEXT_STYLE_NORMAL);
        control = std::move(label);
    }
    else if (spec.type == "CheckButton")
    {
        auto check = std::make_unique<Controls::CheckButton>();
        r = check->Construct(spec.bounds, spec.checkStyle, Controls::BACKGROUND_STYLE_DEFAULT, false,
                             spec.text);
        check->SetSelected(spec.selected);
        control = std::move(check);
    }
    else if (spec.type == "EditField")
    {
        auto field = std::make_unique<Controls::EditField>();
        r = field->Construct(spec.bounds, spec.limit);
        // Must follow Construct, which sets the limit that SetText cuts the text to.
        field->SetText(spec.text);
        field->SetGuideText(spec.guide);
        control = std::move(field);
    }
    else
    {
        auto panel = std::make_unique<Controls::Panel>();
        // Children are built only into a panel that was constructed; a failing child makes the
        // whole panel fail.
        r = panel->Construct(spec.bounds);
        if (r == E_SUCCESS)
            r = BuildControls(*panel, spec.children);
        control = std::move(panel);
    }
    if (IsFailed(r))
        return nullptr;
    control->SetName(spec.name);
    return control;
}

} // namespace

// Returns the parsed layout for a resource id, or logs the reason and returns an error. The
// caller's layout is assigned only after the whole file has been parsed, so it is unchanged on
// failure.
result ReadLayout(const Base::String& resourceId, LayoutSpec& layout)
{
    if (!IsPlainName(resourceId))
    {
        AppLogException("form resource \"%s\": not a resource name", resourceId.ToUtf8().c_str());
        return E_INVALID_ARG;
    }
    // The id "main" gives "/Res/480x800/forms/main.json".
    Base::String virtualPath = Base::String("/Res/480x800/forms/") + resourceId + ".json";
    std::string path;
    result r = Io::ToRealPath(virtualPath, path);
    if (IsFailed(r))
    {
        AppLogException("form resource %s: %s", virtualPath.ToUtf8().c_str(), GetErrorMessage(r));
        return r;
    }
    std::string content;
    r = Io::ReadRegularFile(path, Io::FORM_RESOURCE_BYTES_MAX, content);
    if (IsFailed(r))
    {
        AppLogException("form resource %s: cannot be read", path.c_str());
        // Any read failure is reported with this code, whatever ReadRegularFile returned.
        return E_FILE_NOT_FOUND;
    }
    try
    {
        json root = json::parse(content);
        LayoutSpec parsed;
        ParseLayout(root, parsed);
        layout = std::move(parsed);
    }
    catch (const json::exception& error)
    {
        AppLogException("form resource %s: malformed JSON: %s", path.c_str(), error.what());
        return E_INVALID_FORMAT;
    }
    catch (const LayoutError& error)
    {
        AppLogException("form resource %s: %s", path.c_str(), error.message.c_str());
        return error.code;
    }
    return E_SUCCESS;
}

// Creates all the controls first and adds them afterwards, so a failure midway leaves the
// container unchanged and the vector destroys the ones already made. They are added in layout
// order.
result BuildControls(Container& container, const std::vector<ControlSpec>& controls)
{
    std::vector<std::unique_ptr<Control>> built;
    for (const ControlSpec& spec : controls)
    {
        std::unique_ptr<Control> control = Create(spec);
        if (!control)
            return E_INVALID_FORMAT;
        built.push_back(std::move(control));
    }
    // release() gives up ownership, so from here the vector no longer destroys the control.
    for (auto& control : built)
        container.AddControl(*control.release());
    return E_SUCCESS;
}

} // namespace Ui
} // namespace Osp
