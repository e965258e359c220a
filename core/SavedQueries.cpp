#include "SavedQueries.h"

#include "Database.h"
#include "DbError.h"
#include "QueryDef.h"
#include "SharedLeague.h"

#include <sqlite3.h>

#include <algorithm>

void EnsureSavedQuery(dao::Database& db, const QString& name, const QString& sql, const QString& formerSql)
{
    if (!db.hasQueryDef(name)) {
        db.createQueryDef(name, sql);
        return;
    }
    if (formerSql.isEmpty() || db.queryDef(name).sql() != formerSql)
        return;
    dao::Transaction trans(db);
    db.deleteQueryDef(name);
    db.createQueryDef(name, sql);
    trans.commit();
}

namespace {

// Missing, or still the text an earlier version made.
bool NeedsMaking(dao::Database& db, const SavedQueryText& q)
{
    return !db.hasQueryDef(q.name) || (!q.formerSql.isEmpty() && db.queryDef(q.name).sql() == q.formerSql);
}

// Each in turn; a failure names the query it stopped at.
void EnsureEach(dao::Database& db, const std::vector<SavedQueryText>& queries)
{
    for (const SavedQueryText& q : queries) {
        try {
            EnsureSavedQuery(db, q.name, q.sql, q.formerSql);
        } catch (const dao::DbError& e) {
            throw dao::DbError(e.number(), QStringLiteral("The saved query \"%1\" could not be created: %2").arg(q.name, e.description()));
        }
    }
}

} // namespace

void MakeSavedQueries(dao::Database& db, const std::vector<SavedQueryText>& queries)
{
    // Nearly always every query is there: then no lock is asked for, which
    // another copy of the program could make this one wait for.
    if (std::none_of(queries.begin(), queries.end(), [&db](const SavedQueryText& q) { return NeedsMaking(db, q); }))
        return;
    dao::Transaction trans(db);
    EnsureEach(db, queries);
    trans.commit();
}

QString EnsureSavedQueries(dao::Database& db, const std::vector<SavedQueryText>& queries)
{
    const bool callers = db.transactionDepth() > 0;
    try {
        MakeSavedQueries(db, queries);
        return QString();
    } catch (const dao::DbError& e) {
        if (callers && (IsLockError(e) || sqlite3_get_autocommit(db.handle())))
            throw;
        return QStringLiteral("Error %1: %2").arg(e.number()).arg(e.description());
    }
}
