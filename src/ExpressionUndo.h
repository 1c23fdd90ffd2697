#pragma once

#include <osp/Base.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class Calc;
class CalculatorDataHolder;

// Keeps the expression's earlier and undone states, for undo and redo. A state is what an engine
// snapshot holds (elements, number text, calculator type, complex input) and whether a result was
// shown for it. The states are kept as changes: each differs from its neighbour in a tail of
// elements, so a key at the end of a long expression costs the few elements it changed. A kept
// copy of the latest state known and the store's change log find what changed since.
class ExpressionUndo
{
public:
    // How many changes undo goes back at most.
    static constexpr size_t STEP_LIMIT = 200;

    // The state a change starts from: the current one.
    void Begin(Calc& calc);
    // Keeps the state Begin last marked as the one undo returns to, when anything differs now.
    void Record(Calc& calc);
    // Keeps the state Begin last marked for a change that ends later, recorded by RecordFromHeld.
    void Hold();
    void RecordFromHeld(Calc& calc);
    // Puts the calculator back one change (forward one undone change); false when there is none.
    bool Undo(Calc& calc);
    bool Redo(Calc& calc);
    void Clear();

private:
    struct Element
    {
        int kind = 0;
        int detail = 0;
        std::uint64_t value = 0;
        int constant = 0;
        bool operator==(const Element& other) const = default;
    };
    struct Facts
    {
        Osp::Base::String number;
        int type = 0;
        bool complexInput = false;
        bool hasResult = false;
        // False where the engine takes no snapshot (nothing to return to).
        bool snapshot = false;
        // Elements a snapshot could not be read back with.
        int unrestorable = 0;
        bool operator==(const Facts& other) const = default;
    };
    // A state kept as its difference from the state after it in its list (for the last one, the
    // kept state): the elements from `from` on, and its facts.
    struct Change
    {
        int from = 0;
        std::vector<Element> tail;
        Facts facts;
    };
    struct State
    {
        std::vector<Element> elements;
        Facts facts;
    };

    static Element ElementAt(const CalculatorDataHolder& store, int i);
    static int Unrestorable(const std::vector<Element>& elements, size_t first);
    Facts FactsOf(Calc& calc) const;
    int FirstDifference(const CalculatorDataHolder& store, int hint) const;
    std::optional<Change> Follow(Calc& calc);
    void Replace(int from, const std::vector<Element>& tail, const Facts& facts);
    void Rebase(const Change& departure);
    static void Rebase(Change& change, const Change& departure);
    void Sync(Calc& calc);
    void Keep(std::optional<Change> departure);
    static void Restore(Calc& calc, const Change& change);
    bool Step(Calc& calc, std::deque<Change>& from, std::deque<Change>& to);

    // The latest state known; it is the calculator's while the store is at revision_.
    State kept_;
    const Calc* keptOf_ = nullptr;
    unsigned long long revision_ = 0;
    std::optional<State> held_;
    // The states undo returns to, the latest last, and those redo returns to, the latest undone last.
    std::deque<Change> past_;
    std::deque<Change> undone_;
};
