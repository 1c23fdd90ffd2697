/*
 * Exercises CalculatorDataHolder, which keeps an expression as four parallel lists: kind, detail,
 * operand pointer and constant. The fixture fills one store with six elements, and the tests read
 * or change it by index and check what moved, what became of the operand pointers and what the
 * error string says. That string works in both directions: a failing call fills it, and a call
 * that finds it filled does nothing. A check that follows a failure therefore needs a fresh
 * string.
 */
#include "Calc.h"
#include "Calc_keys_test.h"
#include "CalculatorDataHolder.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Osp::Base::String;

namespace
{

// A store holding: 1.5, +, x with coefficient 2, (, ), pi.
class StoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(E_SUCCESS, store.Construct(error));
        store.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(1.5),
                  Calc::Constant_NO_CONSTANT, error);
        store.Add(Calc::Element_Type_BINARY_OPERATOR, Calc::BO_PLUS, nullptr, Calc::Constant_NO_CONSTANT,
                  error);
        store.Add(Calc::Element_Type_Operand, Calc::OperandType_VariableX, new double(2),
                  Calc::Constant_NO_CONSTANT, error);
        store.Add(Calc::Element_Type_OPENNING_BRACKET, -1, nullptr, Calc::Constant_NO_CONSTANT, error);
        store.Add(Calc::Element_Type_CLOSING_BRACKET, -1, nullptr, Calc::Constant_NO_CONSTANT, error);
        // 3.25 is not pi, so a read shows whether the value came from the stored double or from
        // the constant.
        store.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(3.25), Calc::Constant_PI,
                  error);
        // A failed Add leaves its text here and blocks the calls after it, so one check covers all
        // six.
        ASSERT_TRUE(error.IsEmpty());
    }

    // The four lists have the same length.
    void ExpectParallel() const
    {
        // One element is spread over the four lists at the same index, so a change that misses one
        // list would mismatch the fields of later elements.
        int count = store.Get_ElementType_List().GetCount();
        EXPECT_EQ(count, store.Get_ElementTypeDetails_List().GetCount());
        EXPECT_EQ(count, store.Get_Operand_List().GetCount());
        EXPECT_EQ(count, store.Get_Constant_List().GetCount());
    }

    CalculatorDataHolder store;
    String error;
};

TEST_F(StoreTest, ReadsBackWhatWasAdded)
{
    EXPECT_EQ(6, store.GetCount(error));
    EXPECT_EQ(1.5, *store.Get_OperandDecimal(0, error));
    EXPECT_EQ(Calc::BO_PLUS, store.Get_ElementTypeDetails(1, error));
    EXPECT_EQ(nullptr, store.Get_OperandDecimal(1, error));
    EXPECT_EQ(2.0, *store.Get_OperandDecimal(2, error));
    EXPECT_EQ(-1, store.Get_ElementTypeDetails(3, error));
    EXPECT_EQ(nullptr, store.Get_Operand(4, error));
    EXPECT_EQ(Calc::Constant_PI, store.Get_Constant(5, error));
    EXPECT_TRUE(error.IsEmpty());
}

TEST_F(StoreTest, NegativeIndexReadsAsNoElement)
{
    // Reading at -1 is not an error, so a caller may look at the element before index 0. Reads
    // past the end and writes at a negative index do report, as
    // OutOfRangeIndexReportsAndChangesNothing shows.
    EXPECT_EQ(Calc::Element_Type_NO_Element, store.Get_ElementType(-1, error));
    EXPECT_EQ(-1, store.Get_ElementTypeDetails(-1, error));
    EXPECT_TRUE(error.IsEmpty());
}

TEST_F(StoreTest, PendingErrorGivesNeutralValuesAndChangesNothing)
{
    error = "earlier failure";
    EXPECT_EQ(Calc::Element_Type_NO_Element, store.Get_ElementType(0, error));
    EXPECT_EQ(8, store.Get_ElementTypeDetails(0, error));
    EXPECT_EQ(-1, store.GetCount(error));
    EXPECT_EQ(nullptr, store.Get_Operand(0, error));
    EXPECT_EQ(0, store.Get_Constant(5, error));
    store.Add(Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(9), 0, error);
    store.Remove(0, true, error);
    store.ClearAll(error);
    EXPECT_EQ("earlier failure", error);
    // The pending text would make GetCount answer -1, so the true count needs a clean string.
    String fresh;
    EXPECT_EQ(6, store.GetCount(fresh));
}

TEST_F(StoreTest, OutOfRangeIndexReportsAndChangesNothing)
{
    struct Case
    {
        const char* what;
        void (*call)(CalculatorDataHolder&, String&);
    };
    // The elements have indexes 0 to 5. Insert also takes an index equal to the count, which
    // appends, so its first bad index is 7; Remove(5, 2) fails because it would reach index 6.
    const Case cases[] = {
        {"Get_ElementType(6)", [](CalculatorDataHolder& s, String& e) { s.Get_ElementType(6, e); }},
        {"Get_OperandDecimal(99)", [](CalculatorDataHolder& s, String& e) { s.Get_OperandDecimal(99, e); }},
        {"Insert(7)", [](CalculatorDataHolder& s, String& e)
         { s.Insert(7, Calc::Element_Type_Operand, 0, new double(1), 0, e); }},
        {"Insert(-1)",
         [](CalculatorDataHolder& s, String& e) { s.Insert(-1, Calc::Element_Type_NOUO, 0, nullptr, 0, e); }},
        {"Remove(6)", [](CalculatorDataHolder& s, String& e) { s.Remove(6, true, e); }},
        {"Remove(5, 2)", [](CalculatorDataHolder& s, String& e) { s.Remove(5, 2, true, e); }},
        {"Remove(0, -1)", [](CalculatorDataHolder& s, String& e) { s.Remove(0, -1, true, e); }},
        {"Set_ElementType(6)", [](CalculatorDataHolder& s, String& e) { s.Set_ElementType(6, 0, e); }},
        {"Set_ElementTypeDetails(-3)",
         [](CalculatorDataHolder& s, String& e) { s.Set_ElementTypeDetails(-3, 0, e); }},
        {"Set_AllData(6)",
         [](CalculatorDataHolder& s, String& e) { s.Set_AllData(6, 0, 0, new double(1), true, 0, e); }},
        {"Set_Operand(-1)",
         [](CalculatorDataHolder& s, String& e) { s.Set_Operand(-1, nullptr, 0, true, e); }},
    };
    for (const Case& c : cases)
    {
        // Has to be new for each case, since text from the case before would block the call.
        String e;
        c.call(store, e);
        EXPECT_FALSE(e.IsEmpty()) << c.what << " reported nothing";
        // Shape gives kind:detail for each element. It shows neither doubles nor constants: pi
        // appears as 0:0, just like 1.5.
        EXPECT_EQ("0:0 2:0 0:1 5:-1 6:-1 0:0", calc_keys::Shape(store)) << c.what;
        ExpectParallel();
    }
}

TEST_F(StoreTest, RemoveCountRemovesConsecutiveElements)
{
    // Takes out + and 2x, so the open bracket moves from index 3 to 1.
    store.Remove(1, 2, true, error);
    EXPECT_EQ(4, store.GetCount(error));
    EXPECT_EQ(Calc::Element_Type_OPENNING_BRACKET, store.Get_ElementType(1, error));
    ExpectParallel();
}

TEST_F(StoreTest, RemoveWithoutReleaseLeavesTheDoubleToTheCaller)
{
    // The pointer must be fetched before the removal. With false the store gives up the double,
    // and the caller has to delete it.
    double* value = store.Get_OperandDecimal(0, error);
    store.Remove(0, false, error);
    EXPECT_EQ(1.5, *value);
    delete value;
}

TEST_F(StoreTest, InsertGoesBeforeTheIndex)
{
    store.Insert(1, Calc::Element_Type_NOUO, Calc::NOUO_SQUERE, nullptr, 0, error);
    // The first insert made the count 7, so index 7 equals the count and appends.
    store.Insert(7, Calc::Element_Type_CLOSING_BRACKET, -1, nullptr, 0, error);
    EXPECT_EQ(Calc::Element_Type_NOUO, store.Get_ElementType(1, error));
    EXPECT_EQ(Calc::BO_PLUS, store.Get_ElementTypeDetails(2, error));
    EXPECT_EQ(Calc::Element_Type_CLOSING_BRACKET, store.Get_ElementType(7, error));
    EXPECT_TRUE(error.IsEmpty());
}

TEST_F(StoreTest, SetAllDataOverwritesEveryField)
{
    store.Set_AllData(0, Calc::Element_Type_OPENNING_BRACKET, -1, nullptr, true, 0, error);
    store.Set_AllData(1, Calc::Element_Type_Operand, Calc::OperandType_NUMBER, new double(7), false, 2,
                      error);
    EXPECT_EQ(Calc::Element_Type_OPENNING_BRACKET, store.Get_ElementType(0, error));
    EXPECT_EQ(nullptr, store.Get_Operand(0, error));
    EXPECT_EQ(7.0, *store.Get_OperandDecimal(1, error));
    EXPECT_EQ(Calc::Constant_e, store.Get_Constant(1, error));
}

TEST_F(StoreTest, SetOperandWithTheSamePointerKeepsIt)
{
    double* value = store.Get_OperandDecimal(5, error);
    *value = -*value;
    // The store already holds this pointer. A setter that freed the old double before storing the
    // new one would leave a dangling pointer here.
    store.Set_Operand(5, value, Calc::Constant_PI, true, error);
    EXPECT_EQ(-3.25, *store.Get_OperandDecimal(5, error));
}

TEST_F(StoreTest, CopyToCopiesARangeWithItsOwnDoubles)
{
    CalculatorDataHolder part;
    part.Construct(error);
    part.Add(Calc::Element_Type_NOUO, 0, nullptr, 0, error);
    // Both ends are included, so 2 to 4 gives three elements: 2x, ( and ). They replace the
    // element that part already held.
    store.CopyTo(2, 4, part);
    ASSERT_EQ(3, part.GetCount(error));
    EXPECT_EQ(Calc::OperandType_VariableX, part.Get_ElementTypeDetails(0, error));
    EXPECT_EQ(Calc::Element_Type_CLOSING_BRACKET, part.Get_ElementType(2, error));
    *part.Get_OperandDecimal(0, error) = 40;
    EXPECT_EQ(2.0, *store.Get_OperandDecimal(2, error));
}

TEST_F(StoreTest, CopyFromMakesAnIndependentDeepCopy)
{
    CalculatorDataHolder copy;
    copy.Construct(error);
    copy.CopyFrom(store);
    EXPECT_EQ(6, copy.GetCount(error));
    EXPECT_NE(store.Get_OperandDecimal(0, error), copy.Get_OperandDecimal(0, error));
    EXPECT_EQ(Calc::Constant_PI, copy.Get_Constant(5, error));
    store.ClearAll(error);
    EXPECT_EQ(3.25, *copy.Get_OperandDecimal(5, error));
}

TEST_F(StoreTest, CopyOntoItselfKeepsTheRange)
{
    // Source and target are the same object, so the range has to be read before the old content
    // goes. The elements + and 2x stay, which puts 2x at index 1.
    store.CopyTo(1, 2, store);
    EXPECT_EQ(2, store.GetCount(error));
    EXPECT_EQ(2.0, *store.Get_OperandDecimal(1, error));
    store.CopyFrom(store);
    EXPECT_EQ(2, store.GetCount(error));
}

TEST_F(StoreTest, ClearAllEmptiesAndAnEmptyClearIsQuiet)
{
    store.ClearAll(error);
    EXPECT_EQ(0, store.GetCount(error));
    store.ClearAll(error);
    EXPECT_TRUE(error.IsEmpty());
    ExpectParallel();
}

// The message part of each log line written while the call runs.
std::vector<std::string> LoggedMessages(const std::function<void()>& call)
{
    const std::string path = testing::TempDir() + "store_print.log";
    std::remove(path.c_str());
    Osp::Base::Log::SetFile(path);
    call();
    Osp::Base::Log::SetFile("");
    std::vector<std::string> messages;
    std::ifstream log(path);
    // Keeps what follows the first " > ", the three-character separator after the prefix of a log
    // line.
    for (std::string line; std::getline(log, line);)
        messages.push_back(line.substr(line.find(" > ") + 3));
    std::remove(path.c_str());
    return messages;
}

TEST_F(StoreTest, PrintDumpsOneLinePerElement)
{
    // A null operand prints as NULLOP and a variable adds x to its coefficient. The constant is
    // not printed, so the last element shows only 3.25.
    const std::vector<std::string> expected = {
        "********[  CDH  ]*****  count = 6******",
        "--->\tOnd 0 1.5",
        "--->\tBO 0 NULLOP",
        "--->\tOnd 1 2x",
        "--->\t( -1 NULLOP",
        "--->\t) -1 NULLOP",
        "--->\tOnd 0 3.25",
        "xxxxxxxxxxxxxxxxxxx",
    };
    EXPECT_EQ(expected, LoggedMessages([&] { store.Print(String("CDH")); }));
    // Construct is not called on this store, so printing has to work without it. The label is left
    // out of the single line.
    CalculatorDataHolder empty;
    EXPECT_EQ(std::vector<std::string>{"-----XXXXXX-----"},
              LoggedMessages([&] { empty.Print(String("empty")); }));
}

} // namespace
