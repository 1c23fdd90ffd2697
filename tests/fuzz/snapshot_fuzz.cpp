// Feeds arbitrary bytes to the snapshot loader: a refused snapshot must leave the expression and the
// typed number exactly as they were, and an accepted one must evaluate and take keys without harm.

#include "Calc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using Osp::Base::ByteBuffer;
using Osp::Base::String;

namespace
{

// Copies the bytes from the start of the buffer to its position, so it relies on the position
// standing just past the last byte written; flipping the buffer first would leave nothing to
// compare.
std::vector<byte> SnapshotBytes(Calc& calc)
{
    std::unique_ptr<ByteBuffer> bb(calc.To_ByteBufferN(calc.CDH));
    if (!bb)
        std::abort();
    return std::vector<byte>(bb->GetPointer(), bb->GetPointer() + bb->GetPosition());
}

// The point follows the 3 with no operator between, so the load is tried while a number is still
// being typed and a refused load has both an expression and an entry to disturb.
void TypeTwoPlusThreePoint(Calc& calc)
{
    String error;
    calc.Add_OperandType_Decimal_intoCDH(String("2"), false, Calc::Constant_NO_CONSTANT, error);
    calc.Add_ElementType_BinaryOperator_intoCDH(Calc::BO_PLUS, error);
    calc.Add_OperandType_Decimal_intoCDH(String("3"), false, Calc::Constant_NO_CONSTANT, error);
    calc.Add_OperandType_Decimal_intoCDH(String("."), false, Calc::Constant_NO_CONSTANT, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    Calc calc;
    TypeTwoPlusThreePoint(calc);
    const std::vector<byte> before = SnapshotBytes(calc);
    const String typedBefore = calc.Get_IncompletedNumber();

    // The extra byte keeps the capacity above zero for an empty input.
    ByteBuffer bb;
    bb.Construct(static_cast<int>(size) + 1);
    if (size > 0)
        bb.SetArray(data, 0, static_cast<int>(size));
    if (!calc.Load_FromByteBuffer(bb))
    {
        if (SnapshotBytes(calc) != before || calc.Get_IncompletedNumber() != typedBefore)
            std::abort();
        return 0;
    }
    String error;
    // The loaded expression is evaluated four times, once for each pairing of mode and DAL,
    // whatever settings the snapshot brought; the error text is emptied each time so that none
    // carries over.
    for (int mode : {Calc::CALCULATOR_MODE_CHAIN, Calc::CALCULATOR_MODE_ALGEBRAIC})
        for (int dal : {Calc::DAL_ON, Calc::DAL_OFF})
        {
            calc.current_CalculatorMode = static_cast<byte>(mode);
            calc.current_DAL = static_cast<byte>(dal);
            error = "";
            calc.StartExecutionOfExpression(error);
        }
    error = "";
    calc.Add_OperandType_Decimal_intoCDH(String("5"), false, Calc::Constant_NO_CONSTANT, error);
    calc.ClearCalculator(false, error);
    // Edit mode is left again only if it was entered.
    if (calc.Set_EditExpression(true, false))
        calc.Set_EditExpression(false, false);
    return 0;
}
