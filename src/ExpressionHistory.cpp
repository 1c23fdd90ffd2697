#include "ExpressionHistory.h"

#include <osp/Io.h>
#include <osp/System.h>

#include <memory>

using namespace Osp::Base;

namespace
{

constexpr size_t HEADER_BYTES = 2 * sizeof(int);
constexpr size_t MAX_TICK_DIGITS = 19;

} // namespace

String ExpressionHistory::Get_Path(const String& Name)
{
    return String(FolderPath_of_ExpressionHistory) + String("/") + Name;
}

String ExpressionHistory::Get_Name(long long Ticks)
{
    String name;
    name.Append(Ticks);
    name.Append(String(ExpressionFileType));
    return name;
}

bool ExpressionHistory::Get_Ticks(const String& Name, unsigned long long& Ticks)
{
    std::string text = Name.ToUtf8();
    if (!Name.EndsWith(String(ExpressionFileType)))
        return false;
    size_t stem = text.size() - (sizeof(ExpressionFileType) - 1);
    if (stem == 0 || stem > MAX_TICK_DIGITS)
        return false;
    Ticks = 0;
    for (size_t i = 0; i < stem; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        Ticks = Ticks * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

bool ExpressionHistory::List(std::vector<String>& Names)
{
    Names.clear();
    Osp::Io::Directory folder;
    if (IsFailed(folder.Construct(String(FolderPath_of_ExpressionHistory))))
        return false;
    std::unique_ptr<Osp::Io::DirEnumerator> entries(folder.ReadN());
    if (!entries)
        return false;
    while (!IsFailed(entries->MoveNext()))
    {
        Osp::Io::DirEntry entry = entries->GetCurrentDirEntry();
        if (!entry.IsDirectory() && entry.GetName().EndsWith(String(ExpressionFileType)))
            Names.push_back(entry.GetName());
    }
    return true;
}

std::vector<String> ExpressionHistory::List_OfCalculatorType(int CalculatorType)
{
    std::vector<String> names;
    std::vector<String> ofType;
    List(names);
    for (const String& name : names)
    {
        Header header;
        if (Read_Header(name, header) && header.CalculatorType == CalculatorType)
            ofType.push_back(name);
    }
    return ofType;
}

int ExpressionHistory::Get_IndexOfNewest(const std::vector<String>& Names)
{
    int newest = -1;
    unsigned long long newestTicks = 0;
    for (int i = 0; i < static_cast<int>(Names.size()); ++i)
    {
        unsigned long long ticks = 0;
        if (!Get_Ticks(Names[i], ticks))
            continue;
        if (newest < 0 || ticks >= newestTicks)
        {
            newest = i;
            newestTicks = ticks;
        }
    }
    if (newest < 0 && !Names.empty())
        newest = static_cast<int>(Names.size()) - 1;
    return newest;
}

bool ExpressionHistory::Read_Header(const String& Name, Header& Into)
{
    ByteBuffer bytes;
    Osp::Io::File file;
    if (IsFailed(bytes.Construct(HEADER_BYTES)) || IsFailed(file.Construct(Get_Path(Name), String("r"))) ||
        IsFailed(file.Read(bytes)) || bytes.GetPosition() != static_cast<int>(HEADER_BYTES))
        return false;
    bytes.Flip();
    return !IsFailed(bytes.GetInt(Into.BufferSize)) && !IsFailed(bytes.GetInt(Into.CalculatorType));
}

ByteBuffer* ExpressionHistory::ReadN(const String& Name)
{
    String path = Get_Path(Name);
    Osp::Io::FileAttributes attributes;
    if (IsFailed(Osp::Io::File::GetAttributes(path, attributes)) || attributes.IsDirectory())
        return nullptr;
    long long size = attributes.GetFileSize();
    if (size <= 0 || size > MAX_FILE_BYTES)
    {
        AppLogException("Error........ reading the history file %s: it has %lld bytes", path.ToUtf8().c_str(),
                        size);
        return nullptr;
    }
    auto buffer = std::make_unique<ByteBuffer>();
    Osp::Io::File file;
    if (IsFailed(buffer->Construct(static_cast<int>(size))) || IsFailed(file.Construct(path, String("r"))) ||
        IsFailed(file.Read(*buffer)))
        return nullptr;
    return buffer.release();
}

bool ExpressionHistory::Write(const ByteBuffer& Snapshot)
{
    long long ticks = 0;
    Osp::System::SystemTime::GetTicks(ticks);
    String path = Get_Path(Get_Name(ticks));
    // A second save within the same millisecond takes the next free name.
    while (Osp::Io::File::IsFileExist(path))
        path = Get_Path(Get_Name(++ticks));
    Osp::Io::File file;
    result written = file.Construct(path, String("w"), true);
    if (!IsFailed(written))
        written = file.Write(Snapshot);
    if (IsFailed(written))
    {
        AppLogException("Error........ writing the history file %s: %s", path.ToUtf8().c_str(),
                        GetErrorMessage(written));
        return false;
    }
    return true;
}
