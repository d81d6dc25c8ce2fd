/*
 * Runs one SQLite statement from preparation to finalisation. The constructor prepares the text,
 * bind() fills its parameters, and step() is the one place where the statement is run, so the
 * column readers have a row to read only after a step() that returned true. execute() drives
 * step() to the end, and executeUpdate() then checks the changed rows. A failure stays in
 * m_failed, which nothing here clears. The cost of writes gathers in one total shared by all
 * statements.
 */
#include "data/FySqlStatement.h"

#include <sqlite3.h>

#include <time.h>

#include <chrono>
#include <climits>

#include "engine/base/Log.h"

namespace {
FySqlStatement::WriteStats g_writeStats;
}  // namespace

FySqlStatement::WriteStats FySqlStatement::writeStats() {
    return g_writeStats;
}

namespace {
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Counts the calling thread only, so a WriteTimer has to end on the thread that began it. Time
// spent waiting shows in the wall time but not here.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}  // namespace

FySqlStatement::WriteTimer::WriteTimer() : m_wall(wallSeconds()), m_cpu(threadCpuSeconds()) {}

// execute() holds a timer of its own, so another one around it would count the same stretch twice.
FySqlStatement::WriteTimer::~WriteTimer() {
    g_writeStats.writes += 1;
    g_writeStats.seconds += wallSeconds() - m_wall;
    g_writeStats.cpuSeconds += threadCpuSeconds() - m_cpu;
}

FySqlStatement::FySqlStatement(sqlite3* database, const std::string& sql) : m_database(database), m_sql(sql) {
    // With no tail pointer, only the first statement in the text is compiled. On failure
    // m_statement stays null, which the binds and step() check.
    if (database) sqlite3_prepare_v2(database, sql.c_str(), -1, &m_statement, nullptr);
}

FySqlStatement::~FySqlStatement() {
    sqlite3_finalize(m_statement);
}

std::string FySqlStatement::error() const {
    return m_database ? sqlite3_errmsg(m_database) : "no database";
}

FySqlStatement& FySqlStatement::bind(int position, int value) {
    if (m_statement) sqlite3_bind_int(m_statement, position, value);
    return *this;
}

FySqlStatement& FySqlStatement::bind(int position, long long value) {
    if (m_statement) sqlite3_bind_int64(m_statement, position, static_cast<sqlite3_int64>(value));
    return *this;
}

FySqlStatement& FySqlStatement::bind(int position, const std::string& value) {
    if (m_statement) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be a temporary.
        sqlite3_bind_text(m_statement, position, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    return *this;
}

void FySqlStatement::logFailure(int result) const {
    engine::log("statement failed, errCode:%d, errInfo:%s, sql:%s", result, error().c_str(),
                expandedSql().c_str());
}

bool FySqlStatement::step() {
    // An unprepared statement is its caller's to report: some reads fail silently by design.
    if (!m_statement) {
        m_failed = true;
        return false;
    }
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) {
        m_failed = true;
        logFailure(result);
    }
    return false;
}

bool FySqlStatement::execute() {
    if (!m_statement) {
        engine::log("can't open statement: %s\n", error().c_str());
        m_failed = true;
        return false;
    }
    const WriteTimer timer;
    // step() answers false both at the end and on failure; m_failed tells which.
    while (step()) {
    }
    return !m_failed;
}

bool FySqlStatement::executeUpdate() {
    if (!execute()) return false;
    // SQLite counts changes per connection, so this must be read before another write runs on it.
    if (sqlite3_changes(m_database) > 0) return true;
    engine::log("statement changed no row: %s", expandedSql().c_str());
    return false;
}

long long FySqlStatement::columnInt64(int column) const {
    return static_cast<long long>(sqlite3_column_int64(m_statement, column));
}

int FySqlStatement::columnInt(int column, int low, int high, int fallback, const char* what) const {
    const long long value = columnInt64(column);
    // Compared before narrowing: a bare cast would typically turn 4294967297 into 1, which passes
    // for 0..100.
    if (value >= low && value <= high) return static_cast<int>(value);
    engine::log("stored %s %lld is outside %d..%d; read as %d", what, value, low, high, fallback);
    return fallback;
}

int FySqlStatement::columnIntClamped(int column, int low, int high, const char* what) const {
    const long long value = columnInt64(column);
    if (value >= low && value <= high) return static_cast<int>(value);
    // With 0..100, -5 reads as 0 and 250 as 100.
    const int bound = value < low ? low : high;
    engine::log("stored %s %lld is outside %d..%d; read as %d", what, value, low, high, bound);
    return bound;
}

int FySqlStatement::columnInt(int column) const {
    return columnInt(column, INT_MIN, INT_MAX, 0, "number");
}

double FySqlStatement::columnDouble(int column) const {
    return sqlite3_column_double(m_statement, column);
}

std::string FySqlStatement::columnText(int column) const {
    // The text is fetched before its byte count, since fetching may convert the value and change
    // its length.
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::string FySqlStatement::expandedSql() const {
    if (!m_statement) return m_sql;
    char* text = sqlite3_expanded_sql(m_statement);
    if (!text) return m_sql;
    std::string result(text);
    // SQLite allocated this text, so it goes back through sqlite3_free once copied.
    sqlite3_free(text);
    return result;
}
