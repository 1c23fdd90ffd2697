/*
 * Keeps undo and redo as two stacks of differences instead of whole expressions. kept_ mirrors the
 * calculator as last seen, and the top Change of each stack describes its neighbouring state as
 * the first `from` elements of kept_ followed by its own tail; each deeper one builds on the state
 * above it. Follow moves kept_ to the calculator's present state and returns the way back, which
 * Record pushes as a step and Sync merely folds into the two tops. Whatever moves kept_ must
 * therefore push or rebase, or the stacks would rebuild wrong expressions.
 */
#include "ExpressionUndo.h"

#include "Calc.h"

#include <algorithm>
#include <bit>

using namespace Osp::Base;

namespace
{

// The value a snapshot writes for an element without a number.
constexpr std::uint64_t kNoValue = 0x7FF8000000000000ULL;

} // namespace

// The number is kept as its bits, so a NaN matches itself and is not taken for a change at every
// comparison.
ExpressionUndo::Element ExpressionUndo::ElementAt(const CalculatorDataHolder& store, int i)
{
    String error;
    const double* value = store.Get_OperandDecimal(i, error);
    return Element{store.Get_ElementType_List().Items()[i], store.Get_ElementTypeDetails_List().Items()[i],
                   value != nullptr ? std::bit_cast<std::uint64_t>(*value) : kNoValue,
                   store.Get_Constant_List().Items()[i]};
}

int ExpressionUndo::Unrestorable(const std::vector<Element>& elements, size_t first)
{
    return static_cast<int>(std::count_if(
        elements.begin() + static_cast<std::ptrdiff_t>(first), elements.end(),
        [](const Element& e) { return !Calc::IsSnapshotRecord(e.kind, e.detail, e.constant); }));
}

ExpressionUndo::Facts ExpressionUndo::FactsOf(Calc& calc) const
{
    Facts facts;
    facts.number = calc.IncompletedNumber;
    facts.type = calc.current_CalculatorType;
    facts.complexInput = calc.IsComplexNumberInputStarted;
    facts.hasResult = calc.CDH_Copy.Get_ElementType_List().GetCount() > 0;
    facts.snapshot = calc.HasSnapshot();
    return facts;
}

// The first element where the kept state and the store differ, at or after the change log's hint.
int ExpressionUndo::FirstDifference(const CalculatorDataHolder& store, int hint) const
{
    int count = store.Get_ElementType_List().GetCount();
    int kept = static_cast<int>(kept_.elements.size());
    // Elements below the hint are taken as unchanged without a look; the clamp keeps it inside
    // both lists when either has shrunk.
    int i = std::min({hint, count, kept});
    while (i < count && i < kept && kept_.elements[i] == ElementAt(store, i))
        ++i;
    return i;
}

// Makes the kept state the calculator's; what it was is returned when it changed.
std::optional<ExpressionUndo::Change> ExpressionUndo::Follow(Calc& calc)
{
    const CalculatorDataHolder& store = calc.CDH;
    // A revision means something only for the store it came from, so another calculator is
    // compared from element 0.
    int hint = keptOf_ == &calc ? store.Get_LowestChangeSince(revision_) : 0;
    int from = FirstDifference(store, hint);
    int count = store.Get_ElementType_List().GetCount();
    Facts facts = FactsOf(calc);
    keptOf_ = &calc;
    revision_ = store.Get_Revision();
    // Carried over before the comparison, so that this derived count cannot make equal facts look
    // different.
    facts.unrestorable = kept_.facts.unrestorable;
    if (from == count && from == static_cast<int>(kept_.elements.size()) && facts == kept_.facts)
        return std::nullopt;
    // Copies the old tail and facts, so it has to come before kept_ is cut and refilled.
    Change departure{from, std::vector<Element>(kept_.elements.begin() + from, kept_.elements.end()),
                     kept_.facts};
    kept_.elements.resize(from);
    for (int i = from; i < count; ++i)
        kept_.elements.push_back(ElementAt(store, i));
    // Only the replaced part is counted again: with 2 before, 1 of them in the old tail and none
    // in the new, 1 remains.
    facts.unrestorable += Unrestorable(kept_.elements, from) - Unrestorable(departure.tail, 0);
    kept_.facts = facts;
    return departure;
}

// The change followed the kept state before the departure; it follows the kept state now.
void ExpressionUndo::Rebase(Change& change, const Change& departure)
{
    if (departure.from >= change.from)
        return;
    // With change.from 5 and departure.from 3, elements 3 and 4 come from the departure's tail and
    // go ahead of the change's own; the change then starts at 3.
    std::vector<Element> tail(departure.tail.begin(),
                              departure.tail.begin() + (change.from - departure.from));
    tail.insert(tail.end(), change.tail.begin(), change.tail.end());
    change.tail = std::move(tail);
    change.from = departure.from;
}

void ExpressionUndo::Rebase(const Change& departure)
{
    // Only the tops lean on kept_; deeper entries lean on their neighbours and stay valid.
    if (!past_.empty())
        Rebase(past_.back(), departure);
    if (!undone_.empty())
        Rebase(undone_.back(), departure);
}

void ExpressionUndo::Sync(Calc& calc)
{
    if (std::optional<Change> departure = Follow(calc))
        Rebase(*departure);
}

void ExpressionUndo::Begin(Calc& calc)
{
    Sync(calc);
}

// The departure's state becomes the one undo returns to, unless nothing changed or it has no snapshot.
void ExpressionUndo::Keep(std::optional<Change> departure)
{
    if (!departure)
        return;
    if (!departure->facts.snapshot)
    {
        // The state is skipped as a step, but kept_ has already moved past it, so the tops must be
        // adjusted.
        Rebase(*departure);
        return;
    }
    // The former top needs no rebase: it was relative to the state this entry now describes.
    past_.push_back(std::move(*departure));
    // The oldest entry can go freely, since no other is rebuilt from it.
    if (past_.size() > STEP_LIMIT)
        past_.pop_front();
    undone_.clear();
}

void ExpressionUndo::Record(Calc& calc)
{
    Keep(Follow(calc));
}

void ExpressionUndo::Hold()
{
    held_ = kept_;
}

void ExpressionUndo::RecordFromHeld(Calc& calc)
{
    if (!held_)
        return;
    const State& held = *held_;
    // Steps or syncs since Hold may have moved kept_ on; it is taken back to the held state so
    // that Record makes one step of everything since.
    auto differ = std::mismatch(kept_.elements.begin(), kept_.elements.end(), held.elements.begin(),
                                held.elements.end());
    if (differ.first != kept_.elements.end() || differ.second != held.elements.end() ||
        !(held.facts == kept_.facts))
    {
        Change departure{static_cast<int>(differ.first - kept_.elements.begin()),
                         std::vector<Element>(differ.first, kept_.elements.end()), kept_.facts};
        kept_ = held;
        // revision_ belongs to the later state, so the next Follow must compare from element 0.
        keptOf_ = nullptr;
        Rebase(departure);
    }
    Record(calc);
}

// Puts the change's state into the calculator: its tail of elements, number text and complex
// input, and its result worked out again when it had one.
void ExpressionUndo::Restore(Calc& calc, const Change& change)
{
    String error;
    int count = calc.CDH.GetCount(error);
    if (count > change.from)
        calc.CDH.Remove(change.from, count - change.from, true, error);
    // Only operands carry a number; the other kinds pass null, and their stored bits are ignored.
    for (const Element& e : change.tail)
        calc.CDH.Add(e.kind, e.detail,
                     e.kind == Calc::Element_Type_Operand ? new double(std::bit_cast<double>(e.value))
                                                          : nullptr,
                     e.constant, error);
    calc.IncompletedNumber = change.facts.number;
    calc.IsComplexNumberInputStarted = change.facts.complexInput;
}

bool ExpressionUndo::Step(Calc& calc, std::deque<Change>& from, std::deque<Change>& to)
{
    if (from.empty())
        return false;
    // Comes before the top is read, because Sync may rewrite that entry in place.
    Sync(calc);
    const Change& target = from.back();
    if (!target.facts.snapshot || target.facts.unrestorable > 0)
        return false;
    // The opposite step shares the target's `from`, as both states have the same elements before
    // it; it must be taken before kept_ is overwritten.
    Change now{target.from, std::vector<Element>(kept_.elements.begin() + target.from, kept_.elements.end()),
               kept_.facts};
    Restore(calc, target);
    kept_.elements.resize(target.from);
    kept_.elements.insert(kept_.elements.end(), target.tail.begin(), target.tail.end());
    kept_.facts = target.facts;
    revision_ = calc.CDH.Get_Revision();
    // Copied out because target refers into the stack and dies with pop_back.
    bool hasResult = target.facts.hasResult;
    from.pop_back();
    to.push_back(std::move(now));
    String error;
    if (hasResult)
        calc.StartExecutionOfExpression(error);
    else
        calc.CDH_Copy.ClearAll(error);
    return true;
}

bool ExpressionUndo::Undo(Calc& calc)
{
    return Step(calc, past_, undone_);
}

bool ExpressionUndo::Redo(Calc& calc)
{
    return Step(calc, undone_, past_);
}

void ExpressionUndo::Clear()
{
    // kept_ stays, so the next Record still has a state to start from.
    past_.clear();
    undone_.clear();
}
