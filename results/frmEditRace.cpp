/*
 * Edits one Score line of the selected race, or adds a provisional line, as the shared bEditMode
 * says at load. In edit mode the line is found by race and position, and among lines sharing the
 * position by the driver loaded. Its driver can be swapped through frmChangeDriver, and Delete
 * removes it with its qualifying rows. In add mode the driver comes from a list of drivers without
 * a line in the race, and the proposed position is the window's last plus one. Every save or
 * delete runs in one Commit and then reloads the race result window's grids.
 */
#include "frmEditRace.h"

#include "ControlTexts.h"
#include "Database.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Lookups.h"
#include "Recordset.h"
#include "Runtime.h"
#include "State.h"
#include "frmChangeDriver.h"
#include "frmRaceResult.h"
#include "WindowDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Edit Race Result");

// Indices into Text1. DriverId holds the driver's id as text in a hidden box, and index 6 is only
// created and hidden.
enum Box { Position = 0, DriverId = 1, Laps = 2, Led = 3, Points = 4, Finish = 5, DriverName = 7 };

// A driver id held as text, read whole: through a double a long id would
// lose its last digits.
qint64 IdOf(const QString& text)
{
    // Example: " 1234 " gives 1234, and text that is not a whole number gives 0.
    return text.trimmed().toLongLong();
}

} // namespace

frmEditRace::frmEditRace(QWidget* parent)
    : ResultDialog(parent)
{
    setObjectName(QStringLiteral("frmEditRace"));
    setWindowTitle(kTitle);
    BuildControls();
}

void frmEditRace::BuildControls()
{
    for (int i = 0; i < kBoxes; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        Text1[i] = box;
    }
    Text1[Position]->setReadOnly(true);
    Text1[DriverId]->hide();
    Text1[6]->hide();
    // These are the starting texts. In edit mode Form_Load overwrites them; in add mode Laps, Led
    // and Points start at 0 and Finish at Provisional.
    Text1[DriverName]->setText(QStringLiteral("Driver Name"));
    for (int i : {Laps, Led, Points})
        Text1[i]->setText(QStringLiteral("0"));
    Text1[Finish]->setText(QStringLiteral("Provisional"));

    Driver = new QComboBox(this);
    Driver->setObjectName(QStringLiteral("Driver"));
    Command2 = MakeButton(QStringLiteral("C&hange"), QStringLiteral("Command2"));

    auto* fields = new QGridLayout;
    auto label = [&](const char* text, int row, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setBuddy(buddy);
        fields->addWidget(l, row, 0);
    };
    label("Position:", 0, Text1[Position]);
    fields->addWidget(Text1[Position], 0, 1);
    label("Driver:", 1, Text1[DriverName]);
    fields->addWidget(Text1[DriverName], 1, 1, 1, 2);
    fields->addWidget(Driver, 1, 1, 1, 2);   // the same place: one of the two is shown
    fields->addWidget(Command2, 1, 3);
    label("Laps:", 2, Text1[Laps]);
    fields->addWidget(Text1[Laps], 2, 1);
    label("Led:", 3, Text1[Led]);
    fields->addWidget(Text1[Led], 3, 1);
    label("Points:", 4, Text1[Points]);
    fields->addWidget(Text1[Points], 4, 1);
    label("Finish:", 5, Text1[Finish]);
    fields->addWidget(Text1[Finish], 5, 1, 1, 2);
    fields->setColumnStretch(2, 1);
    for (int i : {Position, Laps, Led, Points})
        Text1[i]->setFixedWidth(TwipsToPixels(780));
    for (QWidget* w : {static_cast<QWidget*>(Text1[DriverName]), static_cast<QWidget*>(Driver),
                       static_cast<QWidget*>(Text1[Finish])})
        w->setMinimumWidth(TwipsToPixels(2415));

    cmdUpdate = MakeButton(QStringLiteral("&Ok"), QStringLiteral("cmdUpdate"));
    Command1 = MakeButton(QStringLiteral("&Delete"), QStringLiteral("Command1"));
    cmdCancel = MakeButton(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"));
    connect(cmdUpdate, &QPushButton::clicked, this, &frmEditRace::cmdUpdate_Click);
    connect(Command1, &QPushButton::clicked, this, &frmEditRace::Command1_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditRace::cmdCancel_Click);
    connect(Command2, &QPushButton::clicked, this, &frmEditRace::Command2_Click);

    auto* strip = new QHBoxLayout;
    strip->addStretch();
    strip->addWidget(cmdUpdate);
    strip->addWidget(Command1);
    strip->addWidget(cmdCancel);
    for (QPushButton* b : {cmdUpdate, Command1, cmdCancel, Command2})
        b->setFixedSize(TwipsToPixels(975), TwipsToPixels(300));

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(fields);
    outer->addStretch();
    outer->addLayout(strip);
    resize(TwipsToPixels(4905), TwipsToPixels(2670));

    QWidget* order[] = {Text1[Position], Text1[DriverName], Driver, Text1[Laps], Text1[Led], Text1[Points],
                        Text1[Finish], Command2, cmdUpdate, Command1, cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QString frmEditRace::Box(int i) const
{
    return Text1[i]->text();
}

bool frmEditRace::Form_Load()
{
    // Copied once, so a later change to the shared flag does not switch an open dialog.
    m_editMode = bEditMode;
    // Filled in both modes. With index -1 no driver is preselected, and Validate demands a choice
    // in add mode.
    AddDriversOutsideRace(Driver, lSelID);
    Driver->setCurrentIndex(-1);

    if (m_editMode) {
        auto line = OpenLine();
        // If the line was removed, or its driver changed, since the grid showed it, the dialog
        // closes unopened.
        if (line->eof())
            return false;
        // Columns in the order of Text1 indices 0 to 5, so the hidden DriverId box receives the
        // DriverID.
        static const char* const kColumns[] = {"Posi", "DriverID", "Laps", "Lead", "Points", "Finish"};
        for (int i = 0; i < 6; ++i)
            Text1[i]->setText(rt::Str(line->field(QString::fromLatin1(kColumns[i]))));
        // The driver as loaded. OpenLine finds the line by it, and the qualifying move and the
        // delete use it even after a replacement has been picked.
        m_lineDriver = line->integer(QStringLiteral("DriverID"));
        m_shown.Read(QStringLiteral("SELECT * FROM Score WHERE RaceID = ? AND Posi = ? ORDER BY DriverID"), {lSelID, iPos});
        Text1[DriverName]->setText(GetDriverName());
        Text1[DriverName]->setReadOnly(true);
        Driver->hide();
        Driver->setEnabled(false);
        // In this order the hidden id sits at index 1, which SaveLine compares to detect a new
        // driver, and the name box at index 6.
        m_saved = SaveControlTexts({Text1[0], Text1[1], Text1[2], Text1[3], Text1[4], Text1[5], Text1[DriverName]});
    } else {
        Text1[DriverName]->hide();
        Text1[DriverName]->setEnabled(false);
        Command2->setEnabled(false);
        // Nothing stands behind a new line yet: there is nothing to delete.
        Command1->hide();
        Command1->setEnabled(false);
        const frmRaceResult* window = RaceResultWindow();
        // Example: LastPos 24 proposes position 25; without a window, 1 is proposed.
        Text1[Position]->setText(QString::number((window ? window->LastPos : 0) + 1));
    }
    return true;
}

std::unique_ptr<dao::Recordset> frmEditRace::OpenLine() const
{
    auto line = dbMain->openRecordset(QStringLiteral("SELECT * ") + QStringLiteral("FROM Score ")
                                          + QStringLiteral("WHERE RaceID = ? AND Posi = ? ORDER BY DriverID"),
                                      {lSelID, iPos});
    // Lines sharing a position: the one loaded is the one changed.
    if (m_lineDriver != 0)
        while (!line->eof() && line->integer(QStringLiteral("DriverID")) != m_lineDriver)
            line->moveNext();
    // If no line at the position has the loaded driver, the recordset is returned at eof.
    return line;
}

QString frmEditRace::GetDriverName() const
{
    // Looked up by the hidden id, so after a driver change the name follows the new id; an id
    // missing from Drivers shows DRIVER NOT FOUND.
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT Name, OnlineID FROM Drivers WHERE DriverID = ?"),
                                    {IdOf(Box(DriverId))});
    if (rs->eof())
        return QStringLiteral("DRIVER NOT FOUND");
    return DriverShownName(rs->text(QStringLiteral("Name")), rs->text(QStringLiteral("OnlineID")));
}

bool frmEditRace::Changed(bool withName) const
{
    // A new line always counts as changed, so OK always stores it.
    if (!m_editMode)
        return true;
    // withName picks 6 rather than 5 as the count given to ControlsChanged over this list, whose
    // index 6 is the name box.
    return ControlsChanged({Text1[0], Text1[1], Text1[2], Text1[3], Text1[4], Text1[5], Text1[DriverName]}, m_saved,
                           withName ? 6 : 5);
}

// Checked in order: position, then in add mode a driver, then blank Laps and Led set to 0, Points
// required, the three numbers through ReadWhole, and Finish. The first failure refuses and returns
// false.
bool frmEditRace::Validate(qint64& laps, qint64& lead, qint64& points)
{
    if (rt::Trim(Box(Position)).isEmpty()) {
        Refuse(QStringLiteral("Error: Must enter Position"), kTitle, Text1[Position]);
        return false;
    }
    if (!m_editMode && Driver->currentIndex() < 0 && Box(DriverId).isEmpty()) {
        Refuse(QStringLiteral("Error: Must enter Driver"), kTitle, Driver);
        return false;
    }
    for (int i : {Laps, Led})
        if (rt::Trim(Box(i)).isEmpty())
            Text1[i]->setText(QStringLiteral("0"));
    if (rt::Trim(Box(Points)).isEmpty()) {
        Refuse(QStringLiteral("Error: Must enter Points"), kTitle, Text1[Points]);
        return false;
    }
    const struct {
        int box;
        const char* label;
        qint64* value;
    } numbers[] = {{Laps, "Laps:", &laps}, {Led, "Led:", &lead}, {Points, "Points:", &points}};
    for (const auto& n : numbers) {
        // Example: Laps "12 " passes as 12, while Led "1.5" is refused with focus on its box.
        if (!ReadWhole(Box(n.box), *n.value)) {
            Refuse(QStringLiteral("Error: Field ") + QString::fromLatin1(n.label) + QStringLiteral(" must be numeric!"), kTitle,
                   Text1[n.box]);
            return false;
        }
    }
    if (rt::Trim(Box(Finish)).isEmpty()) {
        Refuse(QStringLiteral("Error: Must enter Finish"), kTitle, Text1[Finish]);
        return false;
    }
    return true;
}

void frmEditRace::cmdUpdate_Click()
{
    qint64 laps = 0, lead = 0, points = 0;
    if (!Validate(laps, lead, points))
        return;
    // An edit with no changed box skips the transaction but still refreshes and closes as
    // accepted.
    if (Changed(false)) {
        const bool saved = Commit([&] {
            if (m_editMode)
                SaveLine(laps, lead, points);
            else
                AddLine(laps, lead, points);
        });
        if (!saved)
            return;
    }
    RefreshWindow();
    Close(QDialog::Accepted);
}

// The values shown into the line being edited or added; the make is the
// driver's current one.
void frmEditRace::WriteLine(dao::Recordset& line, qint64 driver, qint64 laps, qint64 lead, qint64 points)
{
    // Position is read through rt::Val, not ReadWhole, and the brand is looked up afresh for the
    // driver.
    line.setField(QStringLiteral("Posi"), rt::Val(Box(Position)));
    line.setField(QStringLiteral("DriverID"), driver);
    line.setField(QStringLiteral("Laps"), laps);
    line.setField(QStringLiteral("Lead"), lead);
    line.setField(QStringLiteral("Points"), points);
    line.setField(QStringLiteral("Finish"), Box(Finish));
    line.setField(QStringLiteral("Brand"), GetDriverBrand(driver));
}

// The line as shown; a new driver also brings his team of the current
// division and his make, and takes over the old driver's qualifying row.
void frmEditRace::SaveLine(qint64 laps, qint64 lead, qint64 points)
{
    const qint64 driver = IdOf(Box(DriverId));
    // Compares trimmed id texts with the id saved at load.
    const bool newDriver = rt::Trim(Box(DriverId)) != rt::Trim(m_saved.value(DriverId).toString());
    // Runs before any read or write of this command.
    m_shown.Check();
    if (newDriver) {
        // A replacement driver must still exist and must have no line in the race; a throw here
        // rolls the whole command back.
        CheckDriversExist({driver});
        CheckOutsideRace(lSelID, driver);
        // The division's teams setting as it stands now.
        LoadDivisionSettings(sCurDiv);
    }
    auto line = OpenLine();
    line->edit();
    WriteLine(*line, driver, laps, lead, points);
    // Only a replacement gets a team from sCurDiv; an unchanged driver keeps the stored team.
    if (newDriver)
        line->setField(QStringLiteral("Team"), GetDriverTeam(driver, sCurDiv));
    line->update();

    if (newDriver) {
        // A line without a qualifying row has none to move.
        auto qualify = dbMain->openRecordset(QStringLiteral("SELECT * ") + QStringLiteral("FROM Qualify ")
                                                 + QStringLiteral("WHERE RaceID = ? AND DriverID = ?"),
                                             {lSelID, m_lineDriver});
        // Every qualifying row of the old driver in this race passes to the new one.
        for (; !qualify->eof(); qualify->moveNext()) {
            qualify->edit();
            qualify->setField(QStringLiteral("DriverID"), driver);
            qualify->update();
        }
    }
}

// A provisional starter after the last line, with his qualifying row.
void frmEditRace::AddLine(qint64 laps, qint64 lead, qint64 points)
{
    // A list choice is copied into the hidden id box, so the rest of the save reads the driver
    // from one place.
    if (Driver->currentIndex() >= 0)
        Text1[DriverId]->setText(QString::number(Driver->currentData().toLongLong()));
    const qint64 driver = IdOf(Box(DriverId));
    const double posi = rt::Val(Box(Position));
    // Race and driver must still exist, and the driver must not have gained a line meanwhile; any
    // failure throws before anything is added.
    CheckParentExists(QStringLiteral("this race"), QStringLiteral("SELECT ID FROM Races WHERE ID = ?"), {lSelID});
    CheckDriversExist({driver});
    CheckOutsideRace(lSelID, driver);

    // The condition 1 = 0 opens an empty recordset that serves only to add the new line.
    auto line = dbMain->openRecordset(QStringLiteral("SELECT * FROM Score WHERE RaceID = ? AND 1 = 0"), {lSelID});
    line->addNew();
    line->setField(QStringLiteral("RaceID"), lSelID);
    line->setField(QStringLiteral("Division"), sCurDiv);
    line->setField(QStringLiteral("Interval"), QStringLiteral(" "));
    WriteLine(*line, driver, laps, lead, points);
    line->update();

    // The Qualify table is opened only to add one row: Pos is the line's position, and Time and
    // Speed are "0".
    auto qualify = dbMain->openRecordset(QStringLiteral("Qualify"));
    qualify->addNew();
    qualify->setField(QStringLiteral("RaceID"), lSelID);
    qualify->setField(QStringLiteral("Pos"), posi);
    qualify->setField(QStringLiteral("DriverID"), driver);
    qualify->setField(QStringLiteral("Time"), QStringLiteral("0"));
    qualify->setField(QStringLiteral("Speed"), QStringLiteral("0"));
    qualify->update();
}

void frmEditRace::Command1_Click()
{
    if (!m_editMode)
        return;
    // QChar(13) puts the warning on a second line.
    nAnswer = dlg::MsgBox(QStringLiteral("Are you sure you want to delete this line?") + QChar(13)
                              + QStringLiteral("Remember the race will not be re-areanged!"),
                          dlg::vbYesNo | dlg::vbCritical | dlg::vbDefaultButton2, QStringLiteral("Verify"));
    if (nAnswer != dlg::vbYes)
        return;
    const bool deleted = Commit([&] {
        m_shown.Check();
        // The driver stored in the line, even when a replacement was picked.
        dbMain->execute(QStringLiteral("DELETE FROM Qualify WHERE RaceID = ? AND DriverID = ?"), {lSelID, m_lineDriver});
        auto line = OpenLine();
        // If the line was already removed, only the cleanups run.
        if (!line->eof())
            line->remove();
        // The position's penalty and damage belonged to this line: a line
        // added later at the position must not inherit them. They stay while
        // another line shares the position.
        if (dbMain->openRecordset(QStringLiteral("SELECT Posi FROM Score WHERE RaceID = ? AND Posi = ?"), {lSelID, iPos})->eof()) {
            dbMain->execute(QStringLiteral("DELETE FROM Penalties WHERE RaceID = ? AND Posi = ?"), {lSelID, iPos});
            dbMain->execute(QStringLiteral("DELETE FROM Damage WHERE RaceID = ? AND Posi = ?"), {lSelID, iPos});
        }
    });
    if (!deleted)
        return;
    RefreshWindow();
    Close(QDialog::Accepted);
}

void frmEditRace::Command2_Click()
{
    if (!m_editMode)
        return;
    // Runs modally on the stack, and its result is read after ExecDialog returns.
    frmChangeDriver change(this);
    change.setLine(nRaceNo, Box(DriverName));
    dlg::ExecDialog(&change);
    // An empty newDriverID means nothing was chosen. A chosen id only changes the boxes, and
    // nothing is stored before OK.
    if (!change.newDriverID().isEmpty()) {
        Text1[DriverId]->setText(QString::number(IdOf(change.newDriverID())));
        Text1[DriverName]->setText(GetDriverName());
    }
}

void frmEditRace::cmdCancel_Click()
{
    // The name box counts here, so a driver picked through Change but not saved triggers the
    // question.
    if (Changed(true) && !ConfirmLoseChanges())
        return;
    Close();
}

void frmEditRace::RefreshWindow()
{
    // Shared by save and delete: the window reloads all its grids through FillGrids.
    RefreshRaceResult([](frmRaceResult& window) { window.FillGrids(); });
}
