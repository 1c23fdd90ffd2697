#pragma once

#include <osp/Base.h>

namespace Orvane
{

// Creates an SQL table and inserts one row through the platform database.
class iDatabase
{
public:
    // Column types; a value of type T is passed to DO_InsertIntoTable as a pointer to: nothing
    // (DT_NULL), int, double, String, DateTime, ByteBuffer (its bytes from 0 to its limit). Based on
    // int so that any stray value a caller passes can be read and refused.
    enum DataType : int
    {
        DT_NULL = 0,
        DT_INTEGER = 1,
        DT_DOUBLE = 2,
        DT_TEXT = 3,
        DT_DATETIME = 4,
        DT_BYTEBUFFER = 5
    };

    virtual ~iDatabase() = default;

    // Opens (creating) the database and runs CREATE TABLE IF NOT EXISTS with the columns, the one
    // at PK_Index (-1: none) as the primary key. Names must be plain identifiers. Error is set on
    // failure and left as it was on success.
    static void DO_CreateTable(Osp::Base::String DatabaseName, Osp::Base::String TableName,
                               Osp::Base::String* ColumnNames, DataType* DT, int ColCount, int PK_Index,
                               Osp::Base::String& Error);
    // Inserts one row, its values bound from Data by DT, in one transaction. Error is set on
    // failure ("Database NOT Found!" for a missing database) and left as it was on success.
    static void DO_InsertIntoTable(Osp::Base::String DatabaseName, Osp::Base::String TableName, void** Data,
                                   DataType* DT, int ColCount, Osp::Base::String& Error);
};

} // namespace Orvane
