/*
 * Computes a division's championship standings through one race and hands the lines to the page
 * writer. GenerateAll checks the race number, the database and the saved queries. It then runs
 * BuildStandings inside a LeagueCommand: RebuildScoreDrop fills ScoreDrop with each driver's kept
 * results up to that race, CalcStandings turns the saved Standings and LastRaceTotals queries over
 * it into fixed-width lines, and the team, manufacturer, rookie and earnings steps follow as the
 * loaded division settings ask. The page is written only after the command succeeds, so a refused
 * page leaves the tables and lines standing. The constructor makes the saved queries once and
 * keeps any failure in m_queryError for the next run to report.
 */
#include "Standings.h"

#include "Database.h"
#include "DbError.h"
#include "Dialogs.h"
#include "HTMLClass.h"
#include "Lookups.h"
#include "QueryDef.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SavedQueries.h"
#include "SharedLeague.h"
#include "StandingsDb.h"
#include "State.h"
#include "WaitCursor.h"

#include <QHash>

#include <cmath>
#include <memory>
#include <vector>

Standings::Standings()
{
    // Made at construction, so a query that cannot be made is known before any run; GenerateAll
    // only reads the error recorded here.
    InitQueries();
}

QStringList Standings::QueryNames()
{
    // Each query that reads another comes after it: Standings joins Points, Qual, Wins, T5s, T10s
    // and Poles, and LastRaceTotals reads LastRacePoints.
    return {QStringLiteral("Points"),   QStringLiteral("Qual"),      QStringLiteral("Wins"),
            QStringLiteral("T5s"),      QStringLiteral("T10s"),      QStringLiteral("Poles"),
            QStringLiteral("Standings"), QStringLiteral("TeamPoints"), QStringLiteral("LastRacePoints"),
            QStringLiteral("LastRaceTotals")};
}

QString Standings::QuerySql(const QString& name)
{
    // mDiv, sDiv and LastRace are left unbound in the SQL and act as parameters given when a query
    // is opened; CalcStandings binds mDiv for Standings, and sDiv with LastRace for
    // LastRaceTotals.
    static const QHash<QString, QString> sql = {
        {QStringLiteral("Points"),
         QStringLiteral("SELECT DriverID, Sum(Points) AS SumOfPoints, Avg(Val(Posi)) AS AFP, Count(DriverID) AS RRaces ")
             + QStringLiteral("FROM ScoreDrop ") + QStringLiteral("WHERE Division = mDiv ") + QStringLiteral("GROUP BY DriverID ")
             + QStringLiteral("ORDER BY Sum(ScoreDrop.Points) DESC")},
        {QStringLiteral("Qual"),
         QStringLiteral("SELECT Qualify.DriverID, Avg(Pos) AS ASP ")
             + QStringLiteral("FROM ScoreDrop INNER JOIN Qualify ON ScoreDrop.RaceID = Qualify.RaceID AND ScoreDrop.DriverID = Qualify.DriverID ")
             + QStringLiteral("WHERE ScoreDrop.Division = mDiv ") + QStringLiteral("GROUP BY Qualify.DriverID")},
        {QStringLiteral("Wins"),
         QStringLiteral("SELECT DriverID, Count(Posi) AS TWins ")
             + QStringLiteral("FROM ScoreDrop INNER JOIN Races ON ScoreDrop.RaceID = Races.ID ")
             + QStringLiteral("WHERE ScoreDrop.Division = mDiv AND Posi = 1 ") + QStringLiteral("GROUP BY DriverID ")
             + QStringLiteral("ORDER BY Count(Posi) DESC")},
        {QStringLiteral("T5s"),
         QStringLiteral("SELECT DriverID, Count(Posi) AS TT5 ") + QStringLiteral("FROM ScoreDrop ")
             + QStringLiteral("WHERE Division = mDiv AND Posi < 6 ") + QStringLiteral("GROUP BY DriverID ")
             + QStringLiteral("ORDER BY Count(Posi) DESC")},
        {QStringLiteral("T10s"),
         QStringLiteral("SELECT DriverID, Count(Posi) AS TT10 ") + QStringLiteral("FROM ScoreDrop ")
             + QStringLiteral("WHERE Division = mDiv AND Posi < 11 ") + QStringLiteral("GROUP BY DriverID ")
             + QStringLiteral("ORDER BY Count(Posi) DESC")},
        {QStringLiteral("Poles"),
         QStringLiteral("SELECT DriverID, Count(Pos) AS TPoles ")
             + QStringLiteral("FROM Races INNER JOIN Qualify ON Races.ID = Qualify.RaceID ")
             + QStringLiteral("WHERE Division = mDiv AND Pos = 1 ") + QStringLiteral("GROUP BY DriverID ")
             + QStringLiteral("ORDER BY Count(Pos) DESC")},
        {QStringLiteral("Standings"),
         QStringLiteral(" SELECT Points.DriverID, Points.SumOfPoints, Wins.TWins, Points.AFP, Qual.ASP, Points.RRaces, T5s.TT5, T10s.TT10, Poles.TPoles ")
             + QStringLiteral("FROM ((((Points LEFT JOIN Wins ON Points.DriverID = Wins.DriverID) LEFT JOIN Poles ON Points.DriverID = Poles.DriverID) LEFT JOIN T10s ON Points.DriverID = T10s.DriverID) LEFT JOIN T5s ON Points.DriverID = T5s.DriverID) LEFT JOIN Qual ON Points.DriverID = Qual.DriverID ")
             + QStringLiteral("ORDER BY Points.SumOfPoints DESC , Points.AFP, Wins.TWins DESC , T5s.TT5 DESC , T10s.TT10 DESC")},
        {QStringLiteral("TeamPoints"),
         QStringLiteral("SELECT Team_Name, Sum(Points) AS SumOfPoints ")
             + QStringLiteral("FROM ScoreDrop INNER JOIN Teams ON ScoreDrop.Team = Teams.TeamID ")
             + QStringLiteral("WHERE ScoreDrop.Division = mDiv AND ScoreDrop.Team <> 0 ")
             + QStringLiteral("GROUP BY ScoreDrop.Team, Team_Name ") + QStringLiteral("ORDER BY Sum(ScoreDrop.Points) DESC")},
        {QStringLiteral("LastRacePoints"),
         QStringLiteral("SELECT Division.ID, ScoreDrop.DriverID, Races.RaceNo, ScoreDrop.Points ")
             + QStringLiteral("FROM (Division INNER JOIN Races ON Division.ID = Races.Division) INNER JOIN ScoreDrop ON Races.ID = ScoreDrop.RaceID ")
             + QStringLiteral("WHERE Division.ID= [sDiv] AND val(RaceNo)<= val([LastRace]) ")
             + QStringLiteral("ORDER BY ScoreDrop.DriverID, Races.RaceNo")},
        {QStringLiteral("LastRaceTotals"),
         QStringLiteral("SELECT LastRacePoints.DriverID, Sum(LastRacePoints.Points) AS TotalPoints ")
             + QStringLiteral("FROM LastRacePoints ") + QStringLiteral("GROUP BY LastRacePoints.DriverID ")
             + QStringLiteral("ORDER BY Sum(LastRacePoints.Points) DESC")},
    };
    // An unknown name yields an empty string, the default of QHash::value.
    return sql.value(name);
}

std::vector<SavedQueryText> Standings::QueryTexts()
{
    // The third field stays empty here, unlike Statistics::QueryTexts, which fills it from
    // formerQueryTexts.
    std::vector<SavedQueryText> queries;
    for (const QString& name : QueryNames())
        queries.push_back({name, QuerySql(name), QString()});
    return queries;
}

// With no open database nothing is made and m_queryError stays empty, so GenerateAll reports the
// missing database instead.
void Standings::InitQueries()
{
    // A query that cannot be made stops the run, with its name and reason.
    if (dbMain)
        m_queryError = EnsureSavedQueries(*dbMain, QueryTexts());
}

bool Standings::GenerateAll()
{
    // Every step reads m_div, not Division, so the whole run uses the division as it stood when
    // the run began.
    m_div = Division;
    m_error.clear();
    // Reset before any check, so a failed run never leaves Computed() true or the previous run's
    // lines behind.
    m_computed = false;
    ClearLines();

    const QString race = rt::Trim(LastRace);
    // RebuildScoreDrop and the poles count compare Val(Races.RaceNo) with this number. For
    // example, " 7" trims to "7" and runs, while text that is not a number stops here before
    // anything is touched.
    if (!rt::IsNumeric(race)) {
        m_error = QStringLiteral("The race number \"") + LastRace + QStringLiteral("\" is not a number; no standings were computed.");
    } else if (!dbMain) {
        m_error = QStringLiteral("No league database is open.");
    } else if (!m_queryError.isEmpty()) {
        m_error = QStringLiteral("The standings could not be computed.\n\n") + m_queryError;
    } else {
        m_lastRace = rt::Val(race);
        WaitCursor wait;
        std::unique_ptr<HTMLClass> html;
        // A part of the command that publishes a race; run alone, a command
        // of its own.
        const QString heading = QStringLiteral("The standings could not be computed.");
        LeagueCommand run(heading);
        run.quiet().describe([&heading](const dao::DbError& e) {
            return heading + QStringLiteral("\n\nError %1: %2").arg(e.number()).arg(e.description());
        });
        try {
            // run returns false when the body failed with a database error; failure() then holds
            // the text built by describe above, the heading followed by the error's number and
            // description.
            m_computed = run.run([&] {
                BuildStandings();
                // The page writer makes its saved queries as it starts: with the run's tables.
                html = std::make_unique<HTMLClass>();
            });
            if (!m_computed)
                m_error = run.failure();
        } catch (...) {
            m_error = StandingsDb::CurrentErrorText(heading);
        }
        // A failed computation must not leave half-built lines for the line getters.
        if (!m_computed)
            ClearLines();
        // Written once the tables stand: a page that cannot be written does
        // not undo them, so the statistics can still be made from them.
        if (m_computed) {
            try {
                // html was made as the last step of the command's body, so a true m_computed means
                // it exists. A page that fails here keeps m_computed true.
                if (html->HTMLStandings(m_div, LastRace, m_standings, m_teams, m_mfgs, m_rookies, m_earnings))
                    return true;
                m_error = html->lastError();
            } catch (...) {
                m_error = StandingsDb::CurrentErrorText(QStringLiteral("The standings page could not be written."));
            }
        }
    }
    // Reached only on failure paths, because success returns true above.
    if (ShowErrors)
        dlg::MsgBox(m_error, dlg::vbCritical);
    return false;
}

void Standings::ClearLines()
{
    m_standings.clear();
    m_teams.clear();
    m_mfgs.clear();
    m_rookies.clear();
    m_earnings.clear();
}

void Standings::BuildStandings()
{
    // CalcStandings runs first because it rebuilds ScoreDrop. The optional steps run only when the
    // loaded settings ask for them: nTeams nonzero, bBrands, bRoty, bEarnings.
    CalcStandings();
    if (nTeams != 0)
        CalcTeamPoints();
    if (bBrands)
        CalcMfgPoints();
    if (bRoty)
        CalcRookiePoints();
    if (bEarnings)
        CalcEarnings();
}

// Each driver keeps his K best finishes by position (K = race number minus
// dropped races; all when K is 0 or less), counting only the races up to the
// one being generated, so an older race regenerates as it stood. Among equal
// positions the earlier race (lower RaceID) is kept.
//
// Rows are copied by INSERT ... SELECT: a driver's kept rows are exactly those
// up to his K-th (Posi, RaceID) key, so one statement per dropping driver
// (and one for a run of drivers who keep everything) does the work.
void Standings::RebuildScoreDrop()
{
    // The whole table is emptied, not just this division, so after the rebuild ScoreDrop holds
    // only this division's rows through m_lastRace.
    dbMain->execute(QStringLiteral("DELETE * FROM ScoreDrop"));

    // RaceNo is compared through Val, so race "10" counts as after "9". Races after m_lastRace are
    // never copied.
    const QString from = QStringLiteral("FROM Score INNER JOIN Races ON Score.RaceID = Races.ID ")
        + QStringLiteral("WHERE Score.Division = ") + dao::quote(m_div)
        + QStringLiteral(" AND Val(Races.RaceNo) <= ") + rt::Str(m_lastRace);
    // Sorting by driver, then position, then race puts each driver's rows together with his best
    // finishes first, the earlier race first among equal positions.
    const QString order = QStringLiteral(" ORDER BY Score.DriverID, Score.Posi, Score.RaceID");
    const QString copy = QStringLiteral("INSERT INTO ScoreDrop SELECT Score.* ") + from;

    // For example, race 8 with nDrop 2 gives keep 6, so each driver keeps his six best finishes.
    // An nDrop of 8 or more gives 0 or less, and every row is copied in one statement.
    const double keep = m_lastRace - nDrop;
    // A huge race number keeps every row; it must not reach the integer
    // conversion below, where it would overflow.
    if (keep <= 0 || keep >= 1e15) {
        dbMain->execute(copy + order);
        return;
    }
    // For example, a fractional race number 7.5 with nDrop 2 keeps 5 rows.
    const qint64 kept = static_cast<qint64>(std::floor(keep));   // rows c = 1, 2, ... with c <= keep

    // The sort key that decides where a driver's kept rows end. Two keys are equal only when both
    // position and race match.
    struct Key {
        double posi;
        qint64 race;
        bool operator==(const Key& o) const { return posi == o.posi && race == o.race; }
    };
    sSQL = QStringLiteral("SELECT Score.DriverID, Score.Posi, Score.RaceID ") + from + order;
    // A single forward pass is enough, because each driver's rows arrive together in sort order.
    auto rs = dbMain->openRecordset(sSQL, {}, dao::dbOpenForwardOnly);

    QStringList keepAll;   // consecutive drivers who keep every row
    // Writes the pending batch of drivers who keep every row, in one statement, and empties it.
    auto flushKeepAll = [&] {
        if (keepAll.isEmpty())
            return;
        // The IN list holds only numbers made by QString::number, so the ids need no quoting.
        dbMain->execute(copy + QStringLiteral(" AND Score.DriverID IN (") + keepAll.join(QLatin1Char(',')) + QLatin1Char(')') + order);
        keepAll.clear();
    };
    auto oneDriver = [&](qint64 driver, const std::vector<Key>& keys, bool nullPosi) {
        // For example, with kept 6, a driver with 5 rows joins the keep-all batch, while a driver
        // with 9 rows gets his own statement.
        if (qint64(keys.size()) <= kept) {
            keepAll << QString::number(driver);
            // The batch is written every 200 ids, which bounds the length of the IN list.
            if (keepAll.size() >= 200)
                flushKeepAll();
            return;
        }
        // Ends the current run of keep-all drivers before this driver's own insert, so keepAll
        // only ever holds consecutive drivers.
        flushKeepAll();
        // A keep between 0 and 1 floors to 0. For example, race 2.5 with nDrop 2 leaves such a
        // driver with no rows copied.
        if (kept == 0)
            return;
        const QString who = QStringLiteral(" AND Score.DriverID = ") + QString::number(driver);
        // The K-th key. For example, kept 6 makes it keys[5], and keys[6] is the first dropped
        // row.
        const Key& last = keys[size_t(kept - 1)];
        // A row without a position sorts first but fails every comparison,
        // so such a driver is copied row by row too.
        if (!nullPosi && !(keys[size_t(kept)] == last)) {
            // One text for every driver, the values bound.
            dbMain->execute(copy + QStringLiteral(" AND Score.DriverID = ? AND (Score.Posi < ? OR (Score.Posi = ? AND Score.RaceID <= ?))")
                                + order,
                            {driver, last.posi, last.posi, last.race});
            return;
        }
        // Two identical keys across the cut: copy the rows one by one.
        auto rows = dbMain->openRecordset(QStringLiteral("SELECT Score.* ") + from + who + order);
        // The first columns of ScoreDrop, at most fourteen, are paired by position with the
        // leading fields of Score.*, up to whichever list is shorter.
        const QStringList cols = dbMain->columnNames(QStringLiteral("ScoreDrop")).mid(0, 14);
        const int n = std::min<int>(cols.size(), rows->fieldCount());
        StandingsDb::RowInserter insert(QStringLiteral("ScoreDrop"), cols.mid(0, n));
        // c counts rows from 1, so copying stops after the K-th row: the same rows the bound
        // statement would select.
        for (qint64 c = 1; !rows->eof() && c <= kept; rows->moveNext(), ++c) {
            QVariantList values;
            for (int i = 0; i < n; ++i)
                values << rows->field(i);
            insert.add(values);
        }
        insert.flush();
    };

    qint64 driver = 0;
    std::vector<Key> keys;
    bool nullPosi = false;
    for (; !rs->eof(); rs->moveNext()) {
        const qint64 id = rs->integer(QStringLiteral("DriverID"));
        // A change of id ends the previous driver. His rows are complete because the query sorts
        // by DriverID first.
        if (!keys.empty() && id != driver) {
            oneDriver(driver, keys, nullPosi);
            keys.clear();
            nullPosi = false;
        }
        driver = id;
        // Once any row of the driver has no position, the flag stays set for the rest of his rows.
        nullPosi = nullPosi || rs->isNull(QStringLiteral("Posi"));
        keys.push_back({rt::Val(rs->field(QStringLiteral("Posi"))), rs->integer(QStringLiteral("RaceID"))});
    }
    // No later id ends the last driver, so he is handled after the loop, followed by any pending
    // keep-all batch.
    if (!keys.empty())
        oneDriver(driver, keys, nullPosi);
    flushKeepAll();
}

// Walks rs from its first row to find the driver's 1-based previous place k and returns k minus
// nPos. For example, 5th before and 3rd now gives "+2", and 2nd before and 4th now gives "-2". An
// empty rs, an absent driver or an unchanged place gives "--".
QString Standings::GetDiff(dao::Recordset& rs, int nPos, qint64 nID)
{
    if (rs.isEmpty())
        return QStringLiteral("--");
    rs.moveFirst();
    int d = 0;
    for (int k = 1; !rs.eof(); rs.moveNext(), ++k) {
        if (rs.integer(QStringLiteral("DriverID")) == nID) {
            d = k - nPos;
            break;
        }
    }
    if (d == 0)
        return QStringLiteral("--");
    return d > 0 ? QLatin1Char('+') + QString::number(d) : QString::number(d);
}

void Standings::CalcStandings()
{
    // ScoreDrop must be rebuilt before the queries below open, since both Standings and
    // LastRaceTotals read from it.
    RebuildScoreDrop();

    // The previous standings rank by total alone; equal totals rank by id.
    auto prev = StandingsDb::OpenQuery(
        QStringLiteral("SELECT * FROM LastRaceTotals ORDER BY TotalPoints DESC, DriverID"),
        {{QStringLiteral("sDiv"), m_div}, {QStringLiteral("LastRace"), m_lastRace - 1}});
    // The championship tie-break, ending on the driver id so pages repeat.
    auto rs = StandingsDb::OpenQuery(
        QStringLiteral("SELECT * FROM Standings ORDER BY SumOfPoints DESC, AFP, TWins DESC, TT5 DESC, TT10 DESC, DriverID"),
        {{QStringLiteral("mDiv"), m_div}});

    // Poles count the races up to the one generated, like the results, so
    // an older race shows the poles as they stood (the saved query counts
    // every race of the division).
    QHash<qint64, QString> polesUpTo;
    {
        // The count is held per driver id as text, in the same rt::Str form as the other counts on
        // the line.
        auto q = dbMain->openRecordset(
            QStringLiteral("SELECT Qualify.DriverID, Count(Qualify.Pos) AS TPoles ")
                + QStringLiteral("FROM Races INNER JOIN Qualify ON Races.ID = Qualify.RaceID ")
                + QStringLiteral("WHERE Races.Division = ") + dao::quote(m_div)
                + QStringLiteral(" AND Qualify.Pos = 1 AND Val(Races.RaceNo) <= ") + rt::Str(m_lastRace)
                + QStringLiteral(" GROUP BY Qualify.DriverID"),
            {}, dao::dbOpenForwardOnly);
        for (; !q->eof(); q->moveNext())
            polesUpTo.insert(q->integer(QStringLiteral("DriverID")), rt::Str(q->field(QStringLiteral("TPoles"))));
    }

    // leader is the first row's total and before is the total of the row above; they give the two
    // gap columns. For example, totals 150, 140, 140 show 0/0, 10/10 and 10/0.
    double leader = 0, before = 0;
    int p = 1;
    for (; !rs->eof(); rs->moveNext(), ++p) {
        const qint64 id = rs->integer(QStringLiteral("DriverID"));
        // Counts missing from the saved query's left joins are null. They show as " 0", two
        // characters wide like the other count columns.
        QString wins = QStringLiteral(" 0"), t5 = wins, t10 = wins, poles = wins;
        // When any races are dropped, the change column shows "--" for every driver.
        const QString change = nDrop != 0 ? QStringLiteral("--") : GetDiff(*prev, p, id);
        const double points = rt::Val(rs->field(QStringLiteral("SumOfPoints")));
        if (p == 1)
            leader = before = points;
        const QString starts = rt::Str(rs->field(QStringLiteral("RRaces")));
        if (!rs->isNull(QStringLiteral("TWins")))
            wins = rt::Str(rs->field(QStringLiteral("TWins")));
        if (!rs->isNull(QStringLiteral("TT5")))
            t5 = rt::Str(rs->field(QStringLiteral("TT5")));
        if (!rs->isNull(QStringLiteral("TT10")))
            t10 = rt::Str(rs->field(QStringLiteral("TT10")));
        // This replaces the saved query's TPoles. A driver with no pole up to this race keeps "
        // 0".
        poles = polesUpTo.value(id, poles);
        QString name, number, make;
        GetDriverInfo(id, name, number, make);
        // An absent average start shows as five spaces, so the columns after it stay aligned.
        const QString asp = rs->isNull(QStringLiteral("ASP"))
            ? QStringLiteral("     ")
            : rt::RSet(rt::Format(rt::Val(rs->field(QStringLiteral("ASP"))), QStringLiteral("#0.00")), 5);

        // One fixed-width text line per driver: place, name, starts, wins, top fives, top tens,
        // average finish, poles, average start, points, then the gaps to the leader and to the car
        // ahead, and the change.
        const QString line = rt::RSet(QString::number(p), 2) + QStringLiteral(". ") + rt::LSet(name, 20)
            + QLatin1Char(' ') + rt::RSet(starts, 2) + QLatin1Char(' ') + rt::RSet(wins, 2) + QLatin1Char(' ')
            + rt::RSet(t5, 2) + QStringLiteral("  ") + rt::RSet(t10, 2) + QLatin1Char(' ')
            + rt::RSet(rt::Format(rt::Val(rs->field(QStringLiteral("AFP"))), QStringLiteral("#0.00")), 5)
            + QStringLiteral("  ") + rt::RSet(poles, 2) + QLatin1Char(' ') + asp + QStringLiteral("  ")
            + rt::RSet(rt::Str(points), 5) + QLatin1Char(' ')
            + rt::RSet(rt::Format(leader - points, QStringLiteral("####0")), 5) + QLatin1Char('/')
            + rt::LSet(rt::Format(before - points, QStringLiteral("####0")), 5) + QLatin1Char(' ') + change;
        m_standings << line;
        before = points;
    }
}
