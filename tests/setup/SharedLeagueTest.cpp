// Every editor and list window under a league another copy of the program
// changes: what the other copy did between the opening and Ok is found
// inside the write, which stores nothing and says why.

#include "SetupWindows.h"

#include "MaskEdBox.h"
#include "ProcessClass.h"
#include "frmBonus.h"
#include "frmBonusAdd.h"
#include "frmDivision.h"
#include "frmEditRace.h"
#include "frmTeams.h"
#include "frmTracks.h"

#include <QCheckBox>

#include <sqlite3.h>

namespace setupwindows {
namespace {

using raceresult::kRaceId;

// The league as it stands, put back when a step has changed it.
class Snapshot {
public:
    // Opens an empty in-memory database and copies the whole league into it, so the snapshot holds
    // the league as SetUp left it (Dee, Ann's bonus, the chosen race).
    Snapshot()
    {
        sqlite3_open(":memory:", &m_copy);
        Copy(dbMain->handle(), m_copy);
    }
    ~Snapshot() { sqlite3_close(m_copy); }
    // Copying is forbidden: two snapshots would share one handle and close it twice.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    // Writes the snapshot back over the league's main database, so the next case starts from the
    // same rows whatever the last case or the other copy changed.
    void restore() const { Copy(m_copy, dbMain->handle()); }

private:
    // Copies every page of one database's "main" into another's with SQLite's backup API; the step
    // of -1 copies all pages at once, so SQLITE_DONE means the copy is complete.
    static void Copy(sqlite3* from, sqlite3* to)
    {
        sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
        // A failed init returns here, skipping step and finish, which both need a live backup
        // object.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
        sqlite3_backup_finish(b);
    }
    sqlite3* m_copy = nullptr;
};

class SharedSetupTest : public SetupWindowsTest {
protected:
    void SetUp() override
    {
        SetupWindowsTest::SetUp();
        dee = AddDriver(QStringLiteral("dee"), QStringLiteral("Dee D'Arcy"));
        // Ann's bonus of 100 in D1; the "bonus amount" case types 150 while the other copy sets it
        // to 120.
        exec("INSERT INTO Bonus (DivID, DriverID, Bonus) VALUES ('D1', " + QString::number(ann) + ", 100)");
        // The key the "bonus amount" editor is opened on.
        bonus = dbMain->lastInsertId();
        // The race result window on D1 Cup; result line editors and the additional earnings window
        // are made with it as parent.
        result = Open();
        ChooseDivision(*result, QStringLiteral("D1 Cup"));
    }
    void TearDown() override
    {
        // Dropped first: Qt deletes a parent's children with it, so destroying `result` first
        // would leave `window` pointing at a dialog already deleted.
        window.reset();
        result.reset();
        SetupWindowsTest::TearDown();
    }
    // An editor of the setup windows, made as its list makes it.
    template <class Editor, class... Args>
    Editor* Edit(bool editMode, const QVariant& key, Args... args)
    {
        // Set before the editor is made, the way its list sets them.
        bEditMode = editMode;
        vSelKey = key;
        auto* d = new Editor(args...);
        // Deletes the window of the previous step, if any.
        window.reset(d);
        return d;
    }
    // The result line editor on the line at posi, or "&Add Prov." with 0.
    frmEditRace* Line(qint64 posi)
    {
        // Posi 0 opens the editor in add mode; any other posi edits that line of the race.
        bEditMode = posi != 0;
        lSelID = kRaceId;
        auto* d = new frmEditRace(result.get());
        d->setLine(kRaceId, posi);
        window.reset(d);
        d->show();
        return d;
    }
    // The rookies window on a division, the driver moved in.
    std::function<void()> Rookie(const char* division, const char* driver)
    {
        // Pick, select and Add happen now; only the Ok is left for later, so the other copy's
        // change falls between the Add and the write.
        window = open("frmRookies");
        pick(window.get(), "DBCombo1", QString::fromLatin1(division));
        auto* drivers = window->findChild<QListWidget*>("List1(0)");
        // value(0) gives a null item when no driver has that exact name.
        drivers->setCurrentItem(drivers->findItems(QString::fromLatin1(driver), Qt::MatchExactly).value(0));
        Press(window.get(), "Add");
        return [this] { Press(window.get(), "Ok"); };
    }
    // Every row of the queries (";" between them), its fields joined by "|".
    static QStringList Rows(const QString& queries)
    {
        // Each case's stored query is read just after the other copy's change and again after the
        // refused write, and the two lists are compared.
        QStringList out;
        // "scores + qualify" holds two queries: qualify starts with ";", so the split yields the
        // Score query, then the Qualify query.
        for (const QString& sql : queries.split(QLatin1Char(';')))
            for (auto rs = dbMain->openRecordset(sql); !rs->eof(); rs->moveNext()) {
                QStringList fields;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    fields << rs->field(i).toString();
                out << fields.join(QLatin1Char('|'));
            }
        return out;
    }
    static void Press(QWidget* w, const char* button) { w->findChild<QPushButton*>(QString::fromLatin1(button))->click(); }
    static void Type(QWidget* w, const char* box, const QString& text)
    {
        // Amount boxes are masked edits; any other box is taken as a plain line edit.
        if (auto* amount = w->findChild<MaskEdBox*>(QString::fromLatin1(box)))
            amount->setText(text);
        else
            w->findChild<QLineEdit*>(QString::fromLatin1(box))->setText(text);
    }
    static std::function<void()> Ok(QWidget* w, const char* button = "cmdUpdate")
    {
        // The button name is a string literal, so the captured pointer outlives the lambda.
        return [w, button] { Press(w, button); };
    }
    // A box of the window typed into; gives its Ok.
    static std::function<void()> Typed(QWidget* w, const char* box, const QString& text, const char* button = "cmdUpdate")
    {
        // Typing happens at once; only the press waits, so the window's own change is made before
        // the other copy acts.
        Type(w, box, text);
        return Ok(w, button);
    }

    std::unique_ptr<frmRaceResult> result;
    std::unique_ptr<QWidget> window;   // before `result` goes: a dialog may be its child
    qint64 dee = 0, bonus = 0;
};

// Each row opens a window and changes what it shows; the other copy changes
// or deletes its record, its parent or the chosen driver as the write
// begins; the write refuses, and the league stays as the other copy left it.
TEST_F(SharedSetupTest, AWriteRefusesWhatTheOtherCopyChangedSinceTheWindowOpened)
{
    // Dee's id as text, for the SQL the other copy runs.
    const QString D = QString::number(dee);
    // Changed-record refusal; %1 is the column the other copy changed, e.g. changed.arg("Miles")
    // for the track.
    const QString changed = "has been changed in the league (%1), perhaps by another copy of the program.";
    const QString deleted = "Nothing has been saved: since this window opened, %1 has been deleted from the league";
    const QString driverGone = "a driver chosen in it has been deleted from the league";
    const QString taken = "Nothing has been saved: the driver chosen already has a line in this race";
    const QString scores = "SELECT RaceID, Posi, DriverID, Laps, Finish, BonusAdd FROM Score ORDER BY RaceID, Posi, DriverID";
    const QString qualify = ";SELECT RaceID, Pos, DriverID FROM Qualify ORDER BY RaceID, Pos, DriverID";
    // "&Add Prov." with Dee chosen.
    const auto addDee = [&] {
        auto* d = Line(0);
        pick(d, "Driver", "Dee D'Arcy");
        return Ok(d);
    };
    const auto newBonus = [&](const char* division, const char* driver) {
        auto* d = Edit<frmBonus>(false, {}, 0, QString::fromLatin1(division));
        pick(d, "DBCombo2", QString::fromLatin1(driver));
        return Typed(d, "MaskEdBox1", "50");
    };
    const struct {
        const char* name;
        // Runs the window up to just before Ok and returns that Ok; `other` is the other copy's
        // SQL, `refusal` a part of the expected message, `stored` the query whose rows the refused
        // write must leave alone.
        std::function<std::function<void()>()> open;   // gives the window's Ok
        QString other, refusal, stored;
    } cases[] = {
        {"track", [&] { return Typed(Edit<frmTracks>(true, QStringLiteral("1")), "txtFields(1)", "Dover International"); },
         "UPDATE Tracks SET Miles = 2 WHERE ID = 1", "this track " + changed.arg("Miles"), "SELECT * FROM Tracks"},
        {"division", [&] { return Typed(Edit<frmDivision>(true, QStringLiteral("E2")), "txtFields(1)", "E2 Trophy"); },
         "UPDATE Division SET [Drop] = 2 WHERE ID = 'E2'", "this division " + changed.arg("Drop"), "SELECT * FROM Division"},
        {"points division",
         [&] {
             auto* d = Edit<frmDivision>(true, QStringLiteral("D1"));
             // Ticks the box that makes the points division choosable before choosing E2 Series,
             // which the other copy then deletes.
             d->findChild<QCheckBox*>("Check1(5)")->setChecked(true);
             auto* points = d->findChild<QComboBox*>("DivName");
             points->setCurrentIndex(points->findText("E2 Series"));
             // setCurrentIndex does not emit activated, which Qt emits only on user choice, so it
             // is sent by hand as a click would.
             emit points->activated(points->currentIndex());
             return Ok(d);
         },
         "DELETE FROM Division WHERE ID = 'E2'", deleted.arg("the points division chosen in it"), "SELECT * FROM Division"},
        {"team", [&] { return Typed(Edit<frmTeams>(true, {}, red, QStringLiteral("D1")), "Text1", "Red Team"); },
         "UPDATE Teams SET Team_Name = 'Blue' WHERE TeamID = " + QString::number(red), "this team " + changed.arg("Team_Name"),
         "SELECT * FROM Teams"},
        {"team's new driver",
         [&] {
             auto* d = Edit<frmTeams>(true, {}, red, QStringLiteral("D1"));
             pick(d, "Drivers(2)", "Dee D'Arcy");
             return Ok(d);
         },
         "DELETE FROM Drivers WHERE DriverID = " + D, driverGone, "SELECT * FROM Teams"},
        {"new team", [&] { return Typed(Edit<frmTeams>(false, {}, 0, QStringLiteral("E2")), "Text1", "Blue"); },
         "DELETE FROM Division WHERE ID = 'E2'", deleted.arg("this division"), "SELECT * FROM Teams"},
        {"bonus amount", [&] { return Typed(Edit<frmBonus>(true, {}, bonus, QStringLiteral("D1")), "MaskEdBox1", "150"); },
         "UPDATE Bonus SET Bonus = 120", "this bonus amount " + changed.arg("Bonus"), "SELECT * FROM Bonus"},
        {"new bonus amount's driver", [&] { return newBonus("D1", "Dee D'Arcy"); }, "DELETE FROM Drivers WHERE DriverID = " + D,
         driverGone, "SELECT * FROM Bonus"},
        {"new bonus amount", [&] { return newBonus("E2", "Ann Able"); }, "DELETE FROM Division WHERE ID = 'E2'",
         deleted.arg("this division"), "SELECT * FROM Bonus"},
        {"rookies", [&] { return Rookie("D1 Cup", "Ann Able"); }, "DELETE FROM Rookies WHERE DriverID = " + QString::number(bob),
         "the rookie list of this division " + changed.arg("DriverID"), "SELECT * FROM Rookies ORDER BY Division, DriverID"},
        {"rookie's driver", [&] { return Rookie("E2 Series", "Dee D'Arcy"); }, "DELETE FROM Drivers WHERE DriverID = " + D,
         driverGone, "SELECT * FROM Rookies ORDER BY Division, DriverID"},
        {"rookie", [&] { return Rookie("E2 Series", "Ann Able"); }, "DELETE FROM Division WHERE ID = 'E2'",
         deleted.arg("this division"), "SELECT * FROM Rookies ORDER BY Division, DriverID"},
        {"result line", [&] { return Typed(Line(2), "Text1(2)", "190"); }, "UPDATE Score SET Laps = 150 WHERE Posi = 2",
         "this result line " + changed.arg("Laps"), scores},
        {"result line's delete",
         [&] {
             // Queued for the confirmation the delete asks before it writes.
             msgs->answer(dlg::vbYes);
             return Ok(Line(2), "Command1");
         },
         "UPDATE Score SET Finish = 'Crash' WHERE Posi = 2", "this result line " + changed.arg("Finish"), scores + qualify},
        {"result line's new driver",
         [&] {
             auto* d = Line(2);
             // Queued for the driver-change dialog that Command2 opens: it chooses Dee and
             // accepts, so the line's new driver is Dee when Ok is pressed.
             scripts.push_back([](QDialog* change) {
                 change->show();
                 pick(change, "Combo1", "Dee D'Arcy");
                 ok(change);
             });
             Press(d, "Command2");
             return Ok(d);
         },
         "INSERT INTO Score (Division, RaceID, Posi, DriverID) VALUES ('D1', 40000, 11, " + D + ")", taken, scores + qualify},
        {"new result line's driver", addDee, "DELETE FROM Drivers WHERE DriverID = " + D, driverGone, scores + qualify},
        {"new result line", addDee, "DELETE FROM Races WHERE ID = 40000", deleted.arg("this race"), scores + qualify},
        {"new result line's driver added meanwhile", addDee,
         "INSERT INTO Score (Division, RaceID, Posi, DriverID) VALUES ('D1', 40000, 11, " + D + ")", taken, scores + qualify},
        {"additional earnings",
         [&] {
             // Chooses the row of the results grid whose line the additional earnings window then
             // edits.
             result->Grid(8)->setRow(1);
             auto* d = new frmBonusAdd(result.get());
             window.reset(d);
             d->show();
             return Typed(d, "Bonus", "25", "Command1");
         },
         "UPDATE Score SET BonusAdd = 5 WHERE Posi = 1", "this result line " + changed.arg("BonusAdd"), scores},
        {"import",
         [&] {
             // Nothing is opened beforehand: the whole import runs inside the Ok, so the other
             // copy deletes E2 as the import's write begins.
             return [] {
                 ProcessClass import;
                 import.RaceDivision = QStringLiteral("E2");
                 import.RaceNo = QStringLiteral("1");
                 import.stnFileName = QStringLiteral(TARVIK_TEST_DATA "/race_small.htm");
                 import.TrackID = 1;
                 import.ProcRace();
             };
         },
         "DELETE FROM Division WHERE ID = 'E2'", "Division E2 not found!", "SELECT ID, Division FROM Races"},
    };
    // Taken after SetUp and before any case, so every case is restored to the same league.
    const Snapshot league;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that last() is this case's message, not the previous case's.
        msgs->clear();
        // The window is opened and edited before the other copy is set up, so it reads the league
        // before the change.
        const std::function<void()> ok = c.open();
        testsupport::OtherCopy other;
        QStringList left;
        // The other copy's change runs when the write issues BEGIN IMMEDIATE, that is, between the
        // window's opening and its write; `left` records the rows as that copy left them.
        other.when("BEGIN IMMEDIATE", [&] {
            dbMain->execute(c.other);
            left = Rows(c.stored);
        });
        ok();
        // Without this, a case whose write never began would pass on the message alone.
        EXPECT_TRUE(other.ran());
        EXPECT_TRUE(msgs->last().contains(c.refusal)) << msgs->last().toStdString();
        // Equal rows mean the write stored nothing over the other copy's change.
        EXPECT_EQ(Rows(c.stored), left);
        // The refused write must leave no transaction open behind it.
        EXPECT_EQ(dbMain->transactionDepth(), 0);
        // Closed before the restore, so no window of this case is left on the league it had
        // loaded.
        window.reset();
        league.restore();
    }
}

// A delete in the team or bonus list whose row the other copy deleted as
// the delete began says that nothing has been deleted.
TEST_F(SharedSetupTest, ADeleteThatFindsNothingSaysSo)
{
    // `list` is the list window's name, `what` the word used in the message and `table` the table
    // the other copy empties.
    const struct {
        const char* list;
        QString what, table;
    } cases[] = {{"frmListTeams", "team", "Teams"}, {"frmListBonus", "bonus amount", "Bonus"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        window = open(c.list);
        choose(window.get(), "D1 Cup");
        testsupport::OtherCopy other;
        // The other copy empties the whole table as the delete's transaction begins, so the row
        // the list shows is already gone.
        other.when("BEGIN IMMEDIATE", [&] { dbMain->execute("DELETE FROM " + c.table); });
        msgs->clear();
        // Yes to the confirmation, so the delete goes on to its write and finds nothing.
        msgs->answer(dlg::vbYes);
        run(window.get(), "delete");
        EXPECT_TRUE(other.ran());
        EXPECT_EQ(msgs->last(), "Nothing has been deleted: this " + c.what
                                    + " is no longer in the league, perhaps deleted by another copy of the program.");
        // The list then shows a single blank row: one empty text per column joined by "|", so
        // three columns give "||".
        EXPECT_EQ(rows(window.get()), QStringList({QStringList(grid(window.get())->columnCount(), QString()).join('|')}));
    }
}

} // namespace
} // namespace setupwindows
