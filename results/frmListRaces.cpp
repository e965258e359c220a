/*
 * Lists the races of one chosen division and runs the New, Edit, Delete and Print commands on
 * them. Choosing a division in Combo1 sets sCurDiv, and LoadRaces fills List1 with that division's
 * races, each item holding its Races.ID. Selection changes go through List1_Click, which keeps
 * lSelID and the enabled actions in step. New and Edit set bEditMode (and lSelID for Edit) before
 * ShowRaceForm opens frmRaces modally, and the list is reloaded after each command.
 */
#include "frmListRaces.h"

#include "Database.h"
#include "Dialogs.h"
#include "Forms.h"
#include "HTMLClass.h"
#include "ListWindowParts.h"
#include "LookupControls.h"
#include "Lookups.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"
#include "WaitCursor.h"
#include "frmRaces.h"
#include "WindowDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

frmListRaces::frmListRaces(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmListRaces"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("List of Races"));

    auto* menuBar = new QMenuBar(this);
    QMenu* nmuActions = menuBar->addMenu(QStringLiteral("&Actions"));
    nmuActions->setObjectName(QStringLiteral("nmuActions"));
    mnuNew = AddMenuItem(nmuActions, "mnuNew", QStringLiteral("&New"));
    mnuEdit = AddMenuItem(nmuActions, "mnuEdit", QStringLiteral("&Edit"));
    mnuDelete = AddMenuItem(nmuActions, "mnuDelete", QStringLiteral("&Delete"));
    mnuPrint = AddMenuItem(nmuActions, "mnuPrint", QStringLiteral("&Print"));
    nmuActions->addSeparator()->setObjectName(QStringLiteral("separator"));
    mnuClose = AddMenuItem(nmuActions, "mnuClose", QStringLiteral("&Close"));

    Toolbar1 = MakeListToolbar(this);
    tbNew = AddToolButton(Toolbar1, "new", QStringLiteral("New"), QStringLiteral("Add a new record"), QStyle::SP_FileIcon);
    tbEdit = AddToolButton(Toolbar1, "edit", QStringLiteral("Edit"), QStringLiteral("Edit a record"),
                           QStyle::SP_FileDialogDetailedView);
    tbDelete = AddToolButton(Toolbar1, "delete", QStringLiteral("Delete"), QStringLiteral("Delete a record"),
                             QStyle::SP_TrashIcon);
    tbPrint = AddToolButton(Toolbar1, "print", QStringLiteral("Print"), QStringLiteral("Generates Schedule Page"),
                            QStyle::SP_DialogSaveButton);

    Label1 = new QLabel(QStringLiteral("Division"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));

    List1 = MakeEntryList(this);

    cmdClose = MakeCloseButton(this);
    cmdClose->setFixedSize(72, 22);

    auto* divRow = new QHBoxLayout;
    divRow->addWidget(Label1);
    divRow->addWidget(Combo1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->setMenuBar(menuBar);
    top->setContentsMargins(8, 0, 8, 8);
    top->addWidget(Toolbar1);
    top->addLayout(divRow);
    top->addWidget(List1, 1);
    top->addLayout(bottom);
    setTabOrder(List1, Combo1);
    setTabOrder(Combo1, cmdClose);

    // Turns a member command into a slot that runs it inside RunGuarded; the Close command is
    // connected without it.
    auto guarded = [this](void (frmListRaces::*command)()) {
        return [this, command] { RunGuarded([&] { (this->*command)(); }); };
    };
    connect(tbNew, &QAction::triggered, this, guarded(&frmListRaces::mnuNew_Click));
    connect(mnuNew, &QAction::triggered, this, guarded(&frmListRaces::mnuNew_Click));
    // The toolbar's Edit goes through EditRace, which checks for a division first; the menu's Edit
    // and a double-click go straight to mnuEdit_Click.
    connect(tbEdit, &QAction::triggered, this, guarded(&frmListRaces::EditRace));
    connect(mnuEdit, &QAction::triggered, this, guarded(&frmListRaces::mnuEdit_Click));
    connect(tbDelete, &QAction::triggered, this, guarded(&frmListRaces::mnuDelete_Click));
    connect(mnuDelete, &QAction::triggered, this, guarded(&frmListRaces::mnuDelete_Click));
    connect(tbPrint, &QAction::triggered, this, guarded(&frmListRaces::mnuPrint_Click));
    connect(mnuPrint, &QAction::triggered, this, guarded(&frmListRaces::mnuPrint_Click));
    connect(mnuClose, &QAction::triggered, this, &frmListRaces::cmdClose_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmListRaces::cmdClose_Click);
    connect(Combo1, &QComboBox::activated, this,
            [this](int index) { RunGuarded([&] { Combo1_Click(index); }); });
    // A mouse press makes the row current before it selects it: the
    // selection change is what picks the race.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, guarded(&frmListRaces::mnuEdit_Click));

    // Form_Load
    lSelID = 0;
    sCurDiv.clear();
    // The window size is given in twips and converted to pixels. No division is chosen yet, so
    // LoadRaces leaves the list empty and UpdateActions disables every command.
    resize(TwipsToPixels(6000), TwipsToPixels(7000));
    LoadDivisions();
    LoadRaces();
    UpdateActions();
}

frmListRaces::~frmListRaces() = default;

// 0 stands for "no race" for every caller: there is no current row, or the current row is not
// selected.
qint64 frmListRaces::selectedId() const
{
    const int row = List1->currentRow();
    if (row < 0 || !List1->item(row)->isSelected())
        return 0;
    return List1->item(row)->data(Qt::UserRole).toLongLong();
}

void frmListRaces::LoadDivisions()
{
    Combo1->clear();
    FillDivisionNames(Combo1);
    // No division is shown until the user picks one, so sCurDiv stays empty until then.
    Combo1->setCurrentIndex(-1);
}

void frmListRaces::Combo1_Click(int index)
{
    // Ignores an index outside the list, such as -1 for no choice.
    if (index < 0 || index >= Combo1->count())
        return;
    // The item data is the division's key; the shown text is not used.
    sCurDiv = Combo1->itemData(index).toString();
    LoadRaces();
    UpdateActions();
}

void frmListRaces::LoadRaces()
{
    // The row is remembered before clear() drops it. lSelID and the actions are reset first, so an
    // empty division or a failing query leaves no stale race selected.
    const int remembered = List1->currentRow();
    List1->clear();
    lSelID = 0;
    UpdateActions();
    if (rt::Trim(sCurDiv).isEmpty())
        return;

    // Numeric race order; the id keeps equal numbers in a fixed order.
    sSQL = QStringLiteral("select ID, DIVISION, RACENO, VENUE, RACENAME from RACES WHERE DIVISION = ")
        + dao::quote(sCurDiv) + QStringLiteral(" order by DIVISION, Val(RACENO), ID");
    rsList = dbMain->openRecordset(sSQL);
    if (rsList->eof())
        return;
    // Each item reads "RACENO - VENUE - RACENAME" and keeps the race's ID under Qt::UserRole,
    // which is where selectedId reads it back.
    for (rsList->moveFirst(); !rsList->eof(); rsList->moveNext()) {
        auto* item = new QListWidgetItem(rsList->text(QStringLiteral("RACENO")) + QStringLiteral(" - ")
                                         + rsList->text(QStringLiteral("VENUE")) + QStringLiteral(" - ")
                                         + rt::Trim(rsList->text(QStringLiteral("RACENAME"))));
        item->setData(Qt::UserRole, rsList->integer(QStringLiteral("ID")));
        List1->addItem(item);
    }
    // The same position stays selected; past the end of a shorter list the
    // last race is taken, so the selection is always a listed race.
    int row = remembered <= 0 ? 0 : remembered;
    // For example, with row 5 remembered and three races now listed, row 2 is taken; with no row
    // remembered (-1), row 0 is taken.
    if (row >= List1->count())
        row = List1->count() - 1;
    List1->setCurrentRow(row);
    // Called directly so that lSelID and the actions follow the new row even if no selection
    // signal reaches List1_Click.
    List1_Click();
}

void frmListRaces::List1_Click()
{
    lSelID = selectedId();
    UpdateActions();
}

// Works from the list's actual selection through selectedId, not from lSelID.
void frmListRaces::UpdateActions()
{
    const bool division = !rt::Trim(sCurDiv).isEmpty();
    const bool race = division && selectedId() != 0;
    // A division without races still has a schedule: an empty one.
    for (QAction* a : {tbNew, mnuNew, tbPrint, mnuPrint})
        a->setEnabled(division);
    for (QAction* a : {tbEdit, mnuEdit, tbDelete, mnuDelete})
        a->setEnabled(race);
}

// On the list, gaining focus refreshes the actions, and Enter is consumed and edits the selected
// race.
bool frmListRaces::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1) {
        const ListEvent e = ClassifyListEvent(event);
        if (e == ListEvent::FocusIn)
            UpdateActions();
        if (e == ListEvent::Enter) {
            RunGuarded([&] { mnuEdit_Click(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmListRaces::mnuNew_Click()
{
    if (rt::Trim(sCurDiv).isEmpty()) {
        dlg::MsgBox(QStringLiteral("Division must be selected!"), dlg::vbCritical);
        return;
    }
    // bEditMode false opens frmRaces for a new race in the current division.
    bEditMode = false;
    ShowRaceForm();
}

void frmListRaces::mnuEdit_Click()
{
    // Does nothing without a selected race, for example after a double-click or Enter on an empty
    // list.
    if (selectedId() == 0)
        return;
    bEditMode = true;
    lSelID = selectedId();
    ShowRaceForm();
}

void frmListRaces::EditRace()
{
    if (rt::Trim(sCurDiv).isEmpty()) {
        dlg::MsgBox(QStringLiteral("Division must be selected!"), dlg::vbCritical);
        return;
    }
    mnuEdit_Click();
}

void frmListRaces::ShowRaceForm()
{
    // The selection is taken again just before opening, so the editor gets the race selected at
    // that moment.
    if (bEditMode)
        lSelID = selectedId();
    {
        // The editor lives in its own scope, so it is destroyed before the list is reloaded. The
        // list is reloaded whether the dialog was confirmed or cancelled.
        frmRaces editor(this);
        dlg::ExecDialog(&editor);
    }
    LoadRaces();
}

void frmListRaces::mnuDelete_Click()
{
    DeleteRace();
}

void frmListRaces::DeleteRace()
{
    const qint64 id = selectedId();
    if (id == 0)
        return;
    lSelID = id;
    // Both questions default to No, so pressing Enter never deletes.
    const int ask = dlg::vbYesNo | dlg::vbDefaultButton2;
    if (dlg::MsgBox(QStringLiteral("Are you sure to delete the selected record?"), ask | dlg::vbQuestion,
                    QStringLiteral("Verify"))
        == dlg::vbYes) {
        if (dlg::MsgBox(QStringLiteral("The deletion of a Race will erase all related Race data. ")
                            + QStringLiteral("Are you sure to proceed?"),
                        ask | dlg::vbCritical, QStringLiteral("Warning"))
            != dlg::vbYes)
            return;
        // The database's delete trigger takes the race's results, qualifying,
        // penalty and damage rows in the same transaction.
        sSQL = QStringLiteral("delete from RACES where ID = ?");
        int deleted = 0;
        // When the command fails, its own message is shown and the list is not reloaded; deleted
        // counts the rows the statement removed.
        if (!LeagueCommand(QStringLiteral("Nothing has been deleted.")).run([&] { deleted = dbMain->execute(sSQL, {lSelID}); }))
            return;
        if (deleted == 0)
            dlg::MsgBox(QStringLiteral("The race was not deleted: it is no longer in the league database."),
                        dlg::vbExclamation);
    }
    // The list is also reloaded when the first question is answered No, so it shows the current
    // rows.
    try {
        LoadRaces();
    } catch (const dao::DbError&) {
        // The list stays as it was; the next reload shows the truth.
    }
}

void frmListRaces::mnuPrint_Click()
{
    if (rt::Trim(sCurDiv).isEmpty()) {
        dlg::MsgBox(QStringLiteral("Division must be selected!"), dlg::vbCritical);
        return;
    }
    bool ok = false;
    QString error;
    {
        // The wait cursor and the generator end with this scope, before any message box. The error
        // text is copied out before html is destroyed.
        WaitCursor wait;
        HTMLClass html;
        html.sDiv = sCurDiv;
        // bGenAll asks the generator for the full schedule of the division.
        html.bGenAll = true;
        ok = html.HTMLSchedule();
        error = html.lastError();
    }
    if (ok)
        dlg::MsgBox(QStringLiteral("Schedule has been generated!"));
    else
        dlg::MsgBox(error, dlg::vbCritical);   // names the pages that were not written
}

void frmListRaces::cmdClose_Click()
{
    // The list's recordset is closed and released before the window itself closes.
    if (rsList)
        rsList->close();
    rsList.reset();
    CloseListWindow(this);
}
