// A failing engine call logs "Error........" with what failed and why, on one line.
#include "Calc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

using Osp::Base::String;

namespace
{

// The lines the platform log wrote while the action ran.
std::string LoggedBy(const std::function<void()>& action)
{
    // The process id keeps test processes that run at the same time from sharing one log file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tallix-engine-log-" + std::to_string(getpid()) + ".txt");
    std::filesystem::remove(file);
    // The failures are provoked on purpose, so the terminal stays quiet while they run. Afterwards
    // it is set to print everything, whatever it was set to before.
    Osp::Base::Log::SetTerminal(Osp::Base::Log::TERMINAL_SILENT);
    Osp::Base::Log::SetFile(file.string());
    action();
    Osp::Base::Log::SetFile(std::string());
    Osp::Base::Log::SetTerminal(Osp::Base::Log::TERMINAL_EVERYTHING);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return text;
}

TEST(EngineLogTest, FailuresNameTheOperationAndTheCause)
{
    const struct
    {
        const char* what;
        std::function<void()> action;
        const char* cause;
    } cases[] = {
        {"a read past the end of the store",
         []
         {
             CalculatorDataHolder store;
             String error;
             // The store is empty, so index 3 is past its end and the message gives the count 0.
             store.Get_ElementType(3, error);
         },
         "Error........ index out of range for 0 elements"},
        {"a store call with a pending error",
         []
         {
             CalculatorDataHolder store;
             String error("earlier failure");
             // A filled error string makes Add refuse, and the log quotes its text as the cause.
             store.Add(Calc::Element_Type_OPENNING_BRACKET, -1, nullptr, Calc::Constant_NO_CONSTANT, error);
         },
         "Error........ blocked by a pending error: earlier failure"},
        {"a snapshot of a complex-number expression",
         []
         {
             Calc calc;
             calc.current_CalculatorType = Calc::CalculatorType_ComplexNumberCalculator;
             // The unique_ptr owns whatever comes back. The log has to give the element count and
             // the number of the calculator type.
             std::unique_ptr<Osp::Base::ByteBuffer> snapshot(calc.To_ByteBufferN(calc.CDH));
         },
         "Error........ no snapshot of 0 elements in calculator type 3"},
        {"sampling with a pending error",
         []
         {
             Calc calc;
             // Here the pending error is the engine's own member, not an argument as in the store
             // calls.
             calc.Error__ = "Values X Not Found!";
             const double x = 1;
             std::unique_ptr<double[]> y(calc.Get_Y_ValuesN(&x, 1));
         },
         "Error........ the engine's pending error blocks sampling: Values X Not Found!"},
    };
    for (const auto& c : cases)
    {
        std::string log = LoggedBy(c.action);
        // Each case has its own log, so a message from another case cannot satisfy it. Only a part
        // is searched for, since the log text may hold more than the cause.
        EXPECT_NE(log.find(c.cause), std::string::npos) << c.what << " logged:\n" << log;
    }
}

} // namespace
