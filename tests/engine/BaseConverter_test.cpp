/*
 * Checks BaseConverter with tables of cases: which digit texts it accepts, the values it reads
 * from them, the texts it writes for values, and the negatives, complements and bitwise results it
 * forms. Its calls share one convention, an error text that is both read and written: a call that
 * finds an error pending does nothing, so each case starts with an empty one. The forms that take
 * a word size treat whole parts as two's complement words of that many bits. Round-trip tests feed
 * written texts back to the reader, which ties the two sets of rules together.
 */
#include "BaseConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using Osp::Base::String;
using Osp::Locales::NumberFormatter;

namespace
{

// In the tables of values read, NaN means that the text has no value.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
// One more than the largest signed 64-bit integer, and exact as a double.
const double TwoTo63 = std::ldexp(1.0, 63);

// Gives each test a number formatter and a check of a text result with its error.
class BaseConverterTest : public ::testing::Test
{
protected:
    // The fixture keeps ownership, so the pointer is good only while the test runs.
    NumberFormatter* Formatter() { return formatter.get(); }

    // Expects the text and the error a text operation left, naming the case on failure.
    void ExpectText(const std::string& what, const String& observed, const String& error,
                    const std::string& text, const std::string& message = "")
    {
        // Both are compared because a failure may show in just one of them: a value too large can
        // give the text "Out of Range!" with no error, while a bad base gives an empty text with
        // one.
        EXPECT_EQ(observed, String(text.c_str())) << what;
        EXPECT_EQ(error, String(message.c_str())) << what;
    }

private:
    // The factory hands over ownership, and the unique_ptr frees the formatter with the fixture.
    std::unique_ptr<NumberFormatter> formatter{NumberFormatter::CreateNumberFormatterN()};
};

// accepted texts

struct AcceptCase
{
    const char* text;
    int base;
    bool accepted;
};

TEST_F(BaseConverterTest, AcceptsSignPointAndDigitsBelowTheBase)
{
    // Digits may be in either case and the point may lead or trail, but a sign or a point needs at
    // least one digit with it; only the empty text passes without one. Bases run from 2 to 36.
    const AcceptCase cases[] = {
        {"1A.8", 16, true}, {"-1A", 16, true}, {"+7", 8, true},      {"", 2, true},
        {"1.", 2, true},    {".1", 2, true},   {"ff", 16, true},     {"Zz", 36, true},
        {"12", 2, false},   {"8", 8, false},   {"G", 16, false},     {"1-1", 10, false},
        {"--1", 10, false}, {"1+", 10, false}, {"1.2.3", 10, false}, {"-", 10, false},
        {"+", 16, false},   {".", 2, false},   {"-.", 2, false},     {"1 0", 10, false},
        {"1E5", 10, false}, {"(1)", 2, false}, {"1....", 2, false},  {"\xd9\xa3", 10, false},
        {"1", 1, false},    {"1", 37, false},  {"0", 0, false},      {"0", -16, false},
    };
    for (const AcceptCase& c : cases)
    {
        String error;
        EXPECT_EQ(BaseConverter::IsAccepted(String(c.text), c.base, error), c.accepted)
            << '"' << c.text << "\" in base " << c.base;
        // This form tells a refusal by its return value alone.
        EXPECT_EQ(error, String(""));
    }
}

struct WordAcceptCase
{
    const char* text;
    int base;
    int wordSize;
    bool accepted;
    // An empty error together with a refusal means a bad digit.
    const char* error;
};

TEST_F(BaseConverterTest, AcceptsOnlyTextsThatFitTheWord)
{
    // The size is judged without the sign, against the unsigned range: in 8 bits FF (255) and -FF
    // pass, and 100 (256) does not. Word sizes run from 1 to 64.
    const WordAcceptCase cases[] = {
        {"FF", 16, 8, true, ""},
        {"-FF", 16, 8, true, ""},
        {"100", 16, 8, false, "Out Of Range in 8 Bit"},
        {"FFFFFFFFFFFFFFFF", 16, 64, true, ""},
        {"10000000000000000", 16, 64, false, "Out Of Range in 64 Bit"},
        {"65535", 10, 16, true, ""},
        {"65536", 10, 16, false, "Out Of Range in 16 Bit"},
        {"G", 16, 8, false, ""},
        {"1", 2, 0, false, "Invalid Input"},
        {"1", 2, 65, false, "Invalid Input"},
    };
    for (const WordAcceptCase& c : cases)
    {
        String error;
        EXPECT_EQ(BaseConverter::IsAccepted(String(c.text), c.base, c.wordSize, error), c.accepted)
            << '"' << c.text << "\" in base " << c.base << ", " << c.wordSize << " bits";
        EXPECT_EQ(error, String(c.error)) << c.text;
    }
}

// values of digit texts

struct ValueCase
{
    std::string text;
    int base;
    double value;
};

void ExpectValue(const ValueCase& c, double observed)
{
    // NaN is unequal even to itself, so EXPECT_EQ cannot check for it. The messages cut the text
    // to 40 characters, as some cases have ten thousand digits.
    if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(observed))
            << '"' << c.text.substr(0, 40) << "\" in base " << c.base << " gave " << observed;
    else
        EXPECT_EQ(observed, c.value) << '"' << c.text.substr(0, 40) << "\" in base " << c.base;
}

TEST_F(BaseConverterTest, ReadsDigitTexts)
{
    // Digits weigh powers of the base on both sides of the point: 1A.8 is 16 + 10 + 8/16 = 26.5.
    // Any number of leading zeros is harmless, but a whole part beyond the range of a double, such
    // as 400 nines, has no value. A long fraction is rounded, so 0.FFF... becomes 1.
    const ValueCase cases[] = {
        {"1A.8", 16, 26.5},
        {"FF", 16, 255},
        {"ff", 16, 255},
        {"-FF", 16, -255},
        {"+FF", 16, 255},
        {"1010", 2, 10},
        {"0.11", 2, 0.75},
        {"0.1", 3, 1.0 / 3},
        {"777", 8, 511},
        {"ZZ", 36, 1295},
        {"1.", 2, 1},
        {".1", 2, 0.5},
        {"", 2, 0},
        {"12.5", 10, 12.5},
        {"-0.5", 10, -0.5},
        {"0.1", 10, 0.1},
        {std::string(53, '1'), 2, std::ldexp(1.0, 53) - 1},
        {"FFFFFFFFFFFFF800", 16, 18446744073709549568.0},
        // no value
        {"G", 16, NaN},
        {"-", 16, NaN},
        {"1.2.3", 10, NaN},
        {"1", 37, NaN},
        // long digit runs
        {std::string(10000, '0') + "1", 16, 1},
        {std::string(10000, 'F'), 16, NaN},
        {std::string(400, '9'), 10, NaN},
        {"0." + std::string(10000, 'F'), 16, 1},
        {"0." + std::string(10000, '0') + "1", 2, 0},
    };
    for (const ValueCase& c : cases)
    {
        String error;
        ExpectValue(c, BaseConverter::To_Base_10(String(c.text.c_str()), c.base, error));
        // A text without a value leaves no error either, so a caller has to test the result for
        // NaN.
        EXPECT_EQ(error, String(""));
    }
}

struct WordValueCase
{
    std::string text;
    int base;
    int wordSize;
    double value;
    // Set when the text exceeds the word or the word size is bad, but empty for a bad digit.
    const char* error;
};

TEST_F(BaseConverterTest, ReadsTwosComplementWords)
{
    // When the top bit of the word is set, 2^wordSize is subtracted: in 8 bits FF is 255 - 256 =
    // -1, decimal 200 is -56, and 11111111.1 is 255.5 - 256 = -0.5. 127.5 stays positive because
    // its whole part leaves the top bit clear. A minus sign then negates that result, so -FF is 1;
    // -80 would be 128, which wraps back to -128.
    const WordValueCase cases[] = {
        {"FF", 16, 8, -1, ""},
        {"7F", 16, 8, 127, ""},
        {"80", 16, 8, -128, ""},
        {"11111111", 2, 8, -1, ""},
        {"200", 10, 8, -56, ""},
        {"FFFF", 16, 16, -1, ""},
        {"FFFFFFFF", 16, 32, -1, ""},
        {"FFFFFFFFFFFFFFFF", 16, 64, -1, ""},
        {"18446744073709551615", 10, 64, -1, ""},
        {"8000000000000000", 16, 64, -TwoTo63, ""},
        {"7FFFFFFFFFFFFC00", 16, 64, 9223372036854774784.0, ""},
        {"0.1", 10, 8, 0.1, ""},
        {"1", 2, 1, -1, ""},
        // a sign negates the word's value, wrapping round the word
        {"-FF", 16, 8, 1, ""},
        {"-7F", 16, 8, -127, ""},
        {"-80", 16, 8, -128, ""},
        {"-128", 10, 8, -128, ""},
        {"-200", 10, 8, 56, ""},
        // fractions: the top bit decides the sign
        {"127.5", 10, 8, 127.5, ""},
        {"11111111.1", 2, 8, -0.5, ""},
        {"FFFFFFFFFFFFFFFF.8", 16, 64, -0.5, ""},
        // out of the word
        {"100", 16, 8, NaN, "Out Of Range in 8 Bit"},
        {"256", 10, 8, NaN, "Out Of Range in 8 Bit"},
        {"-256", 10, 8, NaN, "Out Of Range in 8 Bit"},
        {"10000000000000000", 16, 64, NaN, "Out Of Range in 64 Bit"},
        {std::string(10000, 'F'), 16, 64, NaN, "Out Of Range in 64 Bit"},
        {"G", 16, 8, NaN, ""},
        {"1", 16, 0, NaN, "Invalid Input"},
    };
    for (const WordValueCase& c : cases)
    {
        String error;
        ExpectValue({c.text, c.base, c.value},
                    BaseConverter::To_Base_10(String(c.text.c_str()), c.base, c.wordSize, error));
        EXPECT_EQ(error, String(c.error)) << c.text.substr(0, 40);
    }
}

// digit texts of values

struct TextCase
{
    double value;
    int base;
    const char* text;
};

TEST_F(BaseConverterTest, WritesValuesWithTheirFractions)
{
    // A repeating fraction shows its period twice: 0.1 in base 2 is 0.0 0011 0011 and so on,
    // written 0.00011(0011). With neither an end nor a period in 16 digits, four points mark the
    // cut; 2^-17 has its first 1 at place 17, so only zeros show. Values that come out as zero
    // lose their minus sign. 2^63 is still written, while 2^64 gives the text "Out of Range!" and
    // no error.
    const TextCase cases[] = {
        {255, 16, "FF"},
        {10, 2, "1010"},
        {0.75, 2, "0.11"},
        {1.0 / 3, 3, "0.1"},
        {26.5, 16, "1A.8"},
        {-26.5, 16, "-1A.8"},
        {35, 36, "Z"},
        {0, 2, "0"},
        {-0.0, 2, "0"},
        {TwoTo63, 2, "1000000000000000000000000000000000000000000000000000000000000000"},
        {-TwoTo63, 16, "-8000000000000000"},
        // repeating fractions: one period written out, then the period in parentheses
        {0.1, 2, "0.00011(0011)"},
        {0.5, 3, "0.1(1)"},
        {0.1, 16, "0.19(9)"},
        {0.7, 16, "0.B3(3)"},
        {2.0 / 3, 3, "0.2"},
        // fractions that neither end nor repeat within 16 digits
        {M_PI, 2, "11.0010010000111111...."},
        {std::ldexp(1.0, -17), 2, "0.0000000000000000...."},
        // below the ten-digit resolution of the fraction steps
        {1e-12, 2, "0"},
        {-1e-20, 16, "0"},
        // a fraction that rounds up to a whole never gives a digit outside the base
        {0.99999999999999, 2, "0.1(1)"},
        // base 10: the normal format
        {0.1, 10, "0.1"},
        {1.0 / 3, 10, "0.333333333333"},
        {-2.5, 10, "-2.5"},
        {NaN, 10, "NaN"},
        {-Inf, 10, "Infinity"},
        // out of range
        {std::ldexp(1.0, 64), 16, "Out of Range!"},
        {-std::ldexp(1.0, 64), 2, "Out of Range!"},
        {Inf, 2, "Out of Range!"},
        {NaN, 16, "Out of Range!"},
    };
    for (const TextCase& c : cases)
    {
        String error;
        String text = BaseConverter::From_Base_10_To_TergetBase(c.value, c.base, Formatter(), error);
        ExpectText(std::to_string(c.value) + " in base " + std::to_string(c.base), text, error, c.text);
    }
}

TEST_F(BaseConverterTest, RefusesBasesWithoutAnAlphabetAndAMissingFormatter)
{
    // 1 and 37 lie just outside the bases that the digits 0 to 9 and A to Z can serve.
    for (int base : {-2, 0, 1, 37, 100})
    {
        String error;
        String text = BaseConverter::From_Base_10_To_TergetBase(5, base, Formatter(), error);
        ExpectText("base " + std::to_string(base), text, error, "", "Invalid Input");
    }
    String error;
    // A null formatter is refused in base 2 as well, not only in base 10, whose texts follow the
    // normal number format.
    ExpectText("no formatter", BaseConverter::From_Base_10_To_TergetBase(5, 2, nullptr, error), error, "",
               "Invalid Input");
}

struct WordTextCase
{
    double value;
    int base;
    int wordSize;
    const char* text;
    // These range messages end in "System", unlike those of the reading calls, so the two are not
    // interchangeable in a comparison.
    const char* error;
};

TEST_F(BaseConverterTest, WritesNegativeValuesAsTwosComplementWords)
{
    // Negative values are written as 2^wordSize plus the value: in 8 bits -5 becomes 251, which is
    // 373 in base 8, and -0.5 becomes 255.5. Base 10 keeps the minus sign instead. The signed
    // range holds in every base here, so 127.5 fits 8 bits and 128 does not; 200, which the reader
    // takes as -56, is refused.
    const WordTextCase cases[] = {
        {-1, 2, 8, "11111111", ""},
        {-1, 16, 16, "FFFF", ""},
        {-1, 16, 64, "FFFFFFFFFFFFFFFF", ""},
        {-128, 16, 8, "80", ""},
        {127, 16, 8, "7F", ""},
        {-5, 8, 8, "373", ""},
        {-TwoTo63, 16, 64, "8000000000000000", ""},
        {-1, 2, 1, "1", ""},
        {-0.5, 2, 8, "11111111.1", ""},
        {127.5, 2, 8, "1111111.1", ""},
        {-1e-20, 16, 8, "0", ""},
        {-5, 10, 8, "-5", ""},
        {127, 10, 8, "127", ""},
        // out of the word
        {200, 2, 8, "", "Out Of Range in 8 Bit System"},
        {128, 16, 8, "", "Out Of Range in 8 Bit System"},
        {-129, 16, 8, "", "Out Of Range in 8 Bit System"},
        {200, 10, 8, "", "Out Of Range in 8 Bit System"},
        {TwoTo63, 16, 64, "", "Out Of Range in 64 Bit System"},
        {NaN, 2, 8, "", "Out Of Range in 8 Bit System"},
        {-Inf, 2, 32, "", "Out Of Range in 32 Bit System"},
        {-5, 2, 0, "", "Invalid Input"},
        {-5, 2, 128, "", "Invalid Input"},
    };
    for (const WordTextCase& c : cases)
    {
        String error;
        String text =
            BaseConverter::From_Base_10_To_TergetBase(c.value, c.base, c.wordSize, Formatter(), error);
        ExpectText(std::to_string(c.value) + " in base " + std::to_string(c.base) + ", " +
                       std::to_string(c.wordSize) + " bits",
                   text, error, c.text, c.error);
    }
}

TEST_F(BaseConverterTest, WordValuesReadBackFromTheirTexts)
{
    // bases in which these values have finite digit texts
    const double values[] = {-TwoTo63, -TwoTo63 + 1024, -65536.75, -32769,   -32768,        -1, -0.5, 0, 0.5,
                             1,        32767,           32768,     65535.25, TwoTo63 - 1024};
    // Halves and quarters end in these bases, 0.75 being 27/36 in base 36, whereas in base 3 they
    // would repeat. Doubles just below 2^63 are 1024 apart, so TwoTo63 - 1024 is the largest value
    // that fits.
    for (int base : {2, 8, 16, 36})
        for (double value : values)
        {
            String error;
            String text = BaseConverter::From_Base_10_To_TergetBase(value, base, 64, Formatter(), error);
            // The same error goes through both calls, so a failed write makes the read return NaN
            // and the comparison fail.
            EXPECT_EQ(BaseConverter::To_Base_10(text, base, 64, error), value) << text << " in base " << base;
            EXPECT_EQ(error, String(""));
        }
    // Whole numbers have finite texts in any base, so 3 and 10 can join in. The odd step of 7
    // shortens the run and still reaches both even and odd values.
    for (int base : {2, 3, 8, 10, 16, 36})
        for (int value = -32768; value < 32768; value += 7)
        {
            String error;
            String text = BaseConverter::From_Base_10_To_TergetBase(value, base, 16, Formatter(), error);
            // ASSERT ends the test at the first mismatch, where EXPECT could report more than nine
            // thousand for each base.
            ASSERT_EQ(BaseConverter::To_Base_10(text, base, 16, error), value) << text << " in base " << base;
            ASSERT_EQ(error, String(""));
        }
}

// negatives

struct NegativeCase
{
    const char* text;
    int base;
    int wordSize;
    const char* negative;
    const char* error;
};

TEST_F(BaseConverterTest, NegatesInTheWord)
{
    // The text is read as a word, negated and written again: 101 is 5, and 256 - 5 = 251 is
    // 11111011. 80 is -128, whose negative does not fit and wraps back to 80. The four points of a
    // cut fraction are taken and put back, although IsAccepted refuses them. A minus sign is
    // refused in base 2, while base 10 takes it and only flips the sign.
    const NegativeCase cases[] = {
        {"101", 2, 8, "11111011", ""},
        {"11111011", 2, 8, "101", ""},
        {"1", 16, 8, "FF", ""},
        {"FF", 16, 8, "1", ""},
        {"80", 16, 8, "80", ""},
        {"7B", 16, 8, "85", ""},
        {"1", 16, 64, "FFFFFFFFFFFFFFFF", ""},
        {"1", 2, 32, "11111111111111111111111111111111", ""},
        {"0", 2, 8, "0", ""},
        {"", 16, 8, "0", ""},
        {"0.1", 2, 8, "11111111.1", ""},
        {"0.01....", 2, 8, "11111111.11....", ""},
        // base 10 flips the sign
        {"5", 10, 8, "-5", ""},
        {"-5", 10, 8, "5", ""},
        {"+5", 10, 8, "-5", ""},
        // refused
        {"100", 16, 8, "", "Out Of Range in 8 Bit"},
        {"G", 16, 8, "", "G Not Accepted In Base 16"},
        {"1.1.1", 2, 8, "", "1.1.1 Not Accepted In Base 2"},
        {"-1", 2, 8, "", "Negative value Not Accepted!"},
        {"1", 2, 100, "", "Invalid Input"},
        {"1", 40, 8, "", "1 Not Accepted In Base 40"},
    };
    for (const NegativeCase& c : cases)
    {
        String error;
        String negative = BaseConverter::Get_Nagative(String(c.text), c.base, c.wordSize, Formatter(), error);
        ExpectText(std::string(c.text) + " in base " + std::to_string(c.base) + ", " +
                       std::to_string(c.wordSize) + " bits",
                   negative, error, c.negative, c.error);
    }
}

TEST_F(BaseConverterTest, NegativeOfEveryWordIsTheWordOfTheNegatedValue)
{
    for (int base : {2, 8, 16})
        for (int value = -128; value < 128; ++value)
        {
            String error;
            String text = BaseConverter::From_Base_10_To_TergetBase(value, base, 8, Formatter(), error);
            String negative = BaseConverter::Get_Nagative(text, base, 8, Formatter(), error);
            // 128 does not fit a signed 8-bit word, so -128 is its own negative: 256 - 128 is 128
            // again.
            int wrapped = value == -128 ? -128 : -value;
            EXPECT_EQ(negative,
                      BaseConverter::From_Base_10_To_TergetBase(wrapped, base, 8, Formatter(), error))
                << value << " in base " << base;
            // One error passes through all three calls, so an empty text here means that none of
            // them failed.
            EXPECT_EQ(error, String(""));
        }
}

// complements

struct ComplementCase
{
    BaseConverter::Complement kind;
    std::string text;
    int base;
    const char* complement;
    const char* error;
};

TEST_F(BaseConverterTest, FormsRadixAndDiminishedRadixComplements)
{
    // Subtracts from the power of the base just above the whole digits, leading zeros not counted:
    // 1000 - 123 = 877, and 0110 counts as 110, giving 8 - 6 = 2, written 10.
    const auto Rs = BaseConverter::Complement_Rs;
    // Subtracts from the largest number with the same digit places instead: 999 - 123 = 876, and
    // 0.9 - 0.5 = 0.4.
    const auto R1 = BaseConverter::Complement_R_MINUS_ONEs;
    // A fraction of a single 0 counts as none, so 5.0 gives 9 - 5 = 4, while 5.00 gives 9.99 -
    // 5.00 = 4.99. Ten thousand digits exceed what a double holds, yet the results must be right
    // to the last digit. A complement too large to write, here 2^10000, gives the text "Out of
    // Range!" without an error.
    const ComplementCase cases[] = {
        {Rs, "0110", 2, "10", ""},
        {R1, "0110", 2, "1", ""},
        {Rs, "0", 2, "0", ""},
        {Rs, "000.0", 2, "0", ""},
        {R1, "0", 2, "0", ""},
        {Rs, "123", 10, "877", ""},
        {R1, "123", 10, "876", ""},
        {Rs, "0.5", 10, "0.5", ""},
        {R1, "0.5", 10, "0.4", ""},
        {R1, "5.0", 10, "4", ""},
        {R1, "5.00", 10, "4.99", ""},
        {Rs, "FF", 16, "1", ""},
        {R1, "a5", 16, "5A", ""},
        {Rs, "1.1", 2, "0.1", ""},
        {R1, "1.1", 2, "0", ""},
        {Rs, "+7", 8, "1", ""},
        // exact however long the text
        {Rs, std::string(10000, '1'), 2, "1", ""},
        {R1, std::string(10000, '1'), 2, "0", ""},
        {Rs, "1" + std::string(10000, '0'), 2, "Out of Range!", ""},
        // refused
        {Rs, "-5", 10, "", "Negative value Not Accepted!"},
        {R1, "12", 2, "", "12 Not Accepted In Base 2"},
        {R1, "1", 99, "", "1 Not Accepted In Base 99"},
        {static_cast<BaseConverter::Complement>(7), "1", 2, "", "Invalid Input"},
    };
    for (const ComplementCase& c : cases)
    {
        String error;
        String complement =
            BaseConverter::Get_Complement(c.kind, String(c.text.c_str()), c.base, Formatter(), error);
        ExpectText(c.text.substr(0, 40) + " in base " + std::to_string(c.base) + ", kind " +
                       std::to_string(c.kind),
                   complement, error, c.complement, c.error);
    }
}

// bitwise operations

struct BitCase
{
    BaseConverter::BooleanOeration op;
    std::string a;
    // Empty for NOT, which works on the first operand alone.
    const char* b;
    int wordSize;
    const char* bits;
    const char* error;
};

TEST_F(BaseConverterTest, AppliesBitwiseOperationsWithinTheWord)
{
    using BC = BaseConverter;
    // Operands are unsigned whole binary texts, an empty one counting as 0. Leading zeros do not
    // use up the word, so 00001010 fits 4 bits and 11111 does not. Results fill the whole word, as
    // in 0001 for 1100 NOR 1010, and NOT flips the padding too: 101 in 4 bits is 0101 and gives
    // 1010.
    const BitCase cases[] = {
        {BC::BO_XOR, "1010", "0110", 4, "1100", ""},
        {BC::BO_NOT, "101", "", 4, "1010", ""},
        {BC::BO_AND, "1100", "1010", 4, "1000", ""},
        {BC::BO_OR, "1100", "1010", 4, "1110", ""},
        {BC::BO_NOR, "1100", "1010", 4, "0001", ""},
        {BC::BO_NAND, "1100", "1010", 4, "0111", ""},
        {BC::BO_AND, "1", "1", 8, "00000001", ""},
        {BC::BO_NOT, "0", "", 8, "11111111", ""},
        {BC::BO_OR, "", "", 1, "0", ""},
        {BC::BO_XOR, "00001010", "1", 4, "1011", ""},
        {BC::BO_NOT, std::string(10000, '0') + "1", "", 2, "10", ""},
        // refused
        {BC::BO_AND, "102", "1", 8, "", "Invalid Input"},
        {BC::BO_AND, "1.1", "1", 8, "", "Invalid Input"},
        {BC::BO_OR, "1", "-1", 8, "", "Invalid Input"},
        {BC::BO_XOR, "11111", "1", 4, "", "Out Of Range in 4 Bit"},
        {BC::BO_NOT, std::string(10000, '1'), "", 64, "", "Out Of Range in 64 Bit"},
        {BC::BO_AND, "1", "1", 0, "", "Invalid Input"},
        {BC::BO_AND, "1", "1", 1000000000, "", "Invalid Input"},
        {static_cast<BC::BooleanOeration>(9), "1", "1", 8, "", "Invalid Input"},
    };
    for (const BitCase& c : cases)
    {
        String error;
        String bits = BC::DoBooleanOperation(c.op, String(c.a.c_str()), String(c.b), c.wordSize, error);
        ExpectText("op " + std::to_string(c.op) + " on " + c.a.substr(0, 20) + ", " + c.b, bits, error,
                   c.bits, c.error);
    }
}

// a pending error

TEST_F(BaseConverterTest, DoesNothingWhileAnErrorIsPending)
{
    // None of the tables expects this message, so an overwritten error would show in the last
    // check.
    const String pending("Earlier failure");
    String error = pending;
    // The arguments of these calls are valid, so only the pending error can stop them. What comes
    // back depends on the return type: false, NaN or an empty text.
    EXPECT_FALSE(BaseConverter::IsAccepted(String("1"), 2, error));
    EXPECT_FALSE(BaseConverter::IsAccepted(String("1"), 2, 8, error));
    EXPECT_TRUE(std::isnan(BaseConverter::To_Base_10(String("1"), 2, error)));
    EXPECT_TRUE(std::isnan(BaseConverter::To_Base_10(String("1"), 2, 8, error)));
    EXPECT_EQ(BaseConverter::From_Base_10_To_TergetBase(1, 2, Formatter(), error), String(""));
    EXPECT_EQ(BaseConverter::From_Base_10_To_TergetBase(1, 2, 8, Formatter(), error), String(""));
    EXPECT_EQ(BaseConverter::DoBooleanOperation(BaseConverter::BO_AND, String("1"), String("1"), 8, error),
              String(""));
    EXPECT_EQ(BaseConverter::Get_Complement(BaseConverter::Complement_Rs, String("1"), 2, Formatter(), error),
              String(""));
    EXPECT_EQ(BaseConverter::Get_Nagative(String("1"), 2, 8, Formatter(), error), String(""));
    EXPECT_EQ(error, pending);
}

TEST_F(BaseConverterTest, TextOperationsRefuseAMissingFormatter)
{
    String error;
    EXPECT_EQ(BaseConverter::From_Base_10_To_TergetBase(1, 2, 8, nullptr, error), String(""));
    EXPECT_EQ(error, String("Invalid Input"));
    // Cleared before the next call, which would otherwise return an empty text because of the
    // pending error and never show what it does with a null formatter.
    error = "";
    EXPECT_EQ(BaseConverter::Get_Complement(BaseConverter::Complement_Rs, String("1"), 2, nullptr, error),
              String(""));
    EXPECT_EQ(error, String("Invalid Input"));
    error = "";
    EXPECT_EQ(BaseConverter::Get_Nagative(String("1"), 2, 8, nullptr, error), String(""));
    EXPECT_EQ(error, String("Invalid Input"));
}

} // namespace
