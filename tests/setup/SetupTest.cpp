// League setup from an empty database through the list window and its
// editors, driven as a user would: dialogs through the exec hook, message
// boxes answered by script.

#include "Database.h"
#include "FormRegistry.h"
#include "QueryRows.h"
#include "Recordset.h"
#include "ScriptedEditors.h"
#include "SetupForms.h"
#include "State.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

#include <deque>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

// Sends only a key press, with no release, through sendEvent, so the widget handles it before the
// call returns; the tests check message boxes and dialog results right after each press.
void pressKey(QWidget* w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Each ListDef is copied into tListDef before the list window is created. The tests find the title
// here as the window title, and the 50 for tracks as the width of each track item's text, which is
// padded to that many characters.
const ListDef kDivisions{"List of Divisions", "ID", "Name", 30, "", "Division", 1};
const ListDef kDrivers{"List of Drivers", "DriverID", "Name", 30, "", "Drivers", 1};
const ListDef kTracks{"List of Tracks", "ID", "FullName", 50, "", "Tracks", 1};

// One fixture for every setup test: scripts queued here answer the editors that the list window
// opens, and msgs queues the answers to its message boxes. count and row read back what was
// stored, so each step is checked against the database rather than the window alone.
class SetupTest : public testsupport::LeagueTest, protected ScriptedEditors, protected QueryRows {
protected:
    // Order matters: the base fixture comes first, then the forms are registered so that
    // CreateForm can build frmList, then the exec hook is installed so that editors run the queued
    // scripts instead of waiting for a user.
    void SetUp() override
    {
        LeagueTest::SetUp();
        RegisterSetupForms();
        installExecHook();
    }
    // The hook is removed and the list window destroyed before the base fixture tears down, so no
    // window outlives the state it was built on.
    void TearDown() override
    {
        removeExecHook();
        list.reset();
        LeagueTest::TearDown();
    }

    // tListDef must hold the definition before CreateForm runs, because the window built from it
    // shows that definition's title and table. A second open in one test replaces and destroys the
    // previous window.
    void open(const ListDef& def)
    {
        tListDef = def;
        list.reset(CreateForm(QStringLiteral("frmList")));
        ASSERT_TRUE(list);
        // With delete-on-close off, Qt never deletes the window when it closes, so the unique_ptr
        // stays its only owner and deletes it exactly once.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QListWidget* list1() { return list->findChild<QListWidget*>(QStringLiteral("List1")); }
    // Finds a toolbar command by its object name inside Toolbar1; the keys used here are new, edit
    // and delete.
    QAction* tool(const char* key) { return list->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->findChild<QAction*>(QString::fromLatin1(key)); }
    // Entries are padded to the list width, so they are trimmed before comparing; a track entry is
    // 50 characters wide before trimming.
    QStringList items()
    {
        QStringList out;
        for (int i = 0; i < list1()->count(); ++i)
            out << list1()->item(i)->text().trimmed();
        return out;
    }
    // Returns -1 when no row is selected, which is what the tests expect on an empty list and
    // after the last row is deleted.
    int selected()
    {
        auto sel = list1()->selectedItems();
        return sel.isEmpty() ? -1 : list1()->row(sel.first());
    }
    void select(int row) { list1()->setCurrentRow(row); }

    // Runs one toolbar command with the dialog script queued.
    void run(const char* key, Script script = {})
    {
        // An empty script leaves the queue alone, so commands that open no editor, such as delete,
        // take none. A script queued for a command that opens no editor would stay queued and be
        // run by the next editor shown.
        if (script)
            scripts.push_back(std::move(script));
        // Everything the command does, including any editor and message box, must be over when
        // trigger returns, because each test reads the stored rows straight after run.
        tool(key)->trigger();
    }

    // Picks the control by type under that object name: a line edit takes the text, an editable
    // combo takes it as edit text, other combos select the item with that text (findText gives -1
    // and so no selection when it is missing), and a check box is checked only for "1". An unknown
    // name fails the test but lets it go on.
    static void set(QDialog* d, const QString& name, const QString& text)
    {
        if (auto* e = d->findChild<QLineEdit*>(name))
            e->setText(text);
        else if (auto* c = d->findChild<QComboBox*>(name))
            c->isEditable() ? c->setEditText(text) : c->setCurrentIndex(c->findText(text));
        else if (auto* b = d->findChild<QCheckBox*>(name))
            b->setChecked(text == QLatin1String("1"));
        else
            ADD_FAILURE() << "no control " << name.toStdString();
    }
    // Splits each pair at its first '=', so "txtFields(2)=" sets an empty text and a value may
    // itself contain '='.
    static void set(QDialog* d, const QStringList& values)   // "name=value" pairs
    {
        for (const QString& nv : values) {
            const int eq = nv.indexOf(QLatin1Char('='));
            set(d, nv.left(eq), nv.mid(eq + 1));
        }
    }
    // Clicking cmdUpdate is the editor's save; the click runs its handler synchronously, so the
    // dialog's result is known when ok returns.
    static void ok(QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click(); }
    // Shows the editor as the user sees it, with the focus on a control.
    static void focus(QDialog* d, QWidget* control)
    {
        d->show();
        d->activateWindow();
        control->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), control);
    }
    // The values are copied into the script because it runs later, when the next editor is shown.
    static Script fill(const QStringList& values)
    {
        return [values](QDialog* d) { set(d, values); ok(d); };
    }

    // Owns the list window under test; reset by open and by TearDown.
    std::unique_ptr<QWidget> list;
};

// A new league: one division per preset, three drivers, two tracks; then
// edits and deletes, checked against the stored rows.
TEST_F(SetupTest, SetsUpLeagueFromEmptyDatabase)
{
    // Starts from an empty Division table: the list is empty and nothing is selected.
    open(kDivisions);
    EXPECT_EQ(list->windowTitle(), "List of Divisions");
    EXPECT_EQ(list1()->count(), 0);
    EXPECT_EQ(selected(), -1);

    // Listed order -> stored number: never the list position.
    const QStringList listed = {"NASCAR Classic", "NASCAR 2004", "IROC", "TRANS AM",
                                "NASCAR 2007", "BTTC", "ASSUIE V8", "Other"};
    // Pairs with listed by position: the fifth choice, NASCAR 2007, is stored as 8, and the three
    // after it are stored as 5, 6 and 7, so the stored number is not the choice's position.
    const int stored[] = {1, 2, 3, 4, 8, 5, 6, 7};
    for (int i = 0; i < listed.size(); ++i) {
        QStringList values = {QStringLiteral("txtFields(0)=D%1").arg(i), QStringLiteral("txtFields(1)=Cup %1").arg(i),
                              "Points=" + listed[i]};
        // Only "Other" takes a points file; for the other choices the file box is disabled, as the
        // editor rules test shows.
        if (listed[i] == "Other")
            values << "txtFields(6)=Points\\Cup.txt";
        // Division D1 must come back with RecordID 3, Numbers 1, Brands 1, Teams 1 (for Tarvik)
        // and Drop 2, as read back below.
        if (i == 1)
            values << "TeamsP=Tarvik" << "Check1(0)=1" << "Check1(1)=1" << "txtFields(2)=3" << "txtFields(4)=2";
        // Division D2 must come back with Teams 2 for SUM Points, Roty and Earnings set by the two
        // check boxes, and Purse.txt as its earnings file.
        if (i == 2)
            values << "TeamsP=SUM Points" << "Check1(3)=1" << "Check1(4)=1" << "txtFields(5)=Purse.txt";
        run("new", fill(values));
    }
    // None of the eight saves may raise a message box; on failure the last message is printed.
    ASSERT_TRUE(msgs->calls().empty()) << msgs->last().toStdString();
    EXPECT_EQ(list1()->count(), 8);
    for (int i = 0; i < listed.size(); ++i) {
        const QString id = QStringLiteral("D%1").arg(i);
        // count returns the first column of the first row as a number, so it also reads the single
        // PointSystem value here.
        EXPECT_EQ(count("SELECT PointSystem FROM Division WHERE ID = " + dao::quote(id)), stored[i]) << listed[i].toStdString();
    }
    // New division defaults: no team mode is 0, NASCAR Classic is 1, empty boxes 0, points division ' '.
    EXPECT_EQ(row("SELECT ID, Name, RecordID, Numbers, Brands, Teams, Roty, Earnings, EarningsFile, NonPoints, "
                  "PointsID, PointSystem, PointSystemFile, [Drop] FROM Division WHERE ID = 'D0'"),
              QStringList({"D0", "Cup 0", "0", "0", "0", "0", "0", "0", "", "0", " ", "1", "", "0"}));
    EXPECT_EQ(row("SELECT RecordID, Numbers, Brands, Teams, [Drop] FROM Division WHERE ID = 'D1'"),
              QStringList({"3", "1", "1", "1", "2"}));
    EXPECT_EQ(row("SELECT Teams, Roty, Earnings, EarningsFile FROM Division WHERE ID = 'D2'"),
              QStringList({"2", "1", "1", "Purse.txt"}));
    EXPECT_EQ(row("SELECT PointSystemFile FROM Division WHERE ID = 'D7'"), QStringList({"Points\\Cup.txt"}));

    // Edit the second item: the editor shows the stored values, the list stays on that position.
    select(1);
    // When editing, the ID box is disabled so a division's key cannot change.
    run("edit", [&](QDialog* d) {
        EXPECT_FALSE(d->findChild<QLineEdit*>("txtFields(0)")->isEnabled());
        EXPECT_EQ(d->findChild<QLineEdit*>("txtFields(1)")->text(), "Cup 1");
        EXPECT_EQ(d->findChild<QComboBox*>("TeamsP")->currentText(), "Tarvik");
        EXPECT_EQ(d->findChild<QComboBox*>("Points")->currentText(), "NASCAR 2004");
        set(d, {"txtFields(1)=Cup One", "Points=NASCAR 2007", "Check1(5)=1"});
        auto* div = d->findChild<QComboBox*>("DivName");
        EXPECT_TRUE(div->isEnabled());
        div->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's pick, so
        // the test emits it to stand for choosing "Cup 0"; the save then stores D0 as PointsID.
        emit div->activated(0);   // "Cup 0"
        ok(d);
    });
    // NASCAR 2007 is stored as 8 from the table above, and the Check1(5) box sets NonPoints to 1;
    // the name comes back with one trailing blank.
    EXPECT_EQ(row("SELECT Name, PointSystem, NonPoints, PointsID FROM Division WHERE ID = 'D1'"),
              QStringList({"Cup One ", "8", "1", "D0"}));
    // After the edit the list is refilled and row 1 stays selected.
    EXPECT_EQ(selected(), 1);

    // Delete the last division: both questions, then nothing selected.
    select(7);
    // The answers are used in order: the first goes to the "Verify" question, the second to the
    // warning that races will be erased, whose default button is No.
    msgs->answer(dlg::vbYes);
    msgs->answer(dlg::vbYes);
    run("delete");
    EXPECT_EQ(msgs->calls().at(0).title, "Verify");
    EXPECT_EQ(msgs->calls().at(1).prompt,
              "The deletion of a Division will erase all related Races' data. Are you sure to proceed?");
    EXPECT_EQ(msgs->calls().at(1).flags, dlg::vbYesNo | dlg::vbQuestion | dlg::vbDefaultButton2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Division"), 7);
    // Deleting the last row leaves nothing selected; deleting the first driver below leaves row 0
    // selected instead.
    EXPECT_EQ(selected(), -1);

    // Drivers.
    open(kDrivers);
    run("new", fill({"txtFields(0)=jsmith", "txtFields(1)=John Smith", "txtFields(2)=7", "CarMake=Ford"}));
    // Quotes in the online id and the name are stored as typed; the query doubles the quote to
    // find them.
    run("new", fill({"txtFields(0)=bo'neil", "txtFields(1)=Bob O'Neil", "txtFields(2)=12", "CarMake=Chevrolet"}));
    // An empty number and a make that is not in the list are both accepted.
    run("new", fill({"txtFields(0)=amy", "txtFields(1)=Amy Zed", "txtFields(2)=", "CarMake=Mc'Laren"}));
    // Listed sorted by name, not in the order they were added.
    EXPECT_EQ(items(), QStringList({"Amy Zed", "Bob O'Neil", "John Smith"}));
    EXPECT_EQ(row("SELECT OnlineID, Name, [Number], Brand FROM Drivers WHERE Name = 'Bob O''Neil'"),
              QStringList({"bo'neil", "Bob O'Neil", "12", "Chevrolet"}));
    EXPECT_EQ(row("SELECT Brand FROM Drivers WHERE OnlineID = 'amy'"), QStringList({"Mc'Laren"}));
    select(2);
    run("edit", [](QDialog* d) {
        EXPECT_EQ(d->findChild<QComboBox*>("CarMake")->currentText(), "Ford");
        // The make box shows the stored make among a list of five entries.
        EXPECT_EQ(d->findChild<QComboBox*>("CarMake")->count(), 5);
        set(d, "txtFields(2)", "77");
        ok(d);
    });
    EXPECT_EQ(row("SELECT [Number] FROM Drivers WHERE OnlineID = 'jsmith'"), QStringList({"77"}));
    // Deleting the first of three drivers asks a single question, then the row that moves up to
    // position 0 is selected.
    select(0);
    msgs->clear();
    msgs->answer(dlg::vbYes);
    run("delete");
    EXPECT_EQ(msgs->calls().size(), 1u) << "one question only for a driver";
    EXPECT_EQ(items(), QStringList({"Bob O'Neil", "John Smith"}));
    EXPECT_EQ(selected(), 0);

    // Tracks.
    open(kTracks);
    run("new", fill({"txtFields(0)=Martinsville", "txtFields(1)=Martinsville Speedway", "txtFields(2)=0.526", "txtFields(3)=0"}));
    run("new", fill({"txtFields(0)=Watkins", "txtFields(1)=Watkin's Glen International", "txtFields(2)=2.45", "txtFields(3)=4"}));
    EXPECT_EQ(items(), QStringList({"Martinsville Speedway", "Watkin's Glen International"}));
    // The track text is padded to 50 characters, the width given in kTracks.
    EXPECT_EQ(list1()->item(0)->text().size(), 50);
    EXPECT_EQ(row("SELECT ShortName, FullName, Miles, [Type] FROM Tracks WHERE ShortName = 'Watkins'"),
              QStringList({"Watkins", "Watkin's Glen International", "2.45", "4"}));
    select(0);
    run("edit", [](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>("txtFields(2)")->text(), "0.526");
        set(d, "txtFields(3)", "1");
        ok(d);
    });
    // Type 1 was saved over the 0 the track had.
    EXPECT_EQ(count("SELECT [Type] FROM Tracks WHERE ShortName = 'Martinsville'"), 1);
    select(1);
    msgs->answer(dlg::vbYes);
    run("delete");
    EXPECT_EQ(items(), QStringList({"Martinsville Speedway"}));
}

// Deleting a division takes its races and every row hanging off them,
// its teams, rookies and bonus amounts; another division keeps its own.
TEST_F(SetupTest, DivisionDeleteRemovesItsDataInOneTransaction)
{
    // Two divisions, each with exactly one row in each of the nine related tables, so the nine
    // tables hold 18 rows between them.
    for (const char* div : {"A", "B"}) {
        const QString d = dao::quote(QString::fromLatin1(div));
        dbMain->execute("INSERT INTO Division (ID, Name, PointSystem) VALUES (" + d + ", 'Div " + div + "', 1)");
        dbMain->execute("INSERT INTO Races (Division, RaceNo) VALUES (" + d + ", '1')");
        // The race's row id is what Score, ScoreDrop, Qualify, Damage and Penalties refer to;
        // Qualify has no Division column and is tied to the division only through that id.
        const QString race = QString::number(dbMain->lastInsertId());
        dbMain->execute("INSERT INTO Score (Division, RaceID, Posi, DriverID) VALUES (" + d + ", " + race + ", 1, 1)");
        dbMain->execute("INSERT INTO ScoreDrop (Division, RaceID, Posi, DriverID) VALUES (" + d + ", " + race + ", 1, 1)");
        dbMain->execute("INSERT INTO Qualify (RaceID, Pos, DriverID) VALUES (" + race + ", 1, 1)");
        dbMain->execute("INSERT INTO Damage (Division, RaceID, Posi) VALUES (" + d + ", " + race + ", 1)");
        dbMain->execute("INSERT INTO Penalties (Division, RaceID, Posi, Points) VALUES (" + d + ", " + race + ", 1, -5)");
        dbMain->execute("INSERT INTO Teams (Division, Team_Name, Driver_1) VALUES (" + d + ", 'T', 1)");
        dbMain->execute("INSERT INTO Rookies (Division, DriverID) VALUES (" + d + ", 1)");
        dbMain->execute("INSERT INTO Bonus (DivID, DriverID, Bonus) VALUES (" + d + ", 1, 100)");
    }
    const QStringList tables = {"Races", "Score", "ScoreDrop", "Qualify", "Damage", "Penalties", "Teams", "Rookies", "Bonus"};
    // Total number of rows across all nine related tables; 18 means nothing was deleted.
    auto total = [&] {
        qint64 n = 0;
        for (const QString& t : tables)
            n += count("SELECT COUNT(*) FROM " + t);
        return n;
    };
    open(kDivisions);
    // No row is selected explicitly in this test, yet the delete below removes Div A, so the
    // window opens with its first row selected.
    ASSERT_EQ(items(), QStringList({"Div A", "Div B"}));

    // No at either question: nothing happens.
    msgs->answer(dlg::vbNo);
    run("delete");
    msgs->answer(dlg::vbYes);
    msgs->answer(dlg::vbNo);
    run("delete");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Division"), 2);
    EXPECT_EQ(total(), 18);

    // A failure part-way through the cascade leaves every row in place.
    ASSERT_EQ(sqlite3_exec(dbMain->handle(),
                           "CREATE TRIGGER NoBonusDelete BEFORE DELETE ON Bonus BEGIN "
                           "SELECT RAISE(ABORT, 'bonus rows are locked'); END;",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    msgs->answer(dlg::vbYes);
    msgs->answer(dlg::vbYes);
    run("delete");
    // The database's error text reaches the user in a message box.
    EXPECT_TRUE(msgs->last().contains("bonus rows are locked")) << msgs->last().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Division"), 2);
    EXPECT_EQ(total(), 18);
    EXPECT_EQ(dbMain->transactionDepth(), 0);
    // Dropping the trigger lets the next delete go through.
    ASSERT_EQ(sqlite3_exec(dbMain->handle(), "DROP TRIGGER NoBonusDelete", nullptr, nullptr, nullptr), SQLITE_OK);

    msgs->answer(dlg::vbYes);
    msgs->answer(dlg::vbYes);
    run("delete");
    EXPECT_EQ(items(), QStringList({"Div B"}));
    // Each table keeps exactly one row, division B's.
    for (const QString& t : tables) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + t), 1) << t.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Races WHERE Division = 'B'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Bonus WHERE DivID = 'B'"), 1);
}

// Page and fragment names are made from the id: an id that cannot stand in
// a file name on Linux or Windows, or that names a folder, is refused with
// the character named; dots inside an id are fine.
TEST_F(SetupTest, DivisionIdMustBeUsableInAFileName)
{
    open(kDivisions);
    const std::vector<std::pair<QString, QString>> cases = {
        {"../z", "the character /"}, {"a\\b", "the character \\"}, {"C:", "the character :"},
        {"a*", "the character *"},   {"a?", "the character ?"},      {"<a", "the character <"},
        {"a>", "the character >"},   {"a|b", "the character |"},     {"a\tb", "a control character"},
        {QStringLiteral("a") + QChar(1), "a control character"},     {QStringLiteral("a") + QChar(0x7f), "a control character"},
        {".", "Division ID cannot be . or .."}, {"..", "Division ID cannot be . or .."},
    };
    for (const auto& [id, message] : cases) {
        msgs->clear();
        run("new", [&](QDialog* d) { set(d, {"txtFields(0)=" + id, "txtFields(1)=Bad"}); ok(d); });
        EXPECT_EQ(lastResult, kStillOpen) << id.toStdString();
        EXPECT_TRUE(msgs->last().contains(message)) << id.toStdString() << ": " << msgs->last().toStdString();
        EXPECT_TRUE(msgs->last().startsWith("Division ID cannot")) << msgs->last().toStdString();
        EXPECT_EQ(msgs->calls().back().flags, dlg::vbCritical);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Division"), 0);

    run("new", fill({"txtFields(0)=A.1", "txtFields(1)=Dotted"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Division WHERE ID = 'A.1'"), 1);
}

// A full disk or an I/O error at any write of a division delete: the
// division and everything hanging off it stay or go together.
TEST_F(SetupTest, DivisionDeleteIsWholeOrNotAtAllWhenAWriteFails)
{
    dbMain->execute("INSERT INTO Division (ID, Name, PointSystem) VALUES ('A', 'Div A', 1)");
    dbMain->execute("INSERT INTO Races (Division, RaceNo) VALUES ('A', '1')");
    const QString race = QString::number(dbMain->lastInsertId());
    // Forty positions with rows in Score and Qualify, with values bound to the ? marks, give the
    // delete many writes, and a failure can come at any of them.
    for (int posi = 1; posi <= 40; ++posi) {
        dbMain->execute("INSERT INTO Score (Division, RaceID, Posi, DriverID) VALUES ('A', " + race + ", ?, ?)", {posi, posi});
        dbMain->execute("INSERT INTO Qualify (RaceID, Pos, DriverID) VALUES (" + race + ", ?, ?)", {posi, posi});
    }
    dbMain->execute("INSERT INTO Teams (Division, Team_Name, Driver_1) VALUES ('A', 'T', 1)");
    // The action for each run: it reports the message shown when more than the two questions came
    // up, and returns true only when exactly the two questions were asked.
    ExpectWholeOrNothing([&](QString& told) {
        open(kDivisions);
        select(0);
        msgs->answer(dlg::vbYes);
        msgs->answer(dlg::vbYes);
        run("delete");
        // Destroying the window at the end of each run makes the next run open a fresh list of
        // what is stored.
        list.reset();
        // The two questions, then only a failure says more.
        if (msgs->calls().size() > 2)
            told = msgs->last();
        return msgs->calls().size() == 2;
    });
}

// A driver still referred to, or a track that races use, stays: a clear
// message and no question.
TEST_F(SetupTest, InUseDriversAndTracksAreNotDeleted)
{
    dbMain->execute("INSERT INTO Drivers (OnlineID, Name) VALUES ('a', 'A Racer')");
    const qint64 id = dbMain->lastInsertId();
    const QString sid = QString::number(id);
    // Each statement refers to the driver from a different table; in Teams it is the fourth seat.
    const QStringList uses = {
        "INSERT INTO Score (Division, RaceID, Posi, DriverID) VALUES ('X', 1, 1, " + sid + ")",
        "INSERT INTO Teams (Division, Team_Name, Driver_4) VALUES ('X', 'T', " + sid + ")",
        "INSERT INTO Rookies (Division, DriverID) VALUES ('X', " + sid + ")",
        "INSERT INTO Bonus (DivID, DriverID, Bonus) VALUES ('X', " + sid + ", 50)",
    };
    // The reasons are in the same order as uses: each refusal must name what still refers to the
    // driver.
    const QStringList reasons = {"race results", "a team seat", "a rookie entry", "a bonus amount"};
    open(kDrivers);
    // Each case adds one use and expects a single critical message and no question; all four
    // tables are then emptied, so the next case has only its own use.
    for (int i = 0; i < uses.size(); ++i) {
        dbMain->execute(uses[i]);
        msgs->clear();
        run("delete");
        ASSERT_EQ(msgs->calls().size(), 1u);
        EXPECT_TRUE(msgs->last().contains(reasons[i])) << msgs->last().toStdString();
        EXPECT_EQ(msgs->calls().back().flags, dlg::vbCritical);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Drivers"), 1);
        dbMain->execute("DELETE FROM Score");
        dbMain->execute("DELETE FROM Teams");
        dbMain->execute("DELETE FROM Rookies");
        dbMain->execute("DELETE FROM Bonus");
    }

    // A race on the track is enough to keep the track from being deleted.
    dbMain->execute("INSERT INTO Tracks (ShortName, FullName, Miles, [Type]) VALUES ('S', 'Speedway', 1.5, 2)");
    dbMain->execute("INSERT INTO Races (Division, RaceNo, TrackID) VALUES ('X', '1', " + QString::number(dbMain->lastInsertId()) + ")");
    open(kTracks);
    msgs->clear();
    run("delete");
    EXPECT_TRUE(msgs->last().contains("cannot be deleted")) << msgs->last().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tracks"), 1);
}

// Another copy of the program gives the driver a race, or the track a race,
// between this copy's look for uses and its delete: the delete looks again
// in its own transaction and refuses.
TEST_F(SetupTest, ADeleteLooksForUsesWhereItDeletes)
{
    dbMain->execute("INSERT INTO Drivers (OnlineID, Name) VALUES ('a', 'A Racer')");
    const QString driver = QString::number(dbMain->lastInsertId());
    dbMain->execute("INSERT INTO Tracks (ShortName, FullName, Miles, [Type]) VALUES ('S', 'Speedway', 1.5, 2)");
    const QString track = QString::number(dbMain->lastInsertId());
    testsupport::OtherCopy other;
    const struct {
        ListDef def;
        QString use, table, refusal;
    } cases[] = {
        {kDrivers, "INSERT INTO Score (Division, RaceID, Posi, DriverID) VALUES ('X', 1, 1, " + driver + ")", "Drivers",
         "This driver cannot be deleted: it still has race results."},
        {kTracks, "INSERT INTO Races (Division, RaceNo, TrackID) VALUES ('X', '1', " + track + ")", "Tracks",
         "This track cannot be deleted: 1 race(s) are run on it."},
    };
    for (const auto& c : cases) {
        open(c.def);
        msgs->clear();
        msgs->answer(dlg::vbYes);
        // The use is added when the delete's transaction begins, after the look for uses made
        // before the question. Only the look repeated inside the transaction can see it; ran
        // confirms that the insert happened.
        other.when(QStringLiteral("BEGIN"), [&] { dbMain->execute(c.use); });
        run("delete");
        EXPECT_TRUE(other.ran());
        EXPECT_EQ(msgs->last(), c.refusal);
        // The refusal keeps the row: one driver or one track is still stored.
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table), 1);
    }
}

// The driver editor's Ok after another copy renamed or deleted the driver:
// nothing is written and the editor says so.
TEST_F(SetupTest, AnEditorWritesOnlyOverTheRecordItShowed)
{
    dbMain->execute("INSERT INTO Drivers (OnlineID, Name) VALUES ('a', 'A Racer')");
    const QString driver = QString::number(dbMain->lastInsertId());
    testsupport::OtherCopy other;
    open(kDrivers);
    // Inside the editor, after it has loaded the driver, the other copy changes or deletes the
    // row; only then is the number typed and Ok clicked.
    const auto edit = [&](const QString& change) {
        run("edit", [&](QDialog* d) {
            other.run([&] { dbMain->execute(change); });
            set(d, "txtFields(2)", "44");
            ok(d);
        });
    };
    edit("UPDATE Drivers SET Name = 'Al Racer', Brand = 'Ford' WHERE DriverID = " + driver);
    EXPECT_EQ(lastResult, kStillOpen);
    // The message names the columns that changed, here Name and Brand, the two the other copy
    // updated.
    EXPECT_EQ(msgs->last(), "Nothing has been saved: since this window opened, this driver has been changed in the league "
                            "(Name, Brand), perhaps by another copy of the program. Close the window and open it again to "
                            "see it as it is now.");
    // The number stays empty and the other copy's name stays, so the 44 typed in the editor was
    // not written.
    EXPECT_EQ(row("SELECT Name, [Number] FROM Drivers"), (QStringList{"Al Racer", ""}));
    edit("DELETE FROM Drivers");
    EXPECT_EQ(lastResult, kStillOpen);
    // The editor stays open and says the row is gone; nothing is written back.
    EXPECT_TRUE(msgs->last().contains("this driver has been deleted from the league")) << msgs->last().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Drivers"), 0);
}

// With nothing selected, Edit and Delete do nothing; an empty table still
// lets the toolbar add a first row.
TEST_F(SetupTest, EditAndDeleteNeedASelection)
{
    open(kTracks);
    // The focus-in event is sent explicitly, and the toolbar states are checked after it: on an
    // empty list only New is enabled on the toolbar.
    list1()->setFocus();
    QEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(list1(), &focus);
    EXPECT_FALSE(tool("edit")->isEnabled());
    EXPECT_FALSE(tool("delete")->isEnabled());
    EXPECT_TRUE(tool("new")->isEnabled());
    EXPECT_FALSE(list->findChild<QAction*>("mnuNew")->isEnabled());
    run("edit");
    run("delete");
    // Neither command showed an editor nor asked a question.
    EXPECT_EQ(execs, 0);
    EXPECT_TRUE(msgs->calls().empty());

    run("new", fill({"txtFields(0)=A", "txtFields(1)=Alpha", "txtFields(2)=1", "txtFields(3)=1"}));
    run("new", fill({"txtFields(0)=B", "txtFields(1)=Beta", "txtFields(2)=1", "txtFields(3)=1"}));
    // Edit is enabled once rows exist, yet with the selection cleared edit and delete still open
    // nothing; the two editors counted are the two adds.
    EXPECT_TRUE(tool("edit")->isEnabled());
    list1()->clearSelection();
    run("edit");
    run("delete");
    EXPECT_EQ(execs, 2);
    EXPECT_TRUE(msgs->calls().empty());

    // Enter in the list edits the selected row.
    select(1);
    // Enter is not a toolbar command, so its script is queued directly; rejecting closes the
    // editor without saving.
    scripts.push_back([](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>("txtFields(1)")->text(), "Beta");
        d->reject();
    });
    pressKey(list1(), Qt::Key_Return);
    // The third editor shown is the one opened by Enter.
    EXPECT_EQ(execs, 3);
}

// Bad numbers and bad ids are refused with a message before anything is
// stored; quotes in texts are stored as typed.
TEST_F(SetupTest, ValidatesBeforeStoring)
{
    open(kDivisions);
    // Each case holds the values typed and the start of the message expected when Ok is refused.
    struct Case { QStringList values; QString message; };
    const std::vector<Case> cases = {
        {{"txtFields(0)=A", "txtFields(2)=x"}, "Record Key must be numeric"},
        {{"txtFields(0)=A", "txtFields(4)=two"}, "Drop Races must be a whole number"},
        {{"txtFields(0)=A", "txtFields(4)=1); DELETE FROM Options; --"}, "Drop Races must be a whole number"},
        {{"txtFields(0)=", "txtFields(1)=Nameless"}, "Points division cannot be the same!"},
        {{"txtFields(0)=A'B"}, "Division ID cannot contain quotes or blanks"},
        {{"txtFields(0)=A B"}, "Division ID cannot contain quotes or blanks"},
    };
    for (const Case& c : cases) {
        msgs->clear();
        run("new", [&](QDialog* d) { set(d, c.values); ok(d); });
        EXPECT_EQ(lastResult, kStillOpen) << c.message.toStdString();
        EXPECT_TRUE(msgs->last().startsWith(c.message)) << msgs->last().toStdString();
        EXPECT_EQ(msgs->calls().back().flags, dlg::vbCritical);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Division"), 0);
    // The statement typed into Drop never ran: Options still holds its 3 rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Options"), 3);

    // Quotes in the name and both file names; a duplicate id shows the database's error.
    run("new", fill({"txtFields(0)=Q", "txtFields(1)=Bob's Cup", "txtFields(5)=Bob's.txt", "Points=Other",
                     "txtFields(6)=Pts'1.txt"}));
    EXPECT_EQ(row("SELECT Name, EarningsFile, PointSystemFile, PointSystem FROM Division WHERE ID = 'Q'"),
              QStringList({"Bob's Cup", "Bob's.txt", "Pts'1.txt", "7"}));
    msgs->clear();
    // A duplicate ID passes the editor's own checks and fails in the database: one plain message
    // box with just an OK button, and the editor stays open.
    run("new", fill({"txtFields(0)=Q", "txtFields(1)=Again"}));
    EXPECT_EQ(lastResult, kStillOpen);
    EXPECT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->calls().back().flags, dlg::vbOKOnly);

    open(kDrivers);
    msgs->clear();
    // "1a" is refused as a number and no driver is stored.
    run("new", fill({"txtFields(0)=x", "txtFields(2)=1a"}));
    EXPECT_EQ(msgs->last(), "Number must be numeric");
    EXPECT_EQ(lastResult, kStillOpen);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Drivers"), 0);

    open(kTracks);
    // "nan" is refused like any other non-number, and a Type of 5 or -1 is outside the values
    // allowed.
    const std::vector<Case> trackCases = {
        {{"txtFields(2)=abc", "txtFields(3)=x"}, "Miles must be numeric"},
        {{"txtFields(2)=1", "txtFields(3)=x"}, "Type must be numeric"},
        {{"txtFields(2)=1", "txtFields(3)=5"}, "Values for Type can be: 0=Short track"},
        {{"txtFields(2)=1", "txtFields(3)=-1"}, "Values for Type can be: 0=Short track"},
        {{"txtFields(2)=nan", "txtFields(3)=1"}, "Miles must be numeric"},
    };
    for (const Case& c : trackCases) {
        msgs->clear();
        run("new", [&](QDialog* d) { set(d, c.values); ok(d); });
        EXPECT_EQ(lastResult, kStillOpen);
        EXPECT_TRUE(msgs->last().startsWith(c.message)) << msgs->last().toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tracks"), 0);
    // Empty miles and type are stored as 0; a fraction of a type is rounded.
    run("new", fill({"txtFields(0)=E", "txtFields(1)=Empty"}));
    run("new", fill({"txtFields(0)=F", "txtFields(1)=Frac", "txtFields(2)=1", "txtFields(3)=2.5"}));
    EXPECT_EQ(row("SELECT Miles, [Type] FROM Tracks WHERE ShortName = 'E'"), QStringList({"0", "0"}));
    EXPECT_EQ(count("SELECT [Type] FROM Tracks WHERE ShortName = 'F'"), 2);
}

// Cancel asks only when something changed beyond blanks; Esc cancels the
// division and driver editors from the controls that take it, and does
// nothing in the track editor.
TEST_F(SetupTest, CancelAndEscape)
{
    dbMain->execute("INSERT INTO Drivers (OnlineID, Name, [Number], Brand) VALUES ('a', 'Al', '3', 'Ford')");
    open(kDrivers);
    select(0);
    auto cancel = [](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); };
    // "Ford  " differs from the stored make only by blanks, so Cancel asks nothing and the editor
    // closes as rejected.
    run("edit", [&](QDialog* d) { set(d, "CarMake", "Ford  "); cancel(d); });
    EXPECT_TRUE(msgs->calls().empty());
    EXPECT_EQ(lastResult, QDialog::Rejected);

    // No to "All changes will be lost" keeps the editor open, and nAnswer records that No.
    msgs->answer(dlg::vbNo);
    run("edit", [&](QDialog* d) { set(d, "txtFields(1)", "al"); cancel(d); });
    EXPECT_EQ(msgs->last(), "All changes will be lost, do you want to continue");
    EXPECT_EQ(lastResult, kStillOpen);
    EXPECT_EQ(nAnswer, dlg::vbNo);

    msgs->answer(dlg::vbYes);
    // Esc in the name box asks the same question; Yes closes the editor and the name is not saved.
    run("edit", [&](QDialog* d) { set(d, "txtFields(1)", "al"); pressKey(d->findChild<QLineEdit*>("txtFields(1)"), Qt::Key_Escape); });
    EXPECT_EQ(lastResult, QDialog::Rejected);
    EXPECT_EQ(row("SELECT Name FROM Drivers"), QStringList({"Al"}));

    // Tabbing into a field trims it and leaves the caret without a selection.
    run("edit", [&](QDialog* d) {
        auto* name = d->findChild<QLineEdit*>("txtFields(1)");
        name->setText(" Al ");
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(name, &in);
        QApplication::processEvents();
        EXPECT_EQ(name->text(), "Al");
        EXPECT_FALSE(name->hasSelectedText());
        cancel(d);
    });

    // OK with only blanks changed writes nothing.
    run("edit", fill({"txtFields(1)= Al "}));
    EXPECT_EQ(row("SELECT Name FROM Drivers"), QStringList({"Al"}));

    // A name the import stored longer than the boxes is kept whole.
    const QString longName = "Christopher Montgomery-Smythe Jr.";   // 33 characters
    dbMain->execute("UPDATE Drivers SET OnlineID = ?, Name = ?", {longName, longName});
    // The 33-character text is loaded whole, and Cancel asks nothing, so loading it is not taken
    // as a change; saving a new number then keeps both long texts intact.
    msgs->clear();
    run("edit", [&](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>("txtFields(0)")->text(), longName);
        cancel(d);
    });
    EXPECT_TRUE(msgs->calls().empty());
    run("edit", fill({"txtFields(2)=8"}));
    EXPECT_EQ(row("SELECT OnlineID, Name, [Number] FROM Drivers"), QStringList({longName, longName, "8"}));

    // Esc in the make box asks; on the buttons it does nothing.
    msgs->clear();
    msgs->answer(dlg::vbNo);
    run("edit", [&](QDialog* d) {
        set(d, "txtFields(1)", "al");
        pressKey(d->findChild<QPushButton*>("cmdUpdate"), Qt::Key_Escape);
        pressKey(d->findChild<QPushButton*>("cmdCancel"), Qt::Key_Escape);
        EXPECT_TRUE(msgs->calls().empty());
        pressKey(d->findChild<QComboBox*>("CarMake"), Qt::Key_Escape);
    });
    EXPECT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(lastResult, kStillOpen);

    // The division editor: Esc cancels from boxes, check boxes and buttons, not from its lists.
    dbMain->execute("INSERT INTO Division (ID, Name, PointSystem) VALUES ('E', 'Evening', 1)");
    open(kDivisions);
    select(0);
    msgs->clear();
    // In the division editor Esc in the two lists does nothing; in a check box it asks (No keeps
    // the editor open), and on a button it asks again (Yes closes it as rejected) without saving
    // the new name.
    run("edit", [&](QDialog* d) {
        set(d, "txtFields(1)", "Late");
        for (const char* name : {"TeamsP", "Points"})
            pressKey(d->findChild<QComboBox*>(name), Qt::Key_Escape);
        EXPECT_TRUE(msgs->calls().empty());
        msgs->answer(dlg::vbNo);
        pressKey(d->findChild<QCheckBox*>("Check1(0)"), Qt::Key_Escape);
        EXPECT_EQ(msgs->calls().size(), 1u);
        msgs->answer(dlg::vbYes);
        pressKey(d->findChild<QPushButton*>("cmdUpdate"), Qt::Key_Escape);
    });
    EXPECT_EQ(msgs->calls().size(), 2u);
    EXPECT_EQ(lastResult, QDialog::Rejected);
    EXPECT_EQ(row("SELECT Name FROM Division"), QStringList({"Evening"}));

    open(kTracks);
    msgs->clear();
    // The track editor ignores Esc, and Return neither saves nor raises a message: the editor
    // stays open and no track is stored.
    run("new", [](QDialog* d) {
        d->show();   // Qt picks a default button when a dialog is shown
        set(d, "txtFields(0)", "X");
        pressKey(d->findChild<QLineEdit*>("txtFields(0)"), Qt::Key_Escape);
        pressKey(d->findChild<QLineEdit*>("txtFields(0)"), Qt::Key_Return);
    });
    EXPECT_EQ(lastResult, kStillOpen);
    EXPECT_TRUE(msgs->calls().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tracks"), 0);
}

// The points file only for "Other"; clearing "Non Points:" forgets the points division.
TEST_F(SetupTest, DivisionEditorRules)
{
    // Division P uses the "Other" points system with a file, while N is a non-points division that
    // takes its points from P.
    dbMain->execute("INSERT INTO Division (ID, Name, PointSystem, PointSystemFile, NonPoints, PointsID) "
                    "VALUES ('P', 'Pro', 7, 'p.txt', 0, ' ')");
    dbMain->execute("INSERT INTO Division (ID, Name, PointSystem, NonPoints, PointsID) VALUES ('N', 'Night', 3, 1, 'P')");
    open(kDivisions);
    select(0);   // Night
    // Editing N: the points division box shows Pro, and the file box is disabled because N's
    // points system is not "Other". Clearing Check1(5) disables the box and empties txtFields(3);
    // checking it again shows Pro, but no pick is made.
    run("edit", [](QDialog* d) {
        auto* div = d->findChild<QComboBox*>("DivName");
        EXPECT_EQ(div->currentText(), "Pro");
        EXPECT_TRUE(div->isEnabled());
        EXPECT_FALSE(d->findChild<QLineEdit*>("txtFields(6)")->isEnabled());
        set(d, "Check1(5)", "0");
        EXPECT_FALSE(div->isEnabled());
        EXPECT_EQ(d->findChild<QLineEdit*>("txtFields(3)")->text(), "");
        set(d, "Check1(5)", "1");
        EXPECT_EQ(div->currentText(), "Pro");
        EXPECT_EQ(d->findChild<QLineEdit*>("txtFields(3)")->text(), "");
        ok(d);
    });
    // Without a pick after the box was cleared and checked again, PointsID is stored empty, so the
    // points division is forgotten.
    EXPECT_EQ(row("SELECT NonPoints, PointsID FROM Division WHERE ID = 'N'"), QStringList({"1", ""}));

    select(1);   // Pro
    // Editing P: choosing IROC disables and empties the file box, and choosing P as its own points
    // division is refused, so nothing is saved and PointSystem stays 7.
    run("edit", [](QDialog* d) {
        auto* file = d->findChild<QLineEdit*>("txtFields(6)");
        EXPECT_TRUE(file->isEnabled());
        EXPECT_EQ(file->text(), "p.txt");
        set(d, "Points", "IROC");
        EXPECT_FALSE(file->isEnabled());
        EXPECT_EQ(file->text(), "");
        set(d, "Check1(5)", "1");
        auto* div = d->findChild<QComboBox*>("DivName");
        div->setCurrentIndex(div->findText("Pro"));
        emit div->activated(div->currentIndex());
        ok(d);
    });
    EXPECT_EQ(msgs->last(), "Points division cannot be the same!");
    EXPECT_EQ(lastResult, kStillOpen);
    EXPECT_EQ(row("SELECT PointSystem FROM Division WHERE ID = 'P'"), QStringList({"7"}));
}

// Tabbing through an editor's text boxes selects no text in them.
TEST_F(SetupTest, TabbingIntoATextBoxSelectsNothing)
{
    dbMain->execute("INSERT INTO Tracks (ShortName, FullName, Miles, [Type]) VALUES ('Dover', 'Dover Downs', 1, 1)");
    dbMain->execute("INSERT INTO Drivers (OnlineID, Name, [Number], Brand) VALUES ('al', 'Al', '3', 'Ford')");
    // Runs against the track editor and the driver editor; only the driver editor has the CarMake
    // box after the text boxes.
    for (const ListDef& def : {kTracks, kDrivers}) {
        open(def);
        select(0);
        run("edit", [](QDialog* d) {
            focus(d, d->findChild<QLineEdit*>("txtFields(0)"));
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            std::vector<QWidget*> next{d->findChild<QLineEdit*>("txtFields(1)"), d->findChild<QLineEdit*>("txtFields(2)")};
            if (auto* make = d->findChild<QComboBox*>("CarMake"))
                next.push_back(make);
            for (QWidget* w : next) {
                // The Tab goes to whatever holds the focus, and processEvents lets the focus move
                // before the next control is checked.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(QApplication::focusWidget(), &tab);
                QApplication::processEvents();
                auto* combo = qobject_cast<QComboBox*>(w);
                // For the make box the text is checked in its line edit. Every box checked holds
                // text, so a select-all on focus would show as a selection.
                auto* box = combo ? combo->lineEdit() : static_cast<QLineEdit*>(w);
                const std::string name = w->objectName().toStdString();
                EXPECT_EQ(QApplication::focusWidget(), w) << name;
                EXPECT_FALSE(box->text().isEmpty()) << name;
                EXPECT_FALSE(box->hasSelectedText()) << d->objectName().toStdString() << " " << name;
            }
            d->reject();
        });
    }
}

// A make typed in another letter case is what is stored, also once the make
// box has lost the focus (its list would otherwise put "Ford" back).
TEST_F(SetupTest, CarMakeIsStoredAsTyped)
{
    // Types the make as a user would: focus the box, select all so typing replaces it, send key
    // events that carry only the text, then move the focus to cmdUpdate so the box loses it before
    // Ok.
    auto typeMake = [](const QString& make) {
        return [make](QDialog* d) {
            auto* box = d->findChild<QComboBox*>("CarMake");
            focus(d, box);
            box->lineEdit()->selectAll();
            for (const QChar c : make) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box->lineEdit(), &key);
            }
            d->findChild<QPushButton*>("cmdUpdate")->setFocus();
            QApplication::processEvents();
            ok(d);
        };
    };
    open(kDrivers);
    run("new", [&](QDialog* d) { set(d, "txtFields(0)", "jo"); typeMake("ford")(d); });
    // The lowercase "ford" typed is what is stored.
    EXPECT_EQ(row("SELECT Brand FROM Drivers"), QStringList({"ford"}));
    dbMain->execute("UPDATE Drivers SET Brand = 'Ford'");
    select(0);
    run("edit", typeMake("FORD"));
    EXPECT_EQ(lastResult, QDialog::Accepted);
    // Typing "FORD" over a stored "Ford" is saved as typed, and the editor closes as accepted.
    EXPECT_EQ(row("SELECT Brand FROM Drivers"), QStringList({"FORD"}));

    // The box takes no more than its column holds; a longer make that an
    // older version stored is shown whole.
    run("edit", typeMake(QString(60, 'm')));
    // 60 characters typed, 50 stored: the box takes no more than the column holds.
    EXPECT_EQ(row("SELECT Brand FROM Drivers"), QStringList({QString(50, 'm')}));
    // Written with sqlite3_exec, so the 60 characters reach the row uncut.
    const QByteArray wide = "UPDATE Drivers SET Brand = '" + QByteArray(60, 'w') + "'";
    ASSERT_EQ(sqlite3_exec(dbMain->handle(), wide.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    run("edit", [](QDialog* d) {
        EXPECT_EQ(d->findChild<QComboBox*>("CarMake")->currentText(), QString(60, 'w'));
        d->reject();
    });
}

// A driver without a name is listed, and sorted, by his online id.
TEST_F(SetupTest, DriverWithoutNameIsListedByOnlineId)
{
    // One driver has a name, one has NULL and one has only blanks; the last two are listed by
    // online id.
    dbMain->execute("INSERT INTO Drivers (OnlineID, Name) VALUES ('zed', 'Zed')");
    dbMain->execute("INSERT INTO Drivers (OnlineID, Name) VALUES ('mo', NULL)");
    dbMain->execute("INSERT INTO Drivers (OnlineID, Name) VALUES ('al', '  ')");
    open(kDrivers);
    // "al", "mo", "Zed": the order ignores letter case, since with uppercase first "Zed" would
    // come before both.
    EXPECT_EQ(items(), QStringList({"al", "mo", "Zed"}));
    select(1);
    run("edit", [](QDialog* d) {
        // Row 1 is the driver with the NULL name, and the editor loads the same record.
        EXPECT_EQ(d->findChild<QLineEdit*>("txtFields(0)")->text(), "mo");
        d->reject();
    });
}

// Saving a division again does not add another blank to its name.
TEST_F(SetupTest, DivisionNameDoesNotGrowWithEachSave)
{
    dbMain->execute("INSERT INTO Division (ID, Name, PointSystem, PointsID) VALUES ('C', 'Cup Series', 1, ' ')");
    open(kDivisions);
    // Three saves of Drop in a row: the name keeps a single trailing blank, and Drop follows each
    // save.
    for (const char* drop : {"1", "2", "3"}) {
        select(0);
        run("edit", fill({QStringLiteral("txtFields(4)=") + drop}));
        EXPECT_EQ(row("SELECT Name, [Drop] FROM Division"), QStringList({"Cup Series ", drop}));
    }
}

// Texts wider than the editors' boxes, as older versions stored them, are
// shown whole and saved as they were when another field changes; typing is
// still held to the box.
TEST_F(SetupTest, TrackAndDivisionEditorsKeepWideStoredTexts)
{
    auto store = [](const QString& sql) {   // past the layer, which cuts to the column
        ASSERT_EQ(sqlite3_exec(dbMain->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    // Moves the caret to the end and types x; getting the text back unchanged shows the box
    // refused the extra character because it is already full.
    auto typeAtEnd = [](QDialog* d, const char* name) {
        auto* box = d->findChild<QLineEdit*>(QString::fromLatin1(name));
        focus(d, box);
        box->end(false);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(box, &key);
        return box->text();
    };
    // The short name has 22 characters and the full name 50.
    const QString shortName = QStringLiteral("Watkins Glen Intl Road"), fullName = QString(50, 'f');
    store("INSERT INTO Tracks (ShortName, FullName, Miles, [Type]) VALUES ('" + shortName + "', '" + fullName + "', 1, 4)");
    open(kTracks);
    select(0);
    run("edit", [&](QDialog* d) {
        EXPECT_EQ(typeAtEnd(d, "txtFields(0)"), shortName);
        set(d, "txtFields(2)", "2.45");
        ok(d);
    });
    // Changing Miles saves both names exactly as they were stored.
    EXPECT_EQ(row("SELECT ShortName, FullName, Miles FROM Tracks"), QStringList({shortName, fullName, "2.45"}));

    // 40 characters plus a blank; the box shows it trimmed, and the row must keep the blank.
    const QString name = QStringLiteral("Grand National Touring Championship East ");   // 40 and a blank
    store("INSERT INTO Division (ID, Name, RecordID, PointsID, EarningsFile, PointSystem, [Drop]) VALUES ('EAST2026', '" + name
          + "', 123, 'POINTS26', 'east.txt', 1, 100000)");
    store("INSERT INTO Division (ID, Name, PointSystem) VALUES ('WEST2026', 'West', 1)");
    open(kDivisions);
    select(0);
    run("edit", [&](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>("txtFields(0)")->text(), "EAST2026");
        EXPECT_EQ(typeAtEnd(d, "txtFields(1)"), name.trimmed());
        EXPECT_EQ(d->findChild<QLineEdit*>("txtFields(4)")->text(), "100000");
        set(d, "txtFields(4)", "2");
        ok(d);
    });
    const char* const sql = "SELECT ID, Name, RecordID, PointsID, EarningsFile, [Drop] FROM Division WHERE ID = 'EAST2026'";
    // Only Drop changed; the ID, name with its blank, RecordID, PointsID and earnings file are
    // written back whole.
    EXPECT_EQ(row(sql), QStringList({"EAST2026", name, "123", "POINTS26", "east.txt", "2"}));
    // A points division chosen from the list goes in whole too.
    run("edit", [&](QDialog* d) {
        set(d, "Check1(5)", "1");
        auto* list = d->findChild<QComboBox*>("DivName");
        // Emits activated for the item whose data is WEST2026, standing in for a user's pick, so
        // PointsID is stored as that whole 8-character ID.
        list->activated(list->findData(QStringLiteral("WEST2026")));
        ok(d);
    });
    EXPECT_EQ(row(sql).at(3), "WEST2026");
}

} // namespace
