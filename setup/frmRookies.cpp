/*
 * Edits which drivers are rookies in one division. Choosing a division in DBCombo1 fills List1
 * with the drivers who are not its rookies and List2 with those who are. Each item holds its
 * DriverID under Qt::UserRole, and InsertSorted keeps both lists ordered. The arrow buttons, and
 * double-clicks, move the selected driver between the lists and mark the window changed. Ok
 * replaces the division's Rookies rows with List2 in a single LeagueCommand, and Close asks before
 * discarding moves. Every handler runs through RunGuarded.
 */
#include "frmRookies.h"

#include "Database.h"
#include "Dialogs.h"
#include "EnterOnButtons.h"
#include "Forms.h"
#include "ListWindowParts.h"
#include "Lookups.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps the list in name order without regard to case; drivers of the same
// name stand in the order they were added.
void InsertSorted(QListWidget* list, const QString& name, qint64 driverId)
{
    // For example, with "adam"(3) and "Bob"(5) in the list, "bob" with id 7 passes both rows and
    // goes to row 2. "bob" with id 2 stops at "Bob", because 5 > 2, and goes to row 1.
    int row = 0;
    for (; row < list->count(); ++row) {
        const QListWidgetItem* it = list->item(row);
        const int c = it->text().compare(name, Qt::CaseInsensitive);
        if (c > 0 || (c == 0 && it->data(Qt::UserRole).toLongLong() > driverId))
            break;
    }
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, driverId);
    list->insertItem(row, item);
}

} // namespace

frmRookies::frmRookies(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRookies"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Rookies"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);

    auto* divLabel = new QLabel(QStringLiteral("Division:"), this);
    divLabel->setObjectName(QStringLiteral("lblLabels(0)"));
    DBCombo1 = new QComboBox(this);
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    DBCombo1->setFixedWidth(TwipsToPixels(2640));
    auto* label1 = new QLabel(QStringLiteral("Drivers"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("Rookies"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1(0)"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2(0)"));
    for (QListWidget* l : {List1, List2})
        l->setMinimumSize(TwipsToPixels(1905), TwipsToPixels(2790));

    // Buttons are not auto-default, so Enter does not fall to some other button; PressOnEnter is
    // applied to each one.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        PressOnEnter(b);
        return b;
    };
    Add = button("Add", QStringLiteral("&>>"));
    Quit = button("Quit", QStringLiteral("&<<"));
    Ok = button("Ok", QStringLiteral("&Ok"));
    Close = button("Close", QStringLiteral("&Close"));

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Add, Quit, Ok, Close})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* divRow = new QHBoxLayout;
    divRow->addWidget(divLabel);
    divRow->addWidget(DBCombo1);
    divRow->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addLayout(divRow, 0, 0, 1, 3);
    grid->addWidget(label1, 1, 0);
    grid->addWidget(label2, 1, 2);
    grid->addWidget(List1, 2, 0);
    grid->addLayout(buttons, 2, 1);
    grid->addWidget(List2, 2, 2);

    // Wraps a member handler so that it runs inside RunGuarded.
    auto guarded = [this](void (frmRookies::*command)()) {
        return [this, command] { RunGuarded([&] { (this->*command)(); }); };
    };
    connect(Add, &QPushButton::clicked, this, guarded(&frmRookies::Add_Click));
    connect(Quit, &QPushButton::clicked, this, guarded(&frmRookies::Quit_Click));
    connect(Ok, &QPushButton::clicked, this, guarded(&frmRookies::Ok_Click));
    connect(Close, &QPushButton::clicked, this, guarded(&frmRookies::Close_Click));
    // Double-clicking a driver moves it, the same as the matching arrow button.
    connect(List1, &QListWidget::itemDoubleClicked, this, guarded(&frmRookies::Add_Click));
    connect(List2, &QListWidget::itemDoubleClicked, this, guarded(&frmRookies::Quit_Click));

    // Form_Load
    resize(TwipsToPixels(5610), TwipsToPixels(3840));
    // The combo shows division names and keeps each division's ID as item data, which becomes
    // m_div.
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT ID, Name FROM Division ORDER BY NAME, ID"));
    for (; !rs->eof(); rs->moveNext())
        DBCombo1->addItem(rs->text(QStringLiteral("Name")), rs->text(QStringLiteral("ID")));
    // The combo starts with no division chosen, so both lists stay empty until the user picks one.
    DBCombo1->setCurrentIndex(-1);
    // The change handler is connected only after the fill, so adding items, which selects the
    // first one, does not load any lists.
    connect(DBCombo1, &QComboBox::currentIndexChanged, this, guarded(&frmRookies::DBCombo1_Change));
    m_changed = false;
}

void frmRookies::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // A quarter of the spare height down, centred across.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (area) {
        const QSize room = area->viewport()->size();
        // For example, an 800x600 viewport and a 400x300 window give the position (200, 75). qMax
        // keeps a window larger than the area at 0.
        sub->move(qMax(0, (room.width() - sub->width()) / 2), qMax(0, (room.height() - sub->height()) / 4));
    }
}

void frmRookies::ClearList()
{
    List1->clear();
    List2->clear();
}

void frmRookies::LoadList(QListWidget* list, const QString& sql)
{
    // Every SQL given here has a single ? placeholder, which is bound to m_div, and must return
    // the columns Shown and DriverID.
    auto rs = dbMain->openRecordset(sql, {m_div});
    for (; !rs->eof(); rs->moveNext())
        InsertSorted(list, rs->text(QStringLiteral("Shown")), rs->integer(QStringLiteral("DriverID")));
}

void frmRookies::DBCombo1_Change()
{
    // Clearing the combo selection leaves m_div empty, and Move and Ok_Click then refuse.
    m_div = DBCombo1->currentIndex() < 0 ? QString() : DBCombo1->currentData().toString();
    ClearList();
    // The division's current rookie ids are given to m_shown before the lists are built; Ok_Click
    // calls m_shown.Check inside its save.
    m_shown.Read(QStringLiteral("SELECT DriverID FROM Rookies WHERE Division = ? ORDER BY DriverID"), {m_div});
    const QString shown = DriverShownNameSql();
    // DISTINCT shows a driver only once, even when Rookies holds that driver twice for the
    // division.
    LoadList(List2, QStringLiteral("SELECT DISTINCT Rookies.DriverID, ") + shown
                        + QStringLiteral(" AS Shown FROM Rookies, Drivers WHERE Rookies.Division = ? ")
                        + QStringLiteral("AND Rookies.DriverID = Drivers.DriverID"));
    // The drivers not in List2 fill List1, so each driver appears in exactly one of the two lists.
    LoadList(List1, QStringLiteral("SELECT DriverID, ") + shown
                        + QStringLiteral(" AS Shown FROM Drivers WHERE DriverID NOT IN (")
                        + QStringLiteral("SELECT Rookies.DriverID FROM Rookies WHERE Rookies.Division = ? ) "));
}

void frmRookies::Move(QListWidget* from, QListWidget* to)
{
    if (rt::Trim(m_div).isEmpty()) {
        dlg::MsgBox(QStringLiteral("Division must be entered"), dlg::vbCritical);
        DBCombo1->setFocus();
        return;
    }
    const QList<QListWidgetItem*> sel = from->selectedItems();
    if (sel.isEmpty()) {
        dlg::MsgBox(QStringLiteral("A Driver must be selected!"), dlg::vbCritical);
        return;
    }
    // The item is taken out of its list, a copy is inserted in sorted order in the other list, and
    // unique_ptr then deletes the original.
    std::unique_ptr<QListWidgetItem> item(from->takeItem(from->row(sel.first())));
    InsertSorted(to, item->text(), item->data(Qt::UserRole).toLongLong());
    m_changed = true;
}

void frmRookies::Add_Click()
{
    Move(List1, List2);
}

void frmRookies::Quit_Click()
{
    Move(List2, List1);
}

void frmRookies::Ok_Click()
{
    if (rt::Trim(m_div).isEmpty()) {
        dlg::MsgBox(QStringLiteral("Division must be entered"), dlg::vbCritical);
        DBCombo1->setFocus();
        return;
    }
    // The division's whole list is replaced, or nothing is when a step fails.
    const bool saved = LeagueCommand(QStringLiteral("The change has not been saved.")).icon(dlg::vbCritical).run([&] {
        // Inside the command, the division and the listed drivers are checked to still exist. The
        // whole list is then rewritten in List2's order.
        CheckDivisionExists(m_div);
        m_shown.Check();
        QList<qint64> rookies;
        for (int i = 0; i < List2->count(); ++i)
            rookies << List2->item(i)->data(Qt::UserRole).toLongLong();
        CheckDriversExist(rookies);
        dbMain->execute(QStringLiteral("DELETE FROM Rookies WHERE Division = ?"), {m_div});
        for (const qint64 driver : rookies)
            dbMain->execute(QStringLiteral("INSERT INTO Rookies (Division, DriverID) VALUES (?, ?)"), {m_div, driver});
    });
    // On failure the window stays open with the lists as they were, so the user can try again.
    if (!saved)
        return;
    CloseListWindow(this);
}

void frmRookies::Close_Click()
{
    // Closing asks only after at least one move; choosing No keeps the window open.
    if (m_changed
        && dlg::MsgBox(QStringLiteral("Changes not saved, do you want to exit anyway?"), dlg::vbYesNo | dlg::vbQuestion)
            == dlg::vbNo)
        return;
    CloseListWindow(this);
}
