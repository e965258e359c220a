#pragma once
// One league used by several copies of the program at once. Every command
// that writes runs as a LeagueCommand: one transaction, begun once, holding
// its checks and its writes; nothing is asked or shown while it holds the
// league. What an editor showed is read again inside it (ShownRecord), and a
// command another program's lock stopped says so (NotDoneText).

#include "Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace dao {
class DbError;
}

// What an editor showed of a record when it opened, read again inside the
// transaction of its save: another copy of the program on the same league
// may have changed or deleted the record since, and then the save writes
// nothing and says so.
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

// The same error for a row a new record is put under (its division, its
// race), deleted since the window opened: what names it, "this division".
void CheckParentExists(const QString& what, const QString& sql, const QVariantList& values = {});
// CheckParentExists for the division a new row goes under.
void CheckDivisionExists(const QString& id, const QString& what = QStringLiteral("this division"));

// Whether the error is another program's lock on the league (SQLite's busy
// or locked).
bool IsLockError(const dao::DbError& e);
// Why a lock on the league stopped a command: the league is in use, try
// again; and the code for support.
QString InUseText(const dao::DbError& e);
// What a command that a lock on the league stopped says: what did not
// happen ("The change has not been saved."), then InUseText.
QString LockedText(const QString& notDone, const dao::DbError& e);
// A lock: InUseText. Any other error: "Error n: description".
QString CodedErrorText(const dao::DbError& e);
// A lock: LockedText. Any other error: its description alone.
QString NotDoneText(const QString& notDone, const dao::DbError& e);

// Thrown inside a command when what the scorer was asked before it began no
// longer holds: the command rolls back, shows nothing, and the caller asks
// again (LeagueCommand::askAgain()).
struct AskAgain {};

// One command that writes the league. run() begins its transaction (one
// wait for another copy's lock, at most the busy timeout), brings the
// preferences up to date when another copy wrote since they were read, runs
// the command's checks and writes, and commits. On any error everything is
// rolled back and the failure shown, as `describe` words it (NotDoneText by
// default); warnings given meanwhile (Warn) are shown after the commit, and
// dropped with a failure. Run inside another command, it is a part of that
// one: its work runs in a savepoint and an error goes to the outer command.
class LeagueCommand {
public:
    explicit LeagueCommand(QString notDone);
    // The failure's words (default: NotDoneText with notDone) and its box.
    LeagueCommand& describe(std::function<QString(const dao::DbError&)> words);
    LeagueCommand& icon(int flags);
    // The failure is not shown: the caller reads failure() and shows it.
    LeagueCommand& quiet();

    // True when committed. False when it failed, or when the work threw
    // AskAgain (askAgain() then true, nothing shown).
    bool run(const std::function<void()>& work);
    bool askAgain() const { return m_askAgain; }
    QString failure() const { return m_failure; }

private:
    QString m_notDone;
    std::function<QString(const dao::DbError&)> m_describe;
    int m_icon = dlg::vbOKOnly;
    bool m_quiet = false;
    bool m_askAgain = false;
    QString m_failure;
};

// A message found while a command holds the league, shown once it has
// committed; outside a command, shown at once.
void Warn(const QString& prompt, int flags = dlg::vbExclamation, const QString& title = QString());
