/*
 * Base for the modal dialogs opened from the race result window. The first show or exec calls the
 * subclass's Form_Load once through EnsureLoaded and keeps the outcome. When nothing was loaded,
 * exec returns without opening and a plain show queues a Close. Esc and the close box reach the
 * subclass's Cancel only while the dialog is loaded and not already closing. A save runs in one
 * Commit, and RefreshRaceResult then updates the owning window; a failure there is reported and
 * the save is kept.
 */
#include "ResultDialog.h"

#include "ControlTexts.h"
#include "Database.h"
#include "DbError.h"
#include "Dialogs.h"
#include "EnterOnButtons.h"
#include "Forms.h"
#include "Lookups.h"
#include "Recordset.h"
#include "SharedLeague.h"
#include "State.h"
#include "frmRaceResult.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <limits>

ResultDialog::ResultDialog(QWidget* parent)
    : QDialog(parent)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setModal(true);
}

// Form_Load runs only on the first call, and every later call answers from m_load. A DbError
// thrown while loading is shown to the user and counts like a false result, so the dialog is
// treated as gone.
bool ResultDialog::EnsureLoaded()
{
    if (m_load == LoadState::NotYet) {
        bool shown = false;
        try {
            shown = Form_Load();
        } catch (const dao::DbError& e) {
            dlg::MsgBox(e.description());
        }
        m_load = shown ? LoadState::Shown : LoadState::Gone;
    }
    return m_load == LoadState::Shown;
}

int ResultDialog::exec()
{
    // A dialog with nothing to load returns Rejected without appearing, so callers see the same
    // result as a cancel.
    if (!EnsureLoaded()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void ResultDialog::showEvent(QShowEvent* event)
{
    // The filter goes only on line edits that exist at the first show; boxes created later are not
    // watched.
    if (!m_boxesWatched) {
        m_boxesWatched = true;
        for (QLineEdit* box : findChildren<QLineEdit*>())
            box->installEventFilter(this);
    }
    QDialog::showEvent(event);
    // Shown without exec (as the tests do): close once the show is over.
    if (!EnsureLoaded())
        QMetaObject::invokeMethod(this, [this] { Close(); }, Qt::QueuedConnection);
}

bool ResultDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Tabbing into a line edit selects its text; these dialogs leave it as it is.
    if (FocusInWithoutSelecting(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ResultDialog::Close(int result)
{
    // Setting m_closing first means a reject arriving afterwards closes directly instead of
    // running Cancel again.
    m_closing = true;
    done(result);
}

void ResultDialog::reject()
{
    // Before a successful load, or once Close has begun, Esc and the close box just close.
    // Otherwise Cancel decides, and a subclass's Cancel may keep the dialog open after asking.
    if (m_closing || m_load != LoadState::Shown) {
        m_closing = true;
        QDialog::reject();
        return;
    }
    Cancel();
}

frmRaceResult* ResultDialog::RaceResultWindow() const
{
    // The parent chain is tried first, so the window that opened the dialog wins over any other
    // loaded one; FindLoadedForm covers dialogs created without that parent.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* window = qobject_cast<frmRaceResult*>(w))
            return window;
    return qobject_cast<frmRaceResult*>(FindLoadedForm(QStringLiteral("frmRaceResult")));
}

void ResultDialog::RefreshRaceResult(const std::function<void(frmRaceResult&)>& refresh) const
{
    frmRaceResult* window = RaceResultWindow();
    if (!window)
        return;
    QString reason;
    // Only DbError and std::exception are caught here. The change is already committed, so a
    // failure is only reported as a warning.
    try {
        refresh(*window);
        return;
    } catch (const dao::DbError& e) {
        reason = e.description();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    dlg::MsgBox(QStringLiteral("The change has been saved, but the Race Result window could not be refreshed:\n\n") + reason,
                dlg::vbExclamation);
}

bool ResultDialog::Commit(const std::function<void()>& changes)
{
    return LeagueCommand(QStringLiteral("The change has not been saved.")).run(changes);
}

void ResultDialog::Refuse(const QString& message, const QString& title, QWidget* focus)
{
    dlg::MsgBox(message, dlg::vbCritical | dlg::vbOKOnly, title);
    if (focus)
        focus->setFocus();
}

bool ResultDialog::ConfirmLoseChanges()
{
    nAnswer = dlg::MsgBox(QStringLiteral("All changes will be lost, do you want to continue"),
                          dlg::vbYesNo | dlg::vbQuestion | dlg::vbDefaultButton2, QStringLiteral("Verify"));
    return nAnswer == dlg::vbYes;
}

bool ResultDialog::ReadWhole(const QString& text, qint64& value)
{
    // Example: " -42 " trims to "-42", matches and gives -42. "3000000000" reads but is above the
    // 32-bit maximum and is refused, and "1.5" or "1e3" fail the pattern.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    value = t.toLongLong(&ok);
    return ok && value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

QPushButton* ResultDialog::MakeButton(const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    PressOnEnter(b);
    return b;
}

void ResultDialog::AddDriversOutsideRace(QComboBox* list, qint64 raceId)
{
    // The Is Not Null guard matters: in SQL, a NOT IN over a list holding a NULL matches no row,
    // which would leave the list empty. Ties on the shown name are ordered by DriverID.
    auto rs = dbMain->openRecordset(
        QStringLiteral("SELECT Drivers.DriverID, Drivers.Name, Drivers.OnlineID ") + QStringLiteral("FROM Drivers ")
            + QStringLiteral("WHERE Drivers.DriverID NOT IN (SELECT Score.DriverID FROM Score WHERE RaceID = ? "
                             "AND Score.DriverID Is Not Null) ")
            + QStringLiteral("ORDER BY ") + DriverShownNameSql() + QStringLiteral(", Drivers.DriverID"),
        {raceId});
    for (; !rs->eof(); rs->moveNext())
        list->addItem(DriverShownName(rs->text(QStringLiteral("Name")), rs->text(QStringLiteral("OnlineID"))),
                      rs->integer(QStringLiteral("DriverID")));
}

void ResultDialog::CheckOutsideRace(qint64 raceId, qint64 driver)
{
    // Meant to run inside a Commit: the throw rolls the command back, and its text is what the
    // user is shown.
    if (dbMain->openRecordset(QStringLiteral("SELECT DriverID FROM Score WHERE RaceID = ? AND DriverID = ?"), {raceId, driver})->eof())
        return;
    throw dao::DbError(3197, QStringLiteral("Nothing has been saved: the driver chosen already has a line in this race, perhaps "
                                            "added by another copy of the program. Close the window and open it again."));
}
