/*
 * Lists the rows of one division in a read-only table and opens an editor to add or change a row,
 * or deletes one. Choosing a division in Combo1 sets m_div; LoadGrid then runs GridSql with it,
 * fills each row from RowTexts and keeps the row's id, taken from the query's first field, as user
 * data of the row's first cell. New, Edit, Enter and double-click set the shared bEditMode and
 * show the dialog MakeEditor builds; these commands and Delete run through RunGuarded, and the
 * grid is reloaded after the editor closes and after a delete that runs. UpdateActions enables New
 * once a division is chosen, and Edit and Delete only when the last load returned rows.
 */
#include "DivisionListWindow.h"

#include "Database.h"
#include "Dialogs.h"
#include "EditorDialog.h"
#include "Forms.h"
#include "ListWindowParts.h"
#include "LookupControls.h"
#include "Lookups.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

DivisionListWindow::DivisionListWindow(const QString& name, const QString& caption, int columns, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);

    acts = MakeListActions(this);

    Label1 = new QLabel(QStringLiteral("Division"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));

    // Starts with one row, so an empty list still shows a blank line; the ids are kept in item
    // data, not in a hidden column.
    List1 = new QTableWidget(1, columns, this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->horizontalHeader()->hide();
    List1->verticalHeader()->hide();
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setSelectionBehavior(QAbstractItemView::SelectRows);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setWordWrap(false);
    List1->horizontalHeader()->setStretchLastSection(true);
    List1->installEventFilter(this);

    cmdClose = MakeCloseButton(this);
    cmdClose->setFixedSize(72, 22);

    auto* divRow = new QHBoxLayout;
    divRow->addWidget(Label1);
    divRow->addWidget(Combo1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->setMenuBar(acts.menuBar);
    top->setContentsMargins(8, 0, 8, 8);
    top->addWidget(acts.Toolbar1);
    top->addLayout(divRow);
    top->addWidget(List1, 1);
    top->addLayout(bottom);

    // Wraps a member command so that it runs inside RunGuarded; every command except Close is
    // connected through it.
    auto guarded = [this](void (DivisionListWindow::*command)()) {
        return [this, command] { RunGuarded([&] { (this->*command)(); }); };
    };
    for (QAction* a : {acts.tbNew, acts.mnuNew})
        connect(a, &QAction::triggered, this, guarded(&DivisionListWindow::NewRow));
    for (QAction* a : {acts.tbEdit, acts.mnuEdit})
        connect(a, &QAction::triggered, this, guarded(&DivisionListWindow::EditRow));
    for (QAction* a : {acts.tbDelete, acts.mnuDelete})
        connect(a, &QAction::triggered, this, guarded(&DivisionListWindow::DeleteRow));
    connect(acts.mnuClose, &QAction::triggered, this, &DivisionListWindow::CloseWindow);
    connect(cmdClose, &QPushButton::clicked, this, &DivisionListWindow::CloseWindow);
    connect(List1, &QTableWidget::cellDoubleClicked, this, guarded(&DivisionListWindow::EditRow));
    // activated fires only on a user's choice, so filling the combo in LoadDivisions loads no
    // grid.
    connect(Combo1, &QComboBox::activated, this, [this](int index) { RunGuarded([&] { Combo1_Click(index); }); });

    // Form_Load
    resize(TwipsToPixels(5000), TwipsToPixels(6000));
    LoadDivisions();
    UpdateActions();
}

DivisionListWindow::~DivisionListWindow() = default;

void DivisionListWindow::LoadDivisions()
{
    Combo1->clear();
    FillDivisionNames(Combo1);
    // No division is selected at start, so m_div stays empty and New, Edit and Delete stay
    // disabled until the user picks one.
    Combo1->setCurrentIndex(-1);
}

void DivisionListWindow::Combo1_Click(int index)
{
    if (index < 0 || index >= Combo1->count())
        return;
    // The item data, not the shown text, becomes m_div and is passed to GridSql.
    m_div = Combo1->itemData(index).toString();
    LoadGrid();
    UpdateActions();
}

void DivisionListWindow::LoadGrid()
{
    // With no division, the grid is left as it is.
    if (rt::Trim(m_div).isEmpty())
        return;
    // One blank row, without the id of a row listed before.
    List1->clearContents();
    List1->setRowCount(1);
    // rsList stays open after loading; UpdateActions reads its recordCount to enable Edit and
    // Delete.
    rsList = dbMain->openRecordset(GridSql(), {m_div});
    int row = 0;
    for (rsList->moveFirst(); !rsList->eof(); rsList->moveNext(), ++row) {
        // Rows are added one at a time: a query with 5 rows ends with 5 table rows, and one with
        // none leaves the single blank row.
        if (row >= List1->rowCount())
            List1->setRowCount(row + 1);
        const QStringList texts = RowTexts(*rsList);
        for (int col = 0; col < List1->columnCount(); ++col)
            List1->setItem(row, col, new QTableWidgetItem(texts.value(col)));
        // The first field's value, read by its name, is the row's id for Edit and Delete.
        List1->item(row, 0)->setData(Qt::UserRole, rsList->integer(rsList->fieldName(0)));
    }
    List1->setCurrentCell(0, 0);
    UpdateActions();
}

qint64 DivisionListWindow::CurrentId() const
{
    if (rt::Trim(m_div).isEmpty())
        return 0;
    // A blank row has no item and no current row gives -1; both yield 0, which Edit and Delete
    // take as nothing selected.
    const QTableWidgetItem* item = List1->item(List1->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void DivisionListWindow::UpdateActions()
{
    const bool division = !rt::Trim(m_div).isEmpty();
    const bool rows = division && rsList && rsList->recordCount() > 0;
    for (QAction* a : {acts.tbNew, acts.mnuNew})
        a->setEnabled(division);
    for (QAction* a : {acts.tbEdit, acts.mnuEdit, acts.tbDelete, acts.mnuDelete})
        a->setEnabled(rows);
}

bool DivisionListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1) {
        if (event->type() == QEvent::Resize)
            FitColumns(List1->width());
        // Focus refreshes the enabled actions; Enter edits the current row and is consumed, so the
        // table does not also handle it.
        const ListEvent e = ClassifyListEvent(event);
        if (e == ListEvent::FocusIn)
            UpdateActions();
        if (e == ListEvent::Enter) {
            RunGuarded([&] { EditRow(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DivisionListWindow::NewRow()
{
    // Nothing is stored without a division.
    if (rt::Trim(m_div).isEmpty())
        return;
    // bEditMode is shared state, so it is set right before the editor is made.
    bEditMode = false;
    ShowEditor(0);
}

void DivisionListWindow::EditRow()
{
    const qint64 id = CurrentId();
    if (id == 0)
        return;
    bEditMode = true;
    ShowEditor(id);
}

void DivisionListWindow::ShowEditor(qint64 id)
{
    // The grid is reloaded once the dialog closes, whether or not it saved.
    ShowEditorDialog([&] { return MakeEditor(id); });
    LoadGrid();
}

void DivisionListWindow::DeleteRow()
{
    const qint64 id = CurrentId();
    if (id == 0)
        return;
    // A declined confirmation still reaches the reload below.
    if (ConfirmDelete()) {
        int deleted = 0;
        // A refused LeagueCommand returns without reloading; execute's count of deleted rows shows
        // whether the id was still there.
        if (!LeagueCommand(QStringLiteral("Nothing has been deleted.")).run([&] { deleted = dbMain->execute(DeleteSql(), {id}); }))
            return;
        if (deleted == 0)
            dlg::MsgBox(QStringLiteral("Nothing has been deleted: this %1 is no longer in the league, perhaps deleted by another "
                                       "copy of the program.")
                            .arg(RowName()),
                        dlg::vbExclamation);
    }
    LoadGrid();
}

void DivisionListWindow::CloseWindow()
{
    // The recordset has been open since the last load, so it is closed and released before the
    // window goes.
    if (rsList)
        rsList->close();
    rsList.reset();
    CloseListWindow(this);
}

// The width is unused: the stretchLastSection setting made on the header in the constructor does
// the fitting.
void DivisionListWindow::FitColumns(int)
{
    // The last column takes what is left of the grid's width.
}
