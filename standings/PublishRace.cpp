#include "PublishRace.h"

#include "Database.h"
#include "DbError.h"
#include "Dialogs.h"
#include "Lookups.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"
#include "Standings.h"
#include "Statistics.h"
#include "TextLayout.h"
#include "WaitCursor.h"

#include <optional>
#include <vector>

void PublishRace(const QString& division, const std::function<ShownRacePage()>& gather)
{
    const QString notGenerated = QStringLiteral("The HTML files have not been generated.");
    // Every page is tried; what failed is reported in one message at the end.
    QStringList failed;
    bool gone = false, writing = false;
    QString reason;   // the database error that stopped the command
    LeagueCommand command(notGenerated);
    command.quiet().describe([&](const dao::DbError& e) {
        reason = CodedErrorText(e);
        return notGenerated + QLatin1Char('\n') + reason;
    });
    std::optional<WaitCursor> wait(std::in_place);
    // The pages' saved queries are made before the command, only when one is
    // missing: another copy's lock met there stops everything, one that
    // cannot be made is told by the page that needs it.
    std::vector<SavedQueryText> queries = HTMLClass::QueryTexts();
    for (const auto& more : {Standings::QueryTexts(), Statistics::QueryTexts()})
        queries.insert(queries.end(), more.begin(), more.end());
    try {
        MakeSavedQueries(*dbMain, queries);
    } catch (const dao::DbError& e) {
        if (IsLockError(e)) {
            wait.reset();
            dlg::MsgBox(LockedText(notGenerated, e), dlg::vbCritical);
            return;
        }
    }
    HTMLClass html;
    Standings standings;
    Statistics statistics;
    const bool committed = command.run([&] {
        // The colours as the command found the preferences, which another
        // copy may have changed since the page writer was made.
        html.TakeColours();
        LoadDivisionSettings(division);
        const ShownRacePage page = gather();
        if (!page.found) {
            gone = true;
            return;
        }
        writing = true;
        auto step = [&failed](const QString& what, const std::function<bool(QString&)>& run) {
            QString error;
            bool ok = false;
            try {
                ok = run(error);
            } catch (const dao::DbError& e) {
                error = CodedErrorText(e);
            } catch (const std::exception& e) {
                error = QString::fromLocal8Bit(e.what());
            }
            if (!ok)
                failed << what + QStringLiteral(": ") + (error.isEmpty() ? QStringLiteral("not written") : error);
        };
        html.sRace = ZeroPad(page.raceNo, 3);
        html.sDiv = division;
        step(QStringLiteral("Race result page"), [&](QString& error) {
            const bool ok = html.HTMLRaceResult(page.raceName, page.venue, page.date, page.miles, page.weather, page.grids);
            error = html.lastError();
            return ok;
        });
        step(QStringLiteral("Schedule page"), [&](QString& error) {
            const bool ok = html.HTMLSchedule();
            error = html.lastError();
            return ok;
        });
        // The statistics read ScoreDrop as the standings run leaves it: after
        // a failed standings computation they would be stale, so they are not
        // made. A standings page that was refused stops only itself.
        const auto throughThisRace = [&](auto& run, QString& error) {
            run.Division = division;
            run.LastRace = page.raceNo;
            run.ShowErrors = false;
            const bool ok = run.GenerateAll();
            error = run.lastError();
            return ok;
        };
        bool computed = false;
        step(QStringLiteral("Standings page"), [&](QString& error) {
            const bool ok = throughThisRace(standings, error);
            computed = standings.Computed();
            return ok;
        });
        if (!computed) {
            failed << QStringLiteral("Statistics page: not made, as the standings run failed");
            return;
        }
        step(QStringLiteral("Statistics page"), [&](QString& error) { return throughThisRace(statistics, error); });
    });
    wait.reset();
    if (gone) {
        dlg::MsgBox(notGenerated + QStringLiteral("\nThe race is no longer in the league database."), dlg::vbCritical);
        return;
    }
    if (!writing) {
        dlg::MsgBox(command.failure(), dlg::vbCritical);
        return;
    }
    // Once pages are written only the runs' scratch tables are left to
    // keep; a failure to keep them after one already told needs no word of
    // its own.
    if (!committed && failed.isEmpty())
        failed << QStringLiteral("Standings and statistics: ") + reason;
    if (failed.isEmpty())
        dlg::MsgBox(QStringLiteral("All HTML Files have been generated"), dlg::vbOKOnly, rt::AppTitle());
    else
        dlg::MsgBox(QStringLiteral("Not every HTML file was generated:\n\n") + failed.join(QStringLiteral("\n\n")),
                    dlg::vbCritical);
}
