#include "Calc.h"

#include "OperatorValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

using namespace Osp::Base;

namespace
{

const double kNaN = std::numeric_limits<double>::quiet_NaN();

enum OperandSide
{
    SIDE_LEFT_AND_RIGHT,
    SIDE_LEFT,
    SIDE_RIGHT
};

// An operator slot consumed before its turn holds NaN and no longer names an operator.
constexpr int kNoOperator = -1;

// Which neighbours an operator code takes: binary codes both, prefix codes the right one,
// unary and postfix codes (and a slot that lost its code) the left one.
OperandSide SideOfCode(int code)
{
    if (code >= 100 && code < 200)
        return SIDE_LEFT_AND_RIGHT;
    if (code >= 300 && code < 400)
        return SIDE_RIGHT;
    return SIDE_LEFT;
}

// Steps once from slot p, then on while the slot is consumed; clamps at both ends.
template <typename IsConsumed> int SearchOperand(bool IsMoveLeft, int p, int count, IsConsumed consumed)
{
    int i = p;
    do
    {
        i += IsMoveLeft ? -1 : 1;
        if (i < 0)
            return 0;
        if (i >= count)
            return count - 1;
    } while (consumed(i));
    return i;
}

bool IsBinaryCode(int code)
{
    return code >= 100 && code < 200;
}

// The UnaryOperators code of the function an operator code names: unary codes 200 + k, prefix 300 + k
// and postfix 400 + k; -1 for any other code.
int FunctionOfCode(int code)
{
    if (code >= 200 && code < 300)
        return Calc::Get_UnaryTwin(Calc::Element_Type_UNARY_OPERATOR, code - 200);
    if (code >= 300 && code < 400)
        return Calc::Get_UnaryTwin(Calc::Element_Type_UONO, code - 300);
    if (code >= 400 && code < 500)
        return Calc::Get_UnaryTwin(Calc::Element_Type_NOUO, code - 400);
    return -1;
}

// The engine's operator table keyed on the sampler's codes: binary codes 100 + k, functions by their
// unary twin; any other code (a slot that lost its operator) gives NaN. visit is called with the
// function, so the same table serves one sample and a block.
template <typename Visit> decltype(auto) VisitBinaryOperator(Calc& calc, int code, Visit&& visit)
{
    return OperatorValues::VisitBinary(calc.iM, IsBinaryCode(code) ? code - 100 : -1, visit);
}

template <typename Visit> decltype(auto) VisitFunction(Calc& calc, int code, String& Error, Visit&& visit)
{
    return OperatorValues::VisitFunction(calc, FunctionOfCode(code), Error, visit);
}

// One sample's value of an operator: prefix functions take the right operand, the others the left.
double GraphOperatorValue(Calc& calc, int code, double a, double b)
{
    String Error;
    if (IsBinaryCode(code))
        return VisitBinaryOperator(calc, code, [&](auto op) { return op(a, b); });
    double v = SideOfCode(code) == SIDE_RIGHT ? b : a;
    return VisitFunction(calc, code, Error, [&](auto f) { return f(v); });
}

// An operator's input for a block of samples: a column of values, or one value for all.
struct BlockOperand
{
    const double* column = nullptr;
    double value = kNaN;
};

// The flattened equation: slot values, the x slots, and the schedule of operator slots.
// As long as neither x nor any computed value is NaN, the slots each operator reads depend on
// the schedule alone; they are resolved once per request, and the operators then run over blocks
// of samples, column by column. A sample in which a NaN (or an infinity) appears is run again by
// the slot-by-slot search, so every value is exactly what that search gives.
class SampledEquation
{
public:
    std::vector<double> main;
    std::vector<int> xSlots;
    std::vector<int> schedule;
    std::vector<int> codes;

    void Resolve()
    {
        const int count = static_cast<int>(main.size());
        results_.assign(schedule.size() * kBlock, 0.0);
        steps_.clear();
        std::vector<BlockOperand> source(static_cast<size_t>(count));
        std::vector<char> live(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            source[i].value = main[i];
            live[i] = !std::isnan(main[i]);
        }
        for (int x : xSlots)
        {
            source[x].column = x_;
            live[x] = true;
        }
        auto consumed = [&](int i) { return !live[i]; };
        for (size_t k = 0; k < schedule.size(); ++k)
        {
            int p = schedule[k];
            int code = live[p] ? codes[k] : kNoOperator;
            OperandSide side = SideOfCode(code);
            int a = side == SIDE_RIGHT ? -1 : SearchOperand(true, p, count, consumed);
            int b = side == SIDE_LEFT ? -1 : SearchOperand(false, p, count, consumed);
            double* out = &results_[k * kBlock];
            steps_.push_back(
                {code, a < 0 ? BlockOperand() : source[a], b < 0 ? BlockOperand() : source[b], out});
            source[p] = {out, kNaN};
            live[p] = true;
            for (int used : {a, b})
                if (used >= 0)
                {
                    source[used] = BlockOperand();
                    live[used] = false;
                }
        }
        final_ = schedule.empty() ? (count > 0 ? source[0] : BlockOperand()) : source[schedule.back()];
    }

    void Sample(Calc& calc, const double* xs, double* ys, int n)
    {
        for (int start = 0; start < n; start += kBlock)
        {
            int m = std::min(kBlock, n - start);
            std::copy(xs + start, xs + start + m, x_);
            for (int i = 0; i < m; ++i)
                probe_[i] = x_[i] - x_[i];
            for (const Step& step : steps_)
                RunStep(calc, step, m);
            WriteFinal(ys + start, m);
            if (!AnyProbeIsNaN(m))
                continue;
            for (int i = 0; i < m; ++i)
                if (std::isnan(probe_[i]))
                    ys[start + i] = SampleBySearch(calc, x_[i]);
        }
    }

private:
    static constexpr int kBlock = 64;

    struct Step
    {
        int code;
        BlockOperand a;
        BlockOperand b;
        double* out;
    };

    // Runs one operator over a block; probe_[i] collects v - v of every value, which is NaN
    // exactly when some value of sample i was NaN or infinite.
    void RunStep(Calc& calc, const Step& step, int m)
    {
        String Error;
        if (IsBinaryCode(step.code))
            VisitBinaryOperator(calc, step.code, [&](auto op) { Combine(step.a, step.b, step.out, m, op); });
        else
            VisitFunction(calc, step.code, Error,
                          [&](auto f)
                          { Map(SideOfCode(step.code) == SIDE_RIGHT ? step.b : step.a, step.out, m, f); });
    }

    void Keep(double* out, int i, double value)
    {
        out[i] = value;
        probe_[i] += value - value;
    }

    template <typename Op>
    void Combine(const BlockOperand& a, const BlockOperand& b, double* out, int m, Op op)
    {
        if (a.column && b.column)
            for (int i = 0; i < m; ++i)
                Keep(out, i, op(a.column[i], b.column[i]));
        else if (a.column)
            for (int i = 0; i < m; ++i)
                Keep(out, i, op(a.column[i], b.value));
        else if (b.column)
            for (int i = 0; i < m; ++i)
                Keep(out, i, op(a.value, b.column[i]));
        else
            for (int i = 0; i < m; ++i)
                Keep(out, i, op(a.value, b.value));
    }

    template <typename F> void Map(const BlockOperand& v, double* out, int m, F f)
    {
        if (v.column)
            for (int i = 0; i < m; ++i)
                Keep(out, i, f(v.column[i]));
        else
            for (int i = 0; i < m; ++i)
                Keep(out, i, f(v.value));
    }

    void WriteFinal(double* ys, int m) const
    {
        if (final_.column)
            std::copy(final_.column, final_.column + m, ys);
        else
            std::fill(ys, ys + m, final_.value);
    }

    // A probe is +0 (all bits clear) or NaN, so one OR over the bits finds any NaN.
    bool AnyProbeIsNaN(int m) const
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < m; ++i)
            bits |= std::bit_cast<std::uint64_t>(probe_[i]);
        return bits != 0;
    }

    double SampleBySearch(Calc& calc, double x)
    {
        const int count = static_cast<int>(main.size());
        work_ = main;
        for (int slot : xSlots)
            work_[slot] = x;
        auto consumed = [&](int i) { return std::isnan(work_[i]); };
        for (size_t k = 0; k < schedule.size(); ++k)
        {
            int p = schedule[k];
            int code = std::isnan(work_[p]) ? kNoOperator : codes[k];
            OperandSide side = SideOfCode(code);
            int a = side == SIDE_RIGHT ? -1 : SearchOperand(true, p, count, consumed);
            int b = side == SIDE_LEFT ? -1 : SearchOperand(false, p, count, consumed);
            work_[p] = GraphOperatorValue(calc, code, a < 0 ? kNaN : work_[a], b < 0 ? kNaN : work_[b]);
            for (int used : {a, b})
                if (used >= 0)
                    work_[used] = kNaN;
        }
        if (count == 0)
            return kNaN;
        return schedule.empty() ? work_[0] : work_[schedule.back()];
    }

    double x_[kBlock] = {};
    double probe_[kBlock] = {};
    std::vector<Step> steps_;
    std::vector<double> results_;
    std::vector<double> work_;
    BlockOperand final_;
};

// Flattens the equation of calc into slots and schedules its operators, once per request.
bool FlattenEquation(Calc& calc, SampledEquation& equation, String& Error)
{
    int last = calc.CDH.GetCount(Error) - 1;
    int count = calc.ConvertIndex(last) + 1;
    if (!Error.IsEmpty())
        return false;
    equation.main.assign(static_cast<size_t>(std::max(count, 0)), kNaN);
    std::vector<int>& order = equation.schedule;
    order.assign(equation.main.size() + 1, -1);
    int orderIndex = -1;
    int slot = 0;
    for (int i = 0; i <= last; ++i)
    {
        int kind = calc.CDH.Get_ElementType(i, Error);
        int detail = calc.CDH.Get_ElementTypeDetails(i, Error);
        switch (kind)
        {
        case Calc::Element_Type_Operand:
            if (detail == Calc::OperandType_NUMBER)
                equation.main[slot++] = *calc.CDH.Get_OperandDecimal(i, Error);
            else if (detail == Calc::OperandType_VariableX)
            {
                equation.main[slot] = *calc.CDH.Get_OperandDecimal(i, Error);
                equation.main[slot + 1] = 102;
                equation.xSlots.push_back(slot + 2);
                order[++orderIndex] = slot + 1;
                slot += 3;
            }
            break;
        case Calc::Element_Type_UNARY_OPERATOR:
            equation.main[slot++] = 200 + detail;
            break;
        case Calc::Element_Type_BINARY_OPERATOR:
            equation.main[slot++] = 100 + detail;
            break;
        case Calc::Element_Type_UONO:
            equation.main[slot++] = 300 + detail;
            break;
        case Calc::Element_Type_NOUO:
            equation.main[slot++] = 400 + detail;
            break;
        default:
            break;
        }
    }
    for (int i = last; i >= 0; --i)
    {
        if (calc.CDH.Get_ElementType(i, Error) == Calc::Element_Type_OPENNING_BRACKET)
            calc.Set_OperationOrder(order.data(), orderIndex, i + 1, Error);
        if (i == 0)
            calc.Set_OperationOrder(order.data(), orderIndex, 0, Error);
    }
    if (!Error.IsEmpty())
        return false;
    order.resize(static_cast<size_t>(orderIndex + 1));
    for (int p : order)
        equation.codes.push_back(static_cast<int>(equation.main[p]));
    equation.Resolve();
    return true;
}

// The slots' values compared bit for bit: an empty slot holds NaN.
bool SameSlots(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](double x, double y)
                      { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); });
}

// The operator schedule and then the x slots, after a -1.
std::vector<int> OrderOf(const SampledEquation& equation)
{
    std::vector<int> order = equation.schedule;
    order.push_back(-1);
    order.insert(order.end(), equation.xSlots.begin(), equation.xSlots.end());
    return order;
}

// Samples the columns [from, to) into values[from - first ...].
void SampleColumns(Calc& calc, SampledEquation& equation, double step, long long first, long long from,
                   long long to, double* values)
{
    if (from >= to)
        return;
    std::vector<double> xs(static_cast<size_t>(to - from));
    for (long long i = from; i < to; ++i)
        xs[static_cast<size_t>(i - from)] = static_cast<double>(i) * step;
    equation.Sample(calc, xs.data(), values + (from - first), static_cast<int>(xs.size()));
}

} // namespace

// ---- the engine's sampling operations ----------------------------------------------------------------

double* Calc::Get_Y_ValuesN(const double* XValues, int XCount)
{
    if (!Error__.IsEmpty())
    {
        AppLog("Error........ the engine's pending error blocks sampling: %s", Error__.ToUtf8().c_str());
        return nullptr;
    }
    if (current_CalculatorType != CalculatorType_GraphCalculator || !XValues || XCount <= 0)
    {
        Error__ = "Values X Not Found!";
        return nullptr;
    }
    X_Values = XValues;
    X_Count = XCount;
    return DoGraphCalculationN(Error__);
}

int Calc::ConvertIndex(int IndexInNormalCalculator) const
{
    String Error;
    int slot = IndexInNormalCalculator;
    for (int i = 0; i <= IndexInNormalCalculator; ++i)
    {
        int kind = CDH.Get_ElementType(i, Error);
        if (kind == Element_Type_Operand && CDH.Get_ElementTypeDetails(i, Error) == OperandType_VariableX)
            slot += 2;
        else if (kind == Element_Type_OPENNING_BRACKET || kind == Element_Type_CLOSING_BRACKET)
            slot -= 1;
    }
    return slot;
}

void Calc::Set_OperationOrder(int* OperationOrder, int& OrderIndex, int StartIndex, String& Error)
{
    if (!Error.IsEmpty() || current_CalculatorMode != CALCULATOR_MODE_CHAIN || current_DAL != DAL_OFF)
        return;
    int count = CDH.GetCount(Error);
    for (int wanted : {int(Element_Type_UNARY_OPERATOR), int(Element_Type_BINARY_OPERATOR)})
    {
        int depth = 0;
        for (int i = StartIndex; i < count; ++i)
        {
            int kind = CDH.Get_ElementType(i, Error);
            if (kind == Element_Type_OPENNING_BRACKET)
                ++depth;
            else if (kind == Element_Type_CLOSING_BRACKET)
            {
                if (depth == 0)
                    break;
                --depth;
            }
            else if (depth == 0 && kind == wanted)
                OperationOrder[++OrderIndex] = ConvertIndex(i);
        }
    }
}

int Calc::Get_OperandIndex_InGraphCalculator(bool IsMoveLeft, int OperaterIndex, const double* Expression,
                                             int NoOfElementsInExpression) const
{
    return SearchOperand(IsMoveLeft, OperaterIndex, NoOfElementsInExpression,
                         [&](int i) { return std::isnan(Expression[i]); });
}

double* Calc::DoGraphCalculationN(String& Error)
{
    CDH_Copy.CopyFrom(CDH);
    if (!Error.IsEmpty())
    {
        AppLog("Error........ copying the equation: %s", Error.ToUtf8().c_str());
        return nullptr;
    }
    SampledEquation equation;
    if (!FlattenEquation(*this, equation, Error))
        return nullptr;

    double* values = new (std::nothrow) double[static_cast<size_t>(X_Count)];
    if (!values)
    {
        Error = GetErrorMessage(E_OUT_OF_MEMORY);
        return nullptr;
    }
    equation.Sample(*this, X_Values, values, X_Count);
    return values;
}

bool Calc::Get_Y_ValuesAtColumns(double Step, long long First, int Count, double* Values)
{
    if (!Error__.IsEmpty())
    {
        AppLog("Error........ the engine's pending error blocks sampling: %s", Error__.ToUtf8().c_str());
        return false;
    }
    if (current_CalculatorType != CalculatorType_GraphCalculator || !Values || Count <= 0)
    {
        Error__ = "Values X Not Found!";
        return false;
    }
    SampledEquation equation;
    if (!FlattenEquation(*this, equation, Error__))
        return false;
    ColumnSamples& kept = KeptColumns;
    const double e = ConstantValues[Constant_e];
    std::vector<int> order = OrderOf(equation);
    if (!SameSlots(kept.equation, equation.main) || kept.order != order ||
        kept.angleUnit != current_AngleUnit ||
        std::bit_cast<std::uint64_t>(kept.e) != std::bit_cast<std::uint64_t>(e) ||
        std::bit_cast<std::uint64_t>(kept.step) != std::bit_cast<std::uint64_t>(Step))
    {
        kept = ColumnSamples{equation.main, std::move(order), current_AngleUnit, e, Step, First, {}};
    }
    const long long last = First + Count;
    const long long keptLast = kept.first + static_cast<long long>(kept.values.size());
    const long long overlapFrom = std::clamp(kept.first, First, last);
    const long long overlapTo = std::clamp(keptLast, overlapFrom, last);
    std::vector<double> values(static_cast<size_t>(Count));
    if (overlapFrom < overlapTo)
        std::copy(kept.values.begin() + (overlapFrom - kept.first),
                  kept.values.begin() + (overlapTo - kept.first), values.begin() + (overlapFrom - First));
    SampleColumns(*this, equation, Step, First, First, overlapFrom, values.data());
    SampleColumns(*this, equation, Step, First, overlapTo, last, values.data());
    std::copy(values.begin(), values.end(), Values);
    kept.first = First;
    kept.values = std::move(values);
    return true;
}
