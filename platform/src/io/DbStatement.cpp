/*
 * Binds values to the parameters of a prepared SQLite statement through zero-based indexes. The
 * bind methods translate the index with ParameterOf, make a sqlite3_bind call and hand its code to
 * ResultOf together with the connection's handle. Int and date-time values go through the 64-bit
 * and string versions.
 */
#include "DatabaseHandles.h"

#include <osp/Io.h>

namespace Osp
{
namespace Io
{

namespace
{

// SQLite counts parameters from 1; 0 for an index outside the statement's parameters.
int ParameterOf(const DbStatementHandle& handle, int columnIndex)
{
    // With three parameters, index 2 becomes 3, while -1 and 3 become 0. SQLite rejects parameter
    // 0 with SQLITE_RANGE, so a bad index shows up as a failed bind.
    bool inRange = columnIndex >= 0 && columnIndex < sqlite3_bind_parameter_count(handle.statement);
    return inRange ? columnIndex + 1 : 0;
}

} // namespace

DbStatement::DbStatement(std::unique_ptr<DbStatementHandle> handle) : handle_(std::move(handle)) {}

DbStatement::~DbStatement() = default;

result DbStatement::BindInt(int columnIndex, int value)
{
    return BindInt64(columnIndex, value);
}

result DbStatement::BindInt64(int columnIndex, long long value)
{
    return ResultOf(handle_->connection->db,
                    sqlite3_bind_int64(handle_->statement, ParameterOf(*handle_, columnIndex), value));
}

result DbStatement::BindDouble(int columnIndex, double value)
{
    return ResultOf(handle_->connection->db,
                    sqlite3_bind_double(handle_->statement, ParameterOf(*handle_, columnIndex), value));
}

result DbStatement::BindString(int columnIndex, const Base::String& value)
{
    std::string text = value.ToUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, which is needed
    // because text dies with this method.
    return ResultOf(handle_->connection->db,
                    sqlite3_bind_text64(handle_->statement, ParameterOf(*handle_, columnIndex), text.data(),
                                        text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

result DbStatement::BindDateTime(int columnIndex, const Base::DateTime& value)
{
    return BindString(columnIndex, value.ToString());
}

result DbStatement::BindByteBuffer(int columnIndex, const Base::ByteBuffer& value)
{
    int parameter = ParameterOf(*handle_, columnIndex);
    // An empty blob is still a blob, not a null.
    if (value.GetLimit() <= 0)
        return ResultOf(handle_->connection->db, sqlite3_bind_zeroblob(handle_->statement, parameter, 0));
    // The blob covers GetLimit() bytes from GetPointer(); the buffer's position plays no part.
    return ResultOf(handle_->connection->db,
                    sqlite3_bind_blob64(handle_->statement, parameter, value.GetPointer(),
                                        static_cast<sqlite3_uint64>(value.GetLimit()), SQLITE_TRANSIENT));
}

result DbStatement::BindNull(int columnIndex)
{
    return ResultOf(handle_->connection->db,
                    sqlite3_bind_null(handle_->statement, ParameterOf(*handle_, columnIndex)));
}

} // namespace Io
} // namespace Osp
