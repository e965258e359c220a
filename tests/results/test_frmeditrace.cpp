// The result line editor and the driver replacement, driven from the race
// result window's results grid and "&Add Prov.".
#include "EditingFixture.h"
#include "WindowDialogs.h"

#include <QComboBox>

using namespace raceresult;

namespace {

class EditRaceTest : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        dee = AddDriver(QStringLiteral("dee"), QStringLiteral("Dee D'Arcy"), QStringLiteral("21"));
        dbMain->execute(QStringLiteral("UPDATE Drivers SET Brand = 'Toyota' WHERE DriverID = ?"), {dee});
        green = AddTeam(QStringLiteral("D1"), QStringLiteral("Green"), {dee});
        zed = AddDriver(QStringLiteral("zed_online"), QStringLiteral("  "));   // blank name
    }
    static QComboBox* Combo(QWidget& d, const char* name) { return d.findChild<QComboBox*>(QString::fromLatin1(name)); }
    static QStringList Items(QComboBox* c)
    {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }
    qint64 dee = 0, green = 0, zed = 0;
};

} // namespace

TEST_F(EditRaceTest, EditingALineStoresItRefreshesTheMakeAndTheGrid)
{
    QStringList shown;
    QString tip;
    // The hook runs while the editor is open on the double-clicked line, so every check of the
    // dialog's own state has to happen inside it. Once DoubleClick returns, only the stored line,
    // the grid and the recorded messages are left to check.
    onEditRace = [&](frmEditRace& d) {
        // Boxes are read in the order the editor shows them: position, driver name (box 7), laps,
        // led, points and finish. Box 1 is skipped because it holds the driver id, as a later test
        // reads it.
        for (int i : {0, 7, 2, 3, 4, 5})
            shown << Text1(d, i)->text();
        EXPECT_TRUE(Text1(d, 0)->isReadOnly());
        EXPECT_TRUE(Text1(d, 7)->isReadOnly());
        // For an existing line the driver combo stays hidden and the name shows read-only in box
        // 7, while the delete button (Command1) is offered.
        EXPECT_FALSE(Combo(d, "Driver")->isVisible());
        EXPECT_TRUE(Button(d, "Command1")->isVisible());
        // Tab order: position, driver, laps, led, points, finish, buttons.
        QStringList order;
        // Walks the focus chain from the position box, keeping only visible widgets that take Tab
        // focus, until eight names are gathered. Hidden widgets, such as the driver combo, are
        // skipped this way.
        for (QWidget* f = Text1(d, 0); order.size() < 8; f = f->nextInFocusChain())
            if (f->isVisible() && (f->focusPolicy() & Qt::TabFocus))
                order << f->objectName();
        EXPECT_EQ(order, (QStringList{"Text1(0)", "Text1(7)", "Text1(2)", "Text1(3)", "Text1(4)", "Text1(5)", "Command2", "cmdUpdate"}));
        // The blanks around " 190 " must be trimmed, since Laps is expected to be stored as 190.
        Text1(d, 2)->setText(QStringLiteral(" 190 "));
        // The apostrophes and the accented letter check that the finish text goes into the
        // database exactly as typed.
        Text1(d, 5)->setText(QStringLiteral("Crash (O'Neil's) \u00e9"));
        Button(d, "cmdUpdate")->click();
    };
    // Grid 1, row 2 holds the line at position 2, whose driver is bob.
    DoubleClick(1, 2);
    EXPECT_EQ(shown, (QStringList{"2", "bob_online", "200", "50", "175", "Running"}));   // no Name: his online id
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(Line(2, "Laps").toInt(), 190);
    EXPECT_EQ(Line(2, "Finish").toString(), QStringLiteral("Crash (O'Neil's) \u00e9"));
    // Saving rewrites the line's brand from the driver's current make (Ford), even though only the
    // laps and finish boxes were edited.
    EXPECT_EQ(Line(2, "Brand").toString(), QStringLiteral("Ford"));   // the driver's make now
    EXPECT_EQ(Line(2, "Team").toLongLong(), red);                      // untouched
    EXPECT_EQ(Line(2, "Points").toInt(), 175);
    EXPECT_TRUE(msgs->calls().empty());
    // The grid row is fixed-width text: the three characters from offset 56 hold the laps, and the
    // ten from offset 34 hold the make, padded with blanks.
    EXPECT_EQ(rt::Mid(w->Grid(1)->TextMatrix(2, 0), 56, 3), QStringLiteral("190"));
    EXPECT_EQ(rt::Mid(w->Grid(1)->TextMatrix(2, 0), 34, 10), QStringLiteral("Ford      "));

    // Nothing changed: nothing stored, the window still reloads.
    dbMain->execute(QStringLiteral("UPDATE Score SET Brand = 'Dodge' WHERE RaceID = 40000 AND Posi = 2"));
    // Overwriting the grid row shows whether the window reloads. An OK with nothing changed still
    // rebuilds the row from the database.
    w->Grid(1)->setTextMatrix(2, 0, QStringLiteral("stale"));
    onEditRace = [&](frmEditRace& d) { Button(d, "cmdUpdate")->click(); };
    DoubleClick(1, 2);
    EXPECT_FALSE(stillOpen);
    // The brand set directly in Score survives, because an unchanged OK writes nothing and so does
    // not refresh the make.
    EXPECT_EQ(Line(2, "Brand").toString(), QStringLiteral("Dodge"));
    EXPECT_TRUE(w->Grid(1)->TextMatrix(2, 0).startsWith(QStringLiteral("2   # 12  bob_online")));
}

// Each case puts one bad value into one box. It expects a critical message titled "Edit Race
// Result", and the seeded line (200, 150, 185, Running) left as it was.
TEST_F(EditRaceTest, BadValuesAreRefusedAndNothingIsStored)
{
    struct Case {
        int box;
        QString text;
        QString message;
    };
    // Empty Points and blank Finish are refused as missing. Letters, an exponent, a decimal and an
    // eleven-digit value are all refused with the same "must be numeric" message.
    const Case cases[] = {
        {4, QStringLiteral(""), QStringLiteral("Error: Must enter Points")},
        {2, QStringLiteral("abc"), QStringLiteral("Error: Field Laps: must be numeric!")},
        {3, QStringLiteral("1e3"), QStringLiteral("Error: Field Led: must be numeric!")},
        {4, QStringLiteral("12.5"), QStringLiteral("Error: Field Points: must be numeric!")},
        {4, QStringLiteral("99999999999"), QStringLiteral("Error: Field Points: must be numeric!")},
        {5, QStringLiteral("  "), QStringLiteral("Error: Must enter Finish")},
    };
    for (const Case& c : cases) {
        // Clearing the recorded messages makes calls()[0] this case's error rather than one left
        // from the case before.
        msgs->clear();
        // The lambda captures c by reference, which works because DoubleClick runs it before the
        // loop moves on.
        onEditRace = [&](frmEditRace& d) {
            Text1(d, c.box)->setText(c.text);
            Button(d, "cmdUpdate")->click();
            EXPECT_TRUE(d.isVisible());
            // After the refused save the box still differs from the stored value, so Cancel asks.
            // Answering Yes lets the dialog close without storing anything.
            msgs->answer(dlg::vbYes);   // leave without saving
            Button(d, "cmdCancel")->click();
        };
        DoubleClick(1, 1);
        // The ASSERT ends the case when nothing was recorded, so calls()[0] is only read when it
        // exists.
        ASSERT_GE(msgs->calls().size(), 1u);
        EXPECT_EQ(msgs->calls()[0].prompt, c.message);
        EXPECT_EQ(msgs->calls()[0].title, QStringLiteral("Edit Race Result"));
        EXPECT_EQ(msgs->calls()[0].flags, dlg::vbCritical);
        EXPECT_EQ(Line(1, "Laps").toInt(), 200);
        EXPECT_EQ(Line(1, "Lead").toInt(), 150);
        EXPECT_EQ(Line(1, "Points").toInt(), 185);
        EXPECT_EQ(Line(1, "Finish").toString(), QStringLiteral("Running"));
    }

    // Blank laps and laps led are stored as 0.
    onEditRace = [&](frmEditRace& d) {
        // Unlike Points and Finish, an empty Laps box and a blank-only Led box are accepted and
        // stored as 0.
        Text1(d, 2)->setText(QString());
        Text1(d, 3)->setText(QStringLiteral(" "));
        Button(d, "cmdUpdate")->click();
    };
    DoubleClick(1, 1);
    EXPECT_EQ(Line(1, "Laps").toInt(), 0);
    EXPECT_EQ(Line(1, "Lead").toInt(), 0);
}

TEST_F(EditRaceTest, CancelAndEscapeAskOnlyAfterAChangeAndStoreNothing)
{
    // Unchanged: closes without a question and without a reload.
    w->Grid(1)->setTextMatrix(1, 0, QStringLiteral("kept"));
    // Cancelling a line that was not touched must close the editor without asking.
    onEditRace = [&](frmEditRace& d) { Button(d, "cmdCancel")->click(); };
    DoubleClick(1, 1);
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(msgs->calls().empty());
    // The "kept" text is still there, so Cancel did not reload the grid.
    EXPECT_EQ(w->Grid(1)->TextMatrix(1, 0), QStringLiteral("kept"));

    // Changed: No keeps it open, Yes (here by Esc in a box) leaves.
    onEditRace = [&](frmEditRace& d) {
        // Points "1" differs from the stored 185, which makes the line count as changed.
        Text1(d, 4)->setText(QStringLiteral("1"));
        // answer sets the reply to the next message box. Here No keeps the dialog open.
        msgs->answer(dlg::vbNo);
        Button(d, "cmdCancel")->click();
        EXPECT_TRUE(d.isVisible());
        msgs->answer(dlg::vbYes);
        // Esc inside a text box behaves like Cancel and asks the same question. This time Yes
        // closes the dialog.
        PressEscape(Text1(d, 4));
        EXPECT_FALSE(d.isVisible());
    };
    DoubleClick(1, 1);
    // Exactly two questions are expected: one for Cancel and one for Esc.
    ASSERT_EQ(msgs->calls().size(), 2u);
    EXPECT_EQ(msgs->calls()[0].prompt, QStringLiteral("All changes will be lost, do you want to continue"));
    EXPECT_EQ(msgs->calls()[0].title, QStringLiteral("Verify"));
    EXPECT_EQ(msgs->calls()[0].flags, 292);
    EXPECT_EQ(Line(1, "Points").toInt(), 185);

    // Blanks around a value are no change.
    msgs->clear();
    onEditRace = [&](frmEditRace& d) {
        // " 185  " trims to the stored 185, so it is no change, and Esc closes without asking.
        Text1(d, 4)->setText(QStringLiteral(" 185  "));
        PressEscape(Text1(d, 5));
    };
    DoubleClick(1, 1);
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(msgs->calls().empty());
}

TEST_F(EditRaceTest, AddProvAddsAStarterAfterTheLastLineWithAQualifyingRow)
{
    // The Add Prov. button is only checked for being enabled on the race the fixture shows.
    ASSERT_TRUE(EditingTest::Button(*w, "commAddProv")->isEnabled());
    QStringList drivers;
    onEditRace = [&](frmEditRace& d) {
        // The proposed position, 11, is the window's last position plus one; LastPos is 11 once
        // the line is stored.
        EXPECT_EQ(Text1(d, 0)->text(), QStringLiteral("11"));
        EXPECT_EQ(Text1(d, 5)->text(), QStringLiteral("Provisional"));
        // A new line hides the name box, disables replacing the driver, and takes the driver from
        // the combo instead.
        EXPECT_FALSE(Text1(d, 7)->isVisible());
        EXPECT_FALSE(Button(d, "Command2")->isEnabled());
        // Nothing to delete behind a new line.
        EXPECT_FALSE(Button(d, "Command1")->isVisible());
        EXPECT_FALSE(Button(d, "Command1")->isEnabled());
        QComboBox* list = Combo(d, "Driver");
        drivers = Items(list);
        // No driver is preselected, so the first OK must be refused with "Must enter Driver".
        EXPECT_EQ(list->currentIndex(), -1);
        Button(d, "cmdUpdate")->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("Error: Must enter Driver"));
        EXPECT_TRUE(d.isVisible());
        // Even untouched, leaving a new line asks.
        Button(d, "cmdCancel")->click();
        EXPECT_TRUE(d.isVisible());
        // The driver is chosen by shown name, because the list is ordered by name rather than by
        // id.
        list->setCurrentIndex(int(drivers.indexOf(QStringLiteral("Dee D'Arcy"))));
        Button(d, "cmdUpdate")->click();
    };
    EditingTest::Button(*w, "commAddProv")->click();
    // Only drivers with no line in this race are offered. Zed's blank name falls back to his
    // online id.
    EXPECT_EQ(drivers, (QStringList{"Dee D'Arcy", "zed_online"}));   // only drivers without a line, by shown name
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(msgs->calls()[1].prompt, QStringLiteral("All changes will be lost, do you want to continue"));

    // A new line gets a blank Interval, zero laps and points, "Provisional" as its finish and the
    // driver's make. Team and Earnings stay null, although dee belongs to team Green.
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Score WHERE RaceID = 40000 AND Posi = 11"));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->integer(QStringLiteral("DriverID")), dee);
    EXPECT_EQ(rs->text(QStringLiteral("Division")), QStringLiteral("D1"));
    EXPECT_EQ(rs->text(QStringLiteral("Interval")), QStringLiteral(" "));
    EXPECT_EQ(rs->integer(QStringLiteral("Laps")), 0);
    EXPECT_EQ(rs->integer(QStringLiteral("Points")), 0);
    EXPECT_EQ(rs->text(QStringLiteral("Finish")), QStringLiteral("Provisional"));
    EXPECT_EQ(rs->text(QStringLiteral("Brand")), QStringLiteral("Toyota"));
    EXPECT_TRUE(rs->isNull(QStringLiteral("Team")));
    EXPECT_TRUE(rs->isNull(QStringLiteral("Earnings")));
    // A matching Qualify row is added at the same position with zero time and speed, read as
    // numbers through rt::Val.
    auto q = dbMain->openRecordset(QStringLiteral("SELECT * FROM Qualify WHERE RaceID = 40000 AND DriverID = ?"), {dee});
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->integer(QStringLiteral("Pos")), 11);
    EXPECT_EQ(rt::Val(q->text(QStringLiteral("Time"))), 0);
    EXPECT_EQ(rt::Val(q->text(QStringLiteral("Speed"))), 0);

    // The new line becomes the fifth grid row, showing dee's number 21 and his name.
    EXPECT_TRUE(w->Grid(1)->TextMatrix(5, 0).startsWith(QStringLiteral("11  # 21  Dee D'Arcy")));
    // Grid 2 marks the added qualifying row with "Prov." in the seven characters from offset 30.
    EXPECT_EQ(w->Grid(2)->TextMatrix(5, 0).mid(30, 7), QStringLiteral("  Prov."));
    EXPECT_EQ(w->LastPos, 11);
}

TEST_F(EditRaceTest, ReplacingTheDriverMovesTheLineAndHisQualifyingRow)
{
    QStringList offered;
    // onChange runs while the replacement dialog, opened by the editor's Command2, is showing.
    onChange = [&](frmChangeDriver& c) {
        // The replacement dialog shows the current driver's shown name. For bob that is his online
        // id.
        EXPECT_EQ(c.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("bob_online"));
        QComboBox* list = Combo(c, "Combo1");
        offered = Items(list);
        // With the "<select>" placeholder still chosen, OK is refused and the dialog stays open.
        Button(c, "cmdUpdate")->click();   // "<select>"
        EXPECT_EQ(msgs->last(), QStringLiteral("Error: Must enter new Driver"));
        EXPECT_EQ(msgs->calls().back().title, QStringLiteral("Edit Race Result"));
        EXPECT_TRUE(c.isVisible());
        // Index 1 is the first real driver after the placeholder: Dee D'Arcy.
        list->setCurrentIndex(1);
        Button(c, "cmdUpdate")->click();
    };
    QString nameShown;
    onEditRace = [&](frmEditRace& d) {
        Button(d, "Command2")->click();
        // Right after the replacement, before anything is stored, the editor's name box already
        // shows the new driver.
        nameShown = Text1(d, 7)->text();
        Button(d, "cmdUpdate")->click();
    };
    DoubleClick(1, 2);
    EXPECT_EQ(offered, (QStringList{"<select>", "Dee D'Arcy", "zed_online"}));
    EXPECT_EQ(nameShown, QStringLiteral("Dee D'Arcy"));
    EXPECT_EQ(Line(2, "DriverID").toLongLong(), dee);
    // Storing a replacement takes the new driver's team (Green) and make (Toyota), while points
    // and laps stay as they were.
    EXPECT_EQ(Line(2, "Team").toLongLong(), green);
    EXPECT_EQ(Line(2, "Brand").toString(), QStringLiteral("Toyota"));
    EXPECT_EQ(Line(2, "Points").toInt(), 175);
    EXPECT_EQ(Line(2, "Laps").toInt(), 200);
    // Bob's qualifying row at Pos 1 now belongs to dee, so bob has no Qualify row left.
    EXPECT_EQ(Value(QStringLiteral("SELECT DriverID FROM Qualify WHERE RaceID = 40000 AND Pos = 1")).toLongLong(), dee);
    EXPECT_EQ(Count(QStringLiteral("Qualify WHERE DriverID = ") + QString::number(bob)), 0);
    EXPECT_TRUE(w->Grid(1)->TextMatrix(2, 0).startsWith(QStringLiteral("2   # 21  Dee D'Arcy")));

    // Replaced, then cancelled: asks, stores nothing. Cancelling the
    // replacement dialog itself changes nothing.
    msgs->clear();
    // This first replacement picks a driver and then presses Esc. The replacement dialog closes
    // with no effect, so box 1 still holds ann's id.
    onChange = [&](frmChangeDriver& c) {
        Combo(c, "Combo1")->setCurrentIndex(1);
        PressEscape(Combo(c, "Combo1"));
    };
    onEditRace = [&](frmEditRace& d) {
        Button(d, "Command2")->click();
        EXPECT_EQ(Text1(d, 1)->text(), QString::number(ann));
        // Replacing onChange from inside the editor hook makes the second Command2 pick zed
        // instead.
        onChange = [&](frmChangeDriver& c) {
            Combo(c, "Combo1")->setCurrentIndex(int(Items(Combo(c, "Combo1")).indexOf(QStringLiteral("zed_online"))));
            Button(c, "cmdUpdate")->click();
        };
        Button(d, "Command2")->click();
        // The name box shows zed, but cancelling the editor with Yes discards him. Ann stays on
        // the line, and zed gets no Qualify row.
        EXPECT_EQ(Text1(d, 7)->text(), QStringLiteral("zed_online"));
        msgs->answer(dlg::vbYes);
        Button(d, "cmdCancel")->click();
    };
    DoubleClick(1, 1);
    EXPECT_TRUE(msgs->saw(QStringLiteral("All changes will be lost, do you want to continue")));
    EXPECT_EQ(Line(1, "DriverID").toLongLong(), ann);
    EXPECT_EQ(Count(QStringLiteral("Qualify WHERE DriverID = ") + QString::number(zed)), 0);

    // The division's teams setting as it stands at the write: the other
    // copy turned team points off since the window opened.
    testsupport::OtherCopy other;
    onChange = [&](frmChangeDriver& c) {
        Combo(c, "Combo1")->setCurrentIndex(int(Items(Combo(c, "Combo1")).indexOf(QStringLiteral("bob_online"))));
        Button(c, "cmdUpdate")->click();
    };
    onEditRace = [&](frmEditRace& d) {
        Button(d, "Command2")->click();
        // other.run performs this write as a second copy of the program would, turning off team
        // points for D1 after the window was opened.
        other.run([] { dbMain->execute(QStringLiteral("UPDATE Division SET Teams = 0 WHERE ID = 'D1'")); });
        Text1(d, 4)->setText(QStringLiteral("0"));
        Text1(d, 5)->setText(QStringLiteral("Running"));
        Button(d, "cmdUpdate")->click();
    };
    DoubleClick(1, 4);
    EXPECT_EQ(Line(10, "DriverID").toLongLong(), bob);
    // The Team of 0 shows that the division's teams setting is read when the line is written, not
    // when the window opened. Grid row 4 holds position 10.
    EXPECT_EQ(Line(10, "Team").toLongLong(), 0);

    // A line whose driver has no qualifying row is still re-assigned.
    dbMain->execute(QStringLiteral("DELETE FROM Qualify WHERE DriverID = 99"));
    // Position 3 belongs to driver 99, whose qualifying row was just deleted.
    onChange = [&](frmChangeDriver& c) {
        Combo(c, "Combo1")->setCurrentIndex(int(Items(Combo(c, "Combo1")).indexOf(QStringLiteral("zed_online"))));
        Button(c, "cmdUpdate")->click();
    };
    onEditRace = [&](frmEditRace& d) {
        // The editor shows "DRIVER NOT FOUND" in the name box for this line's driver.
        EXPECT_EQ(Text1(d, 7)->text(), QStringLiteral("DRIVER NOT FOUND"));
        Button(d, "Command2")->click();
        Button(d, "cmdUpdate")->click();
    };
    msgs->clear();
    DoubleClick(1, 3);
    EXPECT_FALSE(stillOpen);
    // No message at all is expected. If one appears, its text is printed to help find the cause.
    EXPECT_TRUE(msgs->calls().empty()) << msgs->last().toStdString();
    EXPECT_EQ(Line(3, "DriverID").toLongLong(), zed);
    EXPECT_EQ(Line(3, "Team").toLongLong(), 0);

    // With every driver in the race only "<select>" is left.
    offered.clear();
    onChange = [&](frmChangeDriver& c) {
        offered = Items(Combo(c, "Combo1"));
        Button(c, "cmdCancel")->click();
    };
    // Removing every driver that has no line in the race leaves nobody to offer as a replacement.
    dbMain->execute(QStringLiteral("DELETE FROM Drivers WHERE DriverID NOT IN (SELECT DriverID FROM Score WHERE RaceID = 40000)"));
    onEditRace = [&](frmEditRace& d) {
        Button(d, "Command2")->click();
        Button(d, "cmdCancel")->click();
    };
    DoubleClick(1, 1);
    EXPECT_EQ(offered, QStringList{"<select>"});
}

TEST_F(EditRaceTest, DeleteTakesTheLineItsQualifyingRowPenaltyAndDamage)
{
    // Damage rows are added at positions 2 and 3, so the delete can be seen removing only the one
    // at position 2.
    exec("INSERT INTO Damage (Division, RaceID, Posi, Bodywork, Engine, Other) VALUES ('D1', 40000, 2, 10, 20, 30)");
    exec("INSERT INTO Damage (Division, RaceID, Posi, Bodywork, Engine, Other) VALUES ('D1', 40000, 3, 1, 2, 3)");
    onEditRace = [&](frmEditRace& d) {
        // Answering No to the delete question keeps both the line and the dialog.
        msgs->answer(dlg::vbNo);
        Button(d, "Command1")->click();
        EXPECT_TRUE(d.isVisible());
        // A replacement picked but not saved: the stored driver goes.
        Text1(d, 1)->setText(QString::number(dee));
        msgs->answer(dlg::vbYes);
        Button(d, "Command1")->click();
    };
    DoubleClick(1, 2);
    ASSERT_EQ(msgs->calls().size(), 2u);
    EXPECT_EQ(msgs->calls()[0].prompt,
              QStringLiteral("Are you sure you want to delete this line?\rRemember the race will not be re-areanged!"));
    EXPECT_EQ(msgs->calls()[0].flags, 276);
    EXPECT_EQ(msgs->calls()[0].title, QStringLiteral("Verify"));
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(Count(QStringLiteral("Score WHERE RaceID = 40000 AND Posi = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("Qualify WHERE DriverID = ") + QString::number(bob)), 0);
    EXPECT_EQ(Count(QStringLiteral("Penalties WHERE RaceID = 40000 AND Posi = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("Damage WHERE RaceID = 40000 AND Posi = 2")), 0);
    // Only the damage row at position 3 and one penalty row are left for the race.
    EXPECT_EQ(Count(QStringLiteral("Damage WHERE RaceID = 40000")), 1);
    EXPECT_EQ(Count(QStringLiteral("Penalties WHERE RaceID = 40000")), 1);
    // Positions are not renumbered; the grids show the gap.
    EXPECT_EQ(Line(3, "DriverID").toLongLong(), 99);
    EXPECT_TRUE(w->Grid(1)->TextMatrix(2, 0).startsWith(QStringLiteral("3 ")));
    EXPECT_TRUE(w->Grid(9)->TextMatrix(2, 0).startsWith(QStringLiteral("3 ")));

    // A race emptied by deletes proposes position 1 for a new line.
    onEditRace = [&](frmEditRace& d) {
        msgs->answer(dlg::vbYes);
        Button(d, "Command1")->click();
    };
    // Three more deletes of the top grid row empty the race, as the count of Score rows confirms.
    for (int i = 0; i < 3; ++i)
        DoubleClick(1, 1);
    EXPECT_EQ(Count(QStringLiteral("Score WHERE RaceID = 40000")), 0);
    // The window keeps showing the same race after its last line is gone.
    EXPECT_EQ(w->ShownRace(), kRaceId);
    QString proposed;
    onEditRace = [&](frmEditRace& d) {
        proposed = Text1(d, 0)->text();
        msgs->answer(dlg::vbYes);
        Button(d, "cmdCancel")->click();
    };
    EditingTest::Button(*w, "commAddProv")->click();
    // With no lines left, Add Prov. proposes position 1.
    EXPECT_EQ(proposed, QStringLiteral("1"));
}

TEST_F(EditRaceTest, ADatabaseErrorRollsBackAndKeepsTheDialogOpen)
{
    // FailOn makes the matching statement fail with a "disk I/O trouble" error until StopFailing
    // is called.
    FailOn("INSERT", "Qualify");
    onEditRace = [&](frmEditRace& d) {
        // Index 0 is the first driver offered.
        Combo(d, "Driver")->setCurrentIndex(0);
        Button(d, "cmdUpdate")->click();
        EXPECT_TRUE(d.isVisible());
        // After the failed insert the dialog stays open, and its message carries the database
        // error text.
        EXPECT_TRUE(msgs->last().contains(QStringLiteral("disk I/O trouble"))) << msgs->last().toStdString();
        StopFailing();
        Button(d, "cmdUpdate")->click();   // the user's values are still there
    };
    EditingTest::Button(*w, "commAddProv")->click();
    EXPECT_FALSE(stillOpen);
    // After the retry there is exactly one Score row and one Qualify row at position 11, so the
    // failed attempt left no partial line behind.
    EXPECT_EQ(Count(QStringLiteral("Score WHERE RaceID = 40000 AND Posi = 11")), 1);
    EXPECT_EQ(Count(QStringLiteral("Qualify WHERE RaceID = 40000 AND Pos = 11")), 1);

    // Delete: the qualifying row comes back with the line.
    FailOn("DELETE", "Penalties");
    onEditRace = [&](frmEditRace& d) {
        msgs->answer(dlg::vbYes);
        Button(d, "Command1")->click();
        EXPECT_TRUE(d.isVisible());
        StopFailing();
        Button(d, "cmdCancel")->click();
    };
    DoubleClick(1, 2);
    EXPECT_EQ(Count(QStringLiteral("Score WHERE RaceID = 40000 AND Posi = 2")), 1);
    EXPECT_EQ(Count(QStringLiteral("Qualify WHERE DriverID = ") + QString::number(bob)), 1);
}

TEST_F(EditRaceTest, ALineGoneSinceTheGridWasFilledClosesTheEditorAtOnce)
{
    // Position 3 is removed from Score after the grid was filled, so the grid still shows it.
    exec("DELETE FROM Score WHERE Posi = 3");
    bool scripted = false;
    onEditRace = [&](frmEditRace&) { scripted = true; };
    DoubleClick(1, 3);
    // The editor was created once, yet it closed before the hook could run and without any
    // message.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(scripted);
    EXPECT_TRUE(msgs->calls().empty());

    // Through exec the dialog is not even shown.
    dlg::SetExecHook({});
    frmEditRace d(w.get());
    d.setLine(kRaceId, 3);
    // bEditMode makes the dialog treat the call as editing an existing line.
    bEditMode = true;
    EXPECT_EQ(d.exec(), QDialog::Rejected);
}

TEST_F(EditRaceTest, TabbingIntoABoxLeavesItsTextUnselected)
{
    bool selected = true;
    onEditRace = [&](frmEditRace& d) {
        d.activateWindow();
        // Focus starts in the name box, and Tab is expected to move it to the laps box.
        Text1(d, 7)->setFocus();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(Text1(d, 7), &tab);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), Text1(d, 2));
        // A QLineEdit normally selects all its text when Tab focuses it. The editor must leave the
        // text unselected.
        selected = Text1(d, 2)->hasSelectedText();
        Button(d, "cmdCancel")->click();
    };
    DoubleClick(1, 1);
    EXPECT_FALSE(selected);
}

// The race result window cannot be refreshed after the change is stored.
TEST_F(EditRaceTest, AFailedRefreshSaysTheChangeWasSaved)
{
    // After a failed refresh the change must already be stored and the window closed. The message
    // must then say both that the change was saved and what the error was.
    auto savedButNotShown = [&](const char* what) {
        EXPECT_FALSE(stillOpen) << what;
        EXPECT_TRUE(msgs->last().contains(QStringLiteral("saved")) && msgs->last().contains(QStringLiteral("disk I/O trouble")))
            << what << ": " << msgs->last().toStdString();
    };
    // Reading Tracks fails, which only affects the refresh that follows a stored change.
    FailOnRead("Tracks");
    onEditRace = [&](frmEditRace& d) {
        Text1(d, 2)->setText(QStringLiteral("150"));
        Button(d, "cmdUpdate")->click();
    };
    DoubleClick(1, 2);
    EXPECT_EQ(Line(2, "Laps").toInt(), 150);
    savedButNotShown("edit");

    // The incident editor, opened from grid 9, stores a penalty of -4 and must report the failed
    // refresh the same way.
    onIncident = [&](frmEditIncident& d) {
        Text1(d, 2)->setText(QStringLiteral("-4"));
        Button(d, "cmdUpdate")->click();
    };
    DoubleClick(9, 2);
    EXPECT_EQ(dbMain->scalar(QStringLiteral("SELECT Points FROM Penalties WHERE RaceID = 40000 AND Posi = 2")).toInt(), -4);
    savedButNotShown("penalty");

    // Deleting a line must report the failed refresh the same way too.
    onEditRace = [&](frmEditRace& d) {
        msgs->answer(dlg::vbYes);
        Button(d, "Command1")->click();
    };
    DoubleClick(1, 2);
    EXPECT_EQ(Count(QStringLiteral("Score WHERE RaceID = 40000 AND Posi = 2")), 0);
    savedButNotShown("delete");
}
