/*
 * Works out one race's purse earnings and bonus awards in the Score table. CalculateEarnings and
 * CalculateBonus run the Do* work through AsCommand and set bError when it fails; PayPurse runs
 * both, in that order, on a new object using the global earnings file. DoCalculateEarnings takes a
 * rate for each position from the custom earnings file or from the Rates table, then writes
 * Earnings on each scored row. DoCalculateBonus first sets Bonus to zero for the race, then adds
 * each award in turn. The pole award is assigned rather than added, so it must follow the clearing
 * step directly.
 */
#include "EarningsClass.h"

#include "CustomEarnings.h"
#include "Database.h"
#include "DbError.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"

#include <array>
#include <functional>

namespace {

// Runs work as a part of the command running, or as a command of its own
// when none is (its failure then shown); false when it failed.
bool AsCommand(const std::function<void()>& work)
{
    return LeagueCommand(QStringLiteral("The earnings of the race have not been worked out.")).icon(dlg::vbCritical).run(work);
}

// Finishing position of a row as a table index, -1 when it has no slot.
int Slot(double posi)
{
    // Negative, fractional or too-high positions get no slot. NaN fails the test too, because
    // every comparison with it is false. For example, 3.0 gives 3 and 2.5 gives -1.
    if (!(posi >= 0 && posi <= CustomEarnings::kLastPosition) || posi != static_cast<int>(posi))
        return -1;
    return static_cast<int>(posi);
}

} // namespace

void EarningsClass::CalculateEarnings()
{
    bError = !AsCommand([this] { DoCalculateEarnings(); });
}

void EarningsClass::CalculateBonus()
{
    bError = !AsCommand([this] { DoCalculateBonus(); });
}

void EarningsClass::PayPurse(qint64 raceId, double purse)
{
    EarningsClass earnings;
    earnings.lRaceID = raceId;
    // Rounds half to even: a purse of 1000.5 becomes 1000 and 1001.5 becomes 1002.
    earnings.lPurse = static_cast<qint64>(rt::RoundHalfEven(purse));
    earnings.sFile = sEarningsFile;
    earnings.CalculateEarnings();
    earnings.CalculateBonus();
}

void EarningsClass::DoCalculateEarnings()
{
    // Positions that get no rate stay at 0, and their rows are skipped below.
    std::array<double, CustomEarnings::kLastPosition + 1> rate{};
    CustomEarnings custom;

    if (!sFile.isEmpty()) {
        custom.sFile = sFile;
        custom.Load();
        // Nothing of the command is kept: the file's message, as the layer
        // tells of a file it cannot open.
        if (custom.bError)
            throw dao::DbError(3024, custom.sErrorMsg);
    }

    if (custom.bRates || custom.bMoney) {
        // Position 50 of the file is not paid.
        for (int p = 0; p < CustomEarnings::kLastPosition; ++p)
            rate[p] = custom.GetEarnings(p);
    } else {
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT Pos, Rate FROM Rates"));
        for (; !rs->eof(); rs->moveNext()) {
            const int slot = Slot(rs->number(QStringLiteral("Pos")));
            if (slot >= 0)
                rate[slot] = rs->number(QStringLiteral("Rate"));
        }
    }

    sSQL = QStringLiteral("SELECT Posi, Earnings  FROM Score  WHERE RaceID = ") + QString::number(lRaceID)
        + QStringLiteral(" ORDER by Posi");
    auto rs = dbMain->openRecordset(sSQL);
    for (; !rs->eof(); rs->moveNext()) {
        const int slot = Slot(rs->number(QStringLiteral("Posi")));
        // Rows without a slot or a positive rate keep their Earnings unchanged.
        if (slot < 0 || rate[slot] <= 0)
            continue;
        // With money values the rate is the amount itself; otherwise it is a percentage of the
        // purse. For example, a purse of 100000 at 5.5 gives 5500.
        const double earnings = custom.bMoney
            ? rate[slot]
            : rt::RoundHalfEven(static_cast<double>(lPurse) * rate[slot] / 100.0);
        rs->edit();
        rs->setField(QStringLiteral("Earnings"), earnings);
        rs->update();
    }
}

// Only the first row gets the amount. The recordset is then closed and the caller's pointer set to
// null.
void EarningsClass::AddBonusToFirst(std::unique_ptr<dao::Recordset>& rs, double amount)
{
    if (!rs || rs->eof() || rs->bof())
        return;
    rs->edit();
    rs->setField(QStringLiteral("Bonus"), rs->number(QStringLiteral("Bonus")) + amount);
    rs->update();
    rs->close();
    rs.reset();
}

void EarningsClass::AddToDriver(qint64 raceId, qint64 driverId, double amount)
{
    dbMain->execute(QStringLiteral("UPDATE Score SET Bonus = Bonus + ? WHERE RaceID = ? AND DriverID = ?"),
                    {amount, raceId, driverId});
}

void EarningsClass::DoCalculateBonus()
{
    const QString race = QString::number(lRaceID);
    const QString div = dao::quote(sCurDiv);

    // Clear.
    dbMain->execute(QStringLiteral("UPDATE Score SET Bonus = 0 WHERE RaceID = ") + race);

    // Pole.
    sSQL = QStringLiteral("SELECT DriverID   FROM Qualify  WHERE RaceID = ") + race + QStringLiteral(" AND Pos = 1");
    {
        auto rs = dbMain->openRecordset(sSQL);
        if (!rs->eof())
            dbMain->execute(QStringLiteral("UPDATE Score    SET Bonus = ? WHERE RaceID = ? AND DriverID = ?"),
                            {dPole, lRaceID, rs->integer(QStringLiteral("DriverID"))});
    }

    // Most laps led; ties go to the better finisher.
    sSQL = QStringLiteral("SELECT DriverID, Bonus FROM Score WHERE RaceID = ") + race
        + QStringLiteral(" ORDER BY Lead DESC, Posi");
    {
        auto rs = dbMain->openRecordset(sSQL);
        AddBonusToFirst(rs, dHard);
    }

    // Most places gained, then most places lost.
    const QString join = QStringLiteral(" FROM Qualify INNER JOIN Score ON (Qualify.DriverID = Score.DriverID) "
                                        "AND (Qualify.RaceID = Score.RaceID) WHERE Score.RaceID = ")
        + race + QLatin1Char(' ');
    // The inner join leaves out drivers who did not both qualify and score. Starting 20th and
    // finishing 5th gives 15. Ties go to the better finisher.
    sSQL = QStringLiteral("SELECT Score.DriverID, [Pos]-[Posi] AS Improved ") + join
        + QStringLiteral("ORDER BY [Pos]-[posi] DESC, Score.Posi");
    {
        auto rs = dbMain->openRecordset(sSQL);
        if (!rs->eof())
            AddToDriver(lRaceID, rs->integer(QStringLiteral("DriverID")), dChallenge);
    }
    // The reverse ordering puts the driver who lost the most places first, and that driver gets
    // the Headache amount.
    sSQL = QStringLiteral("SELECT Score.DriverID, [Posi]-[Pos] AS Improved ") + join
        + QStringLiteral("ORDER BY [Posi]-[Pos] DESC, Score.Posi");
    {
        auto rs = dbMain->openRecordset(sSQL);
        if (!rs->eof())
            AddToDriver(lRaceID, rs->integer(QStringLiteral("DriverID")), dHeadache);
    }

    // The three best rookies.
    sSQL = QStringLiteral("SELECT Score.DriverID, Score.Bonus FROM Score INNER JOIN Rookies ON "
                          "(Score.Division = Rookies.Division) AND (Score.DriverID = Rookies.DriverID) "
                          "WHERE RaceID = ")
        + race + QStringLiteral(" ORDER BY Posi");
    {
        auto rs = dbMain->openRecordset(sSQL);
        const double rookie[3] = {dRookie1, dRookie2, dRookie3};
        // Stops early when fewer than three rookies scored.
        for (int i = 0; i < 3 && !rs->eof(); ++i, rs->moveNext()) {
            rs->edit();
            rs->setField(QStringLiteral("Bonus"), rs->number(QStringLiteral("Bonus")) + rookie[i]);
            rs->update();
        }
    }

    // Underdog: the best finisher who never won in the division.
    sSQL = QStringLiteral("SELECT DriverID, Bonus FROM Score WHERE RaceID = ") + race + QStringLiteral(" ORDER BY Posi");
    {
        auto rs = dbMain->openRecordset(sSQL);
        for (; !rs->eof(); rs->moveNext()) {
            const QString wins = QStringLiteral("SELECT DriverID, Count(Posi) AS TWins FROM Score WHERE Division = ")
                + div + QStringLiteral(" And Posi = 1 AND DriverID = ")
                + QString::number(rs->integer(QStringLiteral("DriverID"))) + QStringLiteral(" GROUP BY DriverID");
            // The win count covers every race of the division, this one included, so this race's
            // winner never gets the Underdog amount. The break gives it to one driver only.
            if (dbMain->openRecordset(wins)->eof()) {
                rs->edit();
                rs->setField(QStringLiteral("Bonus"), rs->number(QStringLiteral("Bonus")) + dUnderdog);
                rs->update();
                break;
            }
        }
    }

    // Fixed per-driver amounts; every line of the race, provisionals too.
    sSQL = QStringLiteral("SELECT DriverID, Bonus FROM Score WHERE RaceID = ") + race + QStringLiteral(" ORDER BY Posi");
    {
        auto rs = dbMain->openRecordset(sSQL);
        for (; !rs->eof(); rs->moveNext()) {
            const QString fixed = QStringLiteral("SELECT Bonus.Bonus FROM Bonus WHERE Bonus.DivID = ") + div
                + QStringLiteral(" AND Bonus.DriverID = ") + QString::number(rs->integer(QStringLiteral("DriverID")))
                + QStringLiteral(" ORDER BY Bonus.ID");
            auto bonus = dbMain->openRecordset(fixed);
            // Drivers without a fixed bonus in the division keep their Bonus; otherwise only the
            // first row by ID is added.
            if (bonus->eof())
                continue;
            rs->edit();
            rs->setField(QStringLiteral("Bonus"), rs->number(QStringLiteral("Bonus")) + bonus->number(QStringLiteral("Bonus")));
            rs->update();
        }
    }
}
