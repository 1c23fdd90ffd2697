// The stand-ins for std::to_chars must write exactly what the native standard library writes.
#include <osp/StdCompat.h>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using Osp::Base::Compat::ToCharsPrecise;
using Osp::Base::Compat::ToCharsShortest;

std::string Native(double value)
{
    // Room for the longest text asked for here: the largest double in fixed notation with 20
    // decimals takes 309 digits, a point, 20 digits and a sign, 331 characters.
    char buffer[512];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // The end pointer gives the length, since to_chars writes no terminating zero. "error" cannot
    // be mistaken for a number text.
    return ec == std::errc() ? std::string(buffer, end) : "error";
}

std::string NativeFixed(double value, int precision, std::chars_format format = std::chars_format::fixed)
{
    char buffer[512];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return ec == std::errc() ? std::string(buffer, end) : "error";
}

std::string Shortest(double value)
{
    char buffer[512];
    auto [end, ec] = ToCharsShortest(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "error";
}

// Despite its name it writes whichever format is passed; fixed is just the default. It mirrors
// NativeFixed so that the two results can be compared directly.
std::string Fixed(double value, int precision, std::chars_format format = std::chars_format::fixed)
{
    char buffer[512];
    auto [end, ec] = ToCharsPrecise(buffer, buffer + sizeof buffer, value, format, precision);
    return ec == std::errc() ? std::string(buffer, end) : "error";
}

// Values where number texts go wrong: signs, zeros, limits, powers of two and ten and their
// neighbours, short decimals, whole numbers around 2^53 and the switch between notations.
std::vector<double> EdgeValues()
{
    const double inf = std::numeric_limits<double>::infinity();
    // Some entries look redundant but differ in purpose. -0.0 equals 0.0 as a number but must keep
    // its sign as text, and 9007199254740993 is 2^53 + 1, which no double can hold, so it becomes
    // 9007199254740992.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  inf,
                                  -inf,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::epsilon(),
                                  0.1,
                                  0.2,
                                  0.3,
                                  1.0 / 3,
                                  2.0 / 3,
                                  123456.0,
                                  1e21,
                                  1e22,
                                  1e23,
                                  9007199254740993.0,
                                  5e-324,
                                  1.7976931348623157e308,
                                  0.0001,
                                  0.001,
                                  1e-5,
                                  1e15,
                                  1e16,
                                  1e17};
    // Runs from the smallest subnormal, 2^-1074, to the largest power of two a double can hold,
    // 2^1023. Doubles just below a power of two lie half as far apart as those above it in the
    // normal range, so the interval that a shortest text may fall in is lopsided there.
    for (int e = -1074; e <= 1023; ++e)
        for (double base : {1.0, -1.0})
        {
            double power = std::ldexp(base, e);
            // Adds the neighbour towards zero and the one away from it. Doubling keeps the sign,
            // so the second step goes outwards for negative powers too; at 2^1023 the target is
            // infinity, yet the neighbour is still finite.
            values.insert(values.end(),
                          {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)});
        }
    // 1e-323 is already subnormal, and 1e308 is the last power of ten below the largest double.
    for (int e = -323; e <= 308; ++e)
    {
        double power = std::pow(10.0, e);
        values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)});
    }
    return values;
}

// Random bit patterns cover every exponent; short decimals and whole numbers are what a
// calculator mostly shows.
std::vector<double> RandomValues(size_t count)
{
    // A fixed seed repeats the same values on each run with the same library, so a reported
    // mismatch can be found again. The distributions may give other values under another standard
    // library.
    std::mt19937_64 random(20261224);
    std::vector<double> values;
    values.reserve(count);
    std::uniform_int_distribution<int> digits(1, 17);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // Each pass adds one value, so the four kinds get equal shares.
    for (size_t i = 0; values.size() < count; ++i)
    {
        switch (i % 4)
        {
        case 0:
            // Reinterprets the 64 bits, so infinities, NaNs with odd payloads and subnormals can
            // turn up as well.
            values.push_back(std::bit_cast<double>(random()));
            break;
        case 1:
        {
            // Up to 17 decimal digits, which is more than 2^53, so large ones are rounded by the
            // cast. The power of ten applied next lies between 10^-47 and 10^29.
            double mantissa = static_cast<double>(random() % 100000000000000000ULL);
            values.push_back(mantissa * std::pow(10.0, exponent(random) - digits(random)));
            break;
        }
        case 2:
            // The multiplication binds tighter than the shift: 3 to 51 bits are dropped, which
            // leaves whole numbers of at most 61 down to 13 bits. The result is never negative, as
            // the top bits are cleared.
            values.push_back(static_cast<double>(static_cast<int64_t>(random() >> digits(random) * 3)));
            break;
        default:
            values.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(random));
            break;
        }
    }
    return values;
}

TEST(StdCompat, ShortestMatchesTheNativeLibraryAtTheEdges)
{
    int mismatches = 0;
    // The count rises for each mismatch, but only the first ten are printed. The comparison must
    // stay left of the increment, since && skips the increment when the texts agree. Texts are
    // compared and not numbers, so NaN and the sign of zero are covered too.
    for (double value : EdgeValues())
        if (Shortest(value) != Native(value) && ++mismatches <= 10)
            ADD_FAILURE() << std::hexfloat << value << ": native " << Native(value) << ", ours "
                          << Shortest(value);
    EXPECT_EQ(mismatches, 0);
}

TEST(StdCompat, ShortestMatchesTheNativeLibraryOnMillionsOfValues)
{
    int mismatches = 0;
    for (double value : RandomValues(2'000'000))
        if (Shortest(value) != Native(value) && ++mismatches <= 10)
            ADD_FAILURE() << std::hexfloat << value << ": native " << Native(value) << ", ours "
                          << Shortest(value);
    EXPECT_EQ(mismatches, 0);
}

TEST(StdCompat, PreciseFormatsMatchTheNativeLibrary)
{
    std::vector<double> values = EdgeValues();
    // A tenth of the values used for the shortest form, because each is written in three formats
    // with eight precisions: 24 comparisons, or 4.8 million for these values alone.
    std::vector<double> random = RandomValues(200'000);
    values.insert(values.end(), random.begin(), random.end());
    int mismatches = 0;
    for (double value : values)
        for (auto format :
             {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general})
            for (int precision : {0, 1, 2, 6, 10, 15, 17, 20})
                if (Fixed(value, precision, format) != NativeFixed(value, precision, format) &&
                    ++mismatches <= 10)
                    ADD_FAILURE() << std::hexfloat << value << " to " << precision << " digits, format "
                                  << static_cast<int>(format) << ": native "
                                  << NativeFixed(value, precision, format) << ", ours "
                                  << Fixed(value, precision, format);
    EXPECT_EQ(mismatches, 0);
}

TEST(StdCompat, TooSmallABufferIsRefusedNotOverrun)
{
    // Seven letters and the terminating zero fill the array, so a stray write shows in the final
    // comparison.
    char buffer[8] = "xxxxxxx";
    // The text 123456 needs six characters and the next one, 1.00000, needs seven; both are
    // offered three.
    EXPECT_EQ(ToCharsShortest(buffer, buffer + 3, 123456.0).ec, std::errc::value_too_large);
    EXPECT_EQ(ToCharsPrecise(buffer, buffer + 3, 1.0, std::chars_format::fixed, 5).ec,
              std::errc::value_too_large);
    // Here the format is refused, hence a different error from the two calls above.
    EXPECT_EQ(ToCharsPrecise(buffer, buffer + 8, 1.0, std::chars_format::hex, 5).ec,
              std::errc::invalid_argument);
    // Stricter than not overrunning: even the three characters offered must stay untouched after a
    // refusal.
    EXPECT_EQ(std::string(buffer), "xxxxxxx");
    // 1e308 has 309 digits before the point; the point and two decimals make 312.
    EXPECT_EQ(Fixed(1e308, 2).size(), 312u);
}

TEST(StdCompat, BitCastKeepsEveryBit)
{
    // Only the sign bit is set. Comparing the doubles would not show its loss, because -0.0 equals
    // 0.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(-0.0), 0x8000000000000000ULL);
    // A NaN with a payload bit is compared as an integer, since a NaN is unequal even to itself.
    EXPECT_EQ(std::bit_cast<uint64_t>(std::bit_cast<double>(0x7FF8000000000001ULL)), 0x7FF8000000000001ULL);
}

} // namespace
