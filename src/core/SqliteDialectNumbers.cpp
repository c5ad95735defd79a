// The server's conversion of a text to a number, where the embedded database would
// compare a text with a number and find them different.
#include "core/ActionError.h"
#include "core/SqliteDialect.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <tuple>
#include <sqlite3.h>

namespace k7t::SqliteDialect {

namespace {

struct Token {
    enum Kind { Word, Name, Literal, Symbol } kind;
    QByteArray text;
    bool is(const char* word) const { return kind == Word && text.compare(word, Qt::CaseInsensitive) == 0; }
    bool isSymbol(const char* symbol) const { return kind == Symbol && text == symbol; }
    bool isColumn() const { return kind == Word || kind == Name; }
    bool isComparison() const
    {
        static const char* const operators[] = {"=", "==", "<>", "!=", "<", "<=", ">", ">="};
        if (kind != Symbol) return false;
        for (const char* o : operators)
            if (text == o) return true;
        return false;
    }
};

// The text up to the closing character, a doubled closing character standing for one.
// Copied a run at a time: a literal may be a history of megabytes.
QByteArray quoted(const QByteArray& s, int& i, char close)
{
    QByteArray out;
    const int n = int(s.size());
    ++i;
    while (i < n) {
        const int at = int(s.indexOf(close, i));
        if (at < 0) {
            out.append(s.constData() + i, n - i);
            i = n;
            break;
        }
        out.append(s.constData() + i, at - i);
        if (at + 1 < n && s[at + 1] == close) {
            out += close;
            i = at + 2;
            continue;
        }
        i = at + 1;
        return out;
    }
    return out;
}

std::vector<Token> tokensOf(const QByteArray& s)
{
    std::vector<Token> tokens;
    const int n = int(s.size());
    int i = 0;
    auto wordChar = [&](int k) {
        const auto c = static_cast<unsigned char>(s[k]);
        return c >= 0x80 || std::isalnum(c) || c == '_' || c == '$' || c == '@' || c == '#';
    };
    while (i < n) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const int end = int(s.indexOf("*/", i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == '\'') {
            tokens.push_back({Token::Literal, quoted(s, i, '\'')});
        } else if (c == '[') {
            tokens.push_back({Token::Name, quoted(s, i, ']')});
        } else if (c == '"' || c == '`') {
            tokens.push_back({Token::Name, quoted(s, i, c)});
        } else if (wordChar(i)) {
            const int start = i;
            while (i < n && wordChar(i)) ++i;
            tokens.push_back({Token::Word, s.mid(start, i - start)});
        } else {
            static const char* const pairs[] = {"<>", "!=", "<=", ">=", "=="};
            int length = 1;
            for (const char* p : pairs)
                if (s.mid(i, 2) == p) length = 2;
            tokens.push_back({Token::Symbol, s.mid(i, length)});
            i += length;
        }
    }
    return tokens;
}

enum class Conversion { Number, NotANumber, TooLarge };

// As the server converts a text to its 32-bit integer: blanks around, a sign, digits;
// a text of blanks only is zero.
Conversion toServerInt(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) return Conversion::Number;
    int i = (t[0] == '+' || t[0] == '-') ? 1 : 0; // a sign alone is zero to the server
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return Conversion::NotANumber;
        value = std::min<qint64>(value * 10 + (t[i] - '0'), qint64(1) << 40);
    }
    const qint64 signedValue = t[0] == '-' ? -value : value;
    return signedValue < INT32_MIN || signedValue > INT32_MAX ? Conversion::TooLarge : Conversion::Number;
}

// The column a name starting at k names ("c" in "c", "c" in "t.c"), with its table or
// alias ("t") when there is one; k is left on the column.
const Token* columnAt(const std::vector<Token>& t, size_t& k, QByteArray* qualifier)
{
    if (k >= t.size() || !t[k].isColumn()) return nullptr;
    qualifier->clear();
    while (k + 2 < t.size() && t[k + 1].isSymbol(".") && t[k + 2].isColumn()) {
        *qualifier = t[k].text;
        k += 2;
    }
    return &t[k];
}

bool isDeclaredInteger(sqlite3* h, const NumberCheck::Read& read)
{
    auto quote = [](QByteArray name) { return '"' + name.replace('"', "\"\"") + '"'; };
    const QByteArray pragma = "PRAGMA " + quote(read.database) + ".table_info(" + quote(read.table) + ")";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, pragma.constData(), int(pragma.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    bool integer = false;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        if (name.compare(read.column, Qt::CaseInsensitive) != 0) continue;
        // The library's rule for a column of integers: its declared type says INT.
        integer = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))).toUpper().contains("INT");
        break;
    }
    sqlite3_finalize(s);
    return integer;
}

} // namespace

std::vector<NumberCheck::Compared> textsThatAreNoNumber(const QByteArray& statement)
{
    std::vector<NumberCheck::Compared> found;
    if (!statement.contains('\'')) return found;
    const std::vector<Token> t = tokensOf(statement);
    QByteArray qualifier;
    auto take = [&](const Token& column, const Token& literal) {
        if (literal.kind == Token::Literal && toServerInt(literal.text) != Conversion::Number)
            found.push_back({qualifier, column.text, literal.text});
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

NumberCheck::NumberCheck(sqlite3* handle, const QByteArray& statement) : handle_(handle), compared_(textsThatAreNoNumber(statement))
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
        static_cast<NumberCheck*>(self)->read_.push_back({database ? QByteArray(database) : QByteArray("main"), a, b});
    return SQLITE_OK;
}

void NumberCheck::check()
{
    stopWatching();
    auto key = [](const Read& r) { return std::tie(r.database, r.table, r.column); };
    std::sort(read_.begin(), read_.end(), [&](const Read& a, const Read& b) { return key(a) < key(b); });
    read_.erase(std::unique(read_.begin(), read_.end(), [&](const Read& a, const Read& b) { return key(a) == key(b); }), read_.end());
    for (const Compared& c : compared_) {
        // A table's own name before the column names it; an alias leaves any table that has the column.
        const bool byTable = std::any_of(read_.begin(), read_.end(),
                                         [&](const Read& r) { return r.table.compare(c.qualifier, Qt::CaseInsensitive) == 0; });
        for (const Read& r : read_) {
            if (r.column.compare(c.column, Qt::CaseInsensitive) != 0) continue;
            if (byTable && r.table.compare(c.qualifier, Qt::CaseInsensitive) != 0) continue;
            if (!isDeclaredInteger(handle_, r)) continue;
            const QString value = QString::fromUtf8(c.text);
            if (toServerInt(c.text) == Conversion::TooLarge)
                throw ActionError{248, QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.").arg(value)};
            throw ActionError{245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(value)};
        }
    }
}

} // namespace k7t::SqliteDialect
