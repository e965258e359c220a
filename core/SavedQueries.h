#pragma once
// The saved queries the program keeps in a league database.

#include <QString>

#include <vector>

namespace dao {
class Database;
}

// Makes the saved query when the database has none of that name. One that
// still holds the text an earlier version made (formerSql) gets the current
// text, so an old league database follows the program; any other text is
// left as it is. Throws the database error when it cannot be done.
void EnsureSavedQuery(dao::Database& db, const QString& name, const QString& sql, const QString& formerSql = QString());

struct SavedQueryText {
    QString name;
    QString sql;
    QString formerSql;
};

// EnsureSavedQuery for each, all or none. They are looked at first, with no
// lock taken: when every one is there with its current text nothing is
// written. Otherwise they are made in a transaction of their own, or in a
// savepoint of the caller's transaction when there is one. Throws the
// database error, naming the query it stopped at.
void MakeSavedQueries(dao::Database& db, const std::vector<SavedQueryText>& queries);

// MakeSavedQueries, returning "" when they are there, otherwise the text
// that reports the failure ("Error n: ..."), for the run that needs them to
// stop with. Inside a caller's transaction a lock, or an error that ended
// the transaction, is thrown: the caller cannot go on.
QString EnsureSavedQueries(dao::Database& db, const std::vector<SavedQueryText>& queries);
