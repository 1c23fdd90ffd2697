#pragma once

// Reads and writes tables of values kept in the application's files.
class iArray
{
public:
    virtual ~iArray() = default;
};
