#pragma once

#include <osp/Base.h>

// Saves and loads tables of doubles in binary files, and searches arrays of strings.
class iArray
{
public:
    // Room of a table file: RowCount and ColCount, then at most MAX_VALUES values, 8 bytes each.
    static constexpr int FILE_BUFFER_SIZE = 100050;
    static constexpr int MAX_VALUES = (FILE_BUFFER_SIZE - 16) / 8;

    virtual ~iArray() = default;

    // The first index i with StartingIndex <= i < NoOfElementsInArray whose string equals
    // ValueToBeSearch, or -1 (also for a null array).
    static int IndexOf(Osp::Base::String* ArrayInwhichToSearch, int NoOfElementsInArray, int StartingIndex,
                       Osp::Base::String ValueToBeSearch);
    // Writes RowCount, ColCount and the values row by row as little-endian doubles, replacing the
    // file (parent folders are made). A table of more than MAX_VALUES values leaves the file empty.
    static result SaveIntoFile(double** data, int RowCount, int ColCount, Osp::Base::String FilePath);
    // A new table read from such a file, RowCount rows of ColCount values (the caller deletes each
    // row, then the row array), or null with r set and both counts 0. Counts that are negative, not
    // whole, above MAX_VALUES values or beyond what the file holds are refused before anything is
    // allocated.
    static double** GetDataFromFileN(Osp::Base::String FilePath, int& RowCount, int& ColCount, result& r);
};
