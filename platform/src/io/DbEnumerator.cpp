/*
 * Copies the rows of an SQLite statement into memory and lets a caller walk through them. The
 * filler's Start records the column names and must come before AddRow, which stores one typed
 * value per column; TakeN then hands the finished enumerator over. Walking uses a single index,
 * current_, that MoveNext advances and Find checks for the typed getters. A getter converts very
 * little: a value of an unsuitable type gives E_INVALID_FORMAT.
 */
#include "DatabaseHandles.h"

#include <osp/Io.h>

#include <climits>
#include <cstring>

namespace Osp
{
namespace Io
{

namespace
{

DbColumnType ColumnTypeOf(int sqliteType)
{
    switch (sqliteType)
    {
    case SQLITE_INTEGER:
        return DB_COLUMNTYPE_INT;
    case SQLITE_FLOAT:
        return DB_COLUMNTYPE_DOUBLE;
    case SQLITE_TEXT:
        return DB_COLUMNTYPE_TEXT;
    case SQLITE_BLOB:
        return DB_COLUMNTYPE_BLOB;
    default:
        return DB_COLUMNTYPE_NULL;
    }
}

} // namespace

// ---- filling --------------------------------------------------------------------------------------

result DbEnumeratorFiller::Start(sqlite3_stmt* statement)
{
    rows_.reset(new (std::nothrow) DbEnumerator);
    if (!rows_)
        return E_OUT_OF_MEMORY;
    try
    {
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
        {
            const char* name = sqlite3_column_name(statement, i);
            // A missing name is stored as empty, because the number of names also decides how many
            // values each row has.
            rows_->columnNames_.emplace_back(name ? name : "");
        }
    }
    catch (const std::bad_alloc&)
    {
        return E_OUT_OF_MEMORY;
    }
    return E_SUCCESS;
}

result DbEnumeratorFiller::AddRow(sqlite3_stmt* statement)
{
    try
    {
        // Every row is as wide as the list of names, which lets Find check the column against the
        // names alone.
        std::vector<DbEnumerator::Value> row(rows_->columnNames_.size());
        for (size_t i = 0; i < row.size(); ++i)
        {
            int column = static_cast<int>(i);
            DbEnumerator::Value& value = row[i];
            // The type is read before the value, since SQLite may convert a value while fetching
            // it and its type is then no longer defined.
            value.type = ColumnTypeOf(sqlite3_column_type(statement, column));
            if (value.type == DB_COLUMNTYPE_INT)
                value.integer = sqlite3_column_int64(statement, column);
            else if (value.type == DB_COLUMNTYPE_DOUBLE)
                value.real = sqlite3_column_double(statement, column);
            else if (value.type == DB_COLUMNTYPE_TEXT || value.type == DB_COLUMNTYPE_BLOB)
            {
                const void* bytes = value.type == DB_COLUMNTYPE_TEXT
                                        ? static_cast<const void*>(sqlite3_column_text(statement, column))
                                        : sqlite3_column_blob(statement, column);
                // The size is asked for after the pointer, so that it counts the bytes of the form
                // just fetched. SQLite gives null for an empty blob, and bytes then stays empty
                // while the type is still a blob.
                int size = sqlite3_column_bytes(statement, column);
                if (bytes && size > 0)
                    value.bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
            }
        }
        rows_->rows_.push_back(std::move(row));
    }
    catch (const std::bad_alloc&)
    {
        return E_OUT_OF_MEMORY;
    }
    return E_SUCCESS;
}

DbEnumerator* DbEnumeratorFiller::TakeN()
{
    // An enumerator without rows is not handed over and goes with the filler; otherwise the caller
    // owns it from here.
    if (!rows_ || rows_->rows_.empty())
        return nullptr;
    return rows_.release();
}

// ---- walking --------------------------------------------------------------------------------------

result DbEnumerator::MoveNext()
{
    // The index is -1 before the first row. With two rows the calls move to 0 and 1, then the
    // third sets 2 and gives E_OUT_OF_RANGE; further calls stay there. The size is cast because -1
    // + 1 and the index are signed.
    if (current_ + 1 >= static_cast<int>(rows_.size()))
    {
        current_ = static_cast<int>(rows_.size());
        return E_OUT_OF_RANGE;
    }
    ++current_;
    return E_SUCCESS;
}

result DbEnumerator::Reset()
{
    // The rows are kept, so they can be walked again without running the statement.
    current_ = -1;
    return E_SUCCESS;
}

// A bad column is reported before a missing current row. The pointer leads into rows_ and is set
// only on success.
result DbEnumerator::Find(int columnIndex, const Value*& value) const
{
    if (columnIndex < 0 || columnIndex >= GetColumnCount())
        return E_OUT_OF_RANGE;
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size()))
        return E_INVALID_STATE;
    value = &rows_[static_cast<size_t>(current_)][static_cast<size_t>(columnIndex)];
    return E_SUCCESS;
}

DbColumnType DbEnumerator::GetColumnType(int columnIndex) const
{
    const Value* value = nullptr;
    result r = Find(columnIndex, value);
    SetLastResult(r);
    return IsFailed(r) ? DB_COLUMNTYPE_UNDEFINED : value->type;
}

Base::String DbEnumerator::GetColumnName(int columnIndex) const
{
    // Names need no current row, so this also works before the first MoveNext.
    bool inRange = columnIndex >= 0 && columnIndex < GetColumnCount();
    SetLastResult(inRange ? E_SUCCESS : E_OUT_OF_RANGE);
    return inRange ? columnNames_[static_cast<size_t>(columnIndex)] : Base::String();
}

result DbEnumerator::GetIntAt(int columnIndex, int& value) const
{
    long long wide = 0;
    result r = GetInt64At(columnIndex, wide);
    if (IsFailed(r))
        return r;
    // A number such as 3000000000 is refused instead of being cut down, and the caller's value
    // stays unchanged.
    if (wide < INT_MIN || wide > INT_MAX)
        return E_OUT_OF_RANGE;
    value = static_cast<int>(wide);
    return E_SUCCESS;
}

result DbEnumerator::GetInt64At(int columnIndex, long long& value) const
{
    const Value* found = nullptr;
    result r = Find(columnIndex, found);
    if (IsFailed(r))
        return r;
    if (found->type != DB_COLUMNTYPE_INT)
        return E_INVALID_FORMAT;
    value = found->integer;
    return E_SUCCESS;
}

result DbEnumerator::GetDoubleAt(int columnIndex, double& value) const
{
    const Value* found = nullptr;
    result r = Find(columnIndex, found);
    if (IsFailed(r))
        return r;
    // Integers are accepted too, as SQLite may store a whole number that way; beyond 2^53 the
    // conversion can round.
    if (found->type == DB_COLUMNTYPE_INT)
        value = static_cast<double>(found->integer);
    else if (found->type == DB_COLUMNTYPE_DOUBLE)
        value = found->real;
    else
        return E_INVALID_FORMAT;
    return E_SUCCESS;
}

result DbEnumerator::GetStringAt(int columnIndex, Base::String& value) const
{
    const Value* found = nullptr;
    result r = Find(columnIndex, found);
    if (IsFailed(r))
        return r;
    if (found->type != DB_COLUMNTYPE_TEXT)
        return E_INVALID_FORMAT;
    value = Base::String(Base::Utf8ToUtf16(found->bytes));
    return E_SUCCESS;
}

result DbEnumerator::GetDateTimeAt(int columnIndex, Base::DateTime& value) const
{
    Base::String text;
    result r = GetStringAt(columnIndex, text);
    // Dates are read from text columns only; text that was fetched but cannot be parsed gives
    // whatever result Parse reports.
    return IsFailed(r) ? r : Base::DateTime::Parse(text, value);
}

result DbEnumerator::GetBlobAt(int columnIndex, Base::ByteBuffer& value) const
{
    const Value* found = nullptr;
    result r = Find(columnIndex, found);
    if (IsFailed(r))
        return r;
    // Text is allowed as well and gives its UTF-8 bytes, without a terminating zero.
    if (found->type != DB_COLUMNTYPE_BLOB && found->type != DB_COLUMNTYPE_TEXT)
        return E_INVALID_FORMAT;
    // Checked before anything is written: 10 bytes with room for 8 give E_OVERFLOW, while an exact
    // fit passes.
    if (found->bytes.size() > static_cast<size_t>(value.GetRemaining()))
        return E_OVERFLOW;
    return value.SetArray(reinterpret_cast<const byte*>(found->bytes.data()), 0,
                          static_cast<int>(found->bytes.size()));
}

} // namespace Io
} // namespace Osp
