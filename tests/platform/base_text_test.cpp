/*
 * Checks String, whose lengths and positions count UTF-16 units while its narrow input and output
 * are UTF-8. The tests chain edits on one object, so each expected text builds on the calls before
 * it, and the refused calls in between must leave the text and the output argument unchanged.
 */
#include <osp/Base.h>

#include <gtest/gtest.h>

using namespace Osp::Base;

TEST(StringTest, ConvertsBetweenUtf8AndUtf16)
{
    String s("π ≈ 3.14 √ ∛ 𝑥");
    EXPECT_EQ(s.GetLength(), 15); // 𝑥 is a surrogate pair
    EXPECT_EQ(s.ToUtf8(), "π ≈ 3.14 √ ∛ 𝑥");
    EXPECT_EQ(String(u"abc"), String("abc"));
    // One replacement character stands for each invalid byte, so the length stays two.
    EXPECT_EQ(String("\xff\xfe"), String(u"\uFFFD\uFFFD")); // invalid bytes are replaced
    EXPECT_EQ(String(static_cast<const char*>(nullptr)), String(""));
}

TEST(StringTest, EditsAndRefusesOutOfRangeIndexes)
{
    String s("12.5E+3");
    EXPECT_EQ(s.Insert("0", 0), E_SUCCESS);
    EXPECT_EQ(s, "012.5E+3");
    EXPECT_EQ(s.Remove(0, 1), E_SUCCESS);
    // A range that reaches past the end is refused, not shortened: 5 + 10 exceeds the length of 7.
    EXPECT_EQ(s.Remove(5, 10), E_OUT_OF_RANGE);
    EXPECT_EQ(s.Insert("x", 99), E_OUT_OF_RANGE);
    EXPECT_EQ(s, "12.5E+3");
    EXPECT_EQ(s.Replace("E", " E"), E_SUCCESS);
    EXPECT_EQ(s, "12.5 E+3");
    EXPECT_EQ(s.Replace("", "x"), E_INVALID_ARG);

    String part;
    EXPECT_EQ(s.SubString(5, part), E_SUCCESS);
    EXPECT_EQ(part, "E+3");
    EXPECT_EQ(s.SubString(0, 2, part), E_SUCCESS);
    EXPECT_EQ(part, "12");
    // Position 6 is valid, but 6 + 5 exceeds the length of 8, so part keeps its earlier "12".
    EXPECT_EQ(s.SubString(6, 5, part), E_OUT_OF_RANGE);
    EXPECT_EQ(part, "12");
}

TEST(StringTest, Searches)
{
    String s("a,b,,c");
    int at = 0;
    EXPECT_EQ(s.IndexOf(u',', 0, at), E_SUCCESS);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(s.IndexOf(",,", 0, at), E_SUCCESS);
    EXPECT_EQ(at, 3);
    EXPECT_EQ(s.LastIndexOf(u',', s.GetLength() - 1, at), E_SUCCESS);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(s.IndexOf(u'x', 0, at), E_OBJ_NOT_FOUND);
    // A search that finds nothing sets the position to -1, so the earlier 4 is gone.
    EXPECT_EQ(at, -1);
    // The text has six units, so a start at 7 is an error and not merely an unsuccessful search.
    EXPECT_EQ(s.IndexOf(u',', 7, at), E_OUT_OF_RANGE);
    EXPECT_TRUE(s.Contains(",c"));
    EXPECT_TRUE(s.StartsWith("b", 2));
    EXPECT_FALSE(s.StartsWith("b", 99));
    EXPECT_TRUE(s.EndsWith("c"));
    EXPECT_FALSE(String("").EndsWith("c"));
}

TEST(StringTest, ChangesCaseAndTrims)
{
    String s("  1.5e-3 ");
    s.Trim();
    s.ToUpper();
    EXPECT_EQ(s, "1.5E-3");
    EXPECT_TRUE(String("Abc").Equals(String("aBC"), false));
    EXPECT_FALSE(String("Abc").Equals(String("aBC"), true));
}

TEST(StringTest, Formats)
{
    String name("Ond");
    String s;
    // %S takes the UTF-16 pointer and %s a narrow string. %5.2f pads 3.14 to five characters,
    // which gives the space after the bar.
    EXPECT_EQ(s.Format(100, "--->\t%S %d %s|%5.2f|%%", name.GetPointer(), -7, "x", 3.14159), E_SUCCESS);
    EXPECT_EQ(s, "--->\tOnd -7 x| 3.14|%");
    // The first argument caps the length of the result, so seven digits are cut to five.
    s.Format(5, "%d", 1234567);
    EXPECT_EQ(s, "12345");
    s.Format(50, "********[  %S  ]*****  count = %d******", String("CDH").GetPointer(), 3);
    EXPECT_EQ(s, "********[  CDH  ]*****  count = 3******");
}

TEST(StringTest, AppendsNumbers)
{
    String s("n=");
    s.Append(42);
    s.Append(u';');
    s.Append(0.1);
    EXPECT_EQ(s, "n=42;0.1");
}
