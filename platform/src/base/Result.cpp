/*
 * Turns result codes into sentences and keeps two values for each thread: the last result and a
 * text for database failures. A function that cannot return a result stores one with
 * SetLastResult, and its caller reads it on the same thread.
 */
#include <osp/Base.h>

#include <string>

namespace
{

// Sentences a user can read; the codes' names stay in the code.
const char* const kMessages[E_RESULT_COUNT] = {
    "The operation succeeded.",
    "The operation failed.",
    "A value given is not valid.",
    "A value is out of range.",
    "There is not enough memory.",
    "This cannot be done now.",
    "The text is not a number.",
    "The value is too large.",
    "The data ends too soon.",
    "The item was not found.",
    "The item already exists.",
    "The key was not found.",
    "The key already exists.",
    "The file was not found.",
    "The file already exists.",
    "Access was denied.",
    "The file ends too soon.",
    "The disk could not be read or written.",
    "The disk is full.",
    "The data is damaged or of an unknown kind.",
    "This format is not supported.",
    "This is not supported.",
    "The operation took too long.",
    "A system error occurred.",
    "This cannot be done here.",
    "The data was not found.",
    "The database failed.",
};

thread_local result lastResult = E_SUCCESS;
thread_local std::string databaseMessage;

} // namespace

// The database text's pointer holds until this thread sets another text or ends; the table's
// sentences last as long as the program.
const char* GetErrorMessage(result r)
{
    // Checked first because r indexes the table below.
    if (r < 0 || r >= E_RESULT_COUNT)
        return "An unknown error occurred.";
    if (r == E_DATABASE && !databaseMessage.empty())
        return databaseMessage.c_str();
    return kMessages[r];
}

// Null clears the text, and E_DATABASE then gets its table sentence.
void SetDatabaseErrorMessage(const char* message)
{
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
