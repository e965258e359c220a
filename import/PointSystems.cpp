/*
 * Scores a race under a division's point system. Apply picks the system; any system without a case
 * here leaves the rows as the race pass wrote them. Each of the other four builds up to three
 * functions and hands them to Rescore, which runs Recount inside a LeagueCommand: points by
 * finishing position, a bonus by laps-led rank and a bonus by qualifying position. Recount reads
 * the race's Score rows, adds the bonuses in memory and writes each row's total back by its
 * position. The three member tables are filled once in the constructor and read through Lookup.
 */
#include "PointSystems.h"

#include "CustomPoints.h"
#include "Database.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Tables are indexed by finishing position, so entry 0 is a placeholder. A negative position, or
// one at or past the table's size, scores 0; for example, IROC position 13 in its 13-entry table
// scores 0.
template <std::size_t N>
int Lookup(const std::array<int, N>& table, int position)
{
    return position >= 0 && position < int(N) ? table[std::size_t(position)] : 0;
}

} // namespace

PointSystems::PointSystems()
{
    // Position 1 gets 30 and position 25, the last of the 26 entries, gets 1.
    const int transAm[] = {0, 30, 27, 25, 23, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                           12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::copy(std::begin(transAm), std::end(transAm), nTransAmPoints.begin());
    // Only positions 1 to 10 score; the rest of the 33-entry table keeps the 0 it was initialised
    // with.
    const int bttc[] = {0, 15, 12, 10, 8, 6, 5, 4, 3, 2, 1};
    std::copy(std::begin(bttc), std::end(bttc), nBTTCPoints.begin());
    // Position 1 gets 64, falling by 2 per place to 2 at position 32; for example, position 3 gets
    // 66 - 6 = 60. Index 0 stays 0.
    for (int p = 1; p <= 32; ++p)
        nV8Points[std::size_t(p)] = 66 - 2 * p;
}

int PointSystems::PagePoints(int system, int position, int pagePoints, bool moneyOnly)
{
    // A money-only race scores nothing under any system. Otherwise only the winner gets extra, and
    // only under the two NASCAR variants: 175 on the page becomes 180 under Nascar2004 and 185
    // under Nascar2007.
    if (moneyOnly)
        return 0;
    if (position == 1 && system == Nascar2004)
        return pagePoints + 5;
    if (position == 1 && system == Nascar2007)
        return pagePoints + 10;
    return pagePoints;
}

int PointSystems::IROCPoints(int position)
{
    static const std::array<int, 13> table{0, 21, 17, 14, 12, 10, 9, 8, 7, 6, 5, 4, 3};
    return Lookup(table, position);
}

int PointSystems::TransAmPoints(int position) const
{
    // Every place from 25 on scores the last entry.
    return Lookup(nTransAmPoints, std::min(position, 25));
}

int PointSystems::BTTCPoints(int position) const { return Lookup(nBTTCPoints, position); }

int PointSystems::V8Points(int position) const { return Lookup(nV8Points, position); }

void PointSystems::Apply(int system, qint64 raceId, const QString& pointsFile)
{
    switch (system) {
    case Iroc:
        CalcIROCPoints(raceId);
        break;
    case TransAm:
        CalcTransAmPoints(raceId);
        break;
    case Bttc:
        CalcBTTCPoints(raceId);
        break;
    case AussieV8:
        CalcV8Points(raceId);
        break;
    case Other:
        CalcOtherPoints(raceId, pointsFile);
        break;
    default:
        break;   // the race pass wrote the page's points
    }
}

void PointSystems::Rescore(qint64 raceId, const ByPosition& byPosition, const LeaderBonus& leaderBonus,
                           const QualBonus& qualBonus)
{
    // Part of the command that runs the import; called alone, a command of
    // its own: the rows are read where they are written.
    LeagueCommand(QStringLiteral("The points of the race have not been worked out.")).run([&] {
        Recount(raceId, byPosition, leaderBonus, qualBonus);
    });
}

void PointSystems::Recount(qint64 raceId, const ByPosition& byPosition, const LeaderBonus& leaderBonus,
                           const QualBonus& qualBonus)
{
    struct Row {
        int posi;
        qint64 driverId;
        int lead;
        int points;
    };
    const QString race = QString::number(raceId);
    std::vector<Row> rows;
    // Rows arrive in Posi order, so the first row seen for a driver is his best-placed one, and
    // the qualifying bonus goes only to that row.
    QHash<qint64, std::size_t> rowOfDriver;   // a driver's best-placed row
    {
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT Posi, DriverID, Lead FROM Score WHERE RaceID = ")
                                        + race + QStringLiteral(" ORDER BY Posi"));
        for (; !rs->eof(); rs->moveNext()) {
            const int posi = int(rs->integer(QStringLiteral("Posi")));
            const qint64 driver = rs->integer(QStringLiteral("DriverID"));
            if (!rowOfDriver.contains(driver))
                rowOfDriver.insert(driver, rows.size());
            rows.push_back({posi, driver, int(rs->integer(QStringLiteral("Lead"))), byPosition(posi)});
        }
    }

    if (leaderBonus) {
        // Most laps led first; equal counts go by finishing position.
        std::vector<Row*> leaders;
        // Pointers are taken only once rows is complete, so no reallocation can move them. The
        // stable sort keeps the Posi order on equal laps led. Under IROC, with two drivers on 50
        // laps led at P1 and P3, P1 ranks 0 and gets 5 extra and P3 ranks 1 and gets 3.
        for (Row& r : rows)
            if (r.lead > 0)
                leaders.push_back(&r);
        std::stable_sort(leaders.begin(), leaders.end(), [](const Row* a, const Row* b) { return a->lead > b->lead; });
        for (std::size_t i = 0; i < leaders.size(); ++i)
            leaders[i]->points += leaderBonus(int(i));
    }

    if (qualBonus) {
        // A qualifier with no Score row in this race adds nothing.
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT Pos, DriverID FROM Qualify WHERE RaceID = ") + race
                                        + QStringLiteral(" ORDER BY Pos"));
        for (; !rs->eof(); rs->moveNext()) {
            const auto it = rowOfDriver.constFind(rs->integer(QStringLiteral("DriverID")));
            if (it != rowOfDriver.constEnd())
                rows[*it].points += qualBonus(int(rs->integer(QStringLiteral("Pos"))));
        }
    }

    // Points is overwritten rather than added to, so running the system again gives the same
    // totals.
    for (const Row& r : rows)
        dbMain->execute(QStringLiteral("UPDATE Score SET Points = ? WHERE RaceID = ? AND Posi = ?"),
                        {r.points, raceId, r.posi});
}

void PointSystems::CalcIROCPoints(qint64 raceId)
{
    // The three drivers who led most get 5, 3 and 2 extra; there is no qualifying bonus.
    Rescore(raceId, &PointSystems::IROCPoints,
            [](int rank) { return rank == 0 ? 5 : rank == 1 ? 3 : rank == 2 ? 2 : 0; }, nullptr);
}

void PointSystems::CalcTransAmPoints(qint64 raceId)
{
    // Every driver who led gets 1, and the one who led most gets 2 instead. Pole gets 2, and
    // second and third on the grid get 1 each.
    Rescore(raceId, [this](int p) { return TransAmPoints(p); },
            [](int rank) { return rank == 0 ? 2 : 1; },
            [](int pos) { return pos == 1 ? 2 : pos == 2 || pos == 3 ? 1 : 0; });
}

void PointSystems::CalcBTTCPoints(qint64 raceId)
{
    // Each driver who led gets 1 whatever his rank, and pole gets 1.
    Rescore(raceId, [this](int p) { return BTTCPoints(p); },
            [](int) { return 1; },
            [](int pos) { return pos == 1 ? 1 : 0; });
}

void PointSystems::CalcV8Points(qint64 raceId)
{
    // Only finishing position counts: no leader or qualifying bonus.
    Rescore(raceId, [this](int p) { return V8Points(p); }, nullptr, nullptr);
}

void PointSystems::CalcOtherPoints(qint64 raceId, const QString& fileName)
{
    CustomPoints file;
    // A blank name is refused before any load is tried.
    if (fileName.trimmed().isEmpty() || !file.Load(rt::AppFile(fileName))) {
        // Shown once the command that runs the import has let go of the league.
        Warn(QStringLiteral("File ") + fileName + QStringLiteral(" not found!\n")
                 + QStringLiteral("Points from the Standings file has been used"),
             dlg::vbCritical);
        return;
    }
    // Each driver who led gets the file's nLedLap, and the one who led most also gets nMostLed on
    // top.
    Rescore(raceId, [&file](int p) { return file.RacePoints(p); },
            [&file](int rank) { return file.nLedLap + (rank == 0 ? file.nMostLed : 0); },
            [&file](int pos) { return file.QualPoints(pos); });
}
