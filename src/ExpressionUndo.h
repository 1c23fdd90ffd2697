#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class Calc;

// Keeps the expression's earlier and undone states as engine snapshots, for undo and redo.
class ExpressionUndo
{
public:
    // How many changes undo goes back at most.
    static constexpr size_t STEP_LIMIT = 200;

    // The typed expression with its number text, and whether a result was shown for it.
    struct State
    {
        std::vector<uint8_t> snapshot;
        bool hasResult = false;
        bool operator==(const State& other) const = default;
    };

    static State Capture(Calc& calc);
    // Keeps before as the state undo returns to, when the change made anything different.
    void Record(const State& before, const State& after);
    // Puts the calculator back one change (forward one undone change); false when there is none.
    bool Undo(Calc& calc);
    bool Redo(Calc& calc);
    void Clear();

private:
    static bool Restore(Calc& calc, const State& state);
    static bool Step(Calc& calc, std::deque<State>& from, std::deque<State>& to);

    std::deque<State> past_;
    std::deque<State> undone_;
};
