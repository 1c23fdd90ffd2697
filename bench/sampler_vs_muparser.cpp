// Nanoseconds per sample of the equation sampler against muparser (parsed once, variable bound,
// Eval per x) and against compiled C++, for five equations over the 480 x values of a redraw.
#include "Calc.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Osp::Base::String;

namespace
{

// One key of an equation as the calculator screen enters it.
struct Key
{
    // The kind decides which other field counts: digits for NUMBER, code for BINARY and UNARY,
    // neither for the rest.
    enum Kind
    {
        NUMBER,
        VARIABLE,
        BINARY,
        UNARY,
        OPEN,
        CLOSE
    } kind;
    // A Calc::BinaryOperators or Calc::UnaryOperators value held as an int; GraphEngine casts it
    // back according to kind.
    int code = 0;
    const char* digits = "";
};

// One formula in three forms: calculator keys, muparser text and compiled function. A change to
// one needs the same change in the others, or the ratios compare different formulas.
struct Equation
{
    const char* name;
    std::vector<Key> keys;
    std::string muparser;
    void (*compiled)(benchmark::State&);
};

constexpr int kSamples = 480;

std::vector<double> SampleXs()
{
    std::vector<double> xs(kSamples);
    // Dividing by 479 puts both ends of the range among the samples: i = 0 gives -12 and i = 479
    // gives 12. Zero is not hit, as samples 239 and 240 lie about 0.025 to either side of it, so
    // the chain that divides by x stays finite there.
    for (int i = 0; i < kSamples; ++i)
        xs[i] = -12.0 + 24.0 * i / (kSamples - 1);
    return xs;
}

void PerSample(benchmark::State& state)
{
    // The rate is samples per second, and the inversion makes it seconds per sample: 1000
    // iterations in 4.8 ms are 480000 samples, or 1e-8 s each. CollectingReporter turns this into
    // nanoseconds.
    state.counters["ns/sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSamples,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The equation written as plain C++, inlined into the loop: the floor for any evaluator.
template <double (*F)(double)> void BM_Compiled(benchmark::State& state)
{
    std::vector<double> xs = SampleXs();
    std::vector<double> ys(kSamples);
    for (auto _ : state)
    {
        for (int i = 0; i < kSamples; ++i)
            ys[i] = F(xs[i]);
        benchmark::DoNotOptimize(ys.data());
    }
    PerSample(state);
}

double Line(double x)
{
    return 2 * x + 1;
}

double SquarePlusThree(double x)
{
    return x * x + 3;
}

double Rational(double x)
{
    return (x + 1) * (x - 2) / (x * x + 1);
}

double Sine(double x)
{
    return std::sin(x);
}

template <bool WithX> double Chain(double x)
{
    double v = x;
    for (int i = 0; i < 20; ++i)
    {
        // Has to pick the same operands as ChainOfTwentyOperators: x at odd steps when WithX is
        // set, otherwise i % 9 + 1, so step 10 uses 2. Odd steps are the multiplications and
        // divisions, so x is never added or subtracted after the start.
        double operand = WithX && i % 2 == 1 ? x : i % 9 + 1;
        switch (i % 4)
        {
        case 0:
            v += operand;
            break;
        case 1:
            v *= operand;
            break;
        case 2:
            v -= operand;
            break;
        default:
            v /= operand;
            break;
        }
    }
    return v;
}

Key Num(const char* digits)
{
    return {Key::NUMBER, 0, digits};
}
Key X()
{
    return {Key::VARIABLE};
}
Key Bin(int code)
{
    return {Key::BINARY, code};
}
Key Un(int code)
{
    return {Key::UNARY, code};
}
Key Open()
{
    return {Key::OPEN};
}
Key Close()
{
    return {Key::CLOSE};
}

// Twenty chain operators whose right operands alternate between x and a number:
// x + 1 × x − 2 ÷ x + 3 × x − ..., applied strictly left to right.
Equation ChainOfTwentyOperators(const char* name, bool withX)
{
    Equation e{name, {X()}, "x", nullptr};
    const int ops[] = {Calc::BO_PLUS, Calc::BO_MULTIPLY, Calc::BO_MINUS, Calc::BO_DIVISION};
    const char symbols[] = {'+', '*', '-', '/'};
    static const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 20; ++i)
    {
        bool x = withX && i % 2 == 1;
        e.keys.push_back(Bin(ops[i % 4]));
        e.keys.push_back(x ? X() : Num(digits[i % 9]));
        // Brackets the whole text at each step, so that muparser works left to right instead of by
        // precedence. The first three steps with x give (((x+1)*x)-3).
        e.muparser = "(" + e.muparser + symbols[i % 4] + (x ? "x" : digits[i % 9]) + ")";
    }
    e.compiled = withX ? BM_Compiled<Chain<true>> : BM_Compiled<Chain<false>>;
    return e;
}

std::vector<Equation> Equations()
{
    return {
        {"2x+1", {Num("2"), X(), Bin(Calc::BO_PLUS), Num("1")}, "2*x+1", BM_Compiled<Line>},
        {"x^2+3",
         {X(), Un(Calc::UO_SQUERE), Bin(Calc::BO_PLUS), Num("3")},
         "x^2+3",
         BM_Compiled<SquarePlusThree>},
        {"(x+1)(x-2)/(x^2+1)",
         {Open(), X(), Bin(Calc::BO_PLUS), Num("1"), Close(), Bin(Calc::BO_MULTIPLY), Open(), X(),
          Bin(Calc::BO_MINUS), Num("2"), Close(), Bin(Calc::BO_DIVISION), Open(), X(), Un(Calc::UO_SQUERE),
          Bin(Calc::BO_PLUS), Num("1"), Close()},
         "(x+1)*(x-2)/(x^2+1)",
         BM_Compiled<Rational>},
        {"sin x", {X(), Un(Calc::UO_SIN)}, "sin(x)", BM_Compiled<Sine>},
        ChainOfTwentyOperators("chain of 20 operators", true),
        ChainOfTwentyOperators("chain, numbers only", false),
    };
}

std::unique_ptr<Calc> GraphEngine(const Equation& equation)
{
    auto calc = std::make_unique<Calc>();
    String Error;
    calc->Change_CalculatorType(Calc::CalculatorType_GraphCalculator, Error);
    // Radians, to agree with std::sin and with muparser's sin. Type and unit are both set before
    // the first key is entered.
    calc->current_AngleUnit = Calc::AngleUnit_RADIAN;
    for (const Key& key : equation.keys)
    {
        switch (key.kind)
        {
        case Key::NUMBER:
            // Digits are entered one character per call, so a number such as 12 would take two
            // calls.
            for (const char* d = key.digits; *d; ++d)
                calc->Add_OperandType_Decimal_intoCDH(String(std::string(1, *d).c_str()), false,
                                                      Calc::Constant_NO_CONSTANT, Error);
            break;
        case Key::VARIABLE:
            calc->Add_OperandType_VariableX_intoCDH(Error);
            break;
        case Key::BINARY:
            calc->Add_ElementType_BinaryOperator_intoCDH(static_cast<Calc::BinaryOperators>(key.code), Error);
            break;
        case Key::UNARY:
            calc->Add_ElementType_UnaryOperator_intoCDH(static_cast<Calc::UnaryOperators>(key.code), Error);
            break;
        case Key::OPEN:
        case Key::CLOSE:
            calc->Add_ElementType_Bracket_intoCDH(key.kind == Key::OPEN, Error);
            break;
        }
    }
    return calc;
}

void BM_Sampler(benchmark::State& state, const Equation& equation)
{
    std::unique_ptr<Calc> calc = GraphEngine(equation);
    std::vector<double> xs = SampleXs();
    for (auto _ : state)
    {
        // Each call hands back a new array that must be freed here, so allocation and release
        // count in the sampler's figure. The other two benchmarks write into one vector made
        // before the loop.
        double* ys = calc->Get_Y_ValuesN(xs.data(), kSamples);
        benchmark::DoNotOptimize(ys);
        delete[] ys;
    }
    PerSample(state);
}

void BM_Muparser(benchmark::State& state, const Equation& equation)
{
    mu::Parser parser;
    double x = 0;
    // The parser keeps the address of x, so assigning x before each Eval is enough and the
    // expression needn't be set again.
    parser.DefineVar("x", &x);
    parser.SetExpr(equation.muparser);
    std::vector<double> xs = SampleXs();
    std::vector<double> ys(kSamples);
    for (auto _ : state)
    {
        for (int i = 0; i < kSamples; ++i)
        {
            x = xs[i];
            ys[i] = parser.Eval();
        }
        benchmark::DoNotOptimize(ys.data());
    }
    PerSample(state);
}

// Keeps the per-sample figure of every run, for the summary.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> nsPerSample;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Keeps the normal console output; the loop below only picks out the figures for the
        // summary.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            auto counter = run.counters.find("ns/sample");
            // The counter is in seconds, hence the factor. The run's name is the key that main
            // looks up later, so it must equal the registered one, such as "sampler/2x+1".
            if (counter != run.counters.end())
                nsPerSample[run.benchmark_name()] = counter->second.value * 1e9;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    Osp::Base::Log::SetTerminal(Osp::Base::Log::TERMINAL_SILENT);
    // The benchmarks hold references to these entries through std::cref, so the vector must be
    // complete before registration and stay unchanged while they run.
    static const std::vector<Equation> equations = Equations();
    for (const Equation& e : equations)
    {
        benchmark::RegisterBenchmark((std::string("sampler/") + e.name).c_str(), BM_Sampler, std::cref(e));
        benchmark::RegisterBenchmark((std::string("muparser/") + e.name).c_str(), BM_Muparser, std::cref(e));
        benchmark::RegisterBenchmark((std::string("compiled/") + e.name).c_str(), e.compiled);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    double logSum = 0;
    int ratios = 0;
    std::printf("\n%-24s %12s %12s %12s %8s\n", "equation", "sampler ns", "muparser ns", "compiled ns",
                "ratio");
    for (const Equation& e : equations)
    {
        // The last entry is printed but left out of the mean, so a new equation that should count
        // goes before it.
        bool informational = &e == &equations.back();
        auto figure = [&](const char* kind)
        {
            auto it = reporter.nsPerSample.find(std::string(kind) + "/" + e.name);
            // A benchmark that didn't run gives NAN, which makes the ratio NAN too and keeps the
            // row out of the mean.
            return it == reporter.nsPerSample.end() ? NAN : it->second;
        };
        double sampler = figure("sampler");
        double muparser = figure("muparser");
        double ratio = sampler / muparser;
        std::printf("%-24s %12.2f %12.2f %12.2f %8.3f%s\n", e.name, sampler, muparser, figure("compiled"),
                    ratio,
                    informational ? "  (not in the mean: muparser folds this chain into one x*a+b)" : "");
        if (!informational && std::isfinite(ratio) && ratio > 0)
        {
            // Summing logarithms gives the geometric mean: ratios of 0.5 and 2 average to 1, where
            // a plain mean would give 1.25.
            logSum += std::log(ratio);
            ++ratios;
        }
    }
    if (ratios > 0)
        std::printf("geomean ratio: %.3f\n", std::exp(logSum / ratios));
    return 0;
}
