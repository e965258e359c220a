/*
 * Checks the race import end to end: each case sets up divisions, drivers and teams through the
 * ImportTest fixture, imports a results page with Run (or ProcRace directly), then reads back the
 * Races, Qualify, Score, Drivers, Penalties and Damage rows and the messages recorded by msgs.
 * msgs also scripts the answers to the overwrite question, and whileNextShown runs code while a
 * message is up; with testsupport::OtherCopy, this lets a second program copy change the database
 * in the middle of an import. Dump snapshots taken before and after show that a refused or failed
 * import changes nothing. The last case checks ConvertQualTime on its own under a German default
 * locale.
 */
#include "ImportFixture.h"
#include "PageSeed.h"

#include "Database.h"
#include "DbError.h"
#include "Options.h"
#include "Settings.h"
#include "State.h"

#include <QLocale>

#include <sqlite3.h>

namespace {
// A short page and a 43-car page. SetUp copies both into the STN folder.
const QString kSmall = QStringLiteral("race_small.htm");
const QString kFull = QStringLiteral("race_full43.htm");
// The exact overwrite prompt. The cases compare recorded calls against it, so any change to the
// wording must be made here too.
const QString kOverwrite = QStringLiteral("The race already exists, do you want to overwrite the results?");
}

// Fixture that adds the two page paths and two Score readers to the shared import setup.
class ProcessImport : public ImportTest {
protected:
    QString small, full;
    // The base setup runs first. Then both pages are copied under STN, and their full paths are
    // kept for Run.
    void SetUp() override
    {
        ImportTest::SetUp();
        small = program->addTestFile(kSmall, QStringLiteral("STN"));
        full = program->addTestFile(kFull, QStringLiteral("STN"));
    }
    // Score rows in finishing order, one "a|b|c" string per row. Each row's driver is shown by
    // OnlineID so that expectations do not depend on generated DriverIDs.
    QStringList Score(qint64 raceId)
    {
        return Rows(QStringLiteral("SELECT Posi, Drivers.OnlineID, Interval, Laps, Lead, Points, Finish, Team, Score.Brand "
                                   "FROM Score INNER JOIN Drivers ON Score.DriverID = Drivers.DriverID WHERE RaceID = %1 "
                                   "ORDER BY Posi").arg(raceId));
    }
    // Points for one finishing position. raceId and posi are numbers, so formatting them into the
    // SQL needs no quoting.
    int Points(qint64 raceId, int posi)
    {
        return Value(QStringLiteral("SELECT Points FROM Score WHERE RaceID = %1 AND Posi = %2").arg(raceId).arg(posi)).toInt();
    }
};

TEST_F(ProcessImport, SmallPageFromHeaderToProvisionals)
{
    AddDivision();
    // Arguments are division, race number as text, page path and track ID.
    const ProcessClass p = Run(QStringLiteral("CUP"), QStringLiteral("3"), small, pocono);
    // On failure, the last message shown explains why the import stopped.
    ASSERT_FALSE(p.bError) << msgs->last().toStdString();
    // A clean first import of a race asks no question and shows nothing.
    EXPECT_TRUE(msgs->calls().empty());
    EXPECT_EQ(p.NewDrivers, 6);   // five qualifiers (one listed twice) and a non-runner
    // The page's folder is remembered as the STNFile parameter.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Tarvik"), QStringLiteral("Params"), QStringLiteral("STNFile")),
              program->file(QStringLiteral("STN/")));

    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, Division, RaceNo, Venue, RaceDate, Weather, QWeather, Flags, Flagsq, Changes, "
                                  "Leader, RaceName, Purse, TrackID, Nonpoints FROM Races")),
              QStringList{QStringLiteral("%1|CUP|3|Pocono Raceway|Sat Jun 12 21:00:00 2004|Clear, 75 F|Sunny, 78 F|2|12|0|0| |0|%2|0")
                              .arg(p.RaceID).arg(pocono)});

    // The name is built from UTF-8 bytes, so the comparison does not depend on the source file's
    // encoding.
    const QString zoe = QString::fromUtf8("Zo\xc3\xab Zeta");
    // Speeds follow from a 2.5-mile track: 2.5 × 3600 / 90 s = 100, and 9000 / 91.25 = 98.63. The
    // fifth qualifier has no time and is stored as 0 and 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pos, Drivers.OnlineID, [Time], Speed FROM Qualify INNER JOIN Drivers ON "
                                  "Qualify.DriverID = Drivers.DriverID WHERE RaceID = %1 ORDER BY Pos").arg(p.RaceID)),
              (QStringList{QStringLiteral("1|Ann Able|90|100"), QStringLiteral("2|Bob O'Brien|91.25|98.63"),
                           QStringLiteral("3|Cid Cole|92.5|97.297"), QStringLiteral("4|Sam Prov|95|94.737"),
                           QStringLiteral("5|") + zoe + QStringLiteral("|0|0")}));

    // The provisional driver sorts last, with a blank interval, no laps, no points and finish
    // "Prov.". The non-runner keeps his page line and points.
    EXPECT_EQ(Score(p.RaceID),
              (QStringList{QStringLiteral("1|Cid Cole|-|200|120|185|Running|0| "),
                           QStringLiteral("2|Ann Able|-1.234|200|60|175|Running|0| "),
                           QStringLiteral("3|Bob O'Brien|-1 lap|199|0|165|Running|0| "),
                           QStringLiteral("4|") + zoe + QStringLiteral("|-50 laps|150|0|160|Engine|0| "),
                           QStringLiteral("5|Ned Nonrunner|-200 laps|0|0|155|Did not start|0| "),
                           QStringLiteral("6|Sam Prov| |0|0|0|Prov.|0| ")}));
    // No earnings or bonus are written for a division without earnings, not even zeros.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Score WHERE Division = 'CUP' AND Earnings IS NULL AND Bonus IS NULL")).toInt(), 6);
    // New drivers keep no car number without the LAN or JRL switch.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name, [Number], Brand FROM Drivers WHERE OnlineID = 'Cid Cole'")),
              QStringList{QStringLiteral("Cid Cole| | ")});
}

TEST_F(ProcessImport, FullFieldUnderEachPageSystem)
{
    // A stored name found whatever its letter case, from a Windows-1252 page.
    const qint64 jose = AddDriver(QString::fromUtf8("JOS\xc3\x89 M\xc3\x9cLLER"), QStringLiteral("Ford"));
    // Systems 1, 2 and 8 take points from the page. 2 and 8 add 5 and 10 to the winner, as the
    // first check below spells out.
    for (int system : {1, 2, 8}) {
        const QString div = QStringLiteral("N%1").arg(system);
        AddDivision(div, system);
        // The same race number in a different division each time, so no overwrite question comes
        // up.
        const ProcessClass p = Run(div, QStringLiteral("1"), full, martinsville);
        ASSERT_FALSE(p.bError) << msgs->last().toStdString();
        EXPECT_EQ(Points(p.RaceID, 1), 185 + (system == 2 ? 5 : system == 8 ? 10 : 0)) << system;
        EXPECT_EQ(Points(p.RaceID, 2), 170);
        EXPECT_EQ(Points(p.RaceID, 43), 34);
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Score WHERE RaceID = %1").arg(p.RaceID)).toInt(), 43);
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Qualify WHERE RaceID = %1").arg(p.RaceID)).toInt(), 43);
        // The stored uppercase name is matched to the page's line at position 9, and the score row
        // takes that driver's stored make.
        EXPECT_EQ(Value(QStringLiteral("SELECT DriverID FROM Score WHERE RaceID = %1 AND Posi = 9").arg(p.RaceID)).toLongLong(), jose);
        EXPECT_EQ(Value(QStringLiteral("SELECT Brand FROM Score WHERE RaceID = %1 AND Posi = 9").arg(p.RaceID)).toString(), QStringLiteral("Ford"));
        // The first pass creates every page driver except the stored one (43 − 1 = 42). Later
        // passes find them all.
        EXPECT_EQ(p.NewDrivers, system == 1 ? 42 : 0);
    }
    // Money Only: no points under the page systems, the rewriting systems still score.
    AddDivision(QStringLiteral("MO"), 1);
    AddDivision(QStringLiteral("TA"), 4);
    // The fifth argument marks the race as Money Only.
    const ProcessClass money = Run(QStringLiteral("MO"), QStringLiteral("1"), full, martinsville, true);
    ASSERT_FALSE(money.bError);
    EXPECT_EQ(Value(QStringLiteral("SELECT MAX(Points) FROM Score WHERE RaceID = %1").arg(money.RaceID)).toInt(), 0);
    // The race row itself is flagged as non-points.
    EXPECT_EQ(Value(QStringLiteral("SELECT Nonpoints FROM Races WHERE ID = %1").arg(money.RaceID)).toBool(), true);
    const ProcessClass transAm = Run(QStringLiteral("TA"), QStringLiteral("1"), full, martinsville, true);
    ASSERT_FALSE(transAm.bError);
    EXPECT_EQ(Points(transAm.RaceID, 1), 34);   // won from the pole, led the most laps
    EXPECT_EQ(Points(transAm.RaceID, 40), 1);
}

TEST_F(ProcessImport, IrocBttcV8AndCustomFileAfterTheImport)
{
    // A custom points file with Race, Led Lap, Most Led and Qual sections. AddDivision below names
    // it for every system.
    program->writeFile(QStringLiteral("league.pts"), "[Race]\n1,10\n2,8\n[Led Lap]\n1\n[Most Led]\n2\n[Qual]\n1,3\n");
    // Expected points at positions 1, 2, 3, 7, 12 and 43 for each system. The sums show how each
    // total is made up. For example, system 7's winner gets 10 + 1 + 2 + 3 = 16, matching the
    // file's entries.
    const QList<std::pair<int, QList<int>>> cases{
        {3, {21 + 5, 17, 14 + 3, 8 + 2, 3, 0}},      // positions 1, 2, 3, 7, 12, 43
        {5, {15 + 1 + 1, 12, 10 + 1, 4 + 1, 0 + 1, 0}},
        {6, {64, 62, 60, 52, 42, 0}},
        {7, {10 + 1 + 2 + 3, 8, 1, 1, 1, 0}},
    };
    // Each system gets its own division, so every import is a new race.
    for (const auto& [system, expected] : cases) {
        const QString div = QStringLiteral("S%1").arg(system);
        AddDivision(div, system, 0, false, QStringLiteral("league.pts"));
        const ProcessClass p = Run(div, QStringLiteral("1"), full, martinsville);
        ASSERT_FALSE(p.bError) << msgs->last().toStdString();
        const int positions[] = {1, 2, 3, 7, 12, 43};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Points(p.RaceID, positions[i]), expected[i]) << "system " << system << " position " << positions[i];
    }
    // None of the four systems shows a message, so the file is read without complaint.
    EXPECT_TRUE(msgs->calls().empty());
}

TEST_F(ProcessImport, MissingPointsFileKeepsPagePointsAndImports)
{
    // System 7 with a points file that does not exist.
    AddDivision(QStringLiteral("OTH"), 7, 0, false, QStringLiteral("nofile.pts"));
    const ProcessClass p = Run(QStringLiteral("OTH"), QStringLiteral("1"), small, pocono);
    // The missing file is reported, but the import still completes with the page's own points.
    EXPECT_FALSE(p.bError);
    EXPECT_TRUE(msgs->saw(QStringLiteral("File nofile.pts not found!")));
    EXPECT_EQ(Points(p.RaceID, 1), 185);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Score")).toInt(), 6);
}

TEST_F(ProcessImport, CarNumbersWithLanOrJrl)
{
    AddDivision();
    // With the LAN switch on, new drivers keep the car number from the page.
    vLAN = true;
    Run(QStringLiteral("CUP"), QStringLiteral("1"), small, pocono);
    EXPECT_EQ(Value(QStringLiteral("SELECT [Number] FROM Drivers WHERE OnlineID = 'Cid Cole'")).toString(), QStringLiteral("44"));
    EXPECT_EQ(Value(QStringLiteral("SELECT [Number] FROM Drivers WHERE OnlineID = 'Ned Nonrunner'")).toString(), QStringLiteral("5"));
    // LAN is turned off before JRL so that the second import shows JRL alone keeps numbers.
    vLAN = false;
    vJRL = true;
    AddDivision(QStringLiteral("B"));
    Run(QStringLiteral("B"), QStringLiteral("1"), full, martinsville);
    // The apostrophe is doubled inside the SQL literal.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Number] FROM Drivers WHERE OnlineID = 'Dale O''Neil'")).toString(), QStringLiteral("36"));
}

TEST_F(ProcessImport, TeamsMakesAndTheThreeCarCap)
{
    // The third argument to AddDivision is 1 here, unlike the plain divisions. Teams are assigned
    // in this test.
    AddDivision(QStringLiteral("CUP"), 1, 1);
    AddDivision(QStringLiteral("OTHER"), 1, 1);
    const qint64 cid = AddDriver(QStringLiteral("Cid Cole"), QStringLiteral("Chevy"));
    const qint64 ann = AddDriver(QStringLiteral("Ann Able"), QStringLiteral("Ford"));
    const qint64 bob = AddDriver(QStringLiteral("Bob O'Brien"), QStringLiteral("Dodge"));
    const qint64 sam = AddDriver(QStringLiteral("Sam Prov"), QStringLiteral("Ford"));
    const qint64 ned = AddDriver(QStringLiteral("Ned Nonrunner"));
    // Ned's team is in another division, so his CUP score row gets team 0.
    AddTeam(QStringLiteral("OTHER"), QStringLiteral("Elsewhere"), {ned});   // another division's team
    // Four team members, with Sam as the provisional. Only the three finishers keep the team on
    // their rows.
    const qint64 big = AddTeam(QStringLiteral("CUP"), QStringLiteral("Big Four"), {sam, bob, ann, cid});
    const ProcessClass p = Run(QStringLiteral("CUP"), QStringLiteral("1"), small, pocono);
    ASSERT_FALSE(p.bError);
    // Five of the six page drivers were added above. Only the non-ASCII name is new.
    EXPECT_EQ(p.NewDrivers, 1);
    const QString t = QString::number(big);
    const QString zoe = QString::fromUtf8("Zo\xc3\xab Zeta");
    // The provisional row sorts after the team's finishers and loses its team.
    EXPECT_EQ(Score(p.RaceID),
              (QStringList{QStringLiteral("1|Cid Cole|-|200|120|185|Running|") + t + QStringLiteral("|Chevy"),
                           QStringLiteral("2|Ann Able|-1.234|200|60|175|Running|") + t + QStringLiteral("|Ford"),
                           QStringLiteral("3|Bob O'Brien|-1 lap|199|0|165|Running|") + t + QStringLiteral("|Dodge"),
                           QStringLiteral("4|") + zoe + QStringLiteral("|-50 laps|150|0|160|Engine|0| "),
                           QStringLiteral("5|Ned Nonrunner|-200 laps|0|0|155|Did not start|0| "),
                           QStringLiteral("6|Sam Prov| |0|0|0|Prov.|0|Ford")}));

    // Four finishers 2nd, 5th, 9th and 12th: the 12th loses the team.
    const QList<qint64> four{AddDriver(QStringLiteral("Driver 02")), AddDriver(QStringLiteral("Dale O'Neil")),
                             AddDriver(QString::fromUtf8("Jos\xc3\xa9 M\xc3\xbcller")), AddDriver(QStringLiteral("Driver 12"))};
    // Four finishers of one team in the full race. Only the first three by position carry the
    // team.
    const qint64 fours = AddTeam(QStringLiteral("CUP"), QStringLiteral("Fours"), four);
    const ProcessClass f = Run(QStringLiteral("CUP"), QStringLiteral("2"), full, martinsville);
    ASSERT_FALSE(f.bError);
    // Position 12 is the team's fourth finisher, so its Team is 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Posi, Team FROM Score WHERE RaceID = %1 AND Posi IN (2, 5, 9, 12) ORDER BY Posi").arg(f.RaceID)),
              (QStringList{QStringLiteral("2|%1").arg(fours), QStringLiteral("5|%1").arg(fours),
                           QStringLiteral("9|%1").arg(fours), QStringLiteral("12|0")}));
}

TEST_F(ProcessImport, OverwriteQuestion)
{
    AddDivision();
    // A race entered in the race list but never scored: no question, its row is used.
    dbMain->execute(QStringLiteral("INSERT INTO Races (Division, RaceNo, RaceName, Purse) VALUES ('CUP', '3', 'Spring 500', 25000)"));
    const qint64 listed = dbMain->lastInsertId();
    const ProcessClass first = Run(QStringLiteral("CUP"), QStringLiteral("3"), full, martinsville);
    ASSERT_FALSE(first.bError);
    EXPECT_TRUE(msgs->calls().empty());
    // The import reuses that listed row instead of adding a new race.
    EXPECT_EQ(first.RaceID, listed);
    // The name and purse stay, and the venue is filled in from the page.
    EXPECT_EQ(Rows(QStringLiteral("SELECT RaceName, Purse, Venue FROM Races")),
              QStringList{QStringLiteral("Spring 500|25000|Martinsville Speedway")});

    // No keeps everything as it was.
    const QStringList before = Dump();
    // The next question is answered No.
    msgs->answer(dlg::vbNo);
    const ProcessClass no = Run(QStringLiteral("CUP"), QStringLiteral("3"), small, pocono);
    // A No answer reports an error to the caller, though nothing went wrong.
    EXPECT_TRUE(no.bError);
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->calls()[0].prompt, kOverwrite);
    // A Yes/No question whose default button is No, under the application title.
    EXPECT_EQ(msgs->calls()[0].flags, dlg::vbYesNo | dlg::vbQuestion | dlg::vbDefaultButton2);
    EXPECT_EQ(msgs->calls()[0].title, rt::AppTitle());
    // No leaves every table exactly as the snapshot had it.
    EXPECT_EQ(Dump(), before);

    // Yes replaces the rows; the race's name and purse stay.
    msgs->answer(dlg::vbYes);
    const ProcessClass yes = Run(QStringLiteral("CUP"), QStringLiteral("3"), small, pocono);
    ASSERT_FALSE(yes.bError);
    // Yes keeps the same race ID. The old Score and Qualify rows are replaced by the small page's
    // 6 and 5.
    EXPECT_EQ(yes.RaceID, listed);
    EXPECT_EQ(Rows(QStringLiteral("SELECT RaceName, Purse, Venue, TrackID FROM Races")),
              QStringList{QStringLiteral("Spring 500|25000|Pocono Raceway|%1").arg(pocono)});
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Score")).toInt(), 6);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Qualify")).toInt(), 5);

    // Race 03 is another race than 3.
    msgs->clear();
    // Race numbers are compared as text, so "03" is a new race with no question.
    const ProcessClass other = Run(QStringLiteral("CUP"), QStringLiteral("03"), small, pocono);
    EXPECT_TRUE(msgs->calls().empty());
    EXPECT_NE(other.RaceID, listed);
}

// Another copy of the program imports the same race number after this
// copy looked for the race and before it writes: the question is asked from
// what its write sees, and No keeps the other copy's race.
TEST_F(ProcessImport, ARaceAnotherCopyImportsMeanwhileIsAskedAbout)
{
    AddDivision();
    // Runs the other copy's work from inside this copy's import.
    testsupport::OtherCopy other;
    // The callback fires at the named statement, so the other copy's full import lands between
    // this copy's lookup and its write.
    other.when(QStringLiteral("BEGIN"), [&] { ASSERT_FALSE(Run(QStringLiteral("CUP"), QStringLiteral("3"), full, martinsville).bError); });
    msgs->answer(dlg::vbNo);
    const ProcessClass no = Run(QStringLiteral("CUP"), QStringLiteral("3"), small, pocono);
    // Without this check, a hook that never fired would let the test pass without proving
    // anything.
    ASSERT_TRUE(other.ran());
    EXPECT_TRUE(no.bError);
    EXPECT_TRUE(msgs->saw(kOverwrite));
    // The subquery counts all Score rows. 43 shows the other copy's full race was kept whole.
    const QStringList theirs = Rows(QStringLiteral("SELECT Venue, TrackID, (SELECT COUNT(*) FROM Score) FROM Races"));
    EXPECT_EQ(theirs, QStringList{QStringLiteral("Martinsville Speedway|%1|43").arg(martinsville)});

    // Yes, asked the same way, replaces it.
    msgs->clear();
    msgs->answer(dlg::vbYes);
    ASSERT_FALSE(Run(QStringLiteral("CUP"), QStringLiteral("3"), small, pocono).bError);
    // Exactly one question is asked, even though the race already existed before the import
    // started.
    EXPECT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Venue, (SELECT COUNT(*) FROM Score) FROM Races")),
              QStringList{QStringLiteral("Pocono Raceway|6")});
}

// While the overwrite question is up, the other copy changes the division's
// point system and the Pole amount: the race is stored under them. When it
// deletes the track or the division, or names an earnings file that cannot
// be read, nothing is stored and the scorer is told.
TEST_F(ProcessImport, TheWriteReadsWhatItDependsOnInsideIt)
{
    // An earnings file with one line for position 1.
    program->writeFile(QStringLiteral("money.txt"), "[money]\r\n1,1000\r\n");
    // Earnings are switched on, with money.txt as the earnings file.
    AddDivision(QStringLiteral("CUP"), 1, 0, true, QString(), QStringLiteral("money.txt"));
    // The Pole amount is set to 100. LoadOptions then reloads the options, so the import sees the
    // new value.
    dbMain->execute(QStringLiteral("UPDATE Options SET Pole = 100 WHERE Key = '1'"));
    LoadOptions();
    // The bonus paid to the pole qualifier, found by joining Score to the Qualify row with Pos 1.
    const auto pole = [] {
        return Value(QStringLiteral("SELECT Score.Bonus FROM Score INNER JOIN Qualify ON Score.RaceID = Qualify.RaceID "
                                    "AND Score.DriverID = Qualify.DriverID WHERE Qualify.Pos = 1")).toDouble();
    };
    const qint64 race = Run(QStringLiteral("CUP"), QStringLiteral("1"), full, martinsville).RaceID;
    EXPECT_EQ(pole(), 100);

    testsupport::OtherCopy other;
    // While the overwrite question is up, the other copy switches to system 3 and sets Pole to
    // 777.
    msgs->whileNextShown([&] {
        other.run([] {
            dbMain->execute(QStringLiteral("UPDATE Division SET PointSystem = 3"));
            dbMain->execute(QStringLiteral("UPDATE Options SET Pole = 777 WHERE Key = '1'"));
        });
    });
    msgs->answer(dlg::vbYes);
    ASSERT_FALSE(Run(QStringLiteral("CUP"), QStringLiteral("1"), full, martinsville).bError) << msgs->last().toStdString();
    // These match system 3's earlier results (26 and 17 at positions 1 and 2). So the write used
    // the point system read inside it, not the one seen before the question.
    EXPECT_EQ((QList<int>{Points(race, 1), Points(race, 2), Points(race, 3)}), (QList<int>{26, 17, 17}));
    // The pole bonus also comes from the Pole value read at write time.
    EXPECT_EQ(pole(), 777);

    // Each change is undone before the next, but for the last.
    const struct {
        qint64 track;
        const char* change;
        const char* undo;
        QString message;
    } cases[] = {
        {pocono, "DELETE FROM Tracks WHERE ShortName = 'Pocono'", "",
         QStringLiteral("The race has not been imported.\nThe track Pocono is no longer in the league, perhaps deleted by "
                        "another copy of the program.")},
        {martinsville, "UPDATE Division SET EarningsFile = 'gone.txt'", "UPDATE Division SET EarningsFile = 'money.txt'",
         QStringLiteral("gone.txt: File not found")},
        {martinsville, "DELETE FROM Division", "", QStringLiteral("Division CUP not found!")},
    };
    // Each case changes one thing the write depends on, while the question is showing.
    for (const auto& c : cases) {
        QStringList before;
        msgs->clear();
        msgs->whileNextShown([&] {
            other.run([&] { dbMain->execute(QString::fromLatin1(c.change)); });
            // The snapshot is taken after the other copy's change, so the expected state includes
            // that change but nothing from this import.
            before = Dump();
        });
        msgs->answer(dlg::vbYes);
        // The first case imports at Pocono, the track the other copy deletes.
        EXPECT_TRUE(Run(QStringLiteral("CUP"), QStringLiteral("1"), small, c.track).bError);
        // Two messages: the overwrite question, then the reason nothing was stored.
        ASSERT_EQ(msgs->calls().size(), 2u) << c.change;
        EXPECT_EQ(msgs->last(), c.message);
        EXPECT_EQ(Dump(), before) << c.change;
        // A non-empty undo restores the setup for the next case. The division delete comes last
        // and is never undone.
        if (*c.undo)
            dbMain->execute(QString::fromLatin1(c.undo));
    }
}

// Penalties, damage and additional earnings stay with the drivers they were
// given to, on their new lines, after the point system has run; those of a
// driver who left the page are removed and named.
TEST_F(ProcessImport, ReimportKeepsCorrectionsWithTheirDrivers)
{
    // Both divisions use system 3. The TWIN import of the new page gives the reference points, so
    // expectations do not depend on system 3's table.
    AddDivision(QStringLiteral("CUP"), 3);
    AddDivision(QStringLiteral("TWIN"), 3);
    // The new page: Ann and Cid swap first and second, and only three drivers appear.
    const QString again = WritePage(QStringLiteral("again.htm"), QString::fromUtf8(page::Build(QStringLiteral("Pocono Raceway"),
        {{QStringLiteral("12"), QStringLiteral("Ann Able"), QStringLiteral("1:30.000")},
         {QStringLiteral("44"), QStringLiteral("Cid Cole"), QStringLiteral("1:31.000")},
         {QStringLiteral("7"), QStringLiteral("Bob O'Brien"), QStringLiteral("1:32.000")}},
        {{QStringLiteral("12"), QStringLiteral("Ann Able"), 1, 200, 90, 190, QStringLiteral("Running")},
         {QStringLiteral("44"), QStringLiteral("Cid Cole"), 2, 200, 110, 185, QStringLiteral("Running")},
         {QStringLiteral("7"), QStringLiteral("Bob O'Brien"), 3, 200, 0, 170, QStringLiteral("Running")}})));
    const qint64 race = Run(QStringLiteral("CUP"), QStringLiteral("3"), small, pocono).RaceID;
    const qint64 twin = Run(QStringLiteral("TWIN"), QStringLiteral("3"), again, pocono).RaceID;

    // Cid 1st and Ann 2nd trade places; Ned (5th) and Zoe (4th) are not on the new page.
    for (const auto& [posi, points, comment] : {std::tuple{1, -25, "Rough driving"}, std::tuple{2, 10, "Appeal"},
                                                std::tuple{5, -5, "Jump start"}}) {
        dbMain->execute(QStringLiteral("INSERT INTO Penalties (Division, RaceID, Posi, Points, Comment) VALUES ('CUP', ?, ?, ?, ?)"),
                        {race, posi, points, QString::fromLatin1(comment)});
        dbMain->execute(QStringLiteral("UPDATE Score SET Points = Points + ? WHERE RaceID = ? AND Posi = ?"), {points, race, posi});
    }
    // Wall damage on the winner, and engine damage with no comment on Ned at position 5.
    dbMain->execute(QStringLiteral("INSERT INTO Damage (Division, RaceID, Posi, Bodywork, Engine, Other, Extra, Comment) VALUES "
                                   "('CUP', ?, 1, 1000, 0, 0, 50, 'Wall'), ('CUP', ?, 5, 0, 700, 0, NULL, NULL)"), {race, race});
    // Comments wider than their columns, as older versions stored them.
    const QString rough = QStringLiteral("Rough driving") + QString(137, QLatin1Char('!')), wall = QString(300, QLatin1Char('W'));
    // Written through the raw handle with the values formatted into the SQL text. The texts
    // contain only letters, spaces and marks, with no quotes.
    ASSERT_EQ(sqlite3_exec(dbMain->handle(), QStringLiteral("UPDATE Penalties SET Comment = '%1' WHERE Posi = 1; "
                                                            "UPDATE Damage SET Comment = '%2' WHERE Posi = 1").arg(rough, wall)
                                                 .toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Positions that are no ordinary number, as another tool can leave them:
    // a text belongs to no line, even one that starts with a line's number.
    dbMain->execute(QStringLiteral("INSERT INTO Damage (Division, RaceID, Posi, Bodywork) VALUES ('CUP', ?, 'x', 1), "
                                   "('CUP', ?, 1e19, 2), ('CUP', ?, NULL, 4)"), {race, race, race});
    // "3x" starts with a real line's number but still belongs to no line.
    dbMain->execute(QStringLiteral("INSERT INTO Penalties (Division, RaceID, Posi, Points, Comment) VALUES "
                                   "('CUP', ?, 3, -3, 'Blocking'), ('CUP', ?, '3x', -7, 'Typed')"), {race, race});
    // The Blocking penalty is applied to Score as well.
    dbMain->execute(QStringLiteral("UPDATE Score SET Points = Points - 3 WHERE RaceID = ? AND Posi = 3"), {race});
    // Additional earnings of 500 for the old winner (Cid) and 300 for the old fourth (not on the
    // new page).
    dbMain->execute(QStringLiteral("UPDATE Score SET BonusAdd = 500 WHERE RaceID = ? AND Posi = 1"), {race});
    dbMain->execute(QStringLiteral("UPDATE Score SET BonusAdd = 300 WHERE RaceID = ? AND Posi = 4"), {race});

    msgs->clear();
    msgs->answer(dlg::vbYes);
    // The re-import over the same race, answering Yes.
    ASSERT_FALSE(Run(QStringLiteral("CUP"), QStringLiteral("3"), again, pocono).bError) << msgs->last().toStdString();
    // Ann, now first, keeps her +10 Appeal. Cid, now second, keeps −25 and his 500. Both are added
    // on top of the freshly computed points.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Posi, Drivers.OnlineID, Points, BonusAdd FROM Score INNER JOIN Drivers ON "
                                  "Score.DriverID = Drivers.DriverID WHERE RaceID = %1 ORDER BY Posi").arg(race)),
              (QStringList{QStringLiteral("1|Ann Able|%1|<null>").arg(Points(twin, 1) + 10),
                           QStringLiteral("2|Cid Cole|%1|500").arg(Points(twin, 2) - 25),
                           QStringLiteral("3|Bob O'Brien|%1|<null>").arg(Points(twin, 3) - 3)}));
    // Penalties move to their drivers' new lines. The over-wide comment comes back whole.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Division, RaceID, Posi, Points, Comment FROM Penalties ORDER BY Posi")),
              (QStringList{QStringLiteral("CUP|%1|1|10|Appeal").arg(race), QStringLiteral("CUP|%1|2|-25|").arg(race) + rough,
                           QStringLiteral("CUP|%1|3|-3|Blocking").arg(race)}));
    // Only Cid's wall damage remains, moved to his new position 2.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Damage")), QStringList{QStringLiteral("CUP|%1|2|1000|0|0|50|").arg(race) + wall});
    ASSERT_EQ(msgs->calls().size(), 2u);
    // Removed corrections are listed with penalties first, then damage, then earnings. A driver
    // who left is named, and any other row is shown by its raw position, with 1e19 shown as 1e+19.
    EXPECT_EQ(msgs->calls()[1].prompt,
              QStringLiteral("These corrections were removed, as their drivers are not in the new results:\n"
                             "Ned Nonrunner: penalty -5 (Jump start)\nPosition 3x: penalty -7 (Typed)\n"
                             "Ned Nonrunner: damage 700\nPosition x: damage 1\nPosition 1e+19: damage 2\nNo position: damage 4\n")
                  + QString::fromUtf8("Zo\xc3\xab Zeta: additional earnings $300.00"));
    // An exclamation only: the import itself succeeded.
    EXPECT_EQ(msgs->calls()[1].flags, int(dlg::vbExclamation));

    // A driver on two lines: his old lines take his new lines one by one.
    const auto twice = [&](const QString& name, const QList<QString>& order) {
        QList<page::Result> results;
        for (const QString& driver : order)
            results.append({driver == QStringLiteral("Ann Able") ? QStringLiteral("12") : QStringLiteral("44"), driver, 1, 200, 0,
                            180 - 10 * int(results.size()), QStringLiteral("Running")});
        return WritePage(name, QString::fromUtf8(page::Build(QStringLiteral("Pocono Raceway"),
            {{QStringLiteral("12"), QStringLiteral("Ann Able"), QStringLiteral("1:30.000")},
             {QStringLiteral("44"), QStringLiteral("Cid Cole"), QStringLiteral("1:31.000")}}, results)));
    };
    const QString cid = QStringLiteral("Cid Cole"), ann = QStringLiteral("Ann Able");
    const qint64 two = Run(QStringLiteral("TWIN"), QStringLiteral("4"), twice(QStringLiteral("two.htm"), {cid, ann, cid}), pocono).RaceID;
    for (const int posi : {1, 3}) {
        dbMain->execute(QStringLiteral("INSERT INTO Penalties (Division, RaceID, Posi, Points) VALUES ('TWIN', ?, ?, ?)"),
                        {two, posi, -10 * posi});
        dbMain->execute(QStringLiteral("INSERT INTO Damage (Division, RaceID, Posi, Bodywork) VALUES ('TWIN', ?, ?, ?)"),
                        {two, posi, 100 * posi});
    }
    msgs->answer(dlg::vbYes);
    ASSERT_FALSE(Run(QStringLiteral("TWIN"), QStringLiteral("4"), twice(QStringLiteral("again2.htm"), {ann, cid, cid}), pocono).bError)
        << msgs->last().toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Penalties.Posi, Penalties.Points, Damage.Bodywork FROM Penalties INNER JOIN Damage ON "
                                  "Penalties.RaceID = Damage.RaceID AND Penalties.Posi = Damage.Posi WHERE Penalties.RaceID = %1 "
                                  "ORDER BY Penalties.Posi").arg(two)),
              (QStringList{QStringLiteral("2|-10|100"), QStringLiteral("3|-30|300")}));
}

TEST_F(ProcessImport, FailuresLeaveTheDatabaseAsItWas)
{
    AddDivision();
    // A scored race already exists, so the snapshot holds real data to compare against.
    ASSERT_FALSE(Run(QStringLiteral("CUP"), QStringLiteral("1"), full, martinsville).bError);
    const QString text = PageText(kSmall);
    struct Case {
        QString page;
        QString message;
    };
    // Each broken page is a copy of the small page text with one part altered.
    QString badLaps = text, badPoints = text;
    // Only the third-placed driver's laps read "199", so only that cell becomes non-numeric.
    badLaps.replace(QStringLiteral("199"), QStringLiteral("DNF"));
    // Replaces the fourth-placed driver's points cell, matched with its surrounding newlines.
    badPoints.replace(QStringLiteral("\n160\n"), QStringLiteral("\n--\n"));
    const QString header = QStringLiteral("Status\n</TH>\n</TR>\n");
    // Keeps everything through the header row and closes the table, leaving a results table with
    // no data rows.
    const QString noFirst = text.left(text.indexOf(header) + header.size()) + QStringLiteral("</TABLE>\n");
    const QList<Case> cases{
        {badLaps, QStringLiteral("laps cell of position 3")},
        {badPoints, QStringLiteral("points cell of position 4")},
        {noFirst, QStringLiteral("no row for position 1")},
        {text.left(text.indexOf(QStringLiteral("Session: Race"))), QStringLiteral("\"Caution Flags:\"")},
        {text.left(text.lastIndexOf(QStringLiteral("</TABLE>"))), QStringLiteral("race table")},
    };
    const QStringList before = Dump();
    for (const Case& c : cases) {
        msgs->clear();
        const ProcessClass p = Run(QStringLiteral("CUP"), QStringLiteral("2"), WritePage(QStringLiteral("bad.htm"), c.page), pocono);
        EXPECT_TRUE(p.bError) << c.message.toStdString();
        // No new drivers are reported when nothing was stored.
        EXPECT_EQ(p.NewDrivers, 0);
        ASSERT_EQ(msgs->calls().size(), 1u) << c.message.toStdString();
        EXPECT_TRUE(msgs->last().contains(c.message)) << msgs->last().toStdString();
        // Each parse failure is one critical message, and the database keeps the earlier race
        // untouched.
        EXPECT_EQ(msgs->calls()[0].flags, int(dlg::vbCritical));
        EXPECT_EQ(Dump(), before) << c.message.toStdString();
    }

    // Money Only takes no points from the page, so an odd points cell does not matter.
    msgs->clear();
    // Money Only never reads the points cells, so the bad cell is ignored and the import succeeds.
    EXPECT_FALSE(Run(QStringLiteral("CUP"), QStringLiteral("2"), WritePage(QStringLiteral("bad.htm"), badPoints), pocono, true).bError);

    // A database error late in the import (here from the bonus step) undoes it all.
    program->writeFile(QStringLiteral("money.txt"), "[money]\r\n1,100\r\n");
    AddDivision(QStringLiteral("MON"), 1, 0, true, QString(), QStringLiteral("money.txt"));
    // A trigger that aborts any update of Score.Bonus, so the failure comes after the results are
    // written.
    ASSERT_EQ(sqlite3_exec(dbMain->handle(), "CREATE TRIGGER NoBonus BEFORE UPDATE OF Bonus ON Score "
                                             "BEGIN SELECT RAISE(ABORT, 'bonus column is locked'); END",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    const QStringList beforeBonus = Dump();
    msgs->clear();
    const ProcessClass p = Run(QStringLiteral("MON"), QStringLiteral("1"), small, pocono);
    EXPECT_TRUE(p.bError);
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("bonus column is locked"))) << msgs->last().toStdString();
    // Even rows written before the bonus step are rolled back.
    EXPECT_EQ(Dump(), beforeBonus);
    // No transaction is left open after the failure.
    EXPECT_EQ(dbMain->transactionDepth(), 0);
}

// A full disk or an I/O error at any write of the import: the race is in the
// file whole or not at all, and the user is shown the error.
TEST_F(ProcessImport, ImportIsWholeOrNotAtAllWhenAWriteFails)
{
    AddDivision();
    // The callback runs one import, reports success, and sets told only when a critical message
    // explains a failure.
    ExpectWholeOrNothing([&](QString& told) {
        const ProcessClass p = Run(QStringLiteral("CUP"), QStringLiteral("3"), small, pocono);
        // Only a critical message counts as telling the user about the failed write.
        if (p.bError && !msgs->calls().empty() && msgs->calls().back().flags == int(dlg::vbCritical))
            told = msgs->last();
        return !p.bError;
    });
}

TEST_F(ProcessImport, FileNotFoundAndUnknownDivision)
{
    AddDivision();
    // A path inside the STN folder with no file behind it.
    const QString missing = program->file(QStringLiteral("STN/none.htm"));
    const ProcessClass p = Run(QStringLiteral("CUP"), QStringLiteral("1"), missing, pocono);
    EXPECT_TRUE(p.bError);
    EXPECT_EQ(msgs->last(), QStringLiteral("File ") + missing + QStringLiteral(" not found!"));
    // An empty path and an unknown division both fail as well.
    EXPECT_TRUE(Run(QStringLiteral("CUP"), QStringLiteral("1"), QString(), pocono).bError);
    EXPECT_TRUE(Run(QStringLiteral("NONE"), QStringLiteral("1"), small, pocono).bError);
    // None of the three failures adds a race row.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Races")).toInt(), 0);
}

// The import pays through the earnings code itself, with no window set up:
// a money file's amounts and the bonuses of the race's division, a kept
// purse on a re-import; a rates file alone pays nothing, a division without
// earnings never reads its file, and one that cannot be read stops it.
TEST_F(ProcessImport, EarningsAndBonusesWithoutAnyWindow)
{
    // A money file paying by position, including a fractional amount.
    program->writeFile(QStringLiteral("money.txt"), "[money]\r\n1,1000\r\n2,800\r\n3,600.5\r\n");
    program->writeFile(QStringLiteral("rates.txt"), "[rates]\r\n1,10\r\n2,5\r\n");
    // Earnings are off, so the unreadable file is never opened and the import succeeds.
    AddDivision(QStringLiteral("PLAIN"), 1, 0, false, QString(), QStringLiteral("broken.txt"));
    // Earnings are on, but only a rates file is given.
    AddDivision(QStringLiteral("RATES"), 1, 0, true, QString(), QStringLiteral("rates.txt"));
    AddDivision(QStringLiteral("MONEY"), 1, 0, true, QString(), QStringLiteral("money.txt"));
    AddDivision(QStringLiteral("BROKE"), 1, 0, true, QString(), QStringLiteral("broken.txt"));
    // A fixed bonus of 7 for Cid in the MONEY division only.
    dbMain->execute(QStringLiteral("INSERT INTO Bonus (DivID, DriverID, Bonus) VALUES ('MONEY', ?, 7)"),
                    {AddDriver(QStringLiteral("Cid Cole"))});

    EXPECT_FALSE(Run(QStringLiteral("PLAIN"), QStringLiteral("1"), small, pocono).bError);
    const qint64 rates = Run(QStringLiteral("RATES"), QStringLiteral("1"), small, pocono).RaceID;
    // Neither the plain division nor the rates-only one (with no purse yet) writes earnings or
    // bonus.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Score WHERE Earnings IS NOT NULL OR Bonus IS NOT NULL")).toInt(), 0);

    // The current division is set to another one, to show that the import does not rely on it or
    // change it.
    sCurDiv = QStringLiteral("PLAIN");
    // Fields set by hand are enough for ProcRace, which returns true on success.
    ProcessClass money;
    money.RaceDivision = QStringLiteral("MONEY");
    money.RaceNo = QStringLiteral("1");
    money.stnFileName = small;
    money.TrackID = pocono;
    ASSERT_TRUE(money.ProcRace()) << msgs->last().toStdString();
    EXPECT_EQ(sCurDiv, QStringLiteral("PLAIN"));
    // Cid won from third with the most laps led; the fixed bonus is MONEY's.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Posi, Earnings FROM Score WHERE RaceID = %1 AND Posi <= 4 ORDER BY Posi").arg(money.RaceID)),
              (QStringList{QStringLiteral("1|1000"), QStringLiteral("2|800"), QStringLiteral("3|600.5"), QStringLiteral("4|0")}));
    // The winner's bonus adds the two global amounts to MONEY's fixed 7.
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT Bonus FROM Score WHERE RaceID = %1 AND Posi = 1").arg(money.RaceID)).toDouble(),
                     dHard + dChallenge + 7);

    // With a purse of 20000, the rates pay 10% and 5%: 20000 × 10 / 100 = 2000 and 1000. Third has
    // no rate and stays null.
    dbMain->execute(QStringLiteral("UPDATE Races SET Purse = 20000 WHERE ID = ?"), {rates});
    msgs->answer(dlg::vbYes);
    EXPECT_FALSE(Run(QStringLiteral("RATES"), QStringLiteral("1"), small, pocono).bError);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Posi, Earnings FROM Score WHERE RaceID = %1 AND Posi <= 3 ORDER BY Posi").arg(rates)),
              (QStringList{QStringLiteral("1|2000"), QStringLiteral("2|1000"), QStringLiteral("3|<null>")}));

    const QStringList before = Dump();
    msgs->clear();
    // With earnings on, an unreadable file stops the import and leaves the database as it was.
    EXPECT_TRUE(Run(QStringLiteral("BROKE"), QStringLiteral("1"), small, pocono).bError);
    EXPECT_EQ(msgs->last(), QStringLiteral("broken.txt: File not found"));
    EXPECT_EQ(Dump(), before);
}

TEST_F(ProcessImport, ApostrophesAndWideIds)
{
    // A division name with an apostrophe, so SQL built from it must quote it.
    AddDivision(QStringLiteral("O'K"), 1, 1);
    // IDs above the 32-bit range. New race and driver IDs must continue past them.
    dbMain->execute(QStringLiteral("INSERT INTO Races (ID, Division, RaceNo) VALUES (5000000000, 'X', '1')"));
    dbMain->execute(QStringLiteral("INSERT INTO Drivers (DriverID, OnlineID) VALUES (6000000000, 'Old Timer')"));
    const qint64 bob = AddDriver(QStringLiteral("Bob O'Brien"));
    const qint64 team = AddTeam(QStringLiteral("O'K"), QStringLiteral("O'Team"), {bob});
    const QString page = WritePage(QStringLiteral("quote.htm"),
                                   PageText(kSmall).replace(QStringLiteral("Pocono Raceway"), QStringLiteral("Dale's Oval")));
    const ProcessClass p = Run(QStringLiteral("O'K"), QStringLiteral("1"), page, pocono);
    ASSERT_FALSE(p.bError) << msgs->last().toStdString();
    // The new race takes the next ID after the largest one, 5000000000 + 1.
    EXPECT_EQ(p.RaceID, 5000000001);
    EXPECT_EQ(Value(QStringLiteral("SELECT Venue FROM Races WHERE ID = 5000000001")).toString(), QStringLiteral("Dale's Oval"));
    EXPECT_GT(DriverId(QStringLiteral("Cid Cole")), 6000000000);
    // Bob's team, whose name also has an apostrophe, is stored on his third-place row.
    EXPECT_EQ(Value(QStringLiteral("SELECT Team FROM Score WHERE Posi = 3")).toLongLong(), team);
    EXPECT_EQ(Value(QStringLiteral("SELECT DriverID FROM Score WHERE Posi = 1")).toLongLong(), DriverId(QStringLiteral("Cid Cole")));

    msgs->answer(dlg::vbYes);
    const ProcessClass again = Run(QStringLiteral("O'K"), QStringLiteral("1"), page, pocono);
    EXPECT_FALSE(again.bError);
    EXPECT_TRUE(msgs->saw(kOverwrite));
    // The re-import finds the wide-ID race and keeps its ID.
    EXPECT_EQ(again.RaceID, 5000000001);
}

// A real page writes its qualifying speeds with their unit. Without "Laps
// in Speed" they would be read as lap times, so nothing is imported, over a
// scored race or as a new one; ticked, they are speeds.
TEST_F(ProcessImport, QualifyingSpeedsWithTheirUnitWantLapsInSpeed)
{
    AddDivision();
    ASSERT_FALSE(Run(QStringLiteral("CUP"), QStringLiteral("1"), small, pocono).bError);
    // A page in the real format, whose qualifying cells carry "mph".
    const QString speeds = program->writeFile(
        QStringLiteral("STN/speeds.htm"),
        page::BuildReal(QStringLiteral("Sunny"), {{"12", "Ann Able", "194.574 mph"}, {"44", "Cid Cole", "191.500 mph"}},
                        {{"44", "Cid Cole", 2, 200, 150, 185, "Running"}, {"12", "Ann Able", 1, 200, 50, 175, "Running"}}));

    const QStringList before = Dump();
    // Race 1 is already scored and race 2 is new. Both must be refused the same way.
    for (const QString& race : {QStringLiteral("1"), QStringLiteral("2")}) {
        SCOPED_TRACE(race.toStdString());
        msgs->clear();
        EXPECT_TRUE(Run(QStringLiteral("CUP"), race, speeds, pocono).bError);
        // Refused before the scored race's overwrite question.
        ASSERT_EQ(msgs->calls().size(), 1u);
        EXPECT_EQ(msgs->last(), QStringLiteral("The race has not been imported.\nThe qualifying cell of position 1 is a speed: "
                                               "\"194.574 mph\".\nTick \"Laps in Speed\" to import a page of qualifying speeds."));
        EXPECT_EQ(msgs->calls().back().flags, int(dlg::vbCritical));
        EXPECT_EQ(Dump(), before);
    }

    // The sixth argument ticks Laps in Speed.
    const ProcessClass ticked = Run(QStringLiteral("CUP"), QStringLiteral("2"), speeds, pocono, false, true);
    ASSERT_FALSE(ticked.bError) << msgs->last().toStdString();
    // Times follow from the 2.5-mile track: 9000 / 194.574 = 46.255.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pos, [Time], Speed FROM Qualify WHERE RaceID = %1 ORDER BY Pos").arg(ticked.RaceID)),
              (QStringList{"1|46.255|194.574", "2|46.997|191.500"}));
}

TEST(QualifyingTimes, LapTimesAndSpeedsWithAPoint)
{
    // The default locale is saved so that it can be restored for later tests.
    const QLocale saved;
    // German writes a decimal comma. The cases show that a cell's point is read, and the output
    // written, with a point anyway.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* cell;
        double miles;
        bool speed;
        const char* time;
        const char* speedText;
    };
    // Columns are cell, track miles, whether the cell is a speed, expected time and expected
    // speed. For example, 1.5 × 3600 / 83.456 = 64.705, and 9000 / 180.123 = 49.966.
    const Case cases[] = {
        {"1:30.000", 2.5, false, "90", "100"},
        {"1:23.456", 1.5, false, "83.456", "64.705"},
        {"29.123", 0.533, false, "29.123", "65.886"},
        {"180.123", 2.5, true, "49.966", "180.123"},
        {"", 2.5, false, "0", "0"},
        {"0", 2.5, false, "0", "0"},
        {"0.000", 2.5, true, "0", "0"},
        {"--", 2.5, false, "0", "0"},
        {"-1:60.000", 2.5, false, "0", "0"},
        {"1:30.000", 0, false, "90", "0"},
        {"180.123", 0, true, "0", "180.123"},
        {"192.103 mph", 2.5, true, "46.85", "192.103"},   // a real page's cell: the number is kept
        {"192.100mph", 0, true, "0", "192.100"},
    };
    // A blank, zero, dashed or negative cell gives "0" and "0". Zero miles keep the given value
    // and zero the derived one.
    for (const Case& c : cases) {
        QString time, speed;
        ProcessClass::ConvertQualTime(QString::fromLatin1(c.cell), c.miles, c.speed, time, speed);
        EXPECT_EQ(time, QString::fromLatin1(c.time)) << c.cell;
        EXPECT_EQ(speed, QString::fromLatin1(c.speedText)) << c.cell;
    }
    // EXPECT failures do not return early, so the restore always runs.
    QLocale::setDefault(saved);
}
