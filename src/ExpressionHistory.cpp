/*
 * Stores expression snapshots as files in one folder and finds them again by name, where the name
 * itself carries the time of saving. Saving goes from a free tick-count name through Write_File,
 * which reports the outcome to the app. Loading goes the other way: List gathers names,
 * Read_Header filters them by calculator type, Get_IndexOfNewest picks one, and ReadN brings in
 * its bytes. The class keeps no state between calls, so a caller that saves repeatedly to one file
 * must hold on to the session name itself.
 */
#include "ExpressionHistory.h"

#include <osp/App.h>
#include <osp/Io.h>
#include <osp/System.h>

#include <algorithm>
#include <memory>

using namespace Osp::Base;

namespace
{

constexpr size_t HEADER_BYTES = 2 * sizeof(int);
// Nineteen digits reach at most 9,999,999,999,999,999,999, which still fits an unsigned 64-bit
// count, so the sum in Get_Ticks cannot overflow.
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
    // sizeof counts the terminating zero, hence the minus one: "123.CDH" has 7 bytes less 4, a
    // stem of 3.
    size_t stem = text.size() - (sizeof(ExpressionFileType) - 1);
    if (stem == 0 || stem > MAX_TICK_DIGITS)
        return false;
    // Ticks is built up in place, so a false return can leave a partial value: "12a.CDH" leaves
    // 12.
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
    // A failing MoveNext is what ends the loop, so the names gathered up to then count as the full
    // listing.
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
    // The result can be ignored because List empties the vector first: a folder that cannot be
    // listed gives no names.
    List(names);
    for (const String& name : names)
    {
        Header header;
        if (Read_Header(name, header) && header.CalculatorType == CalculatorType)
            ofType.push_back(name);
    }
    return ofType;
}

int ExpressionHistory::Get_IndexOfNewest(const std::vector<String>& Names, long long NowTicks)
{
    // The clamp to zero keeps a negative clock from turning into a huge unsigned limit, which
    // would let in names from far in the future.
    const unsigned long long latest =
        static_cast<unsigned long long>(std::max(0LL, NowTicks)) + FUTURE_TOLERANCE_MS;
    int newest = -1;
    int lastUndated = -1;
    unsigned long long newestTicks = 0;
    for (int i = 0; i < static_cast<int>(Names.size()); ++i)
    {
        unsigned long long ticks = 0;
        if (!Get_Ticks(Names[i], ticks))
            lastUndated = i;
        else if (ticks <= latest && (newest < 0 || ticks >= newestTicks))
        {
            newest = i;
            newestTicks = ticks;
        }
    }
    // A dated name within the limit wins over undated ones; if there are only names beyond the
    // limit, lastUndated is still -1.
    return newest >= 0 ? newest : lastUndated;
}

bool ExpressionHistory::Read_Header(const String& Name, Header& Into)
{
    ByteBuffer bytes;
    Osp::Io::File file;
    // The position after reading tells how many bytes arrived, so a file shorter than the header
    // is rejected here.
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
    // The limit also keeps the size within an int for the cast below.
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
    // The caller owns the buffer and must flip or rewind it before reading from its start.
    return buffer.release();
}

bool ExpressionHistory::Write(const ByteBuffer& Snapshot)
{
    String name;
    return Write_Session(Snapshot, name);
}

bool ExpressionHistory::Write_Session(const ByteBuffer& Snapshot, String& SessionName)
{
    // The name is set before the write, so after a failed save the next attempt uses the same
    // name.
    if (SessionName.IsEmpty())
        SessionName = Get_FreeName();
    return Write_File(Get_Path(SessionName), Snapshot);
}

void ExpressionHistory::Remove_StaleTemporaries()
{
    std::string folder;
    if (!IsFailed(Osp::Io::ToRealPath(String(FolderPath_of_ExpressionHistory), folder)))
        Osp::Io::RemoveStaleTemporaries(folder, Osp::Io::STALE_TEMPORARY_SECONDS);
}

String ExpressionHistory::Get_FreeName()
{
    long long ticks = 0;
    Osp::System::SystemTime::GetTicks(ticks);
    // A second save within the same millisecond takes the next free name.
    while (Osp::Io::File::IsFileExist(Get_Path(Get_Name(ticks))))
        ++ticks;
    return Get_Name(ticks);
}

bool ExpressionHistory::Write_File(const String& Path, const ByteBuffer& Snapshot)
{
    Osp::Io::File file;
    result written = file.Construct(Path, String("w"), true);
    if (!IsFailed(written))
        written = file.Write(Snapshot);
    if (!IsFailed(written))
        written = file.Close();
    // Reported on success as well as failure; written holds the first step that failed, closing
    // included.
    Osp::App::ReportSaveResult(String("the history was not saved"), written);
    if (IsFailed(written))
    {
        AppLogException("Error........ writing the history file %s: %s", Path.ToUtf8().c_str(),
                        GetErrorMessage(written));
        return false;
    }
    return true;
}
