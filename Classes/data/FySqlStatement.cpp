#include "data/FySqlStatement.h"

#include <sqlite3.h>

FySqlStatement::FySqlStatement(sqlite3* database, const std::string& sql) : m_database(database) {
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

FySqlStatement& FySqlStatement::bind(int position, const std::string& value) {
    if (m_statement) {
        sqlite3_bind_text(m_statement, position, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    return *this;
}

bool FySqlStatement::step() {
    return m_statement && sqlite3_step(m_statement) == SQLITE_ROW;
}

int FySqlStatement::execute() {
    if (!m_statement) return SQLITE_MISUSE;
    int result;
    do {
        result = sqlite3_step(m_statement);
    } while (result == SQLITE_ROW);
    return result;
}

int FySqlStatement::columnInt(int column) const {
    return sqlite3_column_int(m_statement, column);
}

double FySqlStatement::columnDouble(int column) const {
    return sqlite3_column_double(m_statement, column);
}

std::string FySqlStatement::columnText(int column) const {
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::string FySqlStatement::expandedSql() const {
    if (!m_statement) return {};
    char* text = sqlite3_expanded_sql(m_statement);
    if (!text) return {};
    std::string result(text);
    sqlite3_free(text);
    return result;
}
