/*
 * Keeps the last result code and the last database message separately for each thread, and turns
 * codes into text. Setting a result in one thread is therefore invisible to the others.
 */
#include <osp/Base.h>

#include <string>

namespace
{

// Indexed directly by the result value, so the order here must follow the numbering of the codes.
const char* const kMessages[E_RESULT_COUNT] = {
    "E_SUCCESS: The operation succeeded.",
    "E_FAILURE: The operation failed.",
    "E_INVALID_ARG: An argument is invalid.",
    "E_OUT_OF_RANGE: An index or value is out of range.",
    "E_OUT_OF_MEMORY: Not enough memory.",
    "E_INVALID_STATE: The object is not in a state that allows the operation.",
    "E_NUM_FORMAT: The text is not a number.",
    "E_OVERFLOW: The value or buffer overflowed.",
    "E_UNDERFLOW: Not enough data remains.",
    "E_OBJ_NOT_FOUND: The object was not found.",
    "E_OBJ_ALREADY_EXIST: The object already exists.",
    "E_KEY_NOT_FOUND: The key was not found.",
    "E_KEY_ALREADY_EXIST: The key already exists.",
    "E_FILE_NOT_FOUND: The file was not found.",
    "E_FILE_ALREADY_EXIST: The file already exists.",
    "E_ILLEGAL_ACCESS: Access is not allowed.",
    "E_END_OF_FILE: The end of the file was reached.",
    "E_IO: An input or output error occurred.",
    "E_STORAGE_FULL: The storage is full.",
    "E_INVALID_FORMAT: The data has an invalid format.",
    "E_UNSUPPORTED_FORMAT: The format is not supported.",
    "E_UNSUPPORTED_OPERATION: The operation is not supported.",
    "E_TIMEOUT: The operation timed out.",
    "E_SYSTEM: A system error occurred.",
    "E_INVALID_OPERATION: The operation is not valid here.",
    "E_DATA_NOT_FOUND: The data was not found.",
    "E_DATABASE: The database failed.",
};

thread_local result lastResult = E_SUCCESS;
thread_local std::string databaseMessage;

} // namespace

// A database message set on this thread replaces the general E_DATABASE text. That pointer refers
// to the thread's own string and holds only until the next SetDatabaseErrorMessage there; the
// other texts are constants.
const char* GetErrorMessage(result r)
{
    if (r < 0 || r >= E_RESULT_COUNT)
        return "E_UNKNOWN: Unknown result code.";
    if (r == E_DATABASE && !databaseMessage.empty())
        return databaseMessage.c_str();
    return kMessages[r];
}

void SetDatabaseErrorMessage(const char* message)
{
    // Null clears the message, which brings the general text back.
    databaseMessage = message ? message : "";
}

result GetLastResult()
{
    return lastResult;
}

void SetLastResult(result r)
{
    lastResult = r;
}
