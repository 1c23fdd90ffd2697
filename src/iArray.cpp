/*
 * Moves a table of doubles between memory and a binary file through one fixed-size ByteBuffer, and
 * searches string arrays linearly. Saving checks the arguments, opens the file, fills the buffer
 * with the two counts and the rows, then writes it in one call. Loading reads the file into the
 * buffer, checks the counts against the bytes present, and only then allocates rows. Failures in
 * both directions are logged with the file path.
 */
#include "iArray.h"

#include <osp/Io.h>

#include <climits>
#include <cmath>
#include <memory>
#include <new>

using namespace Osp::Base;
using namespace Osp::Io;

namespace
{

constexpr int VALUE_SIZE = 8;

// Hands r back unchanged, so callers can log and return in one statement.
result LogFailure(result r, const String& FilePath)
{
    if (IsFailed(r))
        AppLogException("%s: %s", FilePath.ToUtf8().c_str(), GetErrorMessage(r));
    return r;
}

// True when a table of these (non-negative) counts fits a table file.
bool FitsInFile(long long RowCount, long long ColCount)
{
    // Rows are also tested alone, because 0 columns make the product 0 while each row still needs
    // a pointer. In long long two int counts cannot overflow: 100 x 125 = 12500 fits the limit of
    // 12504, 100 x 126 = 12600 does not.
    return RowCount <= iArray::MAX_VALUES && RowCount * ColCount <= iArray::MAX_VALUES;
}

// True when the caller's table has every row the counts promise.
bool HasRows(double** data, int RowCount, int ColCount)
{
    if (RowCount == 0 || ColCount == 0)
        return true;
    if (!data)
        return false;
    for (int i = 0; i < RowCount; ++i)
        if (!data[i])
            return false;
    return true;
}

result FillBuffer(ByteBuffer& buffer, double** data, int RowCount, int ColCount)
{
    result r = buffer.Construct(iArray::FILE_BUFFER_SIZE);
    if (!IsFailed(r))
        r = buffer.SetDouble(RowCount);
    if (!IsFailed(r))
        r = buffer.SetDouble(ColCount);
    for (int i = 0; i < RowCount && !IsFailed(r); ++i)
        for (int j = 0; j < ColCount && !IsFailed(r); ++j)
            r = buffer.SetDouble(data[i][j]);
    // Ends the readable part at the last value written, so the file gets those bytes and not the
    // whole buffer.
    buffer.Flip();
    return r;
}

// A count as the file holds it: a whole number from 0 to INT_MAX, else -1.
int CountOf(double value)
{
    // Written as a negated range test so that NaN is refused too. The range must hold before the
    // cast, which is undefined for a double outside int.
    if (!(value >= 0 && value <= INT_MAX) || std::trunc(value) != value)
        return -1;
    return static_cast<int>(value);
}

// Reads the two counts and checks that the buffer holds that many values.
result ReadCounts(ByteBuffer& buffer, int& RowCount, int& ColCount)
{
    double rows = 0;
    double cols = 0;
    result r = buffer.GetDouble(rows);
    if (!IsFailed(r))
        r = buffer.GetDouble(cols);
    if (IsFailed(r))
        return r;
    int rowCount = CountOf(rows);
    int colCount = CountOf(cols);
    if (rowCount < 0 || colCount < 0 || !FitsInFile(rowCount, colCount))
        return E_INVALID_FORMAT;
    // Both counts are consumed by now, so what remains is values: 3 rows of 4 need 96 bytes.
    // Surplus bytes are accepted.
    if (static_cast<long long>(rowCount) * colCount * VALUE_SIZE > buffer.GetRemaining())
        return E_INVALID_FORMAT;
    RowCount = rowCount;
    ColCount = colCount;
    return E_SUCCESS;
}

void DeleteTable(double** table, int RowCount)
{
    for (int i = 0; i < RowCount; ++i)
        delete[] table[i];
    delete[] table;
}

// A new table of the counts, filled row by row from the buffer, or null when memory runs out.
double** ReadTableN(ByteBuffer& buffer, int RowCount, int ColCount)
{
    // Zero rows still give a non-null array, which keeps an empty table distinct from a failed
    // allocation.
    double** table = new (std::nothrow) double*[static_cast<size_t>(RowCount)]();
    if (!table)
        return nullptr;
    for (int i = 0; i < RowCount; ++i)
    {
        table[i] = new (std::nothrow) double[static_cast<size_t>(ColCount)];
        if (!table[i])
        {
            // Row i was not allocated, so just the i rows before it are freed.
            DeleteTable(table, i);
            return nullptr;
        }
        for (int j = 0; j < ColCount; ++j)
            buffer.GetDouble(table[i][j]);
    }
    return table;
}

} // namespace

int iArray::IndexOf(String* ArrayInwhichToSearch, int NoOfElementsInArray, int StartingIndex,
                    String ValueToBeSearch)
{
    if (!ArrayInwhichToSearch)
        return -1;
    for (int i = StartingIndex < 0 ? 0 : StartingIndex; i < NoOfElementsInArray; ++i)
        if (ArrayInwhichToSearch[i] == ValueToBeSearch)
            return i;
    return -1;
}

result iArray::SaveIntoFile(double** data, int RowCount, int ColCount, String FilePath)
{
    bool fits = RowCount >= 0 && ColCount >= 0 && FitsInFile(RowCount, ColCount);
    // Refused before the file is opened, so bad arguments leave an existing file untouched. Rows
    // are examined only when the counts fit.
    if (RowCount < 0 || ColCount < 0 || (fits && !HasRows(data, RowCount, ColCount)))
        return LogFailure(E_INVALID_ARG, FilePath);
    File file;
    result r = file.Construct(FilePath, "w+", true);
    if (IsFailed(r))
        return LogFailure(r, FilePath);
    ByteBuffer buffer;
    r = fits ? FillBuffer(buffer, data, RowCount, ColCount) : E_OVERFLOW;
    if (!IsFailed(r))
        r = file.Write(buffer);
    // Closed even after a failed write; the earlier error takes precedence over the one from
    // closing.
    result closed = file.Close();
    return LogFailure(IsFailed(r) ? r : closed, FilePath);
}

double** iArray::GetDataFromFileN(String FilePath, int& RowCount, int& ColCount, result& r)
{
    RowCount = 0;
    ColCount = 0;
    File file;
    r = file.Construct(FilePath, "r+");
    ByteBuffer buffer;
    if (!IsFailed(r))
        r = buffer.Construct(FILE_BUFFER_SIZE);
    if (!IsFailed(r))
        r = file.Read(buffer);
    // Limits the buffer to the bytes read, which the size check in ReadCounts relies on.
    buffer.Flip();
    int rows = 0;
    int cols = 0;
    if (!IsFailed(r))
        r = ReadCounts(buffer, rows, cols);
    double** table = IsFailed(r) ? nullptr : ReadTableN(buffer, rows, cols);
    if (!IsFailed(r) && !table)
        r = E_OUT_OF_MEMORY;
    if (LogFailure(r, FilePath) != E_SUCCESS)
        return nullptr;
    RowCount = rows;
    ColCount = cols;
    return table;
}
