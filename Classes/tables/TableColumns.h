// How a row record names its columns. Each record lists, in columns(), which column of its file
// fills which field: column 0 is the id (the first field of a line), column k the k-th field
// after it. The record's columns() is the only place a column mapping is written; the loader of
// the table manager is shared by every table. A column missing from a short line leaves 0 or "".
// Fields named valueN / textN are read and kept, but nothing gives them a meaning.
#pragma once

// A "H-M-S" time-of-day column, stored as H * 3600 + M * 60 + S.
struct TimeOfDayColumn {
    int& seconds;
};
