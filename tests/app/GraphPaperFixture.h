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

class GraphPaperFixture : public tallix_test::TallixTest
{
protected:
    using Script = std::function<void(Osp::Hosts::HeadlessHost&, tallix_test::Driver&, Form_Graph_Paper*&)>;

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
