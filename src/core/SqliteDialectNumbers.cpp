// The server's conversion of a text to a number, where the embedded database would
// compare a text with a number and find them different.
#include "core/ActionError.h"
#include "core/SqliteDialect.h"
#include "core/SqlText.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <sqlite3.h>

namespace k7t::SqliteDialect {

namespace {

struct Token {
    enum Kind { Word, Name, Literal, Symbol } kind;
    QString text;
    bool is(const char* word) const { return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }
    bool isSymbol(const char* symbol) const { return kind == Symbol && text == QLatin1String(symbol); }
    bool isColumn() const { return kind == Word || kind == Name; }
    bool isComparison() const
    {
        static const char* const operators[] = {"=", "==", "<>", "!=", "<", "<=", ">", ">="};
        if (kind != Symbol) return false;
        for (const char* o : operators)
            if (text == QLatin1String(o)) return true;
        return false;
    }
};

bool isWordChar(QChar c)
{
    return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('@')
        || c == QLatin1Char('#');
}

// The words and symbols of the code between literals, quoted names and comments.
void codeTokens(QStringView s, std::vector<Token>& tokens)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        if (s[i].isSpace()) {
            ++i;
        } else if (isWordChar(s[i])) {
            const qsizetype start = i;
            while (i < n && isWordChar(s[i])) ++i;
            tokens.push_back({Token::Word, s.mid(start, i - start).toString()});
        } else {
            static const char* const pairs[] = {"<>", "!=", "<=", ">=", "=="};
            qsizetype length = 1;
            for (const char* p : pairs)
                if (s.mid(i, 2) == QLatin1String(p)) length = 2;
            tokens.push_back({Token::Symbol, s.mid(i, length).toString()});
            i += length;
        }
    }
}

std::vector<Token> tokensOf(const QString& s)
{
    std::vector<Token> tokens;
    for (const sql::Piece& p : sql::pieces(s)) {
        switch (p.kind) {
        case sql::Piece::Code: codeTokens(QStringView(s).mid(p.begin, p.end - p.begin), tokens); break;
        case sql::Piece::Literal: tokens.push_back({Token::Literal, sql::unquoted(s, p)}); break;
        case sql::Piece::Name: tokens.push_back({Token::Name, sql::unquoted(s, p)}); break;
        case sql::Piece::Comment: break;
        }
    }
    return tokens;
}

enum class Conversion { Number, NotANumber, TooLarge };

// As the server converts a text to its 32-bit integer: blanks around, a sign, digits;
// a text of blanks only is zero.
Conversion toServerInt(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return Conversion::Number;
    const bool negative = t[0] == QLatin1Char('-');
    qsizetype i = (negative || t[0] == QLatin1Char('+')) ? 1 : 0; // a sign alone is zero to the server
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return Conversion::NotANumber;
        value = std::min<qint64>(value * 10 + (t[i].unicode() - '0'), qint64(1) << 40);
    }
    const qint64 signedValue = negative ? -value : value;
    return signedValue < INT32_MIN || signedValue > INT32_MAX ? Conversion::TooLarge : Conversion::Number;
}

// The column a name starting at k names ("c" in "c", "c" in "t.c"), with its table or
// alias ("t") when there is one; k is left on the column.
const Token* columnAt(const std::vector<Token>& t, size_t& k, QString* qualifier)
{
    if (k >= t.size() || !t[k].isColumn()) return nullptr;
    qualifier->clear();
    while (k + 2 < t.size() && t[k + 1].isSymbol(".") && t[k + 2].isColumn()) {
        *qualifier = t[k].text;
        k += 2;
    }
    return &t[k];
}

// Words that end a table's name in a FROM list instead of naming an alias.
bool isClauseWord(const Token& t)
{
    static const char* const words[] = {"WHERE", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL", "ON",
                                        "USING", "GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT", "SET", "VALUES",
                                        "SELECT", "WITH", "LIMIT", "OPTION", "FOR", "APPLY", "WINDOW", "AS"};
    if (t.kind != Token::Word) return false;
    for (const char* w : words)
        if (t.is(w)) return true;
    return false;
}

// The tables the statement's aliases stand for: "f" for bts_fault in "from bts_fault f",
// "c" for complain in "join complain as c" or "from cdata d, complain c". A short list,
// searched in order (not a hash: see ColumnTypes).
std::vector<std::pair<QString, QString>> aliasesOf(const std::vector<Token>& t)
{
    std::vector<std::pair<QString, QString>> aliases;
    for (size_t i = 0; i < t.size(); ++i) {
        const bool list = t[i].is("FROM");
        if (!list && !t[i].is("JOIN") && !t[i].is("UPDATE")) continue;
        for (size_t k = i + 1; k < t.size() && t[k].isColumn() && !isClauseWord(t[k]);) {
            // "db.schema.table": the last part names the table.
            while (k + 2 < t.size() && t[k + 1].isSymbol(".") && t[k + 2].isColumn()) k += 2;
            const QString table = t[k++].text;
            if (k < t.size() && t[k].is("AS")) ++k;
            if (k < t.size() && t[k].isColumn() && !isClauseWord(t[k])) aliases.emplace_back(t[k++].text, table);
            if (!list || k >= t.size() || !t[k].isSymbol(",")) break;
            ++k; // the next table of the list
        }
    }
    return aliases;
}

} // namespace

bool ColumnTypes::isInteger(sqlite3* h, const QString& database, const QString& table, const QString& column)
{
    const QString key = database.toLower() + QLatin1Char('.') + table.toLower();
    auto known = integerColumns_.find(key);
    if (known == integerColumns_.end()) {
        auto quote = [](QString name) { return '"' + name.replace('"', QLatin1String("\"\"")) + '"'; };
        const QByteArray pragma = ("PRAGMA " + quote(database) + ".table_info(" + quote(table) + ")").toUtf8();
        sqlite3_stmt* s = nullptr;
        QStringList integers;
        if (sqlite3_prepare_v2(h, pragma.constData(), int(pragma.size()), &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                // The library's rule for a column of integers: its declared type says INT.
                if (QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))).toUpper().contains("INT"))
                    integers << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            }
        }
        sqlite3_finalize(s);
        known = integerColumns_.emplace(key, std::move(integers)).first;
    }
    return known->second.contains(column, Qt::CaseInsensitive);
}

std::vector<NumberCheck::Compared> textsThatAreNoNumber(const QString& statement)
{
    std::vector<NumberCheck::Compared> found;
    if (!statement.contains(QLatin1Char('\''))) return found;
    const std::vector<Token> t = tokensOf(statement);
    const std::vector<std::pair<QString, QString>> aliases = aliasesOf(t);
    QString qualifier;
    auto take = [&](const Token& column, const Token& literal) {
        if (literal.kind != Token::Literal || toServerInt(literal.text) == Conversion::Number) return;
        // An alias before the column stands for its table, as the table's own name would.
        QString table = qualifier;
        for (const auto& [alias, aliased] : aliases)
            if (alias.compare(qualifier, Qt::CaseInsensitive) == 0) table = aliased;
        found.push_back({table, column.text, literal.text});
    };
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Token::Literal) { // 'text' = column
            size_t k = i + 2;
            if (k < t.size() && t[i + 1].isComparison())
                if (const Token* column = columnAt(t, k, &qualifier)) take(*column, t[i]);
            continue;
        }
        size_t k = i;
        const Token* column = columnAt(t, k, &qualifier);
        if (!column) continue;
        size_t j = k + 1;
        if (j + 1 < t.size() && t[j].isComparison()) { // column = 'text'
            take(*column, t[j + 1]);
        } else {
            if (j < t.size() && t[j].is("NOT")) ++j;
            if (j + 1 < t.size() && t[j].is("IN") && t[j + 1].isSymbol("(")) { // column IN ('a', 'b')
                for (j += 2; j < t.size() && t[j].kind == Token::Literal; j += 2) {
                    take(*column, t[j]);
                    if (j + 1 >= t.size() || !t[j + 1].isSymbol(",")) break;
                }
            } else if (j + 3 < t.size() && t[j].is("BETWEEN") && t[j + 2].is("AND")) { // column BETWEEN 'a' AND 'b'
                take(*column, t[j + 1]);
                take(*column, t[j + 3]);
            }
        }
        i = k;
    }
    return found;
}

NumberCheck::NumberCheck(sqlite3* handle, const QString& statement, ColumnTypes& types)
    : handle_(handle), types_(types), compared_(textsThatAreNoNumber(statement))
{
    // Only then are the columns the statement reads looked at, while it is prepared.
    if (compared_.empty()) return;
    sqlite3_set_authorizer(handle_, &NumberCheck::watch, this);
    watching_ = true;
}

NumberCheck::~NumberCheck() { stopWatching(); }

void NumberCheck::stopWatching()
{
    if (watching_) sqlite3_set_authorizer(handle_, nullptr, nullptr);
    watching_ = false;
}

int NumberCheck::watch(void* self, int action, const char* a, const char* b, const char* database, const char*)
{
    if ((action == SQLITE_READ || action == SQLITE_UPDATE) && a && b)
        static_cast<NumberCheck*>(self)->read_.push_back(
            {database ? QString::fromUtf8(database) : QStringLiteral("main"), QString::fromUtf8(a), QString::fromUtf8(b)});
    return SQLITE_OK;
}

void NumberCheck::check()
{
    stopWatching();
    auto key = [](const Read& r) { return std::tie(r.database, r.table, r.column); };
    std::sort(read_.begin(), read_.end(), [&](const Read& a, const Read& b) { return key(a) < key(b); });
    read_.erase(std::unique(read_.begin(), read_.end(), [&](const Read& a, const Read& b) { return key(a) == key(b); }), read_.end());
    for (const Compared& c : compared_) {
        // A table before the column (by its name or an alias) names it; a qualifier that
        // names no table read here leaves any table that has the column.
        const bool byTable = std::any_of(read_.begin(), read_.end(),
                                         [&](const Read& r) { return r.table.compare(c.qualifier, Qt::CaseInsensitive) == 0; });
        for (const Read& r : read_) {
            if (r.column.compare(c.column, Qt::CaseInsensitive) != 0) continue;
            if (byTable && r.table.compare(c.qualifier, Qt::CaseInsensitive) != 0) continue;
            if (!types_.isInteger(handle_, r.database, r.table, r.column)) continue;
            const QString& value = c.text;
            if (toServerInt(c.text) == Conversion::TooLarge)
                throw ActionError{248, QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.").arg(value)};
            throw ActionError{245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(value)};
        }
    }
}

} // namespace k7t::SqliteDialect
