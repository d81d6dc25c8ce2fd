#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, finalised when it goes out of scope. Values only ever reach the
// SQL text through bind(); the text itself holds nothing but fixed names.
class FySqlStatement {
public:
    FySqlStatement(sqlite3* database, const std::string& sql);
    ~FySqlStatement();
    FySqlStatement(const FySqlStatement&) = delete;
    FySqlStatement& operator=(const FySqlStatement&) = delete;

    // False when the statement could not be prepared; error() says why.
    bool prepared() const { return m_statement != nullptr; }
    std::string error() const;

    // Parameters are numbered from 1, as in SQLite.
    FySqlStatement& bind(int position, int value);
    FySqlStatement& bind(int position, const std::string& value);

    // Steps once; true while there is a row to read.
    bool step();
    // Steps to the end; the SQLite result code (SQLITE_DONE on success).
    int execute();

    int columnInt(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;  // NULL reads as empty

    // The statement with its bound values written in, for log lines.
    std::string expandedSql() const;

private:
    sqlite3* m_database;
    sqlite3_stmt* m_statement = nullptr;
};
