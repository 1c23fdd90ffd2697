/*
 * Checks the value types, the byte buffer, the two lists and the number formatter. The common
 * pattern is a good call followed by bad ones: a refused call must give its own result code and
 * leave outputs, positions and contents as they were. The buffer and list tests run as one
 * sequence on a single object, so moving a call changes what later lines should see. Ownership
 * matters for ArrayList, which holds objects and deletes them only on request, while ArrayListT
 * holds plain values.
 */
#include <osp/Base.h>
#include <osp/Locales.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace Osp::Base;
using namespace Osp::Base::Collection;

TEST(DoubleTest, ParsesOnlyCompleteDecimalNumbers)
{
    struct Case
    {
        const char* text;
        result expected;
        double value;
    };
    // Too small and too large are treated differently: 1E-400 becomes 0 and succeeds, while 1E+400
    // is an overflow. Spaces, hexadecimal, inf and nan count as bad format, although common C
    // parsing functions accept some of them.
    const Case cases[] = {
        {"12", E_SUCCESS, 12},         {"-0.5", E_SUCCESS, -0.5},
        {"1.5E-3", E_SUCCESS, 1.5e-3}, {"0.", E_SUCCESS, 0},
        {".5", E_SUCCESS, 0.5},        {"+3", E_SUCCESS, 3},
        {"1e5", E_SUCCESS, 1e5},       {"1.7976931348623157E+308", E_SUCCESS, 1.7976931348623157e308},
        {"1E-400", E_SUCCESS, 0},      {"", E_NUM_FORMAT, 0},
        {"-", E_NUM_FORMAT, 0},        {".", E_NUM_FORMAT, 0},
        {"1e", E_NUM_FORMAT, 0},       {"1E+", E_NUM_FORMAT, 0},
        {"abc", E_NUM_FORMAT, 0},      {" 1", E_NUM_FORMAT, 0},
        {"1 ", E_NUM_FORMAT, 0},       {"1.5 E+3", E_NUM_FORMAT, 0},
        {"1.2.3", E_NUM_FORMAT, 0},    {"inf", E_NUM_FORMAT, 0},
        {"nan", E_NUM_FORMAT, 0},      {"0x10", E_NUM_FORMAT, 0},
        {"1E+400", E_OVERFLOW, 0},     {"-1E+400", E_OVERFLOW, 0},
    };
    for (const Case& c : cases)
    {
        // A marker that none of the texts parse to, so a write by a failed call is noticed.
        double value = -99;
        EXPECT_EQ(Double::Parse(String(c.text), value), c.expected) << "text: \"" << c.text << "\"";
        if (c.expected == E_SUCCESS)
            EXPECT_EQ(value, c.value) << "text: \"" << c.text << "\"";
        else
            EXPECT_EQ(value, -99) << "a failed parse must leave the value alone: \"" << c.text << "\"";
    }
}

TEST(DoubleTest, WritesShortestText)
{
    EXPECT_EQ(Double::ToString(0.1), "0.1");
    EXPECT_EQ(Double::ToString(100), "100");
    EXPECT_EQ(Double::ToString(std::nan("")), "NaN");
    EXPECT_EQ(Double::ToString(-INFINITY), "-Infinity");
    EXPECT_TRUE(Double::IsNaN(Double::GetNaN()));
    EXPECT_TRUE(Double::IsInfinity(INFINITY));
    EXPECT_FALSE(Double::IsInfinity(1e308));
}

TEST(IntegerTest, ParsesWithinThirtyTwoBits)
{
    int v = 0;
    EXPECT_EQ(Integer::Parse("-2147483648", v), E_SUCCESS);
    EXPECT_EQ(v, -2147483647 - 1);
    // Well-formed digits beyond the int range give E_OUT_OF_RANGE, even with 20 digits, which
    // would not fit 64 bits; E_NUM_FORMAT is kept for bad characters.
    EXPECT_EQ(Integer::Parse("2147483648", v), E_OUT_OF_RANGE);
    EXPECT_EQ(Integer::Parse("99999999999999999999", v), E_OUT_OF_RANGE);
    EXPECT_EQ(Integer::Parse("12a", v), E_NUM_FORMAT);
    EXPECT_EQ(Integer::Parse("-", v), E_NUM_FORMAT);
    EXPECT_EQ(Integer::ToString(-42), "-42");
}

TEST(ByteBufferTest, WritesLittleEndianAndReadsBackAfterFlip)
{
    ByteBuffer bb;
    // Exactly 4 bytes for the int, 8 for the double and 2 for the character, so the buffer is full
    // after the three writes.
    ASSERT_EQ(bb.Construct(14), E_SUCCESS);
    EXPECT_EQ(bb.SetInt(0x01020304), E_SUCCESS);
    EXPECT_EQ(bb.SetDouble(std::nan("")), E_SUCCESS);
    EXPECT_EQ(bb.SetMchar(u'E'), E_SUCCESS);
    // The int comes lowest byte first. The NaN has the bits 0x7FF8000000000000, so six zero bytes
    // precede F8 and 7F.
    const byte expected[] = {4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F, 'E', 0};
    EXPECT_EQ(std::memcmp(bb.GetPointer(), expected, sizeof expected), 0);

    // Turns from writing to reading: the limit moves to the end of the written data and the
    // position back to 0. Without it the reads would start behind the data.
    bb.Flip();
    int i = 0;
    double d = 0;
    mchar c = 0;
    EXPECT_EQ(bb.GetInt(i), E_SUCCESS);
    EXPECT_EQ(bb.GetDouble(d), E_SUCCESS);
    EXPECT_EQ(bb.GetMchar(c), E_SUCCESS);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_TRUE(std::isnan(d));
    EXPECT_EQ(c, u'E');
    EXPECT_FALSE(bb.HasRemaining());
}

TEST(ByteBufferTest, RefusesAccessPastTheLimitWithoutChange)
{
    ByteBuffer bb;
    ASSERT_EQ(bb.Construct(6), E_SUCCESS);
    EXPECT_EQ(bb.SetInt(7), E_SUCCESS);
    // Two bytes are left of six, too few for an int. The position stays at 4, so nothing is half
    // written.
    EXPECT_EQ(bb.SetInt(8), E_OVERFLOW);
    EXPECT_EQ(bb.GetPosition(), 4);
    EXPECT_EQ(bb.SetDouble(1.0), E_OVERFLOW);
    bb.Flip();
    int i = -1;
    double d = -1;
    // After the flip four bytes can be read, too few for a double. The position stays at 0, so the
    // int can still be read.
    EXPECT_EQ(bb.GetDouble(d), E_UNDERFLOW);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(bb.GetPosition(), 0);
    EXPECT_EQ(bb.GetInt(i), E_SUCCESS);
    EXPECT_EQ(bb.GetInt(i), E_UNDERFLOW);
    EXPECT_EQ(i, 7);
    // Three separate bounds: an int at index 3 would end at 7, past the limit of 4; position 5 is
    // also past that limit; and limit 7 is past the capacity of 6.
    EXPECT_EQ(bb.GetInt(3, i), E_OUT_OF_RANGE);
    EXPECT_EQ(bb.SetPosition(5), E_OUT_OF_RANGE);
    EXPECT_EQ(bb.SetLimit(7), E_OUT_OF_RANGE);
    EXPECT_EQ(bb.Construct(-1), E_INVALID_ARG);
}

TEST(ArrayListTest, DeletesObjectsOnlyWhenAsked)
{
    ArrayList list;
    ASSERT_EQ(list.Construct(), E_SUCCESS);
    // Owned by the test and not by the list, unlike the two objects added next.
    auto kept = std::make_unique<Integer>(1);
    list.Add(*kept);
    list.Add(*new Integer(2));
    list.Add(*new String("three"));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(static_cast<Integer*>(list.GetAt(1))->ToInt(), 2);
    EXPECT_EQ(list.GetAt(3), nullptr);
    // Matches by value: the temporary Integer is a different object from the one in the list.
    EXPECT_TRUE(list.Contains(Integer(2)));
    // Takes the first object out without deleting it. This must happen before RemoveAll(true)
    // below, or that object would be deleted twice.
    EXPECT_EQ(list.RemoveAt(0, false), E_SUCCESS);
    EXPECT_EQ(list.RemoveAt(5, true), E_OUT_OF_RANGE);

    // The caller owns the enumerator. It starts before the first element, so MoveNext is called
    // before GetCurrent.
    std::unique_ptr<IEnumerator> e(list.GetEnumeratorN());
    int seen = 0;
    while (e->MoveNext() == E_SUCCESS)
        seen += e->GetCurrent() != nullptr;
    EXPECT_EQ(seen, 2);
    list.RemoveAll(true);
    EXPECT_EQ(list.GetCount(), 0);
    // Reads the object after the list was cleared, to show that it was left alive.
    EXPECT_EQ(kept->ToInt(), 1);
}

TEST(ArrayListTTest, KeepsValuesAndRefusesBadIndexes)
{
    ArrayListT<int> list;
    ASSERT_EQ(list.Construct(10), E_SUCCESS);
    list.Add(1);
    list.Add(3);
    // The value comes first and the index second: 2 goes in at index 1, giving 1, 2, 3.
    EXPECT_EQ(list.InsertAt(2, 1), E_SUCCESS);
    // With three elements, index 4 would leave a gap. The capacity of 10 given to Construct does
    // not widen the valid range.
    EXPECT_EQ(list.InsertAt(9, 4), E_OUT_OF_RANGE);
    int v = 0;
    EXPECT_EQ(list.GetAt(1, v), E_SUCCESS);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(list.GetAt(-1, v), E_OUT_OF_RANGE);
    EXPECT_EQ(list.SetAt(5, 3), E_OUT_OF_RANGE);
    EXPECT_EQ(list.RemoveAt(3), E_OUT_OF_RANGE);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(NumberFormatterTest, WritesPlainRoundedDecimals)
{
    std::unique_ptr<Osp::Locales::NumberFormatter> f(Osp::Locales::NumberFormatter::CreateNumberFormatterN());
    ASSERT_NE(f, nullptr);
    f->SetGroupingUsed(false);
    struct Case
    {
        double value;
        int digits;
        const char* text;
    };
    // Trailing zeros are dropped and no exponent appears, even for 1e15 or 1.5e-10. 0.1 + 0.2 is
    // slightly above 0.3 and rounds back at 12 digits. 2.5 with no decimals gives 2, the even
    // neighbour, and a small negative value that rounds to zero loses its sign.
    const Case cases[] = {
        {3.14159265358979, 12, "3.14159265359"},
        {1.0 / 3, 12, "0.333333333333"},
        {0.1 + 0.2, 12, "0.3"},
        {-2.5, 12, "-2.5"},
        {100, 12, "100"},
        {1e15, 12, "1000000000000000"},
        {2.5, 0, "2"},
        {-0.0000001, 3, "0"},
        {1.5e-10, 12, "0.00000000015"},
    };
    for (const Case& c : cases)
    {
        // The same formatter serves all cases, so the digit limit has to be set again each time.
        f->SetMaxFractionDigits(c.digits);
        String text;
        EXPECT_EQ(f->Format(c.value, text), E_SUCCESS);
        EXPECT_EQ(text, c.text) << "value " << c.value << " with " << c.digits << " digits";
    }
    // Grouping and rounding together: .891 is cut to .89, and the commas count from the decimal
    // point, leaving a single digit in front.
    f->SetGroupingUsed(true);
    f->SetMaxFractionDigits(2);
    String text;
    f->Format(-1234567.891, text);
    EXPECT_EQ(text, "-1,234,567.89");
}
