/*
 * Imports one race results page into the league database. ProcRace first reads the whole page into
 * members with no lock held. It then runs Import inside a LeagueCommand that rechecks the
 * division, its settings, the earnings file and the track, and it asks before overwriting a race
 * that already has a winner's row. Import writes in a fixed order: the Races row (which sets
 * RaceID), qualifying, the finishers' Score rows, provisionals, the team cap, the point system,
 * the kept corrections and the earnings. nDriverID carries the current driver from FindOrAddDriver
 * to AddScoreRow.
 */
#include "ProcessClass.h"

#include "Database.h"
#include "Dialogs.h"
#include "EarningsClass.h"
#include "ImportError.h"
#include "Lookups.h"
#include "RaceAwards.h"
#include "SharedLeague.h"
#include "Recordset.h"
#include "Runtime.h"
#include "Settings.h"
#include "State.h"
#include "TextLayout.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

QString Id(qint64 id) { return QString::number(id); }

// A number cell that must hold a number; the import stops otherwise.
qint64 WholeCell(const QString& cell, const QString& what, int position, qint64 lowest, qint64 highest)
{
    // The value is rounded half to even before the range check, so "12.5" gives 12 and "13.5"
    // gives 14. A non-numeric cell, or one outside lowest to highest, throws an ImportError that
    // names the column, the position and the cell.
    if (rt::IsNumeric(cell)) {
        const double v = rt::RoundHalfEven(rt::Val(cell));
        if (v >= double(lowest) && v <= double(highest))
            return qint64(v);
    }
    throw ImportError(QStringLiteral("The %1 cell of position %2 is not a number: \"%3\".").arg(what).arg(position).arg(cell));
}

// Ends in a newline so that the reason follows on its own line; the command is given this text
// trimmed.
const char kNotImported[] = "The race has not been imported.\n";

const char* const kSpeedUnits[] = {"mph", "km/h", "kph"};

// A qualifying cell that writes a speed with its unit ("194.574 mph"), as a
// page does when the simulation shows speeds.
bool IsSpeedWithUnit(const QString& cell)
{
    // The leading number is cut off the trimmed cell and the remainder is taken as the unit. A
    // bare number has an empty unit and is not counted as a speed.
    const QString number = SpeedNumber(cell);
    const QString unit = rt::Trim(cell).mid(number.size()).trimmed();
    if (!rt::IsNumeric(number))
        return false;
    return std::any_of(std::begin(kSpeedUnits), std::end(kSpeedUnits),
                       [&unit](const char* u) { return unit.compare(QLatin1String(u), Qt::CaseInsensitive) == 0; });
}

} // namespace

bool ProcessClass::ProcRace()
{
    bError = false;
    auto fail = [this](const QString& message) {
        if (!message.isEmpty())
            dlg::MsgBox(message, dlg::vbCritical);
        bError = true;
        NewDrivers = 0;
        RaceID = 0;
        return false;
    };

    // The page's folder is where the file dialog starts next time.
    const QString path = rt::Trim(stnFileName);
    // Either separator may end the folder: "C:\pages\r1.htm" saves "C:\pages\", and a bare file
    // name saves an empty folder.
    const int cut = int(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))));
    settings::SaveSetting(QStringLiteral("Tarvik"), QStringLiteral("Params"), QStringLiteral("STNFile"),
                          cut >= 0 ? path.left(cut + 1) : QString());

    const QString notImported = QString::fromLatin1(kNotImported);
    const QString noDivision = QStringLiteral("Division ") + RaceDivision + QStringLiteral(" not found!");
    // The whole page is read first, with no lock held: a page that is cut
    // short, or that the import would misread, stops it before the scorer is
    // asked anything and before anything is written.
    try {
        if (!DivisionFound())
            return fail(noDivision);
        if (!m_page.Open(stnFileName))
            return fail(QStringLiteral("File ") + stnFileName + QStringLiteral(" not found!"));
        ReadPage();
    } catch (const ImportError& e) {
        return fail(notImported + e.message());
    } catch (const dao::DbError& e) {
        // A database error gets the same wording here as inside the command, where describe
        // registers NotImportedText.
        return fail(NotImportedText(e));
    } catch (const std::exception& e) {
        return fail(notImported + QString::fromLocal8Bit(e.what()));
    }

    // Everything the write depends on is read inside its transaction:
    // another copy of the program may have deleted the division or the
    // track, changed the division's settings or the preferences, or imported
    // the race since. The scorer is asked with no lock held.
    QString refusal;   // a failure told in its own words
    // The message is recorded before the throw, so that after the command fails ProcRace can show
    // these exact words instead of the command's generic failure text.
    const auto refuse = [&refusal](const QString& message) {
        refusal = message;
        throw ImportError(message);
    };
    LeagueCommand command(notImported.trimmed());
    command.describe(&ProcessClass::NotImportedText).quiet();
    for (bool confirmed = false;;) {
        const bool stored = command.run([&] {
            // Reset on every pass: a pass that ended in AskAgain or in an error may have set
            // these, and the retry must start clean.
            NewDrivers = 0;
            RaceID = 0;
            nDriverID = 0;
            m_purse = 0;
            m_earnings = CustomEarnings();
            m_kept = KeptCorrections();
            if (!DivisionFound())
                refuse(noDivision);
            LoadDivisionSettings(RaceDivision);
            // An earnings file is loaded only when the division names one and earnings are on. A
            // file that fails to load refuses the import with the file's own error message.
            if (!sEarningsFile.isEmpty() && bEarnings) {
                m_earnings.sFile = sEarningsFile;
                m_earnings.Load();
                if (m_earnings.bError)
                    refuse(m_earnings.sErrorMsg);
            }
            CheckTrack();
            // The first pass throws AskAgain when the race already has a winner's row. The
            // question is then asked outside the command, and the next pass, with confirmed set,
            // overwrites without checking again.
            if (!confirmed && RaceScored())
                throw AskAgain{};
            Import();
        });
        if (stored)
            return true;
        // Any failure other than AskAgain ends the import. An empty refusal means the error came
        // from elsewhere, so the command's own failure text is shown.
        if (!command.askAgain())
            return fail(refusal.isEmpty() ? command.failure() : refusal);
        // Answering No ends with an empty message: nothing is shown, but bError is set.
        if (!AskOverwrite())
            return fail(QString());
        confirmed = true;
    }
}

QString ProcessClass::NotImportedText(const dao::DbError& e)
{
    return QString::fromLatin1(kNotImported) + CodedErrorText(e);
}

bool ProcessClass::DivisionFound() const
{
    // A null scalar means no Division row has this ID.
    return !dbMain->scalar(QStringLiteral("SELECT ID FROM Division WHERE ID = ") + dao::quote(RaceDivision)).isNull();
}

void ProcessClass::CheckTrack() const
{
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT ID FROM Tracks WHERE ID = ?"), {TrackID});
    if (rs->eof())
        throw ImportError(QStringLiteral("The track ") + TrackName
                          + QStringLiteral(" is no longer in the league, perhaps deleted by another copy of the program."));
}

bool ProcessClass::RaceScored() const
{
    // A race counts as already scored only when this division's race of this number has a Score
    // row at position 1.
    auto rs = dbMain->openRecordset(
        QStringLiteral("SELECT Score.RaceID, Races.RaceNo FROM Score, Races WHERE Score.RaceID = Races.ID AND Races.Division = ")
        + dao::quote(RaceDivision) + QStringLiteral(" AND Races.RaceNo = ") + dao::quote(RaceNo)
        + QStringLiteral(" AND Score.Posi = 1"));
    return !rs->eof();
}

bool ProcessClass::AskOverwrite() const
{
    return dlg::MsgBox(QStringLiteral("The race already exists, do you want to overwrite the results?"),
                       dlg::vbYesNo | dlg::vbQuestion | dlg::vbDefaultButton2)
        == dlg::vbYes;
}

void ProcessClass::ReadPage()
{
    // All three parts are kept in members, so that every pass of the command can import them
    // without the page being read again.
    m_header = m_page.ReadHeader();
    m_qualifiers = m_page.ReadQualifying();
    m_finishers = m_page.ReadRace();
    // Read as a lap time, a speed would make every qualifying row wrong.
    if (!Speed)
        for (size_t i = 0; i < m_qualifiers.size(); ++i)
            if (!m_qualifiers[i].name.isEmpty() && IsSpeedWithUnit(m_qualifiers[i].time))
                throw ImportError(QStringLiteral("The qualifying cell of position %1 is a speed: \"%2\".\n"
                                                 "Tick \"Laps in Speed\" to import a page of qualifying speeds.")
                                      .arg(i + 1)
                                      .arg(m_qualifiers[i].time));
}

void ProcessClass::Import()
{
    const PageHeader& header = m_header;
    const std::vector<PageQualRow>& qualifiers = m_qualifiers;
    const std::vector<PageRaceRow>& finishers = m_finishers;

    // The drivers the page names, their makes and the division's teams, once.
    QStringList names;
    // Unnamed qualifying rows are left out, as ImportQualifying also skips them, while every
    // finisher is listed. Teams are loaded only when the division has any.
    for (const PageQualRow& row : qualifiers)
        if (!row.name.isEmpty())
            names << row.name;
    for (const PageRaceRow& row : finishers)
        names << row.name;
    m_lookups.Load(names, RaceDivision, nTeams != 0);

    // This must come first: it sets RaceID, and m_purse for an existing race, which every later
    // step uses.
    ImportRaceHeader(header);
    ImportQualifying(qualifiers);
    // m_kept reads while the race's old Score rows still exist, before the delete below. It is
    // applied only after the new rows have their points.
    m_kept.Read(RaceID);
    dbMain->execute(QStringLiteral("DELETE FROM Score WHERE RaceID = ") + Id(RaceID));
    ImportRace(finishers);
    // Provisionals are numbered on from the last finisher: with 30 finishers, the first
    // provisional gets position 31.
    int position = int(finishers.size()) + 1;
    AddProvisionals(position);
    // Teams are capped before the point system runs and before any earnings are paid.
    CapTeams();
    m_points.Apply(nPointSystem, RaceID, sPointSystemFile);
    m_kept.Apply();
    if (!m_kept.Removed().isEmpty())
        Warn(QStringLiteral("These corrections were removed, as their drivers are not in the new results:\n")
             + m_kept.Removed().join(QLatin1Char('\n')));

    // A race that keeps a purse is paid again; otherwise a money-mode
    // earnings file pays its bonuses at import time.
    if (!bEarnings)
        return;
    // sCurDiv is set to the race's division for the earnings calls. It is restored both on a
    // normal return and when one of those calls throws.
    const QString previous = sCurDiv;
    sCurDiv = RaceDivision;
    try {
        // m_purse is above 0 only for an existing race that stored a purse. That purse takes
        // precedence over a money-mode earnings file.
        if (m_purse > 0) {
            EarningsClass::PayPurse(RaceID, m_purse);
        } else if (m_earnings.bMoney) {
            EarningsClass earnings;
            earnings.lRaceID = RaceID;
            earnings.CalculateBonus();
        }
    } catch (...) {
        sCurDiv = previous;
        throw;
    }
    sCurDiv = previous;
}

void ProcessClass::ImportRaceHeader(const PageHeader& h)
{
    // When several Races rows share this division and race number, the one with the lowest ID is
    // updated.
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT * from RACES WHERE Division = ") + dao::quote(RaceDivision)
                                    + QStringLiteral(" AND RaceNo = ") + dao::quote(RaceNo)
                                    + QStringLiteral(" ORDER BY ID"));
    const bool isNew = rs->eof();
    if (isNew) {
        rs->addNew();
        ClearFields(*rs);
    } else {
        RaceID = rs->integer(QStringLiteral("ID"));
        // The stored purse is taken before the edit. Purse is written, as 0, only for a new row,
        // so an existing race keeps its purse.
        m_purse = rs->number(QStringLiteral("Purse"));
        rs->edit();
    }
    rs->setField(QStringLiteral("Venue"), h.Venue);
    rs->setField(QStringLiteral("RaceDate"), h.RaceDate);
    rs->setField(QStringLiteral("QWeather"), h.QWeather);
    rs->setField(QStringLiteral("Flags"), h.Flags);
    rs->setField(QStringLiteral("Flagsq"), h.Flagsq);
    rs->setField(QStringLiteral("Changes"), h.Changes);
    rs->setField(QStringLiteral("Leader"), h.Leader);
    rs->setField(QStringLiteral("Weather"), h.Weather);
    rs->setField(QStringLiteral("Division"), RaceDivision);
    rs->setField(QStringLiteral("RaceNo"), RaceNo);
    // Nonpoints records whether the race pays money only.
    rs->setField(QStringLiteral("Nonpoints"), MoneyOnly);
    if (isNew) {
        rs->setField(QStringLiteral("RaceName"), QStringLiteral(" "));
        rs->setField(QStringLiteral("Purse"), 0);
    }
    rs->setField(QStringLiteral("TrackID"), TrackID);
    rs->update();
    // The new row's ID is known only after update has inserted it.
    if (isNew)
        RaceID = dbMain->lastInsertId();
}

void ProcessClass::ConvertQualTime(const QString& cell, double miles, bool speedFlag, QString& timeText,
                                   QString& speedText)
{
    // The track length and the seconds part are single precision, as the
    // stored times have always been computed.
    const double len = double(float(miles));
    const double v = rt::Val(cell);
    double seconds = 0;
    if (speedFlag) {
        // On a 2.5-mile track a speed of 150 gives 3600 × 2.5 / 150 = 60.000 seconds. A zero or
        // negative speed leaves the time at 0.
        if (v > 0)
            seconds = rt::RoundHalfEven(3600.0 * len / v, 3);
        // The number as the page writes it; the unit after it is added
        // wherever a speed is shown.
        speedText = v > 0 ? SpeedNumber(cell) : QStringLiteral("0");
    } else {
        // A lap time of "1:02.5" is 1 × 60 + 2.5 = 62.5 seconds, which on a 2.5-mile track gives a
        // speed of 144. Without a colon, the cell's number is the seconds.
        const int colon = int(cell.indexOf(QLatin1Char(':')));
        if (v != 0)
            seconds = colon >= 0 ? rt::Val(cell.left(colon)) * 60 + double(float(rt::Val(cell.mid(colon + 1)))) : v;
        speedText = seconds > 0 ? rt::Str(rt::RoundHalfEven(3600.0 * len / seconds, 3)) : QStringLiteral("0");
    }
    // The time is stored as text rounded to three places, and "0" marks a time that could not be
    // worked out.
    timeText = seconds > 0 ? rt::Str(rt::RoundHalfEven(seconds, 3)) : QStringLiteral("0");
}

void ProcessClass::ImportQualifying(const std::vector<PageQualRow>& rows)
{
    const QVariant m = dbMain->scalar(QStringLiteral("SELECT Miles from Tracks WHERE ID = ") + Id(TrackID));
    // A track with no Miles value counts as length 0. A speed cell then yields a time of 0, and a
    // lap time yields a speed of 0.
    const double miles = m.isNull() ? 0.0 : rt::Val(m);

    // Old qualifying rows are deleted first, so that a re-import replaces them.
    dbMain->execute(QStringLiteral("DELETE FROM QUALIFY WHERE RACEID = ") + Id(RaceID));
    QSet<qint64> written;
    int pos = 1;
    for (const PageQualRow& row : rows) {
        // Unnamed rows and a driver's repeated rows take no position, so the stored positions
        // close up: after a blank second row, the third row's driver gets position 2.
        if (row.name.isEmpty())
            continue;
        FindOrAddDriver(row.number, row.name);
        // A driver listed twice keeps his first row.
        if (written.contains(nDriverID))
            continue;
        QString timeText, speedText;
        ConvertQualTime(row.time, miles, Speed, timeText, speedText);
        dbMain->execute(QStringLiteral("INSERT INTO Qualify (RaceID, Pos, DriverID, [Time], Speed) VALUES (?, ?, ?, ?, ?)"),
                        {RaceID, pos, nDriverID, timeText, speedText});
        written.insert(nDriverID);
        ++pos;
    }
}

void ProcessClass::ImportRace(const std::vector<PageRaceRow>& rows)
{
    for (const PageRaceRow& row : rows) {
        FindOrAddDriver(row.number, row.name);
        // Laps must be a number that rounds into qint32 range, or the whole import stops.
        const qint64 laps = WholeCell(row.laps, QStringLiteral("laps"), row.position,
                                      std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        // Clamped like laps: a nonsense figure must not overflow the conversion.
        const qint64 lead = qint64(std::clamp(rt::RoundHalfEven(rt::Val(row.lead)), double(std::numeric_limits<qint32>::min()),
                                              double(std::numeric_limits<qint32>::max())));
        int points = 0;
        // On a money-only race the points cell is never read, so it may be blank or hold text.
        // Otherwise it must fit in qint16.
        if (!MoneyOnly)
            points = int(WholeCell(row.points, QStringLiteral("points"), row.position,
                                   std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
        points = PointSystems::PagePoints(nPointSystem, row.position, points, MoneyOnly);
        AddScoreRow(row.position, row.interval, laps, lead, points, row.status);
    }
}

void ProcessClass::FindOrAddDriver(const QString& number, const QString& name)
{
    if (const auto known = m_lookups.Find(name)) {
        nDriverID = *known;
        return;
    }
    // The page's car number is stored only when vLAN or vJRL is set; otherwise, like the brand, it
    // is a single space.
    const QString carNumber = (vLAN || vJRL) ? number : QStringLiteral(" ");
    const QString brand = QStringLiteral(" ");
    dbMain->execute(QStringLiteral("INSERT INTO Drivers (OnlineID, Name, [Number], Brand) VALUES (?, ?, ?, ?)"),
                    {name, name, carNumber, brand});
    // NewDrivers counts the drivers created in this pass. ProcRace zeroes it at the start of each
    // pass and on failure.
    NewDrivers += 1;
    nDriverID = dbMain->lastInsertId();
    m_lookups.Added(nDriverID, name, brand);
}

void ProcessClass::AddScoreRow(int posi, const QString& interval, qint64 laps, qint64 lead, int points,
                               const QString& finish)
{
    // Team and make as the driver stands now.
    const qint64 team = nTeams != 0 ? m_lookups.Team(nDriverID) : 0;
    const QString brand = m_lookups.Brand(nDriverID);
    // Earnings stays an empty QVariant unless the earnings file is in money mode and earnings are
    // on.
    QVariant earnings;
    if (m_earnings.bMoney && bEarnings)
        earnings = m_earnings.GetEarnings(posi);
    dbMain->execute(QStringLiteral("INSERT INTO Score (Division, RaceID, Posi, DriverID, [Interval], Laps, Lead, Points, "
                                   "Finish, Team, Brand, Earnings) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {RaceDivision, RaceID, posi, nDriverID, interval, laps, lead, points, finish, team, brand, earnings});
}

void ProcessClass::AddProvisionals(int& position)
{
    // Qualifiers without a result row, in qualifying order.
    std::vector<qint64> drivers;
    {
        // The drivers are collected before any row is added, because this query reads Score and
        // AddScoreRow writes to it. NOT IN keeps only the qualifiers who have no row among the
        // finishers.
        auto rs = dbMain->openRecordset(
            QStringLiteral("SELECT Qualify.Pos, Qualify.DriverID FROM Qualify WHERE Qualify.RaceID=") + Id(RaceID)
            + QStringLiteral(" AND Qualify.DriverID NOT IN (SELECT score.DriverID FROM Score WHERE Score.RaceID=")
            + Id(RaceID) + QStringLiteral(") ORDER BY Qualify.Pos"));
        for (; !rs->eof(); rs->moveNext())
            drivers.push_back(rs->integer(QStringLiteral("DriverID")));
    }
    for (const qint64 driver : drivers) {
        nDriverID = driver;
        // A provisional row has a blank interval, no laps, no laps led, no points, and the status
        // "Prov.".
        AddScoreRow(position, QStringLiteral(" "), 0, 0, 0, QStringLiteral("Prov."));
        ++position;
    }
}

void ProcessClass::CapTeams()
{
    // Only a team's three best-placed cars count for it.
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT Team, Posi FROM Score WHERE RaceID = ") + Id(RaceID)
                                    + QStringLiteral(" ORDER BY Team, Posi"));
    // Team 0 means no team and is skipped. Rows come sorted by team and then by position, so the
    // count restarts at 1 with each new team. If team 7 finishes 2nd, 5th, 9th and 12th, the row
    // at 12th is set to team 0.
    qint64 lastTeam = 0;
    int count = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const qint64 team = rs->integer(QStringLiteral("Team"));
        if (team == 0)
            continue;
        if (team != lastTeam) {
            lastTeam = team;
            count = 1;
        } else if (++count > 3) {
            dbMain->execute(QStringLiteral("UPDATE Score SET Team = 0 WHERE RaceID = ? AND Posi = ?"),
                            {RaceID, rs->field(QStringLiteral("Posi"))});
        }
    }
}
