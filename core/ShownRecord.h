#pragma once
// What an editor showed of a record when it opened, read again inside the
// transaction of its save: another copy of the program on the same league
// may have changed or deleted the record since, and then the save writes
// nothing and says so.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace dao {
class DbError;
}

class ShownRecord {
public:
    // what names the record in the message: "this race".
    explicit ShownRecord(QString what = QString()) : m_what(std::move(what)) {}

    // Reads the rows of sql (every column, in the order it gives them).
    void Read(const QString& sql, const QVariantList& values = {});
    // Throws DbError 3197, with the scorer's message, when the rows no
    // longer stand as they were read.
    void Check() const;

private:
    QString m_what;
    QString m_sql;
    QVariantList m_values;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

// The same error when a driver the editor offered to choose from has been
// deleted since it opened: a line, seat or entry would name no driver.
void CheckDriversExist(const QList<qint64>& drivers);

// The message of a command that a lock another program holds on the league
// stopped: what did not happen ("The change has not been saved."), then the
// error. Any other error is its description alone.
QString NotDoneText(const QString& notDone, const dao::DbError& e);
