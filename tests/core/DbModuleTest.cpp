/*
 * Tests opening the league database: a first start copies the blank database, a failure is
 * reported once and leaves the file unchanged, and an older layout is converted, either fully or
 * not at all. Test databases are built by running the blank schema script through sqlite3
 * directly, sometimes rewritten into an older layout. dump reads every definition and row without
 * the data layer, so comparing its text before and after catches any change to the file.
 * OpenAndConvert gives each test a scratch program folder and a message recorder. It resets shared
 * state around each test and closes the database afterwards. FullUpgrade runs one set of checks
 * over several old version rows.
 */
#include "Database.h"
#include "DbModule.h"
#include "Options.h"
#include "QueryDef.h"
#include "Recordset.h"
#include "State.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>

using testsupport::MsgRecorder;
using testsupport::ScratchProgram;

namespace {

// Gives an empty array when the file can't be opened, so a missing schema script yields no
// statements rather than an error.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The statements of the blank database's script, triggers kept whole.
QStringList schemaStatements()
{
    const QString script = QString::fromUtf8(readAll(QStringLiteral(TARVIK_SOURCE_DIR "/runtime/data/schema.sql")));
    QStringList statements;
    QString current;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        // Blank lines and "--" lines are skipped only between statements; inside a statement they
        // stay part of its text.
        if (current.isEmpty() && (line.trimmed().isEmpty() || line.startsWith(QLatin1String("--"))))
            continue;
        current += line + QLatin1Char('\n');
        const QString t = line.trimmed();
        // A trigger body has semicolons of its own, so a trigger ends only at a line that is
        // exactly "END;". Any other statement ends at its first line ending in ';'. For example
        // "CREATE TRIGGER t ... BEGIN", "DELETE FROM B;", "END;" stays one statement.
        const bool trigger = current.startsWith(QLatin1String("CREATE TRIGGER"));
        if ((trigger && t == QLatin1String("END;")) || (!trigger && t.endsWith(QLatin1Char(';')))) {
            statements.append(current);
            current.clear();
        }
    }
    // Text after the last terminator is dropped, since current is only appended inside the loop.
    return statements;
}

// Plain case-sensitive prefix match, in the order given.
bool startsWithAny(const QString& statement, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (statement.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// Options with the single BC column; after the upgrade the test expects BC gone and its value in
// both BC1 and BC2.
const char* const kOldOptions =
    "CREATE TABLE Options (\"Key\" VARCHAR(50) COLLATE NOCASE UNIQUE, BC VARCHAR(50) COLLATE NOCASE, TC INTEGER,"
    " TFC VARCHAR(50) COLLATE NOCASE, BFC INTEGER, BB INTEGER, TFN VARCHAR(50), TFS SMALLINT, BFN VARCHAR(50), BFS SMALLINT,"
    " Lines BOOLEAN, Rookie1 CURRENCY DEFAULT 0, Rookie2 CURRENCY DEFAULT 0, Rookie3 CURRENCY DEFAULT 0,"
    " Challenge CURRENCY DEFAULT 0, Headache CURRENCY DEFAULT 0, Pole CURRENCY DEFAULT 0, Underdog CURRENCY DEFAULT 0,"
    " Hard CURRENCY DEFAULT 0);\n";
// Division with otherpts and without the two file-name columns, in this 12-column order, which
// FullUpgrade's inserts without a column list rely on.
const char* const kOldDivision =
    "CREATE TABLE Division (ID VARCHAR(5) COLLATE NOCASE PRIMARY KEY, Name VARCHAR(50) COLLATE NOCASE, RecordID INTEGER,"
    " Numbers BOOLEAN, Brands BOOLEAN, Teams BOOLEAN, Roty BOOLEAN, Earnings BOOLEAN, NonPoints BOOLEAN,"
    " PointsID VARCHAR(50) COLLATE NOCASE, otherpts BOOLEAN, \"Drop\" SMALLINT);\n";

// A league database as the program before 2.2 left it: one back colour,
// yes/no team and point flags, no ScoreDrop and no Penalties.
QString oldLayoutScript()
{
    // Leaves out ScoreDrop, its index, Penalties and the blank's Options rows, then swaps in the
    // old Options and Division. It writes no row with Key '2', so the caller appends the version
    // row when a case needs one.
    QString sql;
    for (const QString& s : schemaStatements()) {
        if (startsWithAny(s, {"CREATE TABLE ScoreDrop", "CREATE INDEX ScoreDrop", "CREATE TABLE Penalties", "INSERT INTO Options"}))
            continue;
        if (s.startsWith(QLatin1String("CREATE TABLE Options")))
            sql += QLatin1String(kOldOptions);
        else if (s.startsWith(QLatin1String("CREATE TABLE Division")))
            sql += QLatin1String(kOldDivision);
        else
            sql += s;
    }
    return sql + QStringLiteral(
               "INSERT INTO Options (\"Key\", BC, TC, TFC, BFC, BB, TFN, TFS, BFN, BFS, Lines) "
               "VALUES ('1', '65280', 8388608, '16777215', 0, 16777215, 'Arial', 10, 'Arial', 10, 0);\n"
               "INSERT INTO Options (\"Key\", TFC, Lines) VALUES ('3', 'htm', 1);\n");
}

// The current layout without Penalties, at the given version.
QString layout22Script(const QString& version, bool withPenalties)
{
    // Every statement is kept, Options rows included, except Penalties when withPenalties is
    // false.
    QString sql;
    for (const QString& s : schemaStatements())
        if (withPenalties || !s.startsWith(QLatin1String("CREATE TABLE Penalties")))
            sql += s;
    // The version lives in TFC of the Options row with Key '2'; if the script made no such row,
    // this UPDATE changes nothing.
    return sql + QStringLiteral("UPDATE Options SET TFC = '%1' WHERE \"Key\" = '2';\n").arg(version);
}

// One sqlite3_exec runs the statements in turn and stops at the first error. The ASSERT only
// returns from this helper, so the test goes on and fails later. Saved queries are named Saved0 to
// Saved(n-1) and stored through the layer.
void makeDatabase(const QString& path, const QString& script, int savedQueries = 0)
{
    auto db = dao::Database::create(path);
    char* err = nullptr;
    const int rc = sqlite3_exec(db->handle(), script.toUtf8().constData(), nullptr, nullptr, &err);
    ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "");
    for (int i = 0; i < savedQueries; ++i)
        db->createQueryDef(QStringLiteral("Saved%1").arg(i), QStringLiteral("SELECT * FROM Drivers WHERE DriverID > %1").arg(i));
}

// Every object's definition and every table's rows, read without the layer.
QString dump(const QString& path)
{
    // Opened read-only with plain sqlite3, so taking the dump can neither write to the file nor
    // start a conversion.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, and that handle still has to
        // be closed.
        sqlite3_close(db);
        return QStringLiteral("<cannot open>");
    }
    QString out;
    QStringList tables;
    // Each result row becomes its cells joined by '|', with NULL shown as "<null>". A prepare
    // error is written into the text, so it shows up as a difference instead of being skipped.
    auto run = [&](const QString& sql, bool collectTables) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            out += QStringLiteral("<error %1>\n").arg(QString::fromUtf8(sqlite3_errmsg(db)));
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* text = sqlite3_column_text(st, i);
                cells.append(text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("<null>"));
            }
            // In the sqlite_master pass cells[0] is the type and cells[1] the name; SQLite's own
            // sqlite_ tables are left out.
            if (collectTables && cells[0] == QLatin1String("table") && !cells[1].startsWith(QLatin1String("sqlite_")))
                tables.append(cells[1]);
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        sqlite3_finalize(st);
    };
    // Objects ordered by type and name, and rows by rowid, so two dumps of an unchanged file give
    // identical text.
    run(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"), true);
    for (const QString& t : tables)
        run(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t), false);
    sqlite3_close(db);
    return out;
}

class OpenAndConvert : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override
    {
        CloseDB();
        ResetSharedState();
    }
    // A program folder whose league file is made by the test.
    void prepare(const QString& script, int savedQueries = 0)
    {
        // The database path comes from the scratch folder, so the folder is made first; a second
        // call replaces the previous ScratchProgram.
        program = std::make_unique<ScratchProgram>();
        dbFile = program->file(QStringLiteral("Tarvik.MDB"));
        makeDatabase(dbFile, script, savedQueries);
    }
    // Reads through dbMain, so it is usable only once OpenDB has succeeded or a test has set
    // dbMain itself.
    QString scalar(const QString& sql) { return dbMain->scalar(sql).toString(); }

    std::unique_ptr<ScratchProgram> program;
    MsgRecorder msgs;
    QString dbFile;
};

// Division's columns after conversion: PointSystem stands where otherpts was, and each file-name
// column follows the column it belongs to. The editor's insert at the end of FullUpgrade depends
// on this order.
const QStringList kDivisionColumns{QStringLiteral("ID"),          QStringLiteral("Name"),        QStringLiteral("RecordID"),
                                   QStringLiteral("Numbers"),     QStringLiteral("Brands"),      QStringLiteral("Teams"),
                                   QStringLiteral("Roty"),        QStringLiteral("Earnings"),    QStringLiteral("EarningsFile"),
                                   QStringLiteral("NonPoints"),   QStringLiteral("PointsID"),    QStringLiteral("PointSystem"),
                                   QStringLiteral("PointSystemFile"), QStringLiteral("Drop")};

} // namespace

TEST_F(OpenAndConvert, FirstStartCopiesTheBlankDatabaseWhateverTheCurrentFolder)
{
    program = std::make_unique<ScratchProgram>();
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // The current folder is moved elsewhere while OpenDB runs, and restored before any assertion
    // could return early. The checks then show the file went into the program folder, not the
    // current one.
    QDir::setCurrent(elsewhere.path());
    const bool opened = OpenDB();
    QDir::setCurrent(before);
    ASSERT_TRUE(opened) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.calls().empty());
    EXPECT_EQ(sDBPath, program->file(QStringLiteral("Tarvik.MDB")));
    EXPECT_TRUE(QFile::exists(sDBPath));
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("Tarvik.MDB"))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TFC FROM Options WHERE Key = '2'")), QStringLiteral("2.3"));
    LoadOptions();
    EXPECT_TRUE(msgs.calls().empty());
}

TEST_F(OpenAndConvert, FirstStartWithoutBlankDatabaseIsReportedOnce)
{
    program = std::make_unique<ScratchProgram>(false);
    EXPECT_FALSE(OpenDB());
    ASSERT_EQ(msgs.calls().size(), 1u);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Error Initializing Database: 53 (")));
    EXPECT_TRUE(msgs.calls()[0].flags & dlg::vbCritical);
    EXPECT_EQ(dbMain, nullptr);
    EXPECT_FALSE(QFile::exists(program->file(QStringLiteral("Tarvik.MDB"))));
}

TEST_F(OpenAndConvert, FirstStartOnAFullDiskNamesTheReasonAndTheFile)
{
    program = std::make_unique<ScratchProgram>();
    const std::string before = program->fileList();
    // With files held to 4096 bytes, the expected message carries code 75, the reason and the full
    // path. An unchanged file list shows no partial copy was left.
    const std::string told = testsupport::WithFileSizeLimit(4096, [&] {
        const bool opened = OpenDB();
        return (opened ? "opened\n" : "") + msgs.last().toStdString();
    });
    EXPECT_EQ(told, "Error Initializing Database: 75 (File too large: " + program->file(QStringLiteral("Tarvik.MDB")).toStdString() + ")");
    EXPECT_EQ(program->fileList(), before);
}

TEST_F(OpenAndConvert, DamagedFileIsAnOpenErrorAndStaysAsItWas)
{
    program = std::make_unique<ScratchProgram>();
    // About 6000 bytes of text that isn't a database; the byte comparison at the end shows a
    // failed open neither rewrote nor replaced it.
    QByteArray garbage;
    for (int i = 0; i < 200; ++i)
        garbage += "this is not a league database\n";
    const QString file = program->writeFile(QStringLiteral("Tarvik.MDB"), garbage);
    EXPECT_FALSE(OpenDB());
    ASSERT_EQ(msgs.calls().size(), 1u);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Error Opening Database: "))) << msgs.last().toStdString();
    EXPECT_EQ(dbMain, nullptr);
    EXPECT_EQ(readAll(file), garbage);
}

TEST_F(OpenAndConvert, CurrentVersionIsLeftAlone)
{
    // Already at 2.3 with Penalties: the saved queries stay and the dump is unchanged, so opening
    // wrote nothing.
    prepare(layout22Script(QStringLiteral("2.3"), true), 3);
    const QString before = dump(dbFile);
    ASSERT_TRUE(OpenDB()) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.calls().empty());
    EXPECT_EQ(dbMain->queryDefNames().size(), 3);
    CloseDB();
    EXPECT_EQ(dump(dbFile), before);
}

TEST_F(OpenAndConvert, Version221GainsPenaltiesAndLosesAnyNumberOfSavedQueries)
{
    // Sixty saved queries, all of which the conversion has to delete.
    prepare(layout22Script(QStringLiteral("2.2.1"), false), 60);
    ASSERT_TRUE(OpenDB()) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.calls().empty());
    EXPECT_TRUE(dbMain->queryDefNames().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Options WHERE Key = '2'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TFC FROM Options WHERE Key = '2'")), QStringLiteral("2.3"));
    EXPECT_EQ(dbMain->columnNames(QStringLiteral("Penalties")),
              (QStringList{QStringLiteral("Division"), QStringLiteral("RaceID"), QStringLiteral("Posi"), QStringLiteral("Points"),
                           QStringLiteral("Comment")}));
    bool found = false;
    for (const dao::IndexDef& index : dbMain->indexes(QStringLiteral("Penalties"))) {
        if (index.name != QLatin1String("Penalties"))
            continue;
        found = true;
        EXPECT_TRUE(index.primary);
        EXPECT_TRUE(index.unique);
        EXPECT_EQ(index.fields, (QStringList{QStringLiteral("Division"), QStringLiteral("RaceID"), QStringLiteral("Posi")}));
    }
    EXPECT_TRUE(found);
    dbMain->execute(QStringLiteral("INSERT INTO Penalties VALUES ('A', 1, 2, -5, 'x')"));
    // Differs from the first row only by the case of Division, and must be refused, so the key
    // treats 'A' and 'a' as one.
    EXPECT_THROW(dbMain->execute(QStringLiteral("INSERT INTO Penalties VALUES ('a', 1, 2, -7, 'y')")), dao::DbError);
    EXPECT_EQ(dbMain->columnNames(QStringLiteral("Division")), kDivisionColumns);
    EXPECT_TRUE(dbMain->columnNames(QStringLiteral("Options")).contains(QStringLiteral("BC1")));
    // This path adds Penalties without rebuilding Division, so no DivisionOld is made.
    EXPECT_FALSE(dbMain->hasTable(QStringLiteral("DivisionOld")));

    // The next start finds nothing to do.
    CloseDB();
    msgs.clear();
    ASSERT_TRUE(OpenDB());
    EXPECT_TRUE(msgs.calls().empty());
}

// The full upgrade, for the versions it applies to, with and without divisions.
struct OldLayoutCase {
    const char* name;
    const char* versionRow;   // nullptr: no row "2"
    // Whether Division, Races and Score rows are added before the league is opened.
    bool divisions;
};

class FullUpgrade : public OpenAndConvert, public ::testing::WithParamInterface<OldLayoutCase> {};

TEST_P(FullUpgrade, BringsTheOldLayoutToTheCurrentOne)
{
    const OldLayoutCase c = GetParam();
    QString script = oldLayoutScript();
    // An empty string still writes a row, with an empty TFC; nullptr writes none.
    if (c.versionRow)
        script += QStringLiteral("INSERT INTO Options (\"Key\", TFC) VALUES ('2', '%1');\n").arg(QLatin1String(c.versionRow));
    if (c.divisions) {
        // Rows follow the old 12-column order. 'B''Q' is an ID holding a quote, and C leaves every
        // flag NULL.
        script += QStringLiteral(
            "INSERT INTO Division VALUES ('A', 'Alpha', 0, 1, 1, 1, 0, 1, 0, '', 0, 2);\n"
            "INSERT INTO Division VALUES ('B''Q', 'Beta', 0, 0, 0, 0, 1, 0, 0, '', -1, 0);\n"
            "INSERT INTO Division (ID, Name) VALUES ('C', 'Gamma');\n"
            "INSERT INTO Races (Division, RaceNo) VALUES ('A', '1');\n"
            "INSERT INTO Races (Division, RaceNo) VALUES ('B''Q', '1');\n"
            "INSERT INTO Score (Division, RaceID, Posi, DriverID, Points) VALUES ('A', 1, 1, 1, 175);\n"
            "INSERT INTO Score (Division, RaceID, Posi, DriverID, Points) VALUES ('B''Q', 2, 1, 1, 180);\n");
    }
    // Two saved queries, which the upgrade has to remove.
    prepare(script, 2);
    ASSERT_TRUE(OpenDB()) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.calls().empty());

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Options WHERE Key = '2'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TFC FROM Options WHERE Key = '2'")), QStringLiteral("2.3"));
    EXPECT_TRUE(dbMain->queryDefNames().isEmpty());

    const QStringList options = dbMain->columnNames(QStringLiteral("Options"));
    EXPECT_FALSE(options.contains(QStringLiteral("BC"), Qt::CaseInsensitive));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BC1 FROM Options WHERE Key = '1'")), QStringLiteral("65280"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BC2 FROM Options WHERE Key = '1'")), QStringLiteral("65280"));

    // ScoreDrop is created with Score's columns and no rows.
    EXPECT_EQ(dbMain->columnNames(QStringLiteral("ScoreDrop")), dbMain->columnNames(QStringLiteral("Score")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ScoreDrop")), QStringLiteral("0"));
    EXPECT_TRUE(dbMain->hasTable(QStringLiteral("Penalties")));
    EXPECT_EQ(dbMain->columnNames(QStringLiteral("Division")), kDivisionColumns);

    const QString divisions = c.divisions ? QStringLiteral("3") : QStringLiteral("0");
    // DivisionOld keeps the old rows, as many as the new Division holds: 3 with divisions, 0
    // without.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DivisionOld")), divisions);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Division")), divisions);
    if (c.divisions) {
        // Worked from the rows above: otherpts 0 (A) or NULL (C) gives PointSystem 1 and -1 (B'Q)
        // gives 3. Teams 1 stays 1, and NULL becomes 0.
        EXPECT_EQ(scalar(QStringLiteral("SELECT Teams FROM Division WHERE ID = 'A'")), QStringLiteral("1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT PointSystem FROM Division WHERE ID = 'A'")), QStringLiteral("1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT Teams FROM Division WHERE ID = 'B''Q'")), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT PointSystem FROM Division WHERE ID = 'B''Q'")), QStringLiteral("3"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT Teams FROM Division WHERE ID = 'C'")), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT PointSystem FROM Division WHERE ID = 'C'")), QStringLiteral("1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"Drop\" FROM Division WHERE ID = 'A'")), QStringLiteral("2"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Division WHERE ID = 'B''Q'")), QStringLiteral("Beta"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT otherpts FROM DivisionOld WHERE ID = 'B''Q'")), QStringLiteral("-1"));
        // The required file-name columns hold empty texts, so later updates of these rows work.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Division WHERE EarningsFile IS NULL OR PointSystemFile IS NULL")),
                  QStringLiteral("0"));
        dbMain->execute(QStringLiteral("UPDATE Division SET Name = 'Beta 2' WHERE ID = 'B''Q'"));
        // Deleting a division still takes its races and results with it.
        dbMain->execute(QStringLiteral("DELETE FROM Division WHERE ID = 'A'"));
        // After deleting A, the single race and score left are those of B'Q.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Races")), QStringLiteral("1"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Score")), QStringLiteral("1"));
    }
    // The division editor's insert without a column list fits the new order.
    dbMain->execute(QStringLiteral("INSERT INTO Division VALUES ('N', 'New', 0, 1, 0, 2, 0, 1, '', 0, '', 8, '', 1)"));
    // Fourteen values in kDivisionColumns order; the twelfth, 8, lands in PointSystem.
    EXPECT_EQ(scalar(QStringLiteral("SELECT PointSystem FROM Division WHERE ID = 'N'")), QStringLiteral("8"));

    LoadOptions();
    EXPECT_TRUE(msgs.calls().empty());
    // LoadOptions reads BC2, which the upgrade filled from BC.
    EXPECT_EQ(dBC2, 65280);

    CloseDB();
    // A second open of the converted league reports nothing, so it finds nothing left to convert.
    ASSERT_TRUE(OpenDB());
    EXPECT_TRUE(msgs.calls().empty());
}

// The case name becomes the test name. A missing, empty, 2.1 or even 2.4 version row on the old
// layout each gets the full upgrade.
INSTANTIATE_TEST_SUITE_P(OldVersions, FullUpgrade,
                         ::testing::Values(OldLayoutCase{"NoVersionRow", nullptr, true}, OldLayoutCase{"NoVersionRowNoDivisions", nullptr, false},
                                           OldLayoutCase{"EmptyVersion", "", true}, OldLayoutCase{"V21", "2.1", true},
                                           OldLayoutCase{"V21NoDivisions", "2.1", false}, OldLayoutCase{"V24", "2.4", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Penalties already exists, so creating it fails late in the upgrade.
TEST_F(OpenAndConvert, FailureMidwayLeavesTheOldLayoutUntouched)
{
    // Everything of the upgrade succeeds but the last table, which exists.
    prepare(oldLayoutScript()
                + QStringLiteral("CREATE TABLE Penalties (Division VARCHAR(5), RaceID INTEGER);\n"
                                 "INSERT INTO Division VALUES ('A', 'Alpha', 0, 1, 1, 1, 0, 1, 0, '', 0, 2);\n"),
            2);
    const QByteArray bytes = readAll(dbFile);
    const QString before = dump(dbFile);
    EXPECT_FALSE(OpenDB());
    ASSERT_EQ(msgs.calls().size(), 1u);
    // The message has a " - " part, and both the dump and the raw bytes are as before, so
    // everything done before the failure was rolled back.
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Conversion Error: "))) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QStringLiteral(" - ")));
    EXPECT_TRUE(msgs.calls()[0].flags & dlg::vbCritical);
    EXPECT_EQ(dbMain, nullptr);
    EXPECT_EQ(dump(dbFile), before);
    EXPECT_EQ(readAll(dbFile), bytes);

    // And the next start meets the same old layout and the same message.
    msgs.clear();
    // A failed conversion leaves nothing behind, so the next start tries again and fails the same
    // way.
    EXPECT_FALSE(OpenDB());
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Conversion Error: ")));
    EXPECT_EQ(dump(dbFile), before);
}

TEST_F(OpenAndConvert, Version22WithPenaltiesAlreadyThereKeepsItsSavedQueries)
{
    // Version 2.2 with Penalties present: creating Penalties fails, and the four saved queries
    // must still be there afterwards.
    prepare(layout22Script(QStringLiteral("2.2"), true), 4);
    const QString before = dump(dbFile);
    EXPECT_FALSE(OpenDB());
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Conversion Error: "))) << msgs.last().toStdString();
    EXPECT_EQ(dump(dbFile), before);
    // Opened through the layer directly, since OpenDB refuses this file.
    auto db = dao::Database::open(dbFile);
    EXPECT_EQ(db->queryDefNames().size(), 4);
}

TEST_F(OpenAndConvert, LeagueOfAnEarlierVersionGetsTheLookupIndexesAndKeepsItsRows)
{
    // The blank database as earlier versions had it: fewer index columns, one
    // index missing.
    QString script = QString::fromUtf8(readAll(QStringLiteral(TARVIK_SOURCE_DIR "/runtime/data/schema.sql")));
    // The blank schema rewritten to older index definitions: two narrower indexes and no
    // ScoreDrop_Race.
    script.replace(QStringLiteral("ON Score(DriverID, RaceID)"), QStringLiteral("ON Score(DriverID)"));
    script.replace(QStringLiteral("ON Qualify(RaceID, DriverID)"), QStringLiteral("ON Qualify(RaceID)"));
    script.replace(QStringLiteral("CREATE INDEX ScoreDrop_Race ON ScoreDrop(RaceID);"), QString());
    // A Qualify row, to show the rebuilt indexes keep existing rows.
    script += QStringLiteral("INSERT INTO Qualify (RaceID, Pos, DriverID, \"Time\", Speed) VALUES (7, 1, 3, '20.5', '150.1');");
    prepare(script);
    ASSERT_TRUE(OpenDB()) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.calls().empty());
    auto fields = [](const QString& table, const char* name) {
        for (const dao::IndexDef& idx : dbMain->indexes(table))
            if (QLatin1String(name) == table + QLatin1Char('_') + idx.name)
                return idx.fields.join(QLatin1Char(','));
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(fields(QStringLiteral("Score"), "Score_Driver"), QStringLiteral("DriverID,RaceID"));
    EXPECT_EQ(fields(QStringLiteral("Qualify"), "Qualify_Race"), QStringLiteral("RaceID,DriverID"));
    EXPECT_EQ(fields(QStringLiteral("ScoreDrop"), "ScoreDrop_Race"), QStringLiteral("RaceID"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Speed FROM Qualify WHERE RaceID = 7")), QStringLiteral("150.1"));

    // Once they are there, opening changes nothing.
    CloseDB();
    // With the indexes in place, another open leaves the dump unchanged.
    const QString before = dump(dbFile);
    ASSERT_TRUE(OpenDB());
    CloseDB();
    EXPECT_EQ(dump(dbFile), before);
}

// Another copy of the program on the same league while this one starts.
TEST_F(OpenAndConvert, StartsBesideAnotherCopyWithoutWaitingForItOrUndoingIt)
{
    // Its command holds the write lock: with nothing to create, no wait for it.
    prepare(layout22Script(QStringLiteral("2.3"), true));
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile.toUtf8().constData(), &locker), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock and holds it until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(OpenDB()) << msgs.last().toStdString();
    // Finishing under 2.5 s, half the 5 s busy timeout named in the message, shows OpenDB did not
    // wait for the lock.
    EXPECT_LT(clock.elapsed(), 2500) << "the busy timeout is 5 s";
    sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    CloseDB();

    // It converts an older league between this copy's look at the version
    // and this copy's transaction.
    program.reset();
    prepare(layout22Script(QStringLiteral("2.2.1"), false), 2);
    auto mine = dao::Database::open(dbFile);
    // dbMain is set by hand, so ConvertDB works on this connection without going through OpenDB.
    dbMain = mine.get();
    {
        testsupport::OtherCopy other;
        // The other copy runs its own conversion when this copy issues BEGIN. This copy's
        // ConvertDB must still succeed, with no message, and end at 2.3 with Penalties.
        other.when(QStringLiteral("BEGIN"), [] { ConvertDB(QStringLiteral("2.3")); });
        EXPECT_TRUE(ConvertDB(QStringLiteral("2.3")));
        EXPECT_TRUE(other.ran());
    }
    EXPECT_TRUE(msgs.calls().empty()) << msgs.last().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT TFC FROM Options WHERE Key = '2'")), QStringLiteral("2.3"));
    EXPECT_TRUE(dbMain->hasTable(QStringLiteral("Penalties")));
    // Cleared before mine is freed, so dbMain doesn't point at a destroyed database.
    dbMain = nullptr;
    mine.reset();

    // It puts the blank league in place just before this copy does: this
    // copy opens that file, with what the other copy wrote into it.
    program.reset();
    program = std::make_unique<ScratchProgram>();
    // Sets the path and copies the blank file into place as the other copy would, then writes a
    // row through that copy's connection.
    sDBPath = program->file(QStringLiteral("Tarvik.MDB"));
    ASSERT_TRUE(QFile::copy(program->file(QStringLiteral("data/blank.mdb")), sDBPath));
    auto theirs = dao::Database::open(sDBPath);
    theirs->execute(QStringLiteral("INSERT INTO Tracks (ShortName) VALUES ('Theirs')"));
    const std::string files = program->fileList();
    // The inode identifies the file itself, and is 0 if stat fails. The same inode after InitDB
    // shows this copy opened the existing file instead of copying the blank over it.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(sDBPath).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    ASSERT_TRUE(InitDB()) << msgs.last().toStdString();
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(program->fileList(), files);
    // The other copy's row is visible through this copy's connection.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tracks WHERE ShortName = 'Theirs'")), QStringLiteral("1"));
    EXPECT_TRUE(msgs.calls().empty()) << msgs.last().toStdString();
}
