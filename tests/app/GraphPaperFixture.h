// Runs the application with typed equations on the graph paper, for the paper's tests.
#pragma once

#include "GraphPaperRows.h"
#include "Tallix_fixture.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace graph_rows
{

inline const nlohmann::json* FindNamed(const nlohmann::json& nodes, const std::string& name)
{
    for (const auto& node : nodes)
    {
        if (node.value("name", "") == name)
            return &node;
        if (node.contains("children"))
            if (const nlohmann::json* found = FindNamed(node["children"], name))
                return found;
    }
    return nullptr;
}

inline std::vector<std::string> PanelLines(const tallix_test::Screen& s)
{
    const nlohmann::json* panel = FindNamed(s.dump["controls"], "pIPanel");
    return panel ? (*panel)["lines"].get<std::vector<std::string>>() : std::vector<std::string>{};
}

// The shown overlay node (depth first) whose text is the given one, or null.
inline const nlohmann::json* FindText(const nlohmann::json& nodes, const std::string& text)
{
    for (const auto& node : nodes)
    {
        if (node.value("text", "") == text && node.value("type", "") != "Popup")
            return &node;
        if (node.contains("children"))
            if (const nlohmann::json* found = FindText(node["children"], text))
                return found;
    }
    return nullptr;
}

class GraphPaperFixture : public tallix_test::TallixTest
{
protected:
    using Script = std::function<void(Osp::Hosts::HeadlessHost&, tallix_test::Driver&, Form_Graph_Paper*&)>;
    using HeadlessHost = Osp::Hosts::HeadlessHost;
    using Driver = tallix_test::Driver;

    // Runs the application with the equations (one key sequence each) on the paper in the system; the
    // script queues its steps on the host and the driver.
    void RunPaper(const std::vector<std::string>& equations, Form_Graph_Paper::CoordinateSystem system,
                  const Script& script, int angleUnit = Calc::AngleUnit_RADIAN)
    {
        Osp::Hosts::HeadlessHost host;
        std::ostringstream ignored;
        host.SetOutput(ignored);
        tallix_test::Driver run(host);
        Form_Graph_Paper* paper = nullptr;
        run.Do(
            [&]
            {
                Form_Graph_EquationList* list = AddEquationList();
                ASSERT_TRUE(list);
                for (size_t i = 0; i < equations.size(); ++i)
                    ASSERT_TRUE(AddRow(*list, static_cast<int>(i), equations[i], angleUnit));
                paper = ShowPaper(*list, system);
                ASSERT_TRUE(paper);
            });
        script(host, run, paper);
        ASSERT_EQ(run.Execute(), E_SUCCESS);
        ASSERT_FALSE(host.Failed()) << host.GetError();
    }

    // Opens the option menu with the option key and chooses the main item, then the sub-item.
    static void Choose(HeadlessHost& host, Driver& run, const std::string& main, const std::string& sub)
    {
        run.Do([&host] { host.Tap(240, 776); });
        MenuTap(host, run, main);
        MenuTap(host, run, sub);
    }

    // Taps the shown row of the option menu with the text.
    static void MenuTap(HeadlessHost& host, Driver& run, const std::string& text)
    {
        run.Do(
            [&host, text]
            {
                nlohmann::json dump = nlohmann::json::parse(host.DumpNow());
                for (const auto& overlay : dump["overlays"])
                    for (const auto& item : overlay.value("items", nlohmann::json::array()))
                        for (const auto& row : Rows(item))
                            if (row["text"] == text && row["screen"][2].get<int>() > 0)
                            {
                                const auto& r = row["screen"];
                                host.Tap(r[0].get<int>() + r[2].get<int>() / 2,
                                         r[1].get<int>() + r[3].get<int>() / 2);
                                return;
                            }
                ADD_FAILURE() << "no menu row shows " << text;
            });
    }

    // A main item and its sub-items.
    static std::vector<nlohmann::json> Rows(const nlohmann::json& item)
    {
        std::vector<nlohmann::json> rows = {item};
        for (const auto& sub : item.value("subItems", nlohmann::json::array()))
            rows.push_back(sub);
        return rows;
    }

    // Taps the centre of the shown control with the text, found on the screen by its rectangle.
    static void TapText(HeadlessHost& host, Driver& run, const std::string& text)
    {
        run.Do(
            [&host, text]
            {
                nlohmann::json dump = nlohmann::json::parse(host.DumpNow());
                const nlohmann::json* node = FindText(dump["overlays"], text);
                if (!node)
                    node = FindText(dump["controls"], text);
                ASSERT_TRUE(node) << "nothing shows " << text;
                const auto& r = (*node)["screen"];
                host.Tap(r[0].get<int>() + r[2].get<int>() / 2, r[1].get<int>() + r[3].get<int>() / 2);
            });
    }

    // A finger pressed at (x0, y0), moved to (x1, y1) and lifted there.
    static void Drag(Osp::Hosts::HeadlessHost& host, tallix_test::Driver& run, int x0, int y0, int x1, int y1)
    {
        run.Do(
            [&host, x0, y0, x1, y1]
            {
                host.Press(x0, y0);
                host.Move(x1, y1);
                host.Release(x1, y1);
            });
    }
};

} // namespace graph_rows
