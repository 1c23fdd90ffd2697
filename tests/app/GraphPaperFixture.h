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
    return dump_query::Find(nodes, dump_query::Named(name));
}

inline std::vector<std::string> PanelLines(const tallix_test::Screen& s)
{
    const nlohmann::json* panel = FindNamed(s.dump["controls"], "pIPanel");
    return panel ? (*panel)["lines"].get<std::vector<std::string>>() : std::vector<std::string>{};
}

// The first node (depth first) whose text is the given one, a popup's own text aside; or null.
inline const nlohmann::json* FindText(const nlohmann::json& nodes, const std::string& text)
{
    return dump_query::Find(nodes, [&text](const nlohmann::json& node)
                            { return node.value("text", "") == text && node.value("type", "") != "Popup"; });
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
                    if (const nlohmann::json* row = overlay.contains("items")
                                                        ? dump_query::FindShownText(overlay["items"], text)
                                                        : nullptr)
                    {
                        Osp::Graphics::Point at = dump_query::Centre(*row);
                        host.Tap(at.x, at.y);
                        return;
                    }
                ADD_FAILURE() << "no menu row shows " << text;
            });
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
                Osp::Graphics::Point at = dump_query::Centre(*node);
                host.Tap(at.x, at.y);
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
