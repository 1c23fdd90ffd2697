// Queries over a `dump` line: nodes found by name, text or type, whether they show, and their centre.
#pragma once

#include <osp/Graphics.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace dump_query
{

using json = nlohmann::json;
using NodeTest = std::function<bool(const json&)>;

// The first node, depth first, at or below `where` (a dump, a node or an array of nodes, searched
// through their "controls", "overlays" and "children") that passes the test; null when none does.
inline const json* Find(const json& where, const NodeTest& test)
{
    if (where.is_array())
    {
        for (const json& node : where)
            if (const json* found = Find(node, test))
                return found;
        return nullptr;
    }
    if (!where.is_object())
        return nullptr;
    if (test(where))
        return &where;
    for (const char* key : {"controls", "overlays", "children"})
        if (where.contains(key))
            if (const json* found = Find(where[key], test))
                return found;
    return nullptr;
}

// As Find, the overlays first: they lie above the form.
inline const json* FindOnTop(const json& dump, const NodeTest& test)
{
    for (const char* layer : {"overlays", "controls"})
        if (dump.contains(layer))
            if (const json* found = Find(dump[layer], test))
                return found;
    return nullptr;
}

inline NodeTest Named(const std::string& name)
{
    return [name](const json& node) { return node.value("name", "") == name; };
}

inline NodeTest Showing(const std::string& text)
{
    return [text](const json& node) { return node.value("text", "") == text; };
}

inline NodeTest OfType(const std::string& type)
{
    return [type](const json& node) { return node.value("type", "") == type; };
}

// Whether any of the node's screen rectangle shows.
inline bool Visible(const json& node)
{
    const json screen = node.value("screen", json::array());
    return screen.size() == 4 && screen[2].get<int>() > 0 && screen[3].get<int>() > 0;
}

// The screen rectangle of a node, or an empty one when it has none.
inline Osp::Graphics::Rectangle ScreenOf(const json& node)
{
    const json screen = node.value("screen", json::array());
    if (screen.size() != 4)
        return Osp::Graphics::Rectangle();
    return Osp::Graphics::Rectangle(screen[0].get<int>(), screen[1].get<int>(), screen[2].get<int>(),
                                    screen[3].get<int>());
}

// The middle of the node's screen rectangle.
inline Osp::Graphics::Point Centre(const json& node)
{
    Osp::Graphics::Rectangle r = ScreenOf(node);
    return Osp::Graphics::Point(r.x + r.width / 2, r.y + r.height / 2);
}

// The first shown entry anywhere in the dump, menu rows and their sub-rows included, whose text is
// the given one; null when none is.
inline const json* FindShownText(const json& where, const std::string& text)
{
    if (where.is_object() && where.value("text", "") == text && Visible(where))
        return &where;
    if (where.is_array() || where.is_object())
        for (const json& child : where)
            if (const json* found = FindShownText(child, text))
                return found;
    return nullptr;
}

} // namespace dump_query
