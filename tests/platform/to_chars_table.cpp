// Writes the number texts of a million doubles to a file, one line each (bits, shortest, fixed to 15,
// 2 and 0 places, general to 15 digits): the browser build's table must equal the native build's.
#include <osp/Base.h>

#include <bit>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

namespace
{

std::string Text(double value, int precision, std::chars_format format = std::chars_format::fixed)
{
    char buffer[400];
    auto [end, ec] = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                   : std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return ec == std::errc() ? std::string(buffer, end) : "error";
}

} // namespace

int main(int argc, char** argv)
{
    std::FILE* out = argc == 2 ? std::fopen(argv[1], "w") : nullptr;
    if (out == nullptr)
    {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 1'000'000; ++i)
    {
        // Alternately any bit pattern and a short decimal of a calculator's size.
        double value = i % 2 ? std::bit_cast<double>(random())
                             : static_cast<double>(static_cast<int64_t>(random() % 2000000001) - 1000000000) /
                                   static_cast<double>(1ULL << (random() % 40));
        std::fprintf(out, "%016" PRIx64 " %s %s %s %s %s\n", std::bit_cast<uint64_t>(value),
                     Text(value, -1).c_str(), Text(value, 15).c_str(), Text(value, 2).c_str(),
                     Text(value, 0).c_str(), Text(value, 15, std::chars_format::general).c_str());
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
