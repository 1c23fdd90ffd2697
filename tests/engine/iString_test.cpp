/*
 * Checks how iString turns doubles into display text and how it trims, splits and searches
 * strings. The fixture holds the iString under test and a number formatter, and its two helpers
 * convert results into standard strings and vectors, so that expectations compare contents.
 * Display cases go from a ViewCase table through View to Get_ValueInViewFormat, while lists from
 * SplitsN go through Parts, which also frees them.
 */
#include "iString.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using Osp::Base::String;
using Osp::Base::Collection::ArrayListT;
using Osp::Locales::NumberFormatter;

namespace
{

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// GoogleTest builds a new fixture for every test, so neither the iString nor the formatter carries
// state from one test to the next.
class iStringTest : public testing::Test
{
protected:
    // Returns a std::string because the tables hold const char* texts, and two plain pointers
    // would be compared by address.
    std::string View(double value, int digits, int format)
    {
        // The formatter is only lent for the call; the fixture keeps ownership.
        return str.Get_ValueInViewFormat(formatter.get(), value, digits, format).ToUtf8();
    }

    // Takes ownership of the list and deletes it on return, so a caller passes a SplitsN result
    // straight in and must not use it again. The list must not be null.
    std::vector<std::string> Parts(ArrayListT<String>* list)
    {
        std::unique_ptr<ArrayListT<String>> owned(list);
        std::vector<std::string> parts;
        for (const String& part : owned->Items())
            parts.push_back(part.ToUtf8());
        return parts;
    }

    iString str;
    std::unique_ptr<NumberFormatter> formatter{NumberFormatter::CreateNumberFormatterN()};
};

struct ViewCase
{
    double value;
    // The number of fraction digits asked for. The normal format shows at most 12: one third with
    // 15 digits still gives 0.333333333333.
    int digits;
    // A plain int and not an enumeration, so that a row can pass 3, which matches no format and
    // gives an empty text.
    int format;
    const char* expected;
};

TEST_F(iStringTest, ViewFormats)
{
    // Trailing zeros are dropped after rounding: pi to 12 places is 3.141592653590 and shows as
    // 3.14159265359. Scientific always writes its exponent, even E+0, while engineering uses
    // multiples of three, as in 12.345678E+3, and leaves out a zero exponent, so 100 stays 100.
    // Infinity loses its sign, and the tiny 1e-320 is reported as out of range.
    const ViewCase cases[] = {
        // normal
        {3.141592653589793, 15, iString::ViewFormat_NORMAL, "3.14159265359"},
        {1.0 / 3, 15, iString::ViewFormat_NORMAL, "0.333333333333"},
        {0.1 + 0.2, 15, iString::ViewFormat_NORMAL, "0.3"},
        {-2.5, 15, iString::ViewFormat_NORMAL, "-2.5"},
        {100, 15, iString::ViewFormat_NORMAL, "100"},
        {0, 15, iString::ViewFormat_NORMAL, "0"},
        {1e15, 15, iString::ViewFormat_NORMAL, "1E+15"},
        {123456789012345, 15, iString::ViewFormat_NORMAL, "123456789012345"},
        {999999999999999, 15, iString::ViewFormat_NORMAL, "10E+14"},
        {1.5e-10, 15, iString::ViewFormat_NORMAL, "0.00000000015"},
        {1e-10, 15, iString::ViewFormat_NORMAL, "1E-10"},
        {1e-11, 15, iString::ViewFormat_NORMAL, "10E-12"},
        {200.00000000001316, 15, iString::ViewFormat_NORMAL, "2E+2"},
        {2.0 / 3, 4, iString::ViewFormat_NORMAL, "0.6667"},
        // scientific
        {12345.678, 12, iString::ViewFormat_SCIENTIFIC, "1.2345678E+4"},
        {0.000123, 12, iString::ViewFormat_SCIENTIFIC, "1.23E-4"},
        {-2.5, 12, iString::ViewFormat_SCIENTIFIC, "-2.5E+0"},
        {0, 12, iString::ViewFormat_SCIENTIFIC, "0E+0"},
        {1, 12, iString::ViewFormat_SCIENTIFIC, "1E+0"},
        {1e-11, 12, iString::ViewFormat_SCIENTIFIC, "10E-12"},
        // engineering
        {12345.678, 12, iString::ViewFormat_ENGINEERING, "12.345678E+3"},
        {0.000123, 12, iString::ViewFormat_ENGINEERING, "123E-6"},
        {100, 12, iString::ViewFormat_ENGINEERING, "100"},
        {1e20, 12, iString::ViewFormat_ENGINEERING, "100E+18"},
        {-1500, 12, iString::ViewFormat_ENGINEERING, "-1.5E+3"},
        // special values, every format
        {NaN, 12, iString::ViewFormat_NORMAL, "NaN"},
        {-Inf, 12, iString::ViewFormat_SCIENTIFIC, "Infinity"},
        {Inf, 12, iString::ViewFormat_ENGINEERING, "Infinity"},
        {1e-320, 12, iString::ViewFormat_NORMAL, "Out of range!"},
        {5, 12, 3, ""},
    };
    for (const ViewCase& c : cases)
        EXPECT_EQ(c.expected, View(c.value, c.digits, c.format))
            << "value " << testing::PrintToString(c.value) << ", " << c.digits << " digits, format "
            << c.format;
}

// The digits come from the value's 15-significant-digit decimal form, rounded half to even there and
// again to the fraction digits asked for; the exact binary expansion never shows through.
TEST_F(iStringTest, DigitsFromTheFifteenDigitDecimalForm)
{
    // 8192.3 is stored as about 8192.29999999999927, so 12 digits of the stored value would read
    // 8192.299999999999; going through 15 significant digits first restores 8192.3. Likewise 1.05
    // lies slightly above its decimal text and 1.15 slightly below, yet both are treated as ties
    // and go to the even digits 1.0 and 1.2. A negative value that rounds to zero loses its minus
    // sign. In engineering format 999.96 carries to 1000 and is not rewritten as 1E+3.
    const ViewCase cases[] = {
        // the binary noise past 15 digits no longer lengthens the text beyond the normal format
        {8192.3, 12, iString::ViewFormat_NORMAL, "8192.3"},
        {99999.99999, 12, iString::ViewFormat_NORMAL, "99999.99999"},
        {4851.000000000001, 12, iString::ViewFormat_NORMAL, "4851"},
        {-8192.3, 12, iString::ViewFormat_NORMAL, "-8192.3"},
        {123456789.123, 12, iString::ViewFormat_NORMAL, "123456789.123"},
        {123456789012345.6, 12, iString::ViewFormat_NORMAL, "123456789012346"},
        {8192.3, 12, iString::ViewFormat_SCIENTIFIC, "8.1923E+3"},
        {8192.3, 12, iString::ViewFormat_ENGINEERING, "8.1923E+3"},
        {0.1 + 0.7, 12, iString::ViewFormat_SCIENTIFIC, "8E-1"},
        // ties at the fifteenth digit go to the even digit
        {123456789012345.5, 12, iString::ViewFormat_NORMAL, "123456789012346"},
        {123456789012344.5, 12, iString::ViewFormat_NORMAL, "123456789012344"},
        // then to the fraction digits, ties to even again
        {0.0009995, 6, iString::ViewFormat_NORMAL, "0.001"},
        {0.0025, 3, iString::ViewFormat_NORMAL, "0.002"},
        {0.0035, 3, iString::ViewFormat_NORMAL, "0.004"},
        {0.125, 2, iString::ViewFormat_NORMAL, "0.12"},
        {0.375, 2, iString::ViewFormat_NORMAL, "0.38"},
        {2.5, 0, iString::ViewFormat_NORMAL, "2"},
        {3.5, 0, iString::ViewFormat_NORMAL, "4"},
        {1.05, 1, iString::ViewFormat_SCIENTIFIC, "1E+0"},
        {1.15, 1, iString::ViewFormat_SCIENTIFIC, "1.2E+0"},
        {0.00045, 3, iString::ViewFormat_NORMAL, "0"},
        {-0.00045, 3, iString::ViewFormat_NORMAL, "0"},
        {-0.0005001, 3, iString::ViewFormat_NORMAL, "-0.001"},
        // a carry through every digit adds one in front
        {9.9999999999999, 12, iString::ViewFormat_NORMAL, "10"},
        {99.96, 1, iString::ViewFormat_NORMAL, "100"},
        {999.96, 1, iString::ViewFormat_ENGINEERING, "1000"},
        {0.96, 0, iString::ViewFormat_NORMAL, "1"},
    };
    for (const ViewCase& c : cases)
        EXPECT_EQ(c.expected, View(c.value, c.digits, c.format))
            << "value " << testing::PrintToString(c.value) << ", " << c.digits << " digits, format "
            << c.format;
}

TEST_F(iStringTest, ViewWithoutFormatterIsEmpty)
{
    // The value is an ordinary one, so the empty result comes from the null formatter alone.
    EXPECT_EQ("", str.Get_ValueInViewFormat(nullptr, 2.5, 12, iString::ViewFormat_NORMAL).ToUtf8());
}

TEST_F(iStringTest, Val)
{
    // Zeros are trimmed only behind a point, so 100 keeps its zeros, and a point left at the end
    // goes too. With an exponent the mantissa is left alone, 1.50 keeping its zero; the text only
    // gains a space before the E, which is made a capital.
    const std::pair<const char*, const char*> cases[] = {
        {"12.500", "12.5"},      {"3.000", "3"},        {"0.0", "0"}, {"100", "100"},
        {"1.50E+3", "1.50 E+3"}, {"1.5e-3", "1.5 E-3"}, {"", ""},     {"0.", "0"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(expected, str.Val(String(input)).ToUtf8()) << "Val(" << input << ")";
}

TEST_F(iStringTest, SplitByCharacter)
{
    using Parts = std::vector<std::string>;
    // this-> is needed because the local alias Parts hides the fixture's method of the same name.
    EXPECT_EQ((Parts{"a", "b"}), this->Parts(str.SplitsN(String("a,b"), u',')));
    EXPECT_EQ((Parts{"a", ""}), this->Parts(str.SplitsN(String("a,"), u',')));
    EXPECT_EQ((Parts{"", "a"}), this->Parts(str.SplitsN(String(",a"), u',')));
    // An empty text gives no parts at all, whereas a separator at either end of a text gives an
    // empty part there.
    EXPECT_EQ((Parts{}), this->Parts(str.SplitsN(String(""), u',')));
    EXPECT_EQ((Parts{"12.5", "+3"}), this->Parts(str.SplitsN(String("12.5E+3"), 'E')));
}

TEST_F(iStringTest, SplitByText)
{
    using Parts = std::vector<std::string>;
    EXPECT_EQ((Parts{"a", "b", "c"}), this->Parts(str.SplitsN(String("a::b::c"), String("::"))));
    EXPECT_EQ((Parts{"a", ""}), this->Parts(str.SplitsN(String("a::"), String("::"))));
    // A separator that does not occur, or is empty, leaves the whole text as the single part.
    EXPECT_EQ((Parts{"abc"}), this->Parts(str.SplitsN(String("abc"), String("::"))));
    EXPECT_EQ((Parts{"abc"}), this->Parts(str.SplitsN(String("abc"), String(""))));
}

TEST_F(iStringTest, Contains)
{
    EXPECT_TRUE(str.ContainsInVariable(String("12.5E+3"), String("E")));
    // Searching for an empty text finds nothing, unlike std::string::find, which would report a
    // match at position 0.
    EXPECT_FALSE(str.ContainsInVariable(String("12"), String("")));
    EXPECT_FALSE(str.ContainsInVariable(String(""), String("1")));
    const String names[] = {String("sin"), String("cos"), String("tan")};
    EXPECT_TRUE(str.ContainsInArray(names, String("cos"), 3));
    // The last argument limits how many elements are searched: tan is at index 2, so a count of 2
    // does not reach it.
    EXPECT_FALSE(str.ContainsInArray(names, String("tan"), 2));
    EXPECT_FALSE(str.ContainsInArray(names, String("sin"), 0));
}

} // namespace
