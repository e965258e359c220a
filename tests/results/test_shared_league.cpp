// One league used by two copies of the program at once: the other copy's
// connection changes the league between what this copy read and what it
// writes or publishes.
#include "EditingFixture.h"

#include "../publish/PageParse.h"
#include "Standings.h"
#include "frmProcess.h"
#include "frmRaces.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <chrono>
#include <future>
#include <thread>

using namespace raceresult;

namespace {

class SharedLeagueTest : public EditingTest {
protected:
    QString Page(const QString& name) { return pageparse::ReadFile(program->file(QStringLiteral("HTML/") + name)); }
    // The first row of a query, its fields joined by '|'.
    static QString Row(const QString& sql)
    {
        auto rs = dbMain->openRecordset(sql);
        QStringList fields;
        for (int i = 0; !rs->eof() && i < rs->fieldCount(); ++i)
            fields << rt::Str(rs->field(i));
        return fields.join(QLatin1Char('|'));
    }
    static std::unique_ptr<frmRaces> OpenRaceData()
    {
        bEditMode = true;
        lSelID = kRaceId;
        auto f = std::make_unique<frmRaces>();
        f->show();
        return f;
    }
    static QLineEdit* RaceField(frmRaces& f, int i) { return f.findChild<QLineEdit*>(QStringLiteral("txtFields(%1)").arg(i)); }
    // Opens the penalty editor on the line at posi; ok runs with it open.
    void Penalty(int posi, const std::function<void(frmEditIncident&)>& ok)
    {
        onIncident = ok;
        DoubleClick(9, posi);
    }
    static void Give(frmEditIncident& d, const QString& points)
    {
        Text1(d, 2)->setText(points);
        d.findChild<QPlainTextEdit*>(QStringLiteral("Text1(3)"))->setPlainText(QStringLiteral("Rough driving"));
        Button(d, "cmdUpdate")->click();
    }
    // Race 07 of D1 as another copy imports it again from another page:
    // Cid wins, Ann is second, at another track on another day.
    void Reimport() const
    {
        dbMain->execute(QStringLiteral("UPDATE Races SET Venue = 'Pocono', RaceDate = '06/09/2004', Weather = 'Rain' WHERE ID = 40000"));
        dbMain->execute(QStringLiteral("UPDATE Score SET DriverID = ?, Points = 180 WHERE RaceID = 40000 AND Posi = 1"), {cid});
        dbMain->execute(QStringLiteral("UPDATE Score SET DriverID = ? WHERE RaceID = 40000 AND Posi = 2"), {ann});
        dbMain->execute(QStringLiteral("DELETE FROM Score WHERE RaceID = 40000 AND Posi = 10"));
    }
};

} // namespace

// The statistics are those of the standings run they follow, though the
// other copy rebuilds the dropped-races table for another division between
// the two.
TEST_F(SharedLeagueTest, GenerateFilesPublishesStandingsAndStatisticsOfOneState)
{
    const qint64 e2 = AddRace(QStringLiteral("E2"), QStringLiteral("12"), QStringLiteral("Six Pack"));
    AddScore(QStringLiteral("E2"), e2, 1, cid, QStringLiteral("Running"), 300);
    testsupport::OtherCopy other;
    other.when(QStringLiteral("TMiles"), [] {
        Standings run;
        run.Division = QStringLiteral("E2");
        run.LastRace = QStringLiteral("12");
        run.ShowErrors = false;
        run.GenerateAll();
    });
    Button(*w, "commSave")->click();
    ASSERT_TRUE(other.ran());
    EXPECT_EQ(msgs->last(), QStringLiteral("All HTML Files have been generated"));
    const QString stats = Page(QStringLiteral("D1_statistics.htm"));
    EXPECT_TRUE(stats.contains(QStringLiteral("Ann Able"))) << stats.toStdString();
    EXPECT_TRUE(stats.contains(QStringLiteral("(200 total laps, 200 total miles)"))) << stats.toStdString();
}

// The other copy imports the race again after this window loaded it: the
// race page is published from the race as the standings see it, or not at
// all when the race is gone.
TEST_F(SharedLeagueTest, GenerateFilesPublishesTheRaceAsTheLeagueHoldsIt)
{
    testsupport::OtherCopy other;
    other.run([this] { Reimport(); });
    Button(*w, "commSave")->click();
    EXPECT_EQ(msgs->last(), QStringLiteral("All HTML Files have been generated"));
    const auto result = pageparse::TableAfterTitle(Page(QStringLiteral("007D1_result.htm")), QStringLiteral("Race No. 007"));
    ASSERT_GE(result.size(), 6u);
    EXPECT_EQ(result[0], QStringList{QStringLiteral("Race No. 007  -  Pocono  -  06/09/2004")});
    EXPECT_EQ(result[4].mid(0, 3), (QStringList{"1", "  3 ", "Cid Cole            "}));
    EXPECT_EQ(result[4][8], QStringLiteral(" 180"));
    EXPECT_EQ(result[5][2], QStringLiteral("Ann Able            "));
    EXPECT_TRUE(rt::Mid(w->Grid(1)->TextMatrix(1, 0), 1, 30).contains(QStringLiteral("Cid Cole")));

    const QString before = Page(QStringLiteral("007D1_result.htm"));
    other.run([] { dbMain->execute(QStringLiteral("DELETE FROM Races WHERE ID = 40000")); });
    msgs->clear();
    Button(*w, "commSave")->click();
    EXPECT_EQ(msgs->last(), QStringLiteral("The HTML files have not been generated.\nThe race is no longer in the league database."));
    EXPECT_EQ(Page(QStringLiteral("007D1_result.htm")), before);
}

// An editor's Ok after the other copy changed or deleted what it shows
// writes nothing and says so; a penalty is worked out from the one stored.
TEST_F(SharedLeagueTest, AnEditorWritesOnlyOverTheRecordItShowed)
{
    testsupport::OtherCopy other;
    const auto penalty = [](int posi) {
        return Row(QStringLiteral("SELECT Points, Comment FROM Penalties WHERE RaceID = 40000 AND Posi = %1").arg(posi));
    };
    const QString again = QStringLiteral("Close the window and open it again to see it as it is now.");
    // Both copies give Ann (185 points, a cleared adjustment) a penalty; the
    // other saves -25 first.
    Penalty(1, [&](frmEditIncident& d) {
        other.run([] {
            dbMain->execute(QStringLiteral("UPDATE Penalties SET Points = -25, Comment = 'Jumped the start' WHERE RaceID = 40000 AND Posi = 1"));
            dbMain->execute(QStringLiteral("UPDATE Score SET Points = 160 WHERE RaceID = 40000 AND Posi = 1"));
        });
        Give(d, QStringLiteral("-10"));
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(Line(1, "Points").toInt(), 160);
    EXPECT_EQ(penalty(1), QStringLiteral("-25|Jumped the start"));
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("Nothing has been saved: since this window opened, this penalty has been "
                                                       "changed in the league (Points, Comment)")))
        << msgs->last().toStdString();
    EXPECT_TRUE(msgs->last().endsWith(again));

    // The race imported again while the editor shows Bob at 2: Ann stands there now.
    Penalty(2, [&](frmEditIncident& d) {
        other.run([this] { Reimport(); });
        Give(d, QStringLiteral("-5"));
    });
    EXPECT_EQ(penalty(2), QStringLiteral("-10|Rough driving"));
    EXPECT_EQ(Line(2, "Points").toInt(), 175);
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("this result line has been changed in the league (DriverID)")))
        << msgs->last().toStdString();

    // The race data editor: the other copy's header is kept, and what changed
    // is named by the window's labels.
    auto f = OpenRaceData();
    other.run([] {
        dbMain->execute(QStringLiteral("UPDATE Races SET Venue = 'Texas', QWeather = 'Fog', Flags = 9, Flagsq = 150, "
                                       "Changes = 7, Leader = 5 WHERE ID = 40000"));
    });
    RaceField(*f, 11)->setText(QStringLiteral("Summer 300"));
    msgs->clear();
    f->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Row(QStringLiteral("SELECT Venue, Flags, RaceName FROM Races WHERE ID = 40000")),
              QStringLiteral("Texas|9|Spring <200>"));
    EXPECT_EQ(msgs->last(), QStringLiteral("Nothing has been saved: since this window opened, this race has been changed in the "
                                           "league (Venue, Qual Weather, Flags, Laps, Lead Changes, Leaders), perhaps by another "
                                           "copy of the program. ")
                                + again);

    // A new race (Tables > Races) under a division the other copy deleted.
    bEditMode = false;
    sCurDiv = QStringLiteral("E2");
    frmRaces newRace;
    newRace.show();
    other.run([] { dbMain->execute(QStringLiteral("DELETE FROM Division WHERE ID = 'E2'")); });
    RaceField(newRace, 2)->setText(QStringLiteral("12"));
    newRace.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    EXPECT_TRUE(newRace.isVisible());
    EXPECT_EQ(msgs->last(), QStringLiteral("Nothing has been saved: since this window opened, this division has been deleted "
                                           "from the league, perhaps by another copy of the program. Close the window."));
    EXPECT_EQ(Count(QStringLiteral("Races WHERE Division = 'E2'")), 0);

    // Deleted: the race data editor and the penalty editor say so.
    auto g = OpenRaceData();
    Penalty(2, [&](frmEditIncident& d) {
        other.run([] { dbMain->execute(QStringLiteral("DELETE FROM Races WHERE ID = 40000")); });
        Give(d, QStringLiteral("-5"));
    });
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("Nothing has been saved: since this window opened, this result line has "
                                                       "been deleted from the league")))
        << msgs->last().toStdString();
    RaceField(*g, 11)->setText(QStringLiteral("Summer 300"));
    g->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(msgs->last(), QStringLiteral("Nothing has been saved: since this window opened, this race has been deleted from "
                                           "the league, perhaps by another copy of the program. Close the window."));
    EXPECT_EQ(Count(QStringLiteral("Races")) + Count(QStringLiteral("Penalties WHERE RaceID = 40000")), 0);
}

// A third program holds the league file locked: each command says what did
// not happen, and works once the lock is gone.
TEST_F(SharedLeagueTest, ACommandALockStopsSaysWhatDidNotHappen)
{
    sqlite3_busy_timeout(dbMain->handle(), 10);
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(dbMain->path().toUtf8().constData(), &locker), SQLITE_OK);
    const auto lock = [&] { ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); };
    const auto unlock = [&] { ASSERT_EQ(sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); };
    const QString locked = QStringLiteral("\nThe league is in use by another copy of the program, or by another program. "
                                          "Try again in a moment.\n(Error 3005: database is locked)");

    lock();
    Button(*w, "commSave")->click();
    EXPECT_EQ(msgs->last(), QStringLiteral("The HTML files have not been generated.") + locked);
    unlock();
    Button(*w, "commSave")->click();
    EXPECT_EQ(msgs->last(), QStringLiteral("All HTML Files have been generated"));

    Penalty(2, [&](frmEditIncident& d) {
        lock();
        Give(d, QStringLiteral("-5"));
        EXPECT_EQ(msgs->last(), QStringLiteral("The change has not been saved.") + locked);
        unlock();
        Button(d, "cmdUpdate")->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Line(2, "Points").toInt(), 180);

    auto f = OpenRaceData();
    RaceField(*f, 11)->setText(QStringLiteral("Summer 300"));
    lock();
    f->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    EXPECT_EQ(msgs->last(), QStringLiteral("The change has not been saved.") + locked);
    unlock();
    f->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Row(QStringLiteral("SELECT RaceName FROM Races WHERE ID = 40000")), QStringLiteral("Summer 300"));

    program->addTestFile(QStringLiteral("race_small.htm"), QStringLiteral("STN"));
    dbMain->execute(QStringLiteral("INSERT INTO Tracks (ShortName, FullName, Miles, \"Type\") VALUES ('Pocono', 'Pocono Raceway', 2.5, 2)"));
    frmProcess import;
    import.show();
    auto* divisions = import.findChild<QComboBox*>(QStringLiteral("DivName"));
    divisions->setCurrentIndex(divisions->findData(QStringLiteral("E2")));
    emit divisions->activated(divisions->currentIndex());
    auto* file = import.findChild<QLineEdit*>(QStringLiteral("STNFile"));
    file->setText(QStringLiteral("race_small.htm"));
    emit file->editingFinished();
    lock();
    import.findChild<QPushButton*>(QStringLiteral("Command_Process"))->click();
    EXPECT_EQ(msgs->last(), QStringLiteral("The race has not been imported.") + locked);
    unlock();
    import.findChild<QPushButton*>(QStringLiteral("Command_Process"))->click();
    EXPECT_TRUE(msgs->saw(QStringLiteral("Process Complete!")));
    EXPECT_EQ(Count(QStringLiteral("Races WHERE Division = 'E2'")), 1);
    sqlite3_close(locker);
}

// "&Generate Files" while another copy holds the league's write lock waits
// once, at most the busy timeout: then it publishes every page, from the
// league as the other copy left it, or writes none and says so.
TEST_F(SharedLeagueTest, GenerateFilesUnderAnotherCopysLockWaitsOnceForAllPagesOrNone)
{
    Button(*w, "commSave")->click();   // the saved queries are made, the pages written
    ASSERT_EQ(msgs->last(), QStringLiteral("All HTML Files have been generated"));
    const auto files = [this] {
        QStringList all;
        for (const char* folder : {"HTML/", "TXT/"})
            for (const QString& name : QDir(program->file(QString::fromLatin1(folder))).entryList(QDir::Files))
                all << name + QLatin1Char('=') + pageparse::ReadFile(program->file(QString::fromLatin1(folder) + name));
        return all;
    };
    const QStringList before = files();
    // Another copy renames the race and makes the titles red in a command it
    // ends after `held` ms (commit), or when this copy has answered
    // (rollback).
    const auto generateWhileHeld = [this](int held) {
        std::promise<void> locked, answered;
        std::thread other([&] {
            sqlite3* db = nullptr;
            sqlite3_open(dbMain->path().toUtf8().constData(), &db);
            sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE Races SET RaceName = 'Summer 300' WHERE ID = 40000; "
                             "UPDATE Options SET TC = 255 WHERE Key = '1'",
                         nullptr, nullptr, nullptr);
            locked.set_value();
            const bool gaveUp = answered.get_future().wait_for(std::chrono::milliseconds(held)) == std::future_status::ready;
            sqlite3_exec(db, gaveUp ? "ROLLBACK" : "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        locked.get_future().wait();
        QElapsedTimer timer;
        timer.start();
        Button(*w, "commSave")->click();
        const qint64 ms = timer.elapsed();
        answered.set_value();
        other.join();
        return ms;
    };

    const qint64 waited = generateWhileHeld(60000);
    EXPECT_GT(waited, 4500);
    EXPECT_LT(waited, 7000);
    EXPECT_EQ(msgs->last(), QStringLiteral("The HTML files have not been generated.\nThe league is in use by another copy of the "
                                           "program, or by another program. Try again in a moment.\n(Error 3005: database is locked)"));
    EXPECT_EQ(files(), before);

    generateWhileHeld(1000);
    EXPECT_EQ(msgs->last(), QStringLiteral("All HTML Files have been generated"));
    const auto result = pageparse::TableAfterTitle(Page(QStringLiteral("007D1_result.htm")), QStringLiteral("Race No. 007"));
    ASSERT_GE(result.size(), 2u);
    EXPECT_EQ(result[1], QStringList{QStringLiteral("Summer 300")});
    EXPECT_TRUE(Page(QStringLiteral("D1_schedule.htm")).contains(QStringLiteral("Dover<br>Summer 300</a>")));
    for (const char* page : {"007D1_result.htm", "D1_schedule.htm", "D1_standings.htm", "D1_statistics.htm"})
        EXPECT_TRUE(Page(QString::fromLatin1(page)).contains(QStringLiteral("background-color: #FF0000;"))) << page;
}
