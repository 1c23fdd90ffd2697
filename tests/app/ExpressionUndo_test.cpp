// Undo and redo kept as changes of the expression against undo and redo of whole snapshots: two
// engines take the same random keys, changes no undo records, history browses, undos and redos.
#include "ExpressionUndo.h"

#include "../engine/Calc_keys_test.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

using Osp::Base::ByteBuffer;
using Osp::Base::String;

namespace
{

// The whole calculator state undo restores: the engine snapshot and whether a result is shown.
struct Whole
{
    // Stays empty when the engine gives no buffer; Record and Restore both turn such a state away.
    std::vector<uint8_t> snapshot;
    bool hasResult = false;
    bool operator==(const Whole& other) const = default;
};

Whole Capture(Calc& calc)
{
    Whole whole;
    std::unique_ptr<ByteBuffer> buffer(calc.To_ByteBufferN(calc.CDH));
    // Only the bytes up to the buffer's position count, so unused room behind them cannot make two
    // equal states differ.
    if (buffer)
        whole.snapshot.assign(buffer->GetPointer(), buffer->GetPointer() + buffer->GetPosition());
    whole.hasResult = calc.CDH_Copy.Get_ElementType_List().GetCount() > 0;
    return whole;
}

// Undo by whole snapshots: what the kept changes must match.
class SnapshotUndo
{
public:
    void Record(const Whole& before, const Whole& after)
    {
        // A change that leaves the state equal returns before undone_ is cleared, so the redo
        // steps survive it.
        if (before == after || before.snapshot.empty())
            return;
        past_.push_back(before);
        // Trimming after the push drops the oldest state, so past_ never keeps more than
        // STEP_LIMIT entries.
        if (past_.size() > ExpressionUndo::STEP_LIMIT)
            past_.pop_front();
        undone_.clear();
    }
    bool Undo(Calc& calc) { return Step(calc, past_, undone_); }
    bool Redo(Calc& calc) { return Step(calc, undone_, past_); }
    void Clear()
    {
        past_.clear();
        undone_.clear();
    }

private:
    static bool Restore(Calc& calc, const Whole& whole)
    {
        ByteBuffer buffer;
        int size = static_cast<int>(whole.snapshot.size());
        if (size == 0 || IsFailed(buffer.Construct(size)) ||
            IsFailed(buffer.SetArray(whole.snapshot.data(), 0, size)) || !calc.Load_FromByteBuffer(buffer))
            return false;
        String error;
        // The result is computed again by running the loaded expression. Without one, CDH_Copy is
        // cleared so that the result of the replaced state does not stay behind.
        if (whole.hasResult)
            calc.StartExecutionOfExpression(error);
        else
            calc.CDH_Copy.ClearAll(error);
        return true;
    }
    // Undo and redo are this one step with the stacks swapped. The present state is taken before
    // Restore overwrites it, and the entry is popped only after Restore succeeds, so a failed step
    // leaves both stacks as they were. With past_ holding A and B and the engine at C, an undo
    // loads B and puts C on undone_.
    static bool Step(Calc& calc, std::deque<Whole>& from, std::deque<Whole>& to)
    {
        if (from.empty())
            return false;
        Whole now = Capture(calc);
        if (!Restore(calc, from.back()))
            return false;
        from.pop_back();
        // No trimming is needed: a step takes one entry and adds one, and Record clears undone_,
        // so both stacks together stay within STEP_LIMIT.
        to.push_back(std::move(now));
        return true;
    }

    std::deque<Whole> past_;
    std::deque<Whole> undone_;
};

// Brackets and C are listed twice, which doubles their chance of being drawn. The order matters
// too: the long expression test uses only the first 17 entries, up to "%", so C and "=" never come
// up there.
const char* const kKeys[] = {"1",  "2",  "7", ".", "neg", "E",   "+", "-", "*", "/", "^", "sqrt", "sin",
                             "ln", "sq", "!", "%", "pi",  "1/x", "(", "(", ")", ")", "C", "C",    "="};

// A change the undo does not record, as the settings or the history browser make.
void ChangeUnseen(Calc& calc, std::mt19937& random)
{
    String error;
    // The first draw picks the case, and cases 1 and 5 may draw once more. Two engines therefore
    // get the same change only from generators in the same state.
    switch (random() % 6)
    {
    case 5:
        // An edit within the expression.
        if (int count = calc.CDH.GetCount(error); count > 0)
            calc.CDH.Remove(static_cast<int>(random() % count), true, error);
        break;
    case 0:
        calc.CDH_Copy.ClearAll(error);
        break;
    case 1:
        calc_keys::Key(calc, kKeys[random() % std::size(kKeys)], error);
        break;
    case 2:
        calc.ClearCalculator(true, error);
        break;
    case 3:
        // An element a snapshot is not read back with.
        calc.CDH.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(4), 12345, error);
        break;
    default:
        calc.current_CalculatorType = calc.current_CalculatorType == Calc::CalculatorType_ScientificCalculator
                                          ? Calc::CalculatorType_ComplexNumberCalculator
                                          : Calc::CalculatorType_ScientificCalculator;
        break;
    }
}

struct Pair
{
    Calc kept;
    Calc whole;
    ExpressionUndo keptUndo;
    SnapshotUndo wholeUndo;
    // Where an open history browse started, for wholeUndo; keptUndo keeps its own start through
    // Hold.
    Whole held;

    // Runs f once per engine, so a random draw inside f would let the two drift apart.
    template <typename F> void Both(F f)
    {
        f(kept);
        f(whole);
    }
    void Key(const char* key)
    {
        // Both starting states are taken before the key reaches either engine; taken later, there
        // would be no change left to record.
        keptUndo.Begin(kept);
        Whole before = Capture(whole);
        Both(
            [&](Calc& calc)
            {
                String error;
                calc_keys::Key(calc, key, error);
            });
        keptUndo.Record(kept);
        wholeUndo.Record(before, Capture(whole));
    }
};

} // namespace

TEST(ExpressionUndoTest, KeptChangesUndoAndRedoAsWholeSnapshotsDo)
{
    LogCapture quiet;
    // The fixed seed makes a failing round come back the same on the next run.
    std::mt19937 random(2929);
    for (int round = 0; round < 60; ++round)
    {
        auto pair = std::make_unique<Pair>();
        std::string done;
        bool browsing = false;
        for (int step = 0; step < 400; ++step)
        {
            // Out of 100: 55 keys, 15 undos, 12 redos, 6 unseen changes, 5 browse toggles, 2
            // edits, 3 pastes and 2 clears. While browsing, the undo and redo shares fall through
            // to the unseen changes and the edit share to the paste.
            unsigned pick = random() % 100;
            if (pick < 55)
            {
                const char* key = kKeys[random() % std::size(kKeys)];
                done += std::string(key) + " ";
                // Keys during a browse are not recorded one by one; closing the browse records
                // them as a single change.
                if (browsing)
                    pair->Both(
                        [&](Calc& calc)
                        {
                            String error;
                            calc_keys::Key(calc, key, error);
                        });
                else
                    pair->Key(key);
            }
            else if (pick < 70 && !browsing)
            {
                done += "undo ";
                EXPECT_EQ(pair->keptUndo.Undo(pair->kept), pair->wholeUndo.Undo(pair->whole)) << done;
            }
            else if (pick < 82 && !browsing)
            {
                done += "redo ";
                EXPECT_EQ(pair->keptUndo.Redo(pair->kept), pair->wholeUndo.Redo(pair->whole)) << done;
            }
            else if (pick < 88)
            {
                done += "unseen ";
                // The copy gives the first engine the same draws as the second, whose call then
                // moves the shared generator on.
                std::mt19937 copy = random;
                ChangeUnseen(pair->kept, copy);
                ChangeUnseen(pair->whole, random);
            }
            else if (pick < 93)
            {
                // A history browse: one change from where it opened to where it closed.
                if (!browsing)
                {
                    done += "browse ";
                    pair->keptUndo.Begin(pair->kept);
                    pair->keptUndo.Hold();
                    pair->held = Capture(pair->whole);
                }
                else
                {
                    done += "close ";
                    pair->keptUndo.RecordFromHeld(pair->kept);
                    pair->wholeUndo.Record(pair->held, Capture(pair->whole));
                }
                browsing = !browsing;
            }
            else if (pick < 95 && !browsing)
            {
                done += "edit ";
                pair->keptUndo.Begin(pair->kept);
                Whole before = Capture(pair->whole);
                String error;
                if (int count = pair->kept.CDH.GetCount(error); count > 0)
                {
                    // One draw serves both engines, which the checks after the previous step have
                    // shown to hold equal expressions.
                    int at = static_cast<int>(random() % count);
                    pair->kept.CDH.Remove(at, true, error);
                    pair->whole.CDH.Remove(at, true, error);
                }
                pair->keptUndo.Record(pair->kept);
                pair->wholeUndo.Record(before, Capture(pair->whole));
            }
            else if (pick < 98)
            {
                // A paste, also while browsing.
                done += "paste ";
                // Each key is a recorded change of its own. During a browse this puts Begin and
                // Record between Hold and RecordFromHeld, and the held start has to survive them.
                pair->Key("2");
                pair->Key("+");
            }
            else
            {
                done += "clear ";
                pair->keptUndo.Clear();
                pair->wholeUndo.Clear();
            }
            ASSERT_EQ(Capture(pair->kept), Capture(pair->whole)) << "round " << round << ": " << done;
            // Capture tells only whether there is a result, so the contents of the results are
            // compared separately.
            ASSERT_EQ(calc_keys::Shape(pair->kept.CDH_Copy), calc_keys::Shape(pair->whole.CDH_Copy)) << done;
        }
    }
}

TEST(ExpressionUndoTest, UndoingAKeyAtTheEndOfALongExpressionGoesBackExactly)
{
    LogCapture quiet;
    Pair pair;
    for (int i = 0; i < 600; ++i)
        pair.Key(kKeys[i % 17]);
    for (int i = 0; i < 250; ++i)
    {
        ASSERT_EQ(pair.keptUndo.Undo(pair.kept), pair.wholeUndo.Undo(pair.whole));
        ASSERT_EQ(Capture(pair.kept), Capture(pair.whole)) << "undo " << i;
    }
    for (int i = 0; i < 250; ++i)
    {
        ASSERT_EQ(pair.keptUndo.Redo(pair.kept), pair.wholeUndo.Redo(pair.whole));
        ASSERT_EQ(Capture(pair.kept), Capture(pair.whole)) << "redo " << i;
    }
}
