#include "support/QueryPlans.h"

#include "core/SqliteDialect.h"
#include "core/StatementCapture.h"

#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

namespace k7t::test {

SentStatements::SentStatements()
{
    StatementCapture::setStatementObserver([this](const QString& statement) { sent_ << statement; });
}

SentStatements::~SentStatements() { StatementCapture::setStatementObserver({}); }

QStringList SentStatements::matching(const QString& pattern) const
{
    return sent_.filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}

QStringList queryPlan(const QString& databaseFile, const QString& statement)
{
    QStringList steps;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        SqliteDialect::install(h, nullptr);
        const QByteArray explain = "EXPLAIN QUERY PLAN " + SqliteDialect::rewrite(statement).toUtf8();
        sqlite3_stmt* plan = nullptr;
        if (sqlite3_prepare_v2(h, explain.constData(), -1, &plan, nullptr) == SQLITE_OK)
            while (sqlite3_step(plan) == SQLITE_ROW) steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
        sqlite3_finalize(plan);
    }
    sqlite3_close(h);
    return steps;
}

QString indexMisses(const SentStatements& sent, const QString& databaseFile, const QList<QPair<QString, QString>>& searches)
{
    for (const auto& [pattern, index] : searches) {
        const QStringList statements = sent.matching(pattern);
        if (statements.isEmpty()) return "no statement sent matches " + pattern;
        for (const QString& statement : statements) {
            const QStringList plan = queryPlan(databaseFile, statement);
            if (!plan.join('\n').contains(QRegularExpression(QString("INDEX %1\\b").arg(index)))) return statement + "\n" + plan.join('\n');
        }
    }
    return {};
}

} // namespace k7t::test
