#include "Calc.h"

#include "OperatorValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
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

} // namespace

// The flattened equation: slot values, the x slots, and the schedule of operator slots.
// As long as neither x nor any computed value is NaN, the slots each operator reads depend on
// the schedule alone; they are resolved once per equation, and the operators then run over blocks
// of samples, column by column. A NaN flows through every operator to the end except through a
// power or a root (pow(NaN, 0) is 1), whose operands are watched; a sample that ends in NaN or
// gave a power or root a NaN is run again by the slot-by-slot search, so every value is exactly
// what that search gives. An infinity is an ordinary slot value for both.
class SampledEquation
{
public:
    std::vector<double> main;
    std::vector<int> xSlots;
    std::vector<int> schedule;
    std::vector<int> codes;

    // Whether these slots were flattened from the engine's present elements, mode and DAL.
    bool IsFlattenedFrom(const Calc& calc) const
    {
        if (calc.current_CalculatorMode != mode_ || calc.current_DAL != dal_)
            return false;
        const CalculatorDataHolder& cdh = calc.CDH;
        const std::vector<int>& kinds = cdh.Get_ElementType_List().Items();
        if (kinds.size() != elements_.size())
            return false;
        for (size_t i = 0; i < kinds.size(); ++i)
            if (!(KeyOf(cdh, i) == elements_[i]))
                return false;
        return true;
    }

    void RememberSource(const Calc& calc)
    {
        mode_ = calc.current_CalculatorMode;
        dal_ = calc.current_DAL;
        elements_.clear();
        for (size_t i = 0; i < calc.CDH.Get_ElementType_List().Items().size(); ++i)
            elements_.push_back(KeyOf(calc.CDH, i));
    }

    void Resolve()
    {
        const int count = static_cast<int>(main.size());
        results_.assign(schedule.size() * kBlock, 0.0);
        steps_.clear();
        watchesNaN_ = false;
        std::vector<BlockOperand> source(static_cast<size_t>(count));
        std::vector<char> live(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            source[i].value = main[i];
            live[i] = !std::isnan(main[i]);
        }
        for (int x : xSlots)
        {
            source[x] = {nullptr, kNaN, true};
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
            const BlockOperand left = a < 0 ? BlockOperand() : source[a];
            const BlockOperand right = b < 0 ? BlockOperand() : source[b];
            if (code == 100 + Calc::BO_MULTIPLY && (left.IsOne() || right.IsOne()))
                source[p] = left.IsOne() ? right : left; // 1 × v is v, bit for bit
            else
            {
                double* out = &results_[k * kBlock];
                bool absorbsNaN = code == 100 + Calc::BO_POW || code == 100 + Calc::BO_ROOT;
                watchesNaN_ = watchesNaN_ || absorbsNaN;
                steps_.push_back({code, left, right, out, absorbsNaN});
                source[p] = {out, kNaN, false};
            }
            live[p] = true;
            for (int used : {a, b})
                if (used >= 0)
                {
                    source[used] = BlockOperand();
                    live[used] = false;
                }
        }
        final_ = schedule.empty() ? BlockOperand{nullptr, count > 0 ? main[0] : kNaN, false}
                                  : source[schedule.back()];
        finalIsLastStep_ = !steps_.empty() && final_.column == steps_.back().out;
    }

    void Sample(Calc& calc, const double* xs, double* ys, int n)
    {
        for (int start = 0; start < n; start += kBlock)
        {
            const int m = std::min(kBlock, n - start);
            RunBlock(calc, xs + start, ys + start, m);
            if (!NeedsSearch(ys + start, m))
                continue;
            for (int i = 0; i < m; ++i)
                if (std::isnan(ys[start + i]) || nanWatched_[i])
                    ys[start + i] = SampleBySearch(calc, xs[start + i]);
        }
    }

private:
    static constexpr int kBlock = 64;

    // An operator's input for a block of samples: x, a column of values, or one value for all.
    struct BlockOperand
    {
        const double* column = nullptr;
        double value = kNaN;
        bool isX = false;

        bool IsOne() const { return !column && !isX && value == 1.0; }
    };

    struct Step
    {
        int code;
        BlockOperand a;
        BlockOperand b;
        double* out;
        bool absorbsNaN;
    };

    // What flattening reads of one element: kind, detail and the value of a number or x operand.
    struct ElementKey
    {
        int kind;
        int detail;
        std::uint64_t valueBits;
        bool operator==(const ElementKey&) const = default;
    };

    static ElementKey KeyOf(const CalculatorDataHolder& cdh, size_t i)
    {
        const int kind = cdh.Get_ElementType_List().Items()[i];
        const int detail = cdh.Get_ElementTypeDetails_List().Items()[i];
        const bool holdsValue = kind == Calc::Element_Type_Operand &&
                                (detail == Calc::OperandType_NUMBER || detail == Calc::OperandType_VariableX);
        const void* operand = cdh.Get_Operand_List().Items()[i];
        const double value = holdsValue && operand ? *static_cast<const double*>(operand) : 0.0;
        return {kind, detail, std::bit_cast<std::uint64_t>(value)};
    }

    // Runs every operator over one block; the one giving the value writes straight into ys.
    void RunBlock(Calc& calc, const double* x, double* ys, int m)
    {
        if (watchesNaN_)
            std::fill(nanWatched_, nanWatched_ + m, false);
        for (size_t k = 0; k < steps_.size(); ++k)
            RunStep(calc, steps_[k], x, finalIsLastStep_ && k + 1 == steps_.size() ? ys : steps_[k].out, m);
        if (finalIsLastStep_)
            return;
        const BlockOperand value = Bound(final_, x);
        if (value.column)
            std::copy(value.column, value.column + m, ys);
        else
            std::fill(ys, ys + m, value.value);
    }

    // Whether a sample of the block may have ended in NaN or given a power or a root a NaN; one
    // pass without branches, as it almost never finds one: y - y has bits only for NaN and infinity.
    bool NeedsSearch(const double* ys, int m) const
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < m; ++i)
            bits |= std::bit_cast<std::uint64_t>(ys[i] - ys[i]);
        if (watchesNaN_)
            for (int i = 0; i < m; ++i)
                bits |= nanWatched_[i];
        return bits != 0;
    }

    void RunStep(Calc& calc, const Step& step, const double* x, double* out, int m)
    {
        const BlockOperand a = Bound(step.a, x);
        const BlockOperand b = Bound(step.b, x);
        if (step.absorbsNaN)
            WatchNaN(a, b, m);
        String Error;
        if (IsBinaryCode(step.code))
            VisitBinaryOperator(calc, step.code, [&](auto op) { Combine(a, b, out, m, op); });
        else
            VisitFunction(calc, step.code, Error,
                          [&](auto f) { Map(SideOfCode(step.code) == SIDE_RIGHT ? b : a, out, m, f); });
    }

    static BlockOperand Bound(const BlockOperand& operand, const double* x)
    {
        return operand.isX ? BlockOperand{x, kNaN, false} : operand;
    }

    void WatchNaN(const BlockOperand& a, const BlockOperand& b, int m)
    {
        for (const BlockOperand& operand : {a, b})
            for (int i = 0; i < m; ++i)
                nanWatched_[i] =
                    nanWatched_[i] || std::isnan(operand.column ? operand.column[i] : operand.value);
    }

    template <typename Op>
    static void Combine(const BlockOperand& a, const BlockOperand& b, double* out, int m, Op op)
    {
        if (a.column && b.column)
            for (int i = 0; i < m; ++i)
                out[i] = op(a.column[i], b.column[i]);
        else if (a.column)
            for (int i = 0; i < m; ++i)
                out[i] = op(a.column[i], b.value);
        else if (b.column)
            for (int i = 0; i < m; ++i)
                out[i] = op(a.value, b.column[i]);
        else
            std::fill(out, out + m, op(a.value, b.value));
    }

    template <typename F> static void Map(const BlockOperand& v, double* out, int m, F f)
    {
        if (v.column)
            for (int i = 0; i < m; ++i)
                out[i] = f(v.column[i]);
        else
            std::fill(out, out + m, f(v.value));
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

    bool nanWatched_[kBlock] = {};
    bool watchesNaN_ = false;
    BlockOperand final_;
    bool finalIsLastStep_ = false;
    std::vector<Step> steps_;
    std::vector<double> results_;
    std::vector<double> work_;
    std::vector<ElementKey> elements_;
    byte mode_ = 0;
    byte dal_ = 0;
};

namespace
{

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

// The engine's equation flattened and scheduled, again only when its elements, mode or DAL changed.
SampledEquation* PreparedEquation(Calc& calc, String& Error)
{
    std::shared_ptr<SampledEquation>& prepared = calc.LastSampledEquation;
    if (prepared && prepared->IsFlattenedFrom(calc))
        return prepared.get();
    prepared = std::make_shared<SampledEquation>();
    if (!FlattenEquation(calc, *prepared, Error))
    {
        prepared.reset();
        return nullptr;
    }
    prepared->RememberSource(calc);
    return prepared.get();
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
    SampledEquation* equation = PreparedEquation(*this, Error);
    if (!equation)
        return nullptr;

    double* values = new (std::nothrow) double[static_cast<size_t>(X_Count)];
    if (!values)
    {
        Error = GetErrorMessage(E_OUT_OF_MEMORY);
        return nullptr;
    }
    equation->Sample(*this, X_Values, values, X_Count);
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
    SampledEquation* prepared = PreparedEquation(*this, Error__);
    if (!prepared)
        return false;
    SampledEquation& equation = *prepared;
    ColumnSamples& kept = KeptColumns;
    std::vector<int> order = OrderOf(equation);
    if (!SameSlots(kept.equation, equation.main) || kept.order != order ||
        kept.angleUnit != current_AngleUnit ||
        std::bit_cast<std::uint64_t>(kept.step) != std::bit_cast<std::uint64_t>(Step))
    {
        kept = ColumnSamples{equation.main, std::move(order), current_AngleUnit, Step, First, {}};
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
