/*
 * Computes a division's statistics page from ScoreDrop as the last standings run left it, with
 * Races and Qualify limited to the same race, and writes it through the page writer. The
 * constructor makes the saved queries and caches each existing QueryDef by name; query() hands
 * them out and throws a DbError for one that is absent. GenerateAll resets the lists and totals.
 * BuildStatistics then reads the winners' total laps and miles, fills c_break, c_stats, c_top5 and
 * c_gen in that order, and passes them to HTMLStatistics, turning a refused page into a thrown
 * RunError. Any exception becomes m_error and a false return.
 */
#include "Statistics.h"

#include "Database.h"
#include "DbError.h"
#include "Dialogs.h"
#include "HTMLClass.h"
#include "Lookups.h"
#include "RaceAwards.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SavedQueries.h"
#include "StandingsDb.h"
#include "State.h"
#include "TextLayout.h"
#include "WaitCursor.h"

#include <cmath>

using rt::Format;
using rt::RSet;

namespace {

// The three queries that show a driver's name: "SELECT ", the name, the
// rest, the name order.
const char* const kStatsRest = ", QueryRace.RRaces, Miles.TotMiles, Laps.SumOfLaps, "
                               "Laps.LC, Laps.SumOfLead, Laps.LOC, Laps.LOT "
                               "FROM Drivers, QueryRace, Miles, Laps "
                               "WHERE QueryRace.RDriver = Miles.MDriver And Drivers.DriverID = QueryRace.RDriver "
                               "AND QueryRace.RDriver = Laps.LDriver ORDER BY ";
// The left join keeps drivers without a provisional start, whose provisional counts are then
// empty; the inner join with Stand keeps only drivers who have a points total.
const char* const kBreakRest = ", QueryRace.RRaces, Provis.TotOfProv, Stand.SumOfPoints, "
                               "Provis.TotOfProvPoints FROM ((QueryRace LEFT JOIN Provis ON "
                               "QueryRace.RDriver = Provis.DriverID) INNER JOIN Stand ON QueryRace.RDriver = "
                               "Stand.SDriver) INNER JOIN Drivers ON QueryRace.RDriver = Drivers.DriverID "
                               "ORDER BY ";
// Ends with a comma, so byShownName can append the shown name as the second sort key after the
// miles.
const char* const kMiles2Rest = ", TotMiles "
                                "FROM Miles INNER JOIN Drivers ON Miles.MDriver = Drivers.DriverID "
                                "ORDER BY Miles.TotMiles DESC, ";

// Shown and sorted by the one rule for a shown name; the id keeps two
// drivers of the same name in a fixed order.
QString byShownName(const char* rest)
{
    // For example, byShownName(kMiles2Rest) gives SELECT <shown> AS Name, TotMiles FROM Miles ...
    // ORDER BY Miles.TotMiles DESC, <shown>, Drivers.DriverID.
    const QString shown = DriverShownNameSql();
    return QStringLiteral("SELECT ") + shown + QStringLiteral(" AS Name") + QLatin1String(rest) + shown
        + QStringLiteral(", Drivers.DriverID");
}

// The texts earlier versions made: the stored name, so a driver without
// one showed as blanks and sorted first.
const QHash<QString, QString>& formerQueryTexts()
{
    // Builds the same queries as byShownName, but selects and sorts by the column passed in. The
    // texts are handed to EnsureSavedQueries as the third field of each SavedQueryText.
    auto byStoredName = [](const char* column, const char* rest) {
        return QStringLiteral("SELECT ") + QLatin1String(column) + QLatin1String(rest) + QStringLiteral("Drivers.Name");
    };
    // The queries not listed here get an empty string from QHash::value in QueryTexts.
    static const QHash<QString, QString> q = {
        {QStringLiteral("Stats"), byStoredName("Drivers.Name", kStatsRest)},
        {QStringLiteral("Break"), byStoredName("Drivers.Name", kBreakRest)},
        {QStringLiteral("Miles2"), byStoredName("Name", kMiles2Rest)},
    };
    return q;
}

} // namespace

const QList<QPair<QString, QString>>& Statistics::SavedQueries()
{
    // mDiv and mTotLaps are left as parameters to set when the query is opened. In Laps, LC is the
    // share of the winners' laps a driver ran, LOC the share of his own laps he led, and LOT the
    // share of the winners' laps he led. For example, 300 laps of 600 with 30 led gives LC 50, LOC
    // 10 and LOT 5.
    static const QList<QPair<QString, QString>> q = {
        {QStringLiteral("QueryRace"),
         QStringLiteral("SELECT DriverID AS RDriver, Count(DriverID) AS RRaces "
                        "FROM ScoreDrop "
                        "WHERE Division = mDiv "
                        "GROUP BY DriverID")},
        {QStringLiteral("Stand"),
         QStringLiteral("SELECT ScoreDrop.DriverID as SDriver, Sum(Points) AS SumOfPoints "
                        "FROM ScoreDrop "
                        "WHERE ScoreDrop.Division = mDiv "
                        "GROUP BY DriverID "
                        "ORDER BY Sum(Points) DESC")},
        {QStringLiteral("Laps"),
         QStringLiteral("SELECT DriverID as LDriver, SUM(Laps) AS SumOfLaps, SUM(Lead) as SumOfLead, "
                        "(SumOfLaps * 100 / mTotLaps) AS LC, "
                        "(SumOfLead * 100 / SUM(Laps)) AS LOC, "
                        "(SumOfLead * 100 / mTotLaps) AS LOT "
                        "FROM ScoreDrop WHERE Division = mDiv "
                        "GROUP BY DriverID ORDER BY DriverID")},
        {QStringLiteral("Miles"),
         QStringLiteral("SELECT DriverID AS MDriver, Sum((Laps*Miles)) AS TotMiles "
                        "FROM ScoreDrop, Races INNER JOIN Tracks ON Races.TrackID = Tracks.ID "
                        "WHERE ScoreDrop.Division = mDiv AND ScoreDrop.RaceID = Races.ID "
                        "GROUP BY ScoreDrop.DriverID "
                        "ORDER BY ScoreDrop.DriverID")},
        {QStringLiteral("Stats"), byShownName(kStatsRest)},
        {QStringLiteral("Provis"),
         QStringLiteral("SELECT DriverID, COUNT(DriverID) as TotOfProv, SUM(Points) as TotOfProvPoints "
                        "FROM ScoreDrop "
                        "WHERE Division = mDiv "
                        "AND Mid$(Finish,1,4) = 'Prov' GROUP BY DriverID ORDER BY DriverID")},
        {QStringLiteral("Break"), byShownName(kBreakRest)},
        {QStringLiteral("Miles2"), byShownName(kMiles2Rest)},
        {QStringLiteral("DNFs"),
         QStringLiteral("SELECT DriverID, Count(DriverID) AS TotOfDNF "
                        "FROM ScoreDrop "
                        "WHERE (((Division)=[mDiv]) AND ((Mid$([Finish],1,4))<>'Runn' AND (Mid$([Finish],1,4))<>'Prov' AND (Mid$([Finish],1,4))<>'DNQ ')) "
                        "GROUP BY DriverID "
                        "ORDER BY DriverID")},
        {QStringLiteral("DNQs"),
         QStringLiteral("SELECT DriverID, Count(DriverID) AS TotOfDNQ "
                        "FROM ScoreDrop "
                        "WHERE (((Division)=[mDiv]) AND ((Finish)='DNQ')) "
                        "GROUP BY DriverID "
                        "ORDER BY DriverID")},
        {QStringLiteral("Earnings"),
         QStringLiteral("SELECT DriverID, Sum(Earnings +  Bonus + BonusAdd) "
                        "FROM ScoreDrop "
                        "GROUP BY DriverID")},
    };
    return q;
}

Statistics::Statistics()
{
    // The queries are made, and their QueryDefs cached, once per object; later runs reuse the same
    // cached objects.
    InitQueries();
}

std::vector<SavedQueryText> Statistics::QueryTexts()
{
    std::vector<SavedQueryText> queries;
    // Pairs each query with its earlier text, or with an empty string when formerQueryTexts has
    // none.
    for (const auto& [name, sql] : SavedQueries())
        queries.push_back({name, sql, formerQueryTexts().value(name)});
    return queries;
}

void Statistics::InitQueries()
{
    // A query that cannot be made stops the run, with its name and reason.
    if (!dbMain)
        return;
    const std::vector<SavedQueryText> queries = QueryTexts();
    // The cache below is filled whether or not a query failed. GenerateAll refuses to run while
    // m_queryError is set, so a partly filled cache is never used.
    m_queryError = EnsureSavedQueries(*dbMain, queries);
    for (const auto& q : queries)
        if (dbMain->hasQueryDef(q.name))
            m_queries.insert(q.name, dbMain->queryDef(q.name));
}

dao::QueryDef& Statistics::query(const QString& name)
{
    auto it = m_queries.find(name);
    // A missing name throws a DbError, which the catch in GenerateAll turns into the message text.
    if (it == m_queries.end())
        throw dao::DbError(3265, QStringLiteral("Item not found in this collection: saved query %1.").arg(name));
    return *it;
}

using StandingsDb::RunError;

bool Statistics::GenerateAll()
{
    m_div = Division;
    m_error.clear();
    // The results are those up to LastRace (the standings run keeps no
    // later race); the lists and records read from Races and Qualify keep to
    // the same races, so an older race shows them as they stood.
    m_upTo.clear();
    // For example, LastRace " 8" limits the Races and Qualify lists to Val(Races.RaceNo) <= 8. A
    // LastRace that is not a number leaves m_upTo empty, and those lists count every race.
    if (rt::IsNumeric(rt::Trim(LastRace)))
        m_upTo = QStringLiteral(" AND Val(Races.RaceNo) <= ") + rt::Str(rt::Val(rt::Trim(LastRace)));
    // One object may run again: start from empty lists, not appended ones.
    c_break.clear();
    c_stats.clear();
    c_top5.clear();
    c_gen.clear();
    // Reset to a null value, the "no known total" that CalcStat passes on as mTotLaps.
    dTotLaps = QVariant();
    dTotMiles = 0;

    if (!dbMain) {
        m_error = QStringLiteral("No league database is open.");
    } else if (!m_queryError.isEmpty()) {
        m_error = QStringLiteral("The statistics could not be computed.\n\n") + m_queryError;
    } else {
        WaitCursor wait;
        try {
            // BuildStatistics returns only when the page was written; a refused page and a
            // database error both arrive as exceptions.
            BuildStatistics();
            return true;
        } catch (...) {
            // Any exception, database error or not, becomes m_error under this heading.
            m_error = StandingsDb::CurrentErrorText(QStringLiteral("The statistics could not be computed."));
        }
    }
    if (ShowErrors)
        dlg::MsgBox(m_error, dlg::vbCritical);
    return false;
}

void Statistics::BuildStatistics()
{
    // Sums over winning rows only, so each race counts its winner's laps and those laps times the
    // track's miles. ScoreDrop already stops at the standings' race, so m_upTo is not needed here.
    sSQL = QStringLiteral("SELECT Sum(Laps) AS TLaps, Sum(laps*miles) AS TMiles ")
        + QStringLiteral("FROM (Races INNER JOIN ScoreDrop ON Races.ID = ScoreDrop.RaceID) INNER JOIN Tracks ON Races.TrackID = Tracks.ID ")
        + QStringLiteral("WHERE ScoreDrop.Division = ") + dao::quote(m_div) + QStringLiteral(" AND ScoreDrop.Posi=1");
    {
        auto rs = dbMain->openRecordset(sSQL, {}, dao::dbOpenForwardOnly);
        // When no winner is recorded, the totals keep their reset values: a null total of laps and
        // zero miles.
        if (!rs->eof()) {
            if (!rs->isNull(QStringLiteral("TLaps")))
                dTotLaps = rs->field(QStringLiteral("TLaps"));
            if (!rs->isNull(QStringLiteral("TMiles")))
                dTotMiles = static_cast<qint64>(rt::RoundHalfEven(rs->number(QStringLiteral("TMiles"))));
        }
    }

    // The four lists fill in this order; dTotLaps was set above because CalcStat binds it as
    // mTotLaps.
    CalcBreak();
    CalcStat();
    CalcTop5();
    CalcGeneral();

    HTMLClass html;
    html.sDiv = Division;
    html.sRace = LastRace;
    // A refused page is thrown, so GenerateAll reports it through the same catch as a database
    // error.
    if (!html.HTMLStatistics(dTotLaps, dTotMiles, c_break, c_stats, c_top5, c_gen))
        throw RunError{html.lastError()};
}

void Statistics::CalcStat()
{
    auto& q = query(QStringLiteral("Stats"));
    q.setParameter(QStringLiteral("mDiv"), m_div);
    // No known total leaves LC and LOT empty, shown as 0.0.
    q.setParameter(QStringLiteral("mTotLaps"), dTotLaps);
    auto rs = q.openRecordset();
    for (; !rs->eof(); rs->moveNext()) {
        // The name is padded to 20 characters and each value right-aligned in a fixed width, so
        // the page's columns line up.
        QString line = rt::LSet(rs->text(QStringLiteral("Name")), 20);
        line += QStringLiteral("  ") + RSet(Format(rs->number(QStringLiteral("RRaces")), QStringLiteral("#0")), 2);
        line += QStringLiteral("  ") + RSet(Format(rs->number(QStringLiteral("TotMiles")), QStringLiteral("0")), 5);
        line += QStringLiteral("  ") + RSet(Format(rs->number(QStringLiteral("SumOfLaps")), QStringLiteral("0")), 5);
        line += QStringLiteral("  ") + RSet(Format(rs->number(QStringLiteral("LC")), QStringLiteral("##0.0")), 5);
        line += QStringLiteral("  ") + RSet(Format(rs->number(QStringLiteral("SumOfLead")), QStringLiteral("0")), 5);
        // LOC divides by the driver's own laps. A driver with no laps gets a literal 0.0 in the
        // same width instead of the query's value.
        if (rs->number(QStringLiteral("SumOfLaps")) > 0)
            line += QStringLiteral("  ") + RSet(Format(rs->number(QStringLiteral("LOC")), QStringLiteral("##0.0")), 5) + QStringLiteral("  ");
        else
            line += QStringLiteral("    0.0  ");
        line += RSet(Format(rs->number(QStringLiteral("LOT")), QStringLiteral("##0.0")), 5);
        c_stats.append(line);
    }
}

void Statistics::CalcBreak()
{
    auto& q = query(QStringLiteral("Break"));
    q.setParameter(QStringLiteral("mDiv"), m_div);
    auto rs = q.openRecordset();
    for (; !rs->eof(); rs->moveNext()) {
        const double n = rs->number(QStringLiteral("RRaces"));
        const double p = rs->number(QStringLiteral("TotOfProv"));
        const double t = rs->number(QStringLiteral("SumOfPoints"));
        const double v = rs->number(QStringLiteral("TotOfProvPoints"));
        // s is the races without a provisional. For example, 10 races, 2 provisionals, 300 points
        // and 40 provisional points give e = (300 - 40) / 8 = 32.5. With no provisional points e
        // is 300 / s, and when s is 0, e stays 0.
        const double s = n - p;
        double e = 0;
        if (s > 0 && v > 0) {
            if (t - v != 0)
                e = (t - v) / s;
        } else if (s > 0) {
            e = t / s;
        }
        QString line = rt::LSet(rs->text(QStringLiteral("Name")), 20);
        line += QStringLiteral("   ") + RSet(Format(n, QStringLiteral("#0")), 2);
        line += QStringLiteral("   ") + RSet(Format(s, QStringLiteral("#0")), 2);
        line += QStringLiteral("   ") + RSet(Format(p, QStringLiteral("#0")), 2);
        line += QStringLiteral("   ") + RSet(Format(t, QStringLiteral("#0")), 4);
        line += QStringLiteral("   ") + RSet(Format(e, QStringLiteral("##0.0")), 5);
        line += QStringLiteral("   ") + RSet(Format(v, QStringLiteral("#0")), 4);
        c_break.append(line);
    }
}

namespace {

// One top-5 list from an open recordset: title, up to five rows, "LINE".
void appendTop5(QStringList& out, dao::Recordset& rs, const QString& title, const QString& valueField, bool wholePart)
{
    // An empty result adds nothing, not even the title or the LINE marker.
    if (rs.eof())
        return;
    out.append(title);
    // At most five rows are taken; k is the place shown.
    for (int k = 1; k <= 5 && !rs.eof(); ++k, rs.moveNext()) {
        double value = rs.number(valueField);
        // For example, 1234.9 miles shows as 1234.
        if (wholePart)
            value = std::floor(value);
        out.append(QString::number(k) + QStringLiteral(". ") + rt::LSet(rs.text(QStringLiteral("Name")), 20)
                   + QString(7, QLatin1Char(' ')) + AlignRight(value, 5));
    }
    out.append(QStringLiteral("LINE"));
}

} // namespace

void Statistics::CalcTop5()
{
    // The division is quoted once and spliced into every list's SQL.
    const QString div = dao::quote(m_div);
    const QString fromDrivers = QStringLiteral("FROM ScoreDrop INNER JOIN Drivers ON ScoreDrop.DriverID = Drivers.DriverID ");
    struct List {
        QString title, sql, value;
    };
    // Grouped, shown and sorted by the shown name.
    const QString shown = DriverShownNameSql();
    const QString name = shown + QStringLiteral(" AS Name");
    // The shown name is both grouped and selected, so it can stand beside the aggregate in each
    // SELECT.
    const QString groupByName = QStringLiteral("GROUP BY ") + shown + QStringLiteral(" ");
    // Starts leave out provisional rows. Poles read Qualify and Races, which the standings run
    // does not limit, so they take m_upTo; the other lists read ScoreDrop, which already ends at
    // the race.
    const List lists[] = {
        {QStringLiteral("T:STARTS"),
         QStringLiteral("SELECT Count(ScoreDrop.DriverID) AS RRaces, ") + name + QStringLiteral(" ")
             + QStringLiteral("FROM ScoreDrop  INNER JOIN Drivers ON ScoreDrop.DriverID = Drivers.DriverID ")
             + QStringLiteral("WHERE Division = ") + div + QStringLiteral(" AND Mid$(ScoreDrop.Finish,1,4) <> 'Prov' ")
             + groupByName + QStringLiteral("ORDER BY Count(ScoreDrop.DriverID) DESC, ") + shown,
         QStringLiteral("RRaces")},
        {QStringLiteral("T:WINS"),
         QStringLiteral("SELECT ") + name + QStringLiteral(", Count(ScoreDrop.Posi) AS TWins ") + fromDrivers
             + QStringLiteral("WHERE Division = ") + div + QStringLiteral(" And Posi = 1 ")
             + groupByName + QStringLiteral("ORDER BY Count(ScoreDrop.Posi) DESC, ") + shown,
         QStringLiteral("TWins")},
        {QStringLiteral("T:TOP 5"),
         QStringLiteral("SELECT ") + name + QStringLiteral(", Count(ScoreDrop.Posi) AS TT5 ") + fromDrivers
             + QStringLiteral("WHERE Division = ") + div + QStringLiteral(" And Posi < 6 ")
             + groupByName + QStringLiteral("ORDER BY Count(ScoreDrop.Posi) DESC, ") + shown,
         QStringLiteral("TT5")},
        {QStringLiteral("T:TOP 10"),
         QStringLiteral("SELECT ") + name + QStringLiteral(", Count(ScoreDrop.Posi) AS TT10 ") + fromDrivers
             + QStringLiteral("WHERE Division = ") + div + QStringLiteral(" And Posi < 11 ")
             + groupByName + QStringLiteral("ORDER BY Count(ScoreDrop.Posi) DESC, ") + shown,
         QStringLiteral("TT10")},
        {QStringLiteral("T:POLES"),
         QStringLiteral("SELECT Count(Qualify.Pos) AS TPoles, ") + name + QStringLiteral(" ")
             + QStringLiteral("FROM Races INNER JOIN (Qualify INNER JOIN Drivers ON Qualify.DriverID = Drivers.DriverID) ON Races.ID = Qualify.RaceID ")
             + QStringLiteral("WHERE Qualify.pos = 1 AND Division = ") + div + m_upTo + QStringLiteral(" ")
             + groupByName + QStringLiteral("ORDER BY COUNT(Qualify.Pos) DESC, ") + shown,
         QStringLiteral("TPoles")},
        {QStringLiteral("T:LAPS"),
         QStringLiteral("SELECT ") + name + QStringLiteral(", SUM(ScoreDrop.Laps) AS TOT ") + fromDrivers
             + QStringLiteral("WHERE Division = ") + div + QStringLiteral(" ")
             + groupByName + QStringLiteral("ORDER BY SUM(ScoreDrop.Laps) DESC, ") + shown,
         QStringLiteral("TOT")},
        {QStringLiteral("T:LAPS LEAD"),
         QStringLiteral("SELECT ") + name + QStringLiteral(", SUM(ScoreDrop.Lead) AS TOT ") + fromDrivers
             + QStringLiteral("WHERE Division = ") + div + QStringLiteral(" ")
             + groupByName + QStringLiteral("ORDER BY SUM(ScoreDrop.Lead) DESC, ") + shown,
         QStringLiteral("TOT")},
    };
    // Each list is opened forward-only and read once; sSQL holds the text being run.
    for (const List& l : lists) {
        sSQL = l.sql;
        auto rs = dbMain->openRecordset(sSQL, {}, dao::dbOpenForwardOnly);
        appendTop5(c_top5, *rs, l.title, l.value, false);
    }
    // Miles come from the saved Miles2 query, which is already ordered by total miles and shown
    // name; wholePart drops the fraction.
    auto& q = query(QStringLiteral("Miles2"));
    q.setParameter(QStringLiteral("mDiv"), m_div);
    auto rs = q.openRecordset();
    appendTop5(c_top5, *rs, QStringLiteral("T:MILES"), QStringLiteral("TotMiles"), true);
}

QString Statistics::GetDriverName(qint64 driverId)
{
    QString name, number, make;
    GetDriverInfo(driverId, name, number, make);
    return name;
}

namespace {

// The label is followed by the value in its rt::Str form.
QString genLine(const QString& label, const QVariant& value)
{
    return label + rt::Str(value);
}

const QString kTrack = QStringLiteral("Track            : ");
const QString kDate = QStringLiteral("Date             : ");

} // namespace

void Statistics::CalcGeneral()
{
    const QString div = dao::quote(m_div);
    const QString line = QStringLiteral("LINE");

    // Equal values go to the earliest race, so a page repeats.

    // Records 1 and 2: fastest and slowest race by the winner's average.
    const QString speedBase = QStringLiteral("SELECT Races.Venue, Races.RaceName, Races.RaceDate, Races.Weather, ScoreDrop.DriverID, ScoreDrop.Interval ")
        + QStringLiteral("FROM Races INNER JOIN ScoreDrop ON Races.ID = ScoreDrop.RaceID ")
        + QStringLiteral("WHERE ScoreDrop.Posi = 1 AND ScoreDrop.Division = ") + div + QStringLiteral(" ");
    // The winner's Interval is read as the average speed. Fastest sorts it descending and slowest
    // ascending, both by Val, with ties going to the lower Races.ID.
    const QPair<QString, QString> speedRecords[] = {
        {QStringLiteral("Fastest Avg      : "), QStringLiteral("ORDER BY Val([Interval]) DESC, Races.ID")},
        {QStringLiteral("Slowest Avg      : "), QStringLiteral("ORDER BY Val([Interval]), Races.ID")},
    };
    for (const auto& [title, order] : speedRecords) {
        sSQL = speedBase + order;
        auto rs = dbMain->openRecordset(sSQL, {}, dao::dbOpenForwardOnly);
        if (!rs->eof()) {
            c_gen.append(genLine(title, rs->field(QStringLiteral("RaceName"))));
            c_gen.append(QStringLiteral("Speed            : ") + rs->text(QStringLiteral("Interval")) + QStringLiteral(" mph"));
            c_gen.append(genLine(kTrack, rs->field(QStringLiteral("Venue"))));
            c_gen.append(genLine(kDate, rs->field(QStringLiteral("RaceDate"))));
            c_gen.append(QStringLiteral("Winner           : ") + GetDriverName(rs->integer(QStringLiteral("DriverID"))));
            c_gen.append(genLine(QStringLiteral("Weather          : "), rs->field(QStringLiteral("Weather"))));
        }
        // The LINE marker is appended even when no race qualifies, so each record keeps its
        // separator.
        c_gen.append(line);
    }

    // Records 3 and 4: margins, read from the runner-up's interval.
    const QString marginBase = QStringLiteral(" SELECT Races.Venue, Races.RaceName, Races.RaceDate, ScoreDrop.Interval ")
        + QStringLiteral("FROM Races INNER JOIN ScoreDrop ON Races.ID = ScoreDrop.RaceID ")
        + QStringLiteral("WHERE ScoreDrop.Posi = 2 AND ScoreDrop.Division = ") + div + QStringLiteral(" ");
    // Biggest takes the lowest Val of the runner-up's Interval and Closest the highest; ties go to
    // the lower Races.ID.
    const QPair<QString, QString> marginRecords[] = {
        {QStringLiteral("Biggest Margin   : "), QStringLiteral("ORDER BY Val(ScoreDrop.Interval), Races.ID")},
        {QStringLiteral("Closest Margin   : "), QStringLiteral("ORDER BY VAL(ScoreDrop.Interval) DESC, Races.ID")},
    };
    for (const auto& [title, order] : marginRecords) {
        sSQL = marginBase + order;
        auto rs = dbMain->openRecordset(sSQL, {}, dao::dbOpenForwardOnly);
        if (!rs->eof()) {
            c_gen.append(genLine(title, rs->field(QStringLiteral("RaceName"))));
            c_gen.append(genLine(kTrack, rs->field(QStringLiteral("Venue"))));
            c_gen.append(genLine(kDate, rs->field(QStringLiteral("RaceDate"))));
            c_gen.append(genLine(QStringLiteral("Margin           : "), rs->field(QStringLiteral("Interval"))));
        }
        c_gen.append(line);
    }

    // Records 5 and 6: pole speeds; a pole without a time has none.
    const QString poleBase = QStringLiteral("SELECT Qualify.DriverID, Speed, Time, Races.Venue, Races.RaceName, Races.RaceDate, Races.QWeather ")
        + QStringLiteral("FROM Races INNER JOIN Qualify ON Races.ID = Qualify.RaceID ")
        + QStringLiteral("WHERE Qualify.pos = 1 AND Val([Speed]) > 0 AND Races.Division = ") + div + m_upTo + QStringLiteral(" ");
    const QPair<QString, QString> poleRecords[] = {
        {QStringLiteral("Fastest Pole     : "), QStringLiteral("ORDER BY Val([Speed]) DESC, Races.ID")},
        {QStringLiteral("Slowest Pole     : "), QStringLiteral("ORDER BY Val([Speed]), Races.ID")},
    };
    for (const auto& [title, order] : poleRecords) {
        sSQL = poleBase + order;
        auto rs = dbMain->openRecordset(sSQL, {}, dao::dbOpenForwardOnly);
        if (!rs->eof()) {
            c_gen.append(genLine(title, rs->field(QStringLiteral("RaceName"))));
            // A speed an earlier version stored with its unit shows as the number
            // alone, as a new row does.
            c_gen.append(QStringLiteral("Speed/Time       : ") + SpeedNumber(rs->text(QStringLiteral("Speed"))) + QLatin1Char('/')
                         + rs->text(QStringLiteral("Time")));
            c_gen.append(genLine(kTrack, rs->field(QStringLiteral("Venue"))));
            c_gen.append(genLine(kDate, rs->field(QStringLiteral("RaceDate"))));
            c_gen.append(QStringLiteral("Driver           : ") + GetDriverName(rs->integer(QStringLiteral("DriverID"))));
            c_gen.append(genLine(QStringLiteral("Weather          : "), rs->field(QStringLiteral("QWeather"))));
        }
        c_gen.append(line);
    }

    // Records 7 to 9: race counts kept on the race itself.
    struct RaceRecord {
        QString title, column, label;
    };
    const RaceRecord raceRecords[] = {
        {QStringLiteral("Most Lead Changes: "), QStringLiteral("Changes"), QStringLiteral("# Changes        : ")},
        {QStringLiteral("Most Leaders     : "), QStringLiteral("Leader"), QStringLiteral("# Changes        : ")},
        {QStringLiteral("Most Yellows     : "), QStringLiteral("Flags"), QStringLiteral("# Flags          : ")},
    };
    for (const RaceRecord& r : raceRecords) {
        // The record is the highest value of the column among the races up to LastRace, with the
        // lower race ID winning a tie.
        sSQL = QStringLiteral("SELECT Venue, RaceName, RaceDate, ") + r.column + QStringLiteral(" ")
            + QStringLiteral("FROM Races ") + QStringLiteral("WHERE Division = ") + div + m_upTo + QStringLiteral(" ")
            + QStringLiteral("ORDER BY ") + r.column + QStringLiteral(" DESC, ID");
        auto rs = dbMain->openRecordset(sSQL, {}, dao::dbOpenForwardOnly);
        if (!rs->eof()) {
            c_gen.append(genLine(r.title, rs->field(QStringLiteral("RaceName"))));
            c_gen.append(genLine(kTrack, rs->field(QStringLiteral("Venue"))));
            c_gen.append(genLine(kDate, rs->field(QStringLiteral("RaceDate"))));
            c_gen.append(genLine(r.label, rs->field(r.column)));
        }
        c_gen.append(line);
    }

    // Records 10 and 11: cars running and cars out, counted per race.
    const QPair<QString, QString> carRecords[] = {
        {QStringLiteral("Most Cars Running: "),
         QStringLiteral("SELECT ScoreDrop.RaceID, Count(DriverID) AS Expr1 ") + QStringLiteral("FROM ScoreDrop ")
             + QStringLiteral("WHERE ScoreDrop.Finish = 'Running' AND Division = ") + div + QStringLiteral(" ")
             + QStringLiteral("GROUP BY ScoreDrop.RaceID ORDER BY Count([DriverID]) DESC, ScoreDrop.RaceID")},
        {QStringLiteral("Most DNFs        : "),
         QStringLiteral("SELECT RaceID, Count(DriverID) AS Expr1 ") + QStringLiteral("FROM ScoreDrop ")
             + QStringLiteral("WHERE trim(Finish) <> 'Running' AND Mid$([Finish],1,4) <> 'Prov' AND Division = ") + div + QStringLiteral(" ")
             + QStringLiteral("GROUP BY ScoreDrop.RaceID ORDER BY Count(DriverID) DESC, ScoreDrop.RaceID")},
    };
    // LINE follows only the first record, so the general list ends without a separator.
    for (int i = 0; i < 2; ++i) {
        sSQL = carRecords[i].second;
        auto rs = dbMain->openRecordset(sSQL, {}, dao::dbOpenForwardOnly);
        if (!rs->eof()) {
            // The race's details are looked up by the id from the counting query's first row.
            auto race = dbMain->openRecordset(QStringLiteral(" SELECT Races.RaceName, Races.Venue, Races.RaceDate ")
                                                  + QStringLiteral("FROM Races ") + QStringLiteral("WHERE Races.ID = ")
                                                  + QString::number(rs->integer(QStringLiteral("RaceID"))),
                                              {}, dao::dbOpenForwardOnly);
            // Kept rows of a race that no longer exists show the record
            // without its race details.
            const bool found = !race->eof();
            // When the race is not found, each detail line gets an empty QVariant instead of a
            // value.
            c_gen.append(genLine(carRecords[i].first, found ? race->field(QStringLiteral("RaceName")) : QVariant()));
            c_gen.append(genLine(kTrack, found ? race->field(QStringLiteral("Venue")) : QVariant()));
            c_gen.append(genLine(kDate, found ? race->field(QStringLiteral("RaceDate")) : QVariant()));
            c_gen.append(genLine(QStringLiteral("# Cars           : "), rs->field(QStringLiteral("Expr1"))));
        }
        if (i == 0)
            c_gen.append(line);
    }
}
