#pragma once

#include <QString>
#include <variant>
#include <vector>

// Reads what is still readable from a damaged store file, page by page, without SQLite:
// a damaged page makes SQLite give up on the whole table, although every other page still
// holds its rows. Every page of the store's table that parses is read, the latest committed
// version of each page taken from the write-ahead log beside the file when there is one;
// pages on the free list and rows that do not parse whole (a broken overflow chain, text
// that is not UTF-8, a value of the wrong type) are left out.
class StoreSalvage {
public:
    struct Row {
        QString key;
        std::variant<QString, int> value;
    };

    // The rows of the store's table (key, type, value) in `path` and `path`-wal. Types are
    // the store's own: 0 for text, 1 for a 32-bit integer.
    static std::vector<Row> ReadRows(const QString& path);
};
