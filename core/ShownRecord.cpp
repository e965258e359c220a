/*
 * Keeps the rows a query returned when an editor opened and reads them again at save time, so the
 * save can refuse to write over a record that has changed since. Read stores the query, its
 * values, the column names and every row; Check runs the same query with the same values and
 * compares the rows by position. When the rows differ, Check throws DbError 3197 with a message
 * that names the changed columns, or says the record was deleted when no rows come back. Check
 * does nothing until Read has run.
 */
#include "ShownRecord.h"

#include "Database.h"
#include "DbError.h"
#include "Recordset.h"
#include "State.h"

namespace {

// Loads the whole result into memory, one QVariantList per row in field order. Column names are
// filled only when columns is given; Check passes nullptr because it keeps the names from Read.
std::vector<QVariantList> ReadRows(const QString& sql, const QVariantList& values, QStringList* columns)
{
    auto rs = dbMain->openRecordset(sql, values);
    if (columns) {
        columns->clear();
        for (int i = 0; i < rs->fieldCount(); ++i)
            *columns << rs->fieldName(i);
    }
    std::vector<QVariantList> rows;
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row << rs->field(i);
        rows.push_back(row);
    }
    return rows;
}

} // namespace

void ShownRecord::Read(const QString& sql, const QVariantList& values)
{
    m_sql = sql;
    m_values = values;
    m_rows = ReadRows(sql, values, &m_columns);
}

void ShownRecord::Check() const
{
    if (m_sql.isEmpty())
        return;   // nothing was shown
    const std::vector<QVariantList> now = ReadRows(m_sql, m_values, nullptr);
    if (now == m_rows)
        return;
    const QString since = QStringLiteral("Nothing has been saved: since this window opened, ") + m_what;
    const QString who = QStringLiteral(", perhaps by another copy of the program. ");
    if (now.empty())
        throw dao::DbError(3197, since + QStringLiteral(" has been deleted from the league") + who + QStringLiteral("Close the window."));
    // The columns that differ; every one when rows came or went.
    QStringList changed;
    for (int c = 0; c < m_columns.size(); ++c) {
        // When the row count differs, every column counts as changed; otherwise rows are compared
        // by position. For example, one row with only Pole different gives "(Pole)".
        bool differs = now.size() != m_rows.size();
        for (size_t r = 0; !differs && r < now.size(); ++r)
            differs = now[r].value(c) != m_rows[r].value(c);
        if (differs)
            changed << m_columns[c];
    }
    throw dao::DbError(3197, since + QStringLiteral(" has been changed in the league (") + changed.join(QStringLiteral(", "))
                                 + QLatin1Char(')') + who + QStringLiteral("Close the window and open it again to see it as it is now."));
}

void CheckDriversExist(const QList<qint64>& drivers)
{
    QStringList ids;
    // Zeros and repeated ids are dropped, so {5, 0, 5, 7} gives "5,7" and the count must come to
    // 2.
    for (const qint64 id : drivers)
        if (id != 0 && !ids.contains(QString::number(id)))
            ids << QString::number(id);
    if (ids.isEmpty())
        return;
    const QVariant found = dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM Drivers WHERE DriverID IN (%1)").arg(ids.join(QLatin1Char(','))));
    if (found.toLongLong() == ids.size())
        return;
    throw dao::DbError(3197, QStringLiteral("Nothing has been saved: since this window opened, a driver chosen in it has been "
                                            "deleted from the league, perhaps by another copy of the program. Close the window "
                                            "and open it again."));
}

QString NotDoneText(const QString& notDone, const dao::DbError& e)
{
    // SQLite's codes for a file another connection holds (busy) or a table
    // this one does (locked).
    if (e.number() != 3005 && e.number() != 3006)
        return e.description();
    // For example: "The change has not been saved.\nError 3006: " followed by the description.
    return notDone + QStringLiteral("\nError %1: %2").arg(e.number()).arg(e.description());
}
