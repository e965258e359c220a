/*
 * Helpers for a league that several copies of the program write at once. ShownRecord snapshots the
 * rows an editor showed and throws DbError 3197 when a later read differs. The Check* functions
 * throw the same error for a driver or parent row deleted since a window opened.
 * LeagueCommand::run wraps a command's work in one transaction and turns its failure into a
 * message. It collects Warn messages through the shared g_warnings pointer, which only the
 * outermost run sets, and shows them once it commits. A run nested inside another becomes part of
 * the outer transaction, and its errors pass up to the outer run.
 */
#include "SharedLeague.h"

#include "Database.h"
#include "DbError.h"
#include "Options.h"
#include "Recordset.h"
#include "State.h"

#include <utility>

namespace {

// Reads the full result into value lists in column order. Column names are filled only when a list
// is passed, so a recheck can skip them.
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
    // The snapshot's query and values run again, and the whole row lists are compared in the order
    // returned. The same rows in a different order therefore count as a change.
    const std::vector<QVariantList> now = ReadRows(m_sql, m_values, nullptr);
    if (now == m_rows)
        return;
    const QString since = QStringLiteral("Nothing has been saved: since this window opened, ") + m_what;
    const QString who = QStringLiteral(", perhaps by another copy of the program. ");
    if (now.empty())
        throw dao::DbError(3197, since + QStringLiteral(" has been deleted from the league") + who + QStringLiteral("Close the window."));
    // The columns that differ; every one when rows came or went.
    QStringList changed;
    // When the row count differs, every column is listed. With 1 row shown and 2 now, all columns
    // are named. Otherwise a column is named only where some row's value differs.
    for (int c = 0; c < m_columns.size(); ++c) {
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
    // Zero ids are skipped and duplicates dropped, so the count is compared with distinct ids. For
    // drivers {5, 5, 0, 7}, ids are "5" and "7", and COUNT(*) must be 2.
    QStringList ids;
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

void CheckParentExists(const QString& what, const QString& sql, const QVariantList& values)
{
    // Any row returned means the parent still exists; the query's columns do not matter.
    if (!dbMain->openRecordset(sql, values)->eof())
        return;
    throw dao::DbError(3197, QStringLiteral("Nothing has been saved: since this window opened, ") + what
                                 + QStringLiteral(" has been deleted from the league, perhaps by another copy of the "
                                                  "program. Close the window."));
}

void CheckDivisionExists(const QString& id, const QString& what)
{
    CheckParentExists(what, QStringLiteral("SELECT ID FROM Division WHERE ID = ?"), {id});
}

bool IsLockError(const dao::DbError& e)
{
    // SQLite's codes for a file another connection holds (busy) or a table
    // this one does (locked).
    return e.number() == 3005 || e.number() == 3006;
}

QString InUseText(const dao::DbError& e)
{
    return QStringLiteral("The league is in use by another copy of the program, or by another program. "
                          "Try again in a moment.\n(Error %1: %2)")
        .arg(e.number())
        .arg(e.description());
}

QString LockedText(const QString& notDone, const dao::DbError& e)
{
    return notDone + QLatin1Char('\n') + InUseText(e);
}

QString CodedErrorText(const dao::DbError& e)
{
    return IsLockError(e) ? InUseText(e) : QStringLiteral("Error %1: %2").arg(e.number()).arg(e.description());
}

QString NotDoneText(const QString& notDone, const dao::DbError& e)
{
    return IsLockError(e) ? LockedText(notDone, e) : e.description();
}

// ---- Commands --------------------------------------------------------------

namespace {

struct Pending {
    QString prompt;
    int flags = 0;
    QString title;
};

// The warnings of the command running, outermost; null outside one.
std::vector<Pending>* g_warnings = nullptr;

} // namespace

void Warn(const QString& prompt, int flags, const QString& title)
{
    // g_warnings is set only while an outermost run is active, so warnings from nested runs
    // collect in that run's list.
    if (g_warnings)
        g_warnings->push_back({prompt, flags, title});
    else
        dlg::MsgBox(prompt, flags, title);
}

LeagueCommand::LeagueCommand(QString notDone)
    : m_notDone(std::move(notDone))
{
}

LeagueCommand& LeagueCommand::describe(std::function<QString(const dao::DbError&)> words)
{
    m_describe = std::move(words);
    return *this;
}

LeagueCommand& LeagueCommand::icon(int flags)
{
    m_icon = flags;
    return *this;
}

LeagueCommand& LeagueCommand::quiet()
{
    m_quiet = true;
    return *this;
}

bool LeagueCommand::run(const std::function<void()>& work)
{
    m_askAgain = false;
    m_failure.clear();
    // A nested run catches nothing. Its transaction object ends without commit when work throws,
    // and the exception reaches the outer run, which reports it and rolls everything back.
    if (g_warnings) {
        // Part of the command running: its failure is that command's.
        dao::Transaction part(*dbMain);
        work();
        part.commit();
        return true;
    }
    // The list lives on this frame; g_warnings is cleared on every exit, including the rethrow of
    // unknown exceptions at 806.
    std::vector<Pending> warnings;
    g_warnings = &warnings;
    bool failed = true;
    try {
        dao::Transaction trans(*dbMain);
        // Done inside the transaction, so the preferences the work uses are those this write sees.
        FollowOptions();
        work();
        trans.commit();
        failed = false;
    } catch (const AskAgain&) {
        m_askAgain = true;
    } catch (const dao::DbError& e) {
        m_failure = m_describe ? m_describe(e) : NotDoneText(m_notDone, e);
    } catch (const std::exception& e) {
        m_failure = m_notDone + QLatin1Char('\n') + QString::fromUtf8(e.what());
    } catch (...) {
        g_warnings = nullptr;
        throw;
    }
    g_warnings = nullptr;
    // AskAgain shows nothing and drops any warnings collected; the caller decides whether to ask
    // the user again.
    if (m_askAgain)
        return false;
    if (failed) {
        if (!m_quiet)
            dlg::MsgBox(m_failure, m_icon);
        return false;
    }
    // Shown only after commit and after g_warnings is cleared, so no box appears while the league
    // is held.
    for (const Pending& w : warnings)
        dlg::MsgBox(w.prompt, w.flags, w.title);
    return true;
}
