#pragma once

#include <osp/Base.h>

#include <vector>

// Owns the history folder: one expression snapshot a file, named by the tick count of its saving.
class ExpressionHistory
{
public:
    static constexpr char FolderPath_of_ExpressionHistory[] = "/Home/ExpressionHistory";
    static constexpr char ExpressionFileType[] = ".CDH";
    // Files larger than this are not snapshots of a typed expression and are not read.
    static constexpr long long MAX_FILE_BYTES = 16LL * 1024 * 1024;
    // A name more than this ahead of the clock (a clock error) is never the newest.
    static constexpr long long FUTURE_TOLERANCE_MS = 24LL * 60 * 60 * 1000;

    // The leading fields of a snapshot that the history relies on.
    struct Header
    {
        int BufferSize = 0;
        int CalculatorType = -1;
    };

    // The virtual path of the file with the name in the folder.
    static Osp::Base::String Get_Path(const Osp::Base::String& Name);
    // The file name for a tick count: its decimal text and ".CDH".
    static Osp::Base::String Get_Name(long long Ticks);
    // The tick count a name stands for; false for a name that is not digits and ".CDH".
    static bool Get_Ticks(const Osp::Base::String& Name, unsigned long long& Ticks);

    // The names ending in ".CDH", in listing order; false when the folder cannot be listed.
    static bool List(std::vector<Osp::Base::String>& Names);
    // The names, in listing order, of the files whose snapshot was made in the calculator type.
    static std::vector<Osp::Base::String> List_OfCalculatorType(int CalculatorType);
    // The index of the newest name: the largest tick count not more than FUTURE_TOLERANCE_MS ahead of
    // NowTicks. Without any tick-count name, the last name that is not in the future; -1 for none.
    static int Get_IndexOfNewest(const std::vector<Osp::Base::String>& Names, long long NowTicks);

    // The header of the named file; false when its first eight bytes cannot be read.
    static bool Read_Header(const Osp::Base::String& Name, Header& Into);
    // The whole named file in a new buffer positioned at its end; null when it cannot be read or is
    // larger than MAX_FILE_BYTES.
    static Osp::Base::ByteBuffer* ReadN(const Osp::Base::String& Name);
    // Writes the snapshot's bytes from its position to its limit as a new file named by the current
    // tick count, whole or not at all; an existing file is never overwritten.
    static bool Write(const Osp::Base::ByteBuffer& Snapshot);
    // Writes the session's snapshot, whole or not at all: the first time under a new name as Write
    // does, which SessionName keeps, and from then on again under that name.
    static bool Write_Session(const Osp::Base::ByteBuffer& Snapshot, Osp::Base::String& SessionName);
    // Removes the temporary files that writes killed midway left in the folder a minute or more ago.
    static void Remove_StaleTemporaries();

private:
    // A name for the current tick count that no file has yet.
    static Osp::Base::String Get_FreeName();
    static bool Write_File(const Osp::Base::String& Path, const Osp::Base::ByteBuffer& Snapshot);
};
