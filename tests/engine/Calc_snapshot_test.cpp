/*
 * Checks the byte form of an expression that To_ByteBufferN writes and Load_FromByteBuffer reads
 * back. The Put helpers build expected or damaged snapshots by hand, Snapshot takes one from a
 * live engine, and Filled wraps bytes in a buffer for loading. A snapshot is five 32-bit integers,
 * then a 20-byte record per element, then the typed text with a closing zero byte when there is
 * any. The tests pin that layout, the round trip, and the rule that a refused load leaves the
 * engine as it was.
 */
#include "Calc.h"
#include "Calc_keys_test.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

using calc_keys::Keys;
using calc_keys::Result;
using calc_keys::Shape;
using Osp::Base::ByteBuffer;
using Osp::Base::String;

namespace
{

using Bytes = std::vector<unsigned char>;

void PutInt(Bytes& bytes, std::int32_t value)
{
    // Shifting the unsigned form is well defined for negative values too. The low byte goes first,
    // so 82 becomes 82, 0, 0, 0.
    auto raw = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(raw >> shift));
}

void PutDouble(Bytes& bytes, double value)
{
    auto raw = std::bit_cast<std::uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8)
        bytes.push_back(static_cast<unsigned char>(raw >> shift));
}

void PutRecord(Bytes& bytes, int kind, int detail, double value, int constant)
{
    // A record takes 4 + 4 + 8 + 4 = 20 bytes, and the sizes in the hand-written headers depend on
    // this.
    PutInt(bytes, kind);
    PutInt(bytes, detail);
    PutDouble(bytes, value);
    PutInt(bytes, constant);
}

// Fills the value field of an element that has no double, such as the plus sign. The tests compare
// bytes and not doubles, because a NaN never equals itself.
const double SnapshotNaN = std::bit_cast<double>(0x7FF8000000000000ULL);

// The bytes a buffer holds from its start to its position.
Bytes Written(const ByteBuffer& bb)
{
    return Bytes(bb.GetPointer(), bb.GetPointer() + bb.GetPosition());
}

Bytes Snapshot(Calc& calc)
{
    // The caller owns the returned buffer, and a null result turns into an empty vector.
    std::unique_ptr<ByteBuffer> bb(calc.To_ByteBufferN(calc.CDH));
    return bb ? Written(*bb) : Bytes();
}

// A buffer filled with bytes and positioned after them, as reading a file leaves it.
std::unique_ptr<ByteBuffer> Filled(const Bytes& bytes)
{
    auto bb = std::make_unique<ByteBuffer>();
    bb->Construct(static_cast<int>(bytes.size()) + 1);
    if (!bytes.empty())
        bb->SetArray(bytes.data(), 0, static_cast<int>(bytes.size()));
    return bb;
}

Bytes TwoPlusThree()
{
    Bytes bytes;
    // The header holds the total size, calculator type, element count and text length, then a
    // field that is 0 here. The size is 20 + 3 * 20 + 2 = 82; the length 1 counts the typed 3 but
    // not its closing zero.
    for (int value : {82, 0, 3, 1, 0})
        PutInt(bytes, value);
    PutRecord(bytes, 0, 0, 2.0, 0);
    PutRecord(bytes, 2, 0, SnapshotNaN, 0);
    PutRecord(bytes, 0, 0, 3.0, 0);
    bytes.push_back('3');
    bytes.push_back(0);
    return bytes;
}

TEST(CalcSnapshot, TwoPlusThreeIsItsEightyTwoBytes)
{
    Calc calc;
    Keys(calc, "2 + 3");
    EXPECT_EQ(TwoPlusThree(), Snapshot(calc));
}

TEST(CalcSnapshot, EmptyExpressionIsTheHeaderOnly)
{
    Calc calc;
    calc.current_CalculatorType = Calc::CalculatorType_GraphCalculator;
    Bytes expected;
    // With no typed text the closing zero is absent too, so the size is just the 20 header bytes.
    for (int value : {20, 1, 0, 0, 0})
        PutInt(expected, value);
    EXPECT_EQ(expected, Snapshot(calc));
}

TEST(CalcSnapshot, NoSnapshotInTheComplexType)
{
    Calc calc;
    calc.current_CalculatorType = Calc::CalculatorType_ComplexNumberCalculator;
    EXPECT_EQ(nullptr, calc.To_ByteBufferN(calc.CDH));
}

TEST(CalcSnapshot, RoundTripsEveryElementKind)
{
    Calc source;
    String error;
    source.Change_CalculatorType(Calc::CalculatorType_GraphCalculator, error);
    Keys(source, "2 x + ( pi ) * 1 .");
    const std::string shape = Shape(source.CDH);
    std::unique_ptr<ByteBuffer> bb(source.To_ByteBufferN(source.CDH));
    ASSERT_NE(nullptr, bb);

    Calc target;
    ASSERT_TRUE(target.Load_FromByteBuffer(*bb));
    EXPECT_EQ(shape, Shape(target.CDH));
    EXPECT_EQ(2.0, *target.CDH.Get_OperandDecimal(0, error));
    EXPECT_EQ(Calc::OperandType_VariableX, target.CDH.Get_ElementTypeDetails(0, error));
    EXPECT_EQ(Calc::Constant_PI, target.CDH.Get_Constant(3, error));
    EXPECT_EQ(Osp::Base::Utility::Math::GetPi(), *target.CDH.Get_OperandDecimal(3, error));
    EXPECT_EQ(-1, target.CDH.Get_ElementTypeDetails(2, error));
    EXPECT_EQ("1.", target.Get_IncompletedNumber().ToUtf8());
    // The source wrote the snapshot in graph type, yet the target must end in scientific type:
    // loading does not switch to the type of the source.
    EXPECT_EQ(Calc::CalculatorType_ScientificCalculator, target.current_CalculatorType);
}

TEST(CalcSnapshot, LoadedTypedTextContinues)
{
    Calc calc;
    Keys(calc, "7 *");
    // The load must replace 7 * and also bring back the typed text 3, so that the key 4 extends it
    // to 34 and 2 + 34 gives 36.
    ASSERT_TRUE(calc.Load_FromByteBuffer(*Filled(TwoPlusThree())));
    Keys(calc, "4 =");
    EXPECT_EQ("34", calc.Get_IncompletedNumber().ToUtf8());
    EXPECT_EQ(36, Result(calc));
}

TEST(CalcSnapshot, LoadsTheBufferItWasHanded)
{
    Calc source;
    Keys(source, "2 + 3");
    std::unique_ptr<ByteBuffer> bb(source.To_ByteBufferN(source.CDH));
    Calc target;
    Keys(target, "9");
    ASSERT_TRUE(target.Load_FromByteBuffer(bb.get()));
    EXPECT_EQ(TwoPlusThree(), Snapshot(target));
    EXPECT_FALSE(target.Load_FromByteBuffer(nullptr));
    EXPECT_EQ(TwoPlusThree(), Snapshot(target)) << "a missing buffer changes nothing";
}

// Loads bad bytes into an engine holding 1 + 2. and checks that nothing it had changed.
void ExpectRefused(const Bytes& bytes, const std::string& what)
{
    Calc calc;
    Keys(calc, "1 + 2 .");
    const Bytes before = Snapshot(calc);
    EXPECT_FALSE(calc.Load_FromByteBuffer(*Filled(bytes))) << what;
    EXPECT_EQ(before, Snapshot(calc)) << what;
    EXPECT_EQ("2.", calc.Get_IncompletedNumber().ToUtf8()) << what;
}

TEST(CalcSnapshot, CutSnapshotsAreRefused)
{
    const Bytes whole = TwoPlusThree();
    for (size_t length = 0; length < whole.size(); ++length)
        ExpectRefused(Bytes(whole.begin(), whole.begin() + static_cast<long>(length)),
                      "cut at " + std::to_string(length));
}

TEST(CalcSnapshot, AbsurdCountsAreRefused)
{
    struct Case
    {
        const char* what;
        int count;
        int length;
    };
    // Two cases miss by little: 4 elements need 20 + 80 + 2 = 102 bytes, and a text length of 2
    // needs 83, while only 82 are there.
    const Case cases[] = {
        {"count 2^31 - 1", 2147483647, 0},
        {"negative count", -1, 0},
        {"count past the bytes", 4, 1},
        {"length 2^31 - 1", 3, 2147483647},
        {"negative length", 3, -5},
        {"length past the bytes", 3, 2},
        {"both at their limits", 2147483647, 2147483647},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = TwoPlusThree();
        // Offsets 8 and 12 are the count and length fields, after size and type. memcpy writes the
        // host's byte order, which matches PutInt on a little-endian machine.
        std::memcpy(&bytes[8], &c.count, 4);
        std::memcpy(&bytes[12], &c.length, 4);
        ExpectRefused(bytes, c.what);
    }
}

TEST(CalcSnapshot, UnknownElementCodesAreRefused)
{
    struct Case
    {
        const char* what;
        int kind;
        int detail;
        int constant;
    };
    const Case cases[] = {
        {"kind 7", 7, 0, 0},          {"kind -1", -1, 0, 0},
        {"matrix operand", 0, 2, 0},  {"binary code 14", 2, 14, 0},
        {"prefix code 29", 3, 29, 0}, {"bracket detail 0", 5, 0, 0},
        {"constant 3", 0, 0, 3},      {"operator with constant", 2, 0, 1},
    };
    for (const Case& c : cases)
    {
        Bytes bytes;
        // 40 is the true size for one record and no text, so the refusal has to come from the
        // codes in the record.
        for (int value : {40, 0, 1, 0, 0})
            PutInt(bytes, value);
        PutRecord(bytes, c.kind, c.detail, 1.0, c.constant);
        ExpectRefused(bytes, c.what);
    }
}

TEST(CalcSnapshot, RandomBytesNeverHurt)
{
    std::mt19937 random(20261222);
    const Bytes valid = TwoPlusThree();
    for (int round = 0; round < 3000; ++round)
    {
        Bytes bytes;
        if (round % 2 == 0)
        {
            bytes.resize(random() % 120);
            for (auto& b : bytes)
                b = static_cast<unsigned char>(random());
        }
        else
        {
            bytes = valid;
            // One to four bytes of a valid snapshot are overwritten. A new byte may equal the old
            // one, so such a load may also succeed.
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        }
        Calc calc;
        Keys(calc, "1 + 2 .");
        const Bytes before = Snapshot(calc);
        String error;
        if (!calc.Load_FromByteBuffer(*Filled(bytes)))
        {
            ASSERT_EQ(before, Snapshot(calc)) << "round " << round;
            continue;
        }
        // Whatever loaded must evaluate and take keys without harm.
        calc.current_ExecutionType = Calc::EXECUTION_TYPE_CONTINUOUS;
        calc.StartExecutionOfExpression(error);
        Keys(calc, "5 + C C", error);
        calc.ClearCalculator(true, error);
        EXPECT_TRUE(error.IsEmpty()) << "round " << round;
    }
}

} // namespace
