/*
 * Shows the rows of one table in a list window and lets the user add, edit and delete them. The
 * table, key field, display fields, caption, font and column width all come from tListDef.
 * LoadList builds a SELECT from tListDef and stores each row's key in its item under Qt::UserRole.
 * New and Edit set the shared bEditMode and vSelKey, then open the editor that matches the table
 * and reload the list afterwards. Delete looks for dependent rows, asks for confirmation, and runs
 * the DELETE through LeagueCommand, which checks the dependent rows again.
 */
#include "frmList.h"

#include "Database.h"
#include "Dialogs.h"
#include "Lookups.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"
#include "TextLayout.h"
#include "frmDivision.h"
#include "frmDrivers.h"
#include "frmTracks.h"
#include "ListWindowParts.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

frmList::frmList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmList"));
    setAttribute(Qt::WA_DeleteOnClose);

    acts = MakeListActions(this);

    List1 = MakeEntryList(this);

    cmdClose = MakeCloseButton(this);
    cmdClose->setFixedSize(72, 20);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->setMenuBar(acts.menuBar);
    top->setContentsMargins(5, 0, 5, 5);
    top->addWidget(acts.Toolbar1);
    top->addWidget(List1, 1);
    top->addLayout(bottom);
    setTabOrder(List1, cmdClose);

    // Each command can be reached from both a menu action and a toolbar action, so both are
    // connected to the same slot.
    connect(acts.mnuNew, &QAction::triggered, this, &frmList::NewRecord);
    connect(acts.tbNew, &QAction::triggered, this, &frmList::NewRecord);
    connect(acts.mnuEdit, &QAction::triggered, this, &frmList::EditSelected);
    connect(acts.tbEdit, &QAction::triggered, this, &frmList::EditSelected);
    connect(acts.mnuDelete, &QAction::triggered, this, &frmList::DeleteSelected);
    connect(acts.tbDelete, &QAction::triggered, this, &frmList::DeleteSelected);
    connect(acts.mnuClose, &QAction::triggered, this, &frmList::CloseWindow);
    connect(cmdClose, &QPushButton::clicked, this, &frmList::CloseWindow);
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmList::EditSelected);
    // A single click stores the clicked row's key in the shared vSelKey straight away, without
    // waiting for an edit.
    connect(List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { vSelKey = item->data(Qt::UserRole).toString(); });

    // Form_Load
    resize(333, 400);
    // tListDef is read here and again by every LoadList, so it has to describe this list by the
    // time the window is built.
    setWindowTitle(tListDef.sCaption.trimmed());
    // Font 1 gives a proportional font; any other value gives Courier New. With Courier New, being
    // fixed-width, the PadRight padding lines the second column up.
    if (tListDef.nListFont == 1)
        List1->setFont(QFont(QStringLiteral("Tahoma"), 8));
    else
        List1->setFont(QFont(QStringLiteral("Courier New"), 10));
    // The list is filled while the window is being built, so the actions are enabled correctly
    // from the first paint.
    LoadList();
}

frmList::~frmList() = default;

int frmList::selectedRow() const
{
    const QList<QListWidgetItem*> sel = List1->selectedItems();
    return sel.isEmpty() ? -1 : List1->row(sel.first());
}

void frmList::LoadList()
{
    // The selected position is read before clear(), because clearing drops the selection.
    const int remembered = selectedRow();
    List1->clear();

    const QString key = tListDef.sKeyField.trimmed();
    const QString display = tListDef.sDisplayField.trimmed();
    const QString display2 = tListDef.sDisplayField2.trimmed();
    const QString table = tListDef.sTable.trimmed();
    // A driver without a name is shown and sorted by his online id, as
    // everywhere else.
    const QString shown = table == QLatin1String("Drivers") && display == QLatin1String("Name")
        ? DriverShownNameSql(table)
        : display;
    // For example, key ID, display ShortName and table Tracks with no second field give "SELECT
    // ID,ShortName FROM Tracks ORDER BY ShortName,ID". For Drivers/Name, the name expression is
    // aliased back to Name so that rsList->text(display) still finds it.
    sSQL = QStringLiteral("SELECT ") + key + QLatin1Char(',') + shown;
    if (shown != display)
        sSQL += QStringLiteral(" AS ") + display;
    if (!display2.isEmpty())
        sSQL += QLatin1Char(',') + display2;
    sSQL += QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY ") + shown;
    if (!display2.isEmpty())
        sSQL += QLatin1Char(',') + display2;
    // Rows that tie on the shown columns come in key order.
    sSQL += QLatin1Char(',') + key;

    // The old recordset is dropped first, so that if the open fails rsList stays empty and
    // UpdateActions disables Edit and Delete.
    rsList.reset();
    try {
        rsList = dbMain->openRecordset(sSQL);
    } catch (const dao::DbError& e) {
        dlg::MsgBox(e.description(), dlg::vbCritical);
        UpdateActions();
        return;
    }
    for (rsList->moveFirst(); !rsList->eof(); rsList->moveNext()) {
        // The first display field is padded to nColWidth characters, and a tab separates it from
        // the second.
        QString text = PadRight(rsList->text(display), tListDef.nColWidth);
        if (!display2.isEmpty())
            text += QLatin1Char('\t') + rsList->text(display2);
        auto* item = new QListWidgetItem(text);
        // The key travels as text in the item. EditSelected and DeleteSelected read it back from
        // there rather than from rsList.
        item->setData(Qt::UserRole, rt::Str(rsList->field(key)));
        List1->addItem(item);
    }
    // The selection is kept by position; a position past the end selects nothing.
    if (remembered > 0) {
        if (remembered < List1->count())
            List1->setCurrentRow(remembered);
    } else if (List1->count() > 0) {
        List1->setCurrentRow(0);
    }
    UpdateActions();
}

void frmList::UpdateActions()
{
    // A null or empty recordset counts as "no rows", which disables editing and deleting.
    const bool any = rsList && rsList->recordCount() > 0;
    acts.tbNew->setEnabled(true);
    acts.tbEdit->setEnabled(any);
    acts.tbDelete->setEnabled(any);
    acts.mnuNew->setEnabled(any);
    acts.mnuEdit->setEnabled(any);
    acts.mnuDelete->setEnabled(any);
}

bool frmList::eventFilter(QObject* watched, QEvent* event)
{
    // Only events on List1 are handled here; ClassifyListEvent decides which kind each one is.
    // Every other event goes to QWidget.
    if (watched == List1) {
        const ListEvent e = ClassifyListEvent(event);
        if (e == ListEvent::FocusIn)
            UpdateActions();
        // Enter opens the editor for the selected row and is consumed, so the list does not handle
        // the key as well.
        if (e == ListEvent::Enter) {
            EditSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmList::EditSelected()
{
    // Returns quietly when nothing is selected. When a row is selected, its key overwrites
    // vSelKey, so a selection made with the keyboard is used too.
    const int row = selectedRow();
    if (row < 0)
        return;
    bEditMode = true;
    vSelKey = List1->item(row)->data(Qt::UserRole).toString();
    ShowEditor();
}

void frmList::NewRecord()
{
    // bEditMode false tells the editor to start an empty record; vSelKey is left untouched.
    bEditMode = false;
    ShowEditor();
}

void frmList::ShowEditor()
{
    const QString table = tListDef.sTable.trimmed();
    // The editor is chosen by table name: Division, Drivers or Tracks. Any other table yields
    // nullptr.
    ShowEditorDialog([&]() -> std::unique_ptr<EditorDialog> {
        if (table == QLatin1String("Division"))
            return std::make_unique<frmDivision>(this);
        if (table == QLatin1String("Drivers"))
            return std::make_unique<frmDrivers>(this);
        if (table == QLatin1String("Tracks"))
            return std::make_unique<frmTracks>(this);
        return nullptr;
    });
    // The list is reloaded after the editor, whatever its result, so that added, renamed or
    // deleted rows show and the selected position is kept.
    LoadList();
}

QString frmList::deleteRefusal(const QString& table, const QString& key) const
{
    // Keys are read as integers. Division keys are text and fall through both branches, so a
    // division is never refused here.
    const qint64 id = key.toLongLong();
    // Each query is given the id through %1 and counts as "used" when its count is above zero.
    // Database errors are not caught here, so they reach the caller.
    auto used = [id](const QString& sql) { return rt::Val(dbMain->scalar(sql.arg(id))) > 0; };
    if (table == QLatin1String("Drivers")) {
        QStringList uses;
        // A driver is in use through any of Score, Qualify, a Teams seat, Rookies or Bonus. For
        // example, rows in Score and in Teams give "it still has race results, a team seat."
        if (used(QStringLiteral("SELECT COUNT(*) FROM Score WHERE DriverID = %1"))
            || used(QStringLiteral("SELECT COUNT(*) FROM Qualify WHERE DriverID = %1")))
            uses << QStringLiteral("race results");
        if (used(QStringLiteral("SELECT COUNT(*) FROM Teams WHERE Driver_1 = %1 OR Driver_2 = %1 OR Driver_3 = %1 "
                                "OR Driver_4 = %1 OR Driver_5 = %1 OR Driver_6 = %1")))
            uses << QStringLiteral("a team seat");
        if (used(QStringLiteral("SELECT COUNT(*) FROM Rookies WHERE DriverID = %1")))
            uses << QStringLiteral("a rookie entry");
        if (used(QStringLiteral("SELECT COUNT(*) FROM Bonus WHERE DriverID = %1")))
            uses << QStringLiteral("a bonus amount");
        if (!uses.isEmpty())
            return QStringLiteral("This driver cannot be deleted: it still has ") + uses.join(QStringLiteral(", "))
                + QStringLiteral(".");
    } else if (table == QLatin1String("Tracks")) {
        // A track is refused only while Races rows point to it, and the message gives their count,
        // for example "3 race(s)".
        const qint64 races = qint64(rt::Val(dbMain->scalar(
            QStringLiteral("SELECT COUNT(*) FROM Races WHERE TrackID = %1").arg(id))));
        if (races > 0)
            return QStringLiteral("This track cannot be deleted: %1 race(s) are run on it.").arg(races);
    }
    // An empty string means the row may be deleted.
    return QString();
}

void frmList::DeleteSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString table = tListDef.sTable.trimmed();
    const QString keyField = tListDef.sKeyField.trimmed();
    const QString key = List1->item(row)->data(Qt::UserRole).toString();
    try {
        // This first check runs before any question, so a row in use is refused without asking. A
        // database error aborts the delete with a message.
        const QString refusal = deleteRefusal(table, key);
        if (!refusal.isEmpty()) {
            dlg::MsgBox(refusal, dlg::vbCritical);
            return;
        }
    } catch (const dao::DbError& e) {
        dlg::MsgBox(NotDoneText(QStringLiteral("Nothing has been deleted."), e), dlg::vbOKOnly);
        return;
    }

    // vbDefaultButton2 makes No the default answer to the division warning.
    const int ask = dlg::vbYesNo | dlg::vbQuestion | dlg::vbDefaultButton2;
    if (!ConfirmDelete())
        return;
    // Deleting a division needs a second, explicit Yes after the general confirmation.
    const bool division = table == QLatin1String("Division");
    if (division
        && dlg::MsgBox(QStringLiteral("The deletion of a Division will erase all related Races' data. "
                                      "Are you sure to proceed?"),
                       ask, QStringLiteral("Warning"))
            != dlg::vbYes)
        return;
    // vSelKey is set to the row being deleted.
    vSelKey = key;

    // Division keys are text; driver and track keys are numbers.
    sSQL = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + keyField + QStringLiteral(" = ")
        + (division ? dao::quote(key) : QString::number(key.toLongLong()));
    // The database's delete triggers take the dependent rows (a division's
    // races and their results, teams, rookies, bonus amounts) in the same
    // transaction, so a failure leaves everything as it was. What is still
    // in use is looked for again there: another copy of the program may
    // have given it results since the question.
    QString refusal;
    // run returns false when the command fails, and the window then leaves the list as it was.
    // Inside the command, a row found in use skips the DELETE and leaves its reason in refusal.
    if (!LeagueCommand(QStringLiteral("Nothing has been deleted.")).run([&] {
            refusal = deleteRefusal(table, key);
            if (refusal.isEmpty())
                dbMain->execute(sSQL);
        }))
        return;
    // The refusal found inside the command is shown after the command has ended.
    if (!refusal.isEmpty()) {
        dlg::MsgBox(refusal, dlg::vbCritical);
        return;
    }
    LoadList();
}

void frmList::CloseWindow()
{
    // The recordset is closed and released before the window goes.
    if (rsList)
        rsList->close();
    rsList.reset();
    CloseListWindow(this);
}
