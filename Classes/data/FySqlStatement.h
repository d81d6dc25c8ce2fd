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
    FySqlStatement& bind(int position, long long value);
    FySqlStatement& bind(int position, const std::string& value);

    // Steps once; true while there is a row to read. A step that fails (a damaged page, a
    // locked or unreadable file) is logged with the statement and SQLite's message, and
    // failed() tells it from the end of the rows.
    bool step();
    bool failed() const { return m_failed; }
    // Steps to the end; true when the statement ran to completion. A statement that could not
    // be prepared or failed is logged, so a write never fails unseen.
    bool execute();
    // For an UPDATE: true only when it ran and changed at least one row. A statement whose row
    // is missing "succeeds" on SQLite's terms while storing nothing; that is logged and false.
    bool executeUpdate();

    // Whole numbers are read as 64-bit and bounded here, never truncated: a value outside
    // [low, high] is logged with `what` and answers `fallback`.
    long long columnInt64(int column) const;
    int columnInt(int column, int low, int high, int fallback, const char* what) const;
    // The same for values that read as their nearest bound (a balance).
    int columnIntClamped(int column, int low, int high, const char* what) const;
    // Any value that fits an int; a larger one is logged and answers 0.
    int columnInt(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;  // NULL reads as empty

    // The statement with its bound values written in, for log lines; the text as given when
    // it could not be prepared.
    std::string expandedSql() const;

    // What writes through statements (and the transactions around them) have cost this process
    // so far, in wall time. For the benchmarks.
    struct WriteStats {
        unsigned long writes = 0;
        double seconds = 0.0;
        double cpuSeconds = 0.0;
    };
    static WriteStats writeStats();
    // Times one write: construct before it, destroy after it.
    class WriteTimer {
    public:
        WriteTimer();
        ~WriteTimer();
        WriteTimer(const WriteTimer&) = delete;
        WriteTimer& operator=(const WriteTimer&) = delete;

    private:
        double m_wall;
        double m_cpu;
    };

private:
    void logFailure(int result) const;

    sqlite3* m_database;
    std::string m_sql;
    sqlite3_stmt* m_statement = nullptr;
    bool m_failed = false;
};
