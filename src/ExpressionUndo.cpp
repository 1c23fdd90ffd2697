#include "ExpressionUndo.h"

#include "Calc.h"

#include <memory>

using namespace Osp::Base;

ExpressionUndo::State ExpressionUndo::Capture(Calc& calc)
{
    State state;
    std::unique_ptr<ByteBuffer> buffer(calc.To_ByteBufferN(calc.CDH));
    if (buffer)
        state.snapshot.assign(buffer->GetPointer(), buffer->GetPointer() + buffer->GetPosition());
    state.hasResult = calc.CDH_Copy.Get_ElementType_List().GetCount() > 0;
    return state;
}

bool ExpressionUndo::Restore(Calc& calc, const State& state)
{
    ByteBuffer buffer;
    int size = static_cast<int>(state.snapshot.size());
    if (size == 0 || IsFailed(buffer.Construct(size)) ||
        IsFailed(buffer.SetArray(state.snapshot.data(), 0, size)) || !calc.Load_FromByteBuffer(buffer))
        return false;
    String error;
    if (state.hasResult)
        calc.StartExecutionOfExpression(error);
    else
        calc.CDH_Copy.ClearAll(error);
    return true;
}

void ExpressionUndo::Record(const State& before, const State& after)
{
    if (before == after || before.snapshot.empty())
        return;
    past_.push_back(before);
    if (past_.size() > STEP_LIMIT)
        past_.pop_front();
    undone_.clear();
}

bool ExpressionUndo::Step(Calc& calc, std::deque<State>& from, std::deque<State>& to)
{
    if (from.empty())
        return false;
    State now = Capture(calc);
    if (!Restore(calc, from.back()))
        return false;
    from.pop_back();
    to.push_back(std::move(now));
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
    past_.clear();
    undone_.clear();
}
