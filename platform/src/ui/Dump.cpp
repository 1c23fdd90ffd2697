/*
 * Turns the current screen into one line of JSON text: the form, its shown controls and softkeys,
 * and the overlays. Screen::Dump builds the top object and calls Entry, which recurses through
 * container children and lets each control add its own fields in OnDump. Those fields go through
 * DumpEntry, a thin handle around an untyped pointer to a JSON node. A handle owns nothing, so its
 * node must stay alive and in place while the handle is used. Keys keep the order in which they
 * were first set, so the order of assignments here is the order of the output.
 */
#include "Screen.h"

#include <cxxabi.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <typeinfo>

namespace Osp
{
namespace Ui
{

using json = nlohmann::ordered_json;

namespace
{

// The cast holds because the handles made here wrap the address of an ordered_json; a pointer to
// another type would be undefined behaviour.
json& Node(void* node)
{
    return *static_cast<json*>(node);
}

// Indexing a null node turns it into an object. A missing key is added at the end, while an
// existing one keeps its place and gets the new value.
json& Member(void* node, const char* key)
{
    return Node(node)[key];
}

// The reference is good until the next append to the same array, which may move the elements. A
// node that is not yet an array loses its content first.
json& NewElement(void* node)
{
    json& array = Node(node);
    if (!array.is_array())
        array = json::array();
    array.push_back(nullptr);
    return array.back();
}

// The class name without namespaces: "Button", "ButtonArray", "CalculatorLED".
std::string TypeName(const Control& control)
{
    const char* mangled = typeid(control).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates with malloc, so free is the matching release; it also accepts the
    // null of a failed demangle.
    std::free(demangled);
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

json RectangleArray(const Rectangle& r)
{
    return json::array({r.x, r.y, r.width, r.height});
}

// An empty area is written as [0, 0, 0, 0] whatever its position, so invisible controls all look
// alike.
json ScreenArray(const Rectangle& visible)
{
    return RectangleArray(visible.IsEmpty() ? Rectangle(0, 0, 0, 0) : visible);
}

json Entry(const Control& control)
{
    json entry;
    entry["type"] = TypeName(control);
    entry["name"] = control.GetName().ToUtf8();
    entry["bounds"] = RectangleArray(control.GetBounds());
    entry["screen"] = ScreenArray(Screen::Get().GetVisibleBounds(control));
    entry["text"] = control.GetTextForDump().ToUtf8();
    entry["enabled"] = control.IsEnabled();
    DumpEntry extra(&entry);
    // Runs before "children" is set, so the control's own keys land between "enabled" and
    // "children".
    control.OnDump(extra);
    json children = json::array();
    if (auto* container = dynamic_cast<const Container*>(&control))
        for (const Control* child : UiAccess::Children(*container))
            if (UiAccess::IsShownFlag(*child))
                children.push_back(Entry(*child));
    entry["children"] = std::move(children);
    return entry;
}

json SoftkeyEntry(const Controls::Form& form, Controls::Softkey softkey)
{
    Rectangle bounds = UiAccess::SoftkeyBounds(form, softkey);
    json entry;
    entry["type"] = "Softkey";
    entry["name"] = softkey == Controls::SOFTKEY_0 ? "SOFTKEY_0" : "SOFTKEY_1";
    entry["bounds"] = RectangleArray(bounds);
    Rectangle onScreen = Screen::Get().GetScreenBounds(form);
    // Softkey bounds are relative to the form. With the form at (10, 20) on screen, bounds of
    // (240, 700, 240, 60) become (250, 720, 240, 60).
    Rectangle area(onScreen.x + bounds.x, onScreen.y + bounds.y, bounds.width, bounds.height);
    entry["screen"] = ScreenArray(area.GetIntersection(Screen::Get().GetVisibleBounds(form)));
    entry["text"] = form.GetSoftkeyText(softkey).ToUtf8();
    entry["enabled"] = true;
    entry["children"] = json::array();
    return entry;
}

} // namespace

void DumpEntry::Set(const char* key, const Base::String& text)
{
    Member(node_, key) = text.ToUtf8();
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// standard conversion and beats a conversion to Base::String.
void DumpEntry::Set(const char* key, const char* text)
{
    Member(node_, key) = text ? text : "";
}

void DumpEntry::Set(const char* key, int number)
{
    Member(node_, key) = number;
}

void DumpEntry::Set(const char* key, long long number)
{
    Member(node_, key) = number;
}

void DumpEntry::Set(const char* key, double number)
{
    Member(node_, key) = number;
}

void DumpEntry::Set(const char* key, bool value)
{
    Member(node_, key) = value;
}

void DumpEntry::SetNull(const char* key)
{
    Member(node_, key) = nullptr;
}

// Fill the returned handle before setting another key on this entry: ordered_json stores members
// in a vector, so a new key can move the array and leave the handle dangling.
DumpEntry DumpEntry::SetArray(const char* key)
{
    json& member = Member(node_, key);
    member = json::array();
    return DumpEntry(&member);
}

DumpEntry DumpEntry::SetObject(const char* key)
{
    json& member = Member(node_, key);
    member = json::object();
    return DumpEntry(&member);
}

void DumpEntry::Append(const Base::String& text)
{
    NewElement(node_) = text.ToUtf8();
}

void DumpEntry::Append(const char* text)
{
    NewElement(node_) = text ? text : "";
}

void DumpEntry::Append(int number)
{
    NewElement(node_) = number;
}

void DumpEntry::Append(long long number)
{
    NewElement(node_) = number;
}

void DumpEntry::Append(double number)
{
    NewElement(node_) = number;
}

void DumpEntry::Append(bool value)
{
    NewElement(node_) = value;
}

DumpEntry DumpEntry::AppendArray()
{
    json& element = NewElement(node_);
    element = json::array();
    return DumpEntry(&element);
}

// Overwrites the "screen" value with a part of the control, given in the control's own coordinates
// and cut to what is visible of it.
void DumpEntry::SetScreen(const Control& control, const Rectangle& area)
{
    Rectangle onScreen = Screen::Get().GetScreenBounds(control);
    Rectangle shifted(onScreen.x + area.x, onScreen.y + area.y, area.width, area.height);
    Member(node_, "screen") = ScreenArray(shifted.GetIntersection(Screen::Get().GetVisibleBounds(control)));
}

DumpEntry DumpEntry::AppendObject()
{
    json& element = NewElement(node_);
    element = json::object();
    return DumpEntry(&element);
}

std::string Screen::Dump() const
{
    json screen;
    Controls::Form* form = GetCurrentForm();
    screen["form"] = form ? json(form->GetName().ToUtf8()) : json(nullptr);
    screen["orientation"] = shown_ == ORIENTATION_STATUS_LANDSCAPE ? "landscape" : "portrait";
    json controls = json::array();
    if (form)
        for (const Control* child : UiAccess::Children(*form))
            if (UiAccess::IsShownFlag(*child))
                controls.push_back(Entry(*child));
    if (form)
        for (int k = 0; k < Controls::SOFTKEY_COUNT; ++k)
            if (form->HasSoftkey(static_cast<Controls::Softkey>(k)))
                controls.push_back(SoftkeyEntry(*form, static_cast<Controls::Softkey>(k)));
    screen["controls"] = std::move(controls);
    json overlays = json::array();
    for (const Container* overlay : overlays_)
        overlays.push_back(Entry(*overlay));
    screen["overlays"] = std::move(overlays);
    if (form)
    {
        // The form writes straight into the top object, so its fields stand beside "form" and
        // "overlays" and not in a nested entry.
        DumpEntry formEntry(&screen);
        form->OnDump(formEntry);
    }
    // An indent of -1 keeps the output on one line. The replace handler swaps invalid UTF-8 for
    // U+FFFD, where the default handler would throw.
    return screen.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace Ui
} // namespace Osp
