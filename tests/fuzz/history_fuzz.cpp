// Feeds arbitrary file names and contents to the history folder: the listing keeps only ".CDH"
// names, the newest is one of them and never more than a day ahead of the clock, a name made from
// a tick count reads back as that count, and whatever the newest file holds loads or is refused.

#include "ExpressionHistory.h"

#include "Calc.h"
#include "FuzzScratch.h"

#include <osp/System.h>

#include <memory>
#include <string>
#include <vector>

using Osp::Base::String;

namespace
{

// Takes bytes from the front of the input; short reads give what is left.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::string Take(std::size_t count)
    {
        count = std::min(count, size_ - at_);
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), count);
        at_ += count;
        return bytes;
    }
    std::size_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool Empty() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string SafeFileName(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    return name.empty() || name == "." || name == ".." ? "_" : name;
}

void CheckNames(const std::vector<String>& names, long long now)
{
    for (const String& name : names)
        if (!name.EndsWith(String(ExpressionHistory::ExpressionFileType)))
            std::abort();
    int newest = ExpressionHistory::Get_IndexOfNewest(names, now);
    if (newest < -1 || newest >= static_cast<int>(names.size()))
        std::abort();
    unsigned long long ticks = 0;
    if (newest >= 0 && ExpressionHistory::Get_Ticks(names[newest], ticks) &&
        ticks > static_cast<unsigned long long>(now + ExpressionHistory::FUTURE_TOLERANCE_MS))
        std::abort();
    if (newest < 0)
        return;
    std::unique_ptr<Osp::Base::ByteBuffer> snapshot(ExpressionHistory::ReadN(names[newest]));
    if (!snapshot)
        return;
    snapshot->Flip();
    Calc calc;
    calc.Load_FromByteBuffer(*snapshot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = fuzz::Scratch() / "data" / "Home" / "ExpressionHistory";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Input input(data, size);
    for (std::size_t files = input.Byte() % 8; files > 0 && !input.Empty(); --files)
    {
        std::string name = SafeFileName(input.Take(input.Byte()));
        std::string content = input.Take(input.Byte() * 4);
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    std::string rest = input.Take(20);
    unsigned long long ticks = 0;
    for (char c : rest)
        ticks = ticks * 31 + static_cast<unsigned char>(c);
    ticks %= 10000000000000000000ULL;
    unsigned long long back = 0;
    if (!ExpressionHistory::Get_Ticks(ExpressionHistory::Get_Name(static_cast<long long>(ticks >> 1)),
                                      back) ||
        back != ticks >> 1)
        std::abort();

    long long now = 0;
    Osp::System::SystemTime::GetTicks(now);
    std::vector<String> names;
    if (ExpressionHistory::List(names))
        CheckNames(names, now);
    ExpressionHistory::List_OfCalculatorType(0);
    return 0;
}
