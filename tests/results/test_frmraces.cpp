/*
 * Drives the race record form through its fields, its OK and Cancel buttons, and its effect on the
 * Races and Score tables. The fixture seeds division W1, which pays earnings, and NE, which does
 * not, plus a two-row rates table and one W1 race scored for drivers a and b. Open sets the
 * globals bEditMode and lSelID before building the form, so the form comes up in edit or add mode
 * for that race. Field finds a box by its object name txtFields(i), and RaceText reads a Races
 * column back as text.
 */
#include "../import/RaceSeed.h"
#include "TestSupport.h"
#include "frmRaces.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using testsupport::LeagueTest;

namespace {

class FrmRacesTest : public LeagueTest {
protected:
    void SetUp() override
    {
        LeagueTest::SetUp();
        seed::Division(QStringLiteral("W1"), true);
        seed::Division(QStringLiteral("NE"), false);
        // The rates are a percent of the purse: position 1 gets 10 and position 2 gets 2.5. A
        // 15000 purse therefore pays 1500 and 375.
        dbMain->execute(QStringLiteral("DELETE * FROM Rates"));
        dbMain->execute(QStringLiteral("INSERT INTO Rates (Pos, Rate) VALUES (1, 10)"));
        dbMain->execute(QStringLiteral("INSERT INTO Rates (Pos, Rate) VALUES (2, 2.5)"));
        race = seed::Race(QStringLiteral("W1"), QStringLiteral("3"));
        a = seed::Driver(QStringLiteral("A"));
        b = seed::Driver(QStringLiteral("B"));
        // B's 9 against a's 0 makes b the driver with the most laps led, which earns the bonus.
        // The last argument, 5, is the earnings that stay untouched when no earnings run happens.
        seed::Score(QStringLiteral("W1"), race, 1, a, 0, 5);
        seed::Score(QStringLiteral("W1"), race, 2, b, 9, 5);
        // This 40 is the bonus expected for b.
        dHard = 40;
    }
    void TearDown() override
    {
        // The default locale goes back to C because one test switches it to German, and the change
        // would otherwise leak into later tests.
        QLocale::setDefault(QLocale::c());
        LeagueTest::TearDown();
    }
    std::unique_ptr<frmRaces> Open(bool edit, qint64 id = 0)
    {
        // The form takes its mode and race id from these globals, so they are set before it is
        // constructed.
        bEditMode = edit;
        lSelID = id;
        auto f = std::make_unique<frmRaces>();
        f->show();
        return f;
    }
    static QLineEdit* Field(frmRaces& f, int i)
    {
        return f.findChild<QLineEdit*>(QStringLiteral("txtFields(%1)").arg(i));
    }
    static void Ok(frmRaces& f) { f.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click(); }
    static void Cancel(frmRaces& f) { f.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); }
    QString RaceText(qint64 id, const QString& column)
    {
        return dbMain->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Races WHERE ID = ") + QString::number(id))
            .toString();
    }
    qint64 race = 0, a = 0, b = 0;
};

} // namespace

TEST_F(FrmRacesTest, EditLoadsTheRowAndSavesOnlyWhatChanged)
{
    auto f = Open(true, race);
    EXPECT_EQ(Field(*f, 3)->text(), QStringLiteral("Dover"));
    // Field 12 is the purse, shown as 0 for the seeded race.
    EXPECT_EQ(Field(*f, 12)->text(), QStringLiteral("0"));
    // When editing, the division and race number boxes are locked.
    EXPECT_FALSE(Field(*f, 1)->isEnabled());
    EXPECT_FALSE(Field(*f, 2)->isEnabled());

    Field(*f, 3)->setText(QStringLiteral("Dover's Monster"));
    Field(*f, 4)->setText(QStringLiteral("05/02'04"));
    Ok(*f);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(RaceText(race, QStringLiteral("Venue")), QStringLiteral("Dover's Monster"));
    EXPECT_EQ(RaceText(race, QStringLiteral("RaceDate")), QStringLiteral("05/02'04"));
    // Flags, which were not touched, keep the stored 3.
    EXPECT_EQ(RaceText(race, QStringLiteral("Flags")), QStringLiteral("3"));
    // The purse did not change, so earnings keep their seeded 5.
    EXPECT_EQ(seed::ScoreValue(race, a, QStringLiteral("Earnings")), 5);   // no earnings run
    EXPECT_TRUE(msgs->calls().empty());

    // Cancel: nothing changed closes at once, a trailing blank is no change.
    auto g = Open(true, race);
    // A trailing blank added to field 11 counts as no change, so Cancel closes without asking.
    Field(*g, 11)->setText(Field(*g, 11)->text() + QStringLiteral(" "));
    Cancel(*g);
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(msgs->calls().empty());

    auto h = Open(true, race);
    Field(*h, 11)->setText(QStringLiteral("Other"));
    msgs->answer(dlg::vbNo);
    Cancel(*h);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(msgs->last(), QStringLiteral("All changes will be lost, do you want to continue"));
    EXPECT_EQ(msgs->calls().back().title, QStringLiteral("Verify"));
}

TEST_F(FrmRacesTest, ChangedPurseComputesEarningsAndBonusesInADivisionWithEarnings)
{
    // In the German locale a comma is the decimal separator, yet "$15,000.00" must still be read
    // as 15000.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto f = Open(true, race);
    Field(*f, 12)->setText(QStringLiteral("$15,000.00"));
    Ok(*f);
    ASSERT_FALSE(f->isVisible()) << msgs->last().toStdString();
    EXPECT_EQ(dbMain->scalar(QStringLiteral("SELECT Purse FROM Races WHERE ID = ") + QString::number(race)).toDouble(), 15000);
    // 15000 times 10% gives 1500 for position 1, and 15000 times 2.5% gives 375 for position 2.
    EXPECT_EQ(seed::ScoreValue(race, a, QStringLiteral("Earnings")), 1500);
    EXPECT_EQ(seed::ScoreValue(race, b, QStringLiteral("Earnings")), 375);
    EXPECT_EQ(seed::ScoreValue(race, b, QStringLiteral("Bonus")), 40);   // most laps led
    // Saving makes the race's division the current one.
    EXPECT_EQ(sCurDiv, QStringLiteral("W1"));

    // An earnings file that cannot be read: nothing of the save is kept.
    dbMain->execute(QStringLiteral("UPDATE Division SET EarningsFile = 'gone.txt' WHERE ID = 'W1'"));
    auto e = Open(true, race);
    Field(*e, 3)->setText(QStringLiteral("Dover Downs"));
    Field(*e, 12)->setText(QStringLiteral("30000"));
    Ok(*e);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(msgs->last(), QStringLiteral("gone.txt: File not found"));
    EXPECT_EQ(RaceText(race, QStringLiteral("Venue")), QStringLiteral("Dover"));
    EXPECT_EQ(RaceText(race, QStringLiteral("Purse")), QStringLiteral("15000"));
    EXPECT_EQ(seed::ScoreValue(race, a, QStringLiteral("Earnings")), 1500);

    // A division without earnings: the row changes, the division is loaded,
    // nothing is paid.
    const qint64 other = seed::Race(QStringLiteral("NE"), QStringLiteral("1"));
    seed::Score(QStringLiteral("NE"), other, 1, a, 0, 7);
    auto g = Open(true, other);
    Field(*g, 12)->setText(QStringLiteral("20000"));
    Ok(*g);
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(sCurDiv, QStringLiteral("NE"));
    EXPECT_FALSE(bEarnings);
    EXPECT_EQ(seed::ScoreValue(other, a, QStringLiteral("Earnings")), 7);
}

TEST_F(FrmRacesTest, NonNumbersAreRefusedWithAMessage)
{
    auto f = Open(true, race);
    Field(*f, 7)->setText(QStringLiteral("three"));
    Ok(*f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(msgs->last(), QStringLiteral("Flags must be a whole number."));
    EXPECT_TRUE(msgs->calls().back().flags & dlg::vbCritical);

    // A number too long to store is refused with the same message.
    Field(*f, 7)->setText(QStringLiteral("99999999999999999999"));   // too long to store
    Ok(*f);
    EXPECT_EQ(msgs->last(), QStringLiteral("Flags must be a whole number."));

    // "+4" is accepted for flags, but an empty leaders box is refused.
    Field(*f, 7)->setText(QStringLiteral("+4"));
    Field(*f, 10)->setText(QString());
    Ok(*f);
    EXPECT_EQ(msgs->last(), QStringLiteral("Leaders must be a whole number."));

    Field(*f, 10)->setText(QStringLiteral("2"));
    Field(*f, 12)->setText(QStringLiteral("lots"));
    Ok(*f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("Purse must be an amount")));
    msgs->clear();
    // "1e30" is refused as an amount, just like "lots".
    Field(*f, 12)->setText(QStringLiteral("1e30"));
    Ok(*f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("Purse must be an amount")));
    // Nothing was saved, so the stored flags (3) and leader (4) remain.
    EXPECT_EQ(RaceText(race, QStringLiteral("Flags")), QStringLiteral("3"));
    EXPECT_EQ(RaceText(race, QStringLiteral("Leader")), QStringLiteral("4"));
}

TEST_F(FrmRacesTest, NewRaceTakesTheCurrentDivisionAndAPurseOfZero)
{
    // A new race is prefilled with the current division. Purse and flags stay disabled, while the
    // race number can be typed.
    sCurDiv = QStringLiteral("W1");
    auto f = Open(false);
    EXPECT_EQ(Field(*f, 1)->text(), QStringLiteral("W1"));
    EXPECT_FALSE(Field(*f, 12)->isEnabled());
    EXPECT_FALSE(Field(*f, 7)->isEnabled());
    EXPECT_TRUE(Field(*f, 2)->isEnabled());

    msgs->answer(dlg::vbNo);
    // The prefilled division alone makes a new race count as changed, so Cancel asks.
    Cancel(*f);   // the division alone counts as a change
    EXPECT_TRUE(f->isVisible());

    Field(*f, 2)->setText(QStringLiteral("4"));
    Field(*f, 11)->setText(QStringLiteral("Bob's 500"));
    Field(*f, 3)->setText(QStringLiteral("Talladega"));
    Ok(*f);
    EXPECT_FALSE(f->isVisible());
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Races WHERE RaceNo = '4'"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text(QStringLiteral("Division")), QStringLiteral("W1"));
    EXPECT_EQ(rs->text(QStringLiteral("RaceName")), QStringLiteral("Bob's 500"));
    // The purse starts at 0, and the disabled flags box leaves Flags null.
    EXPECT_EQ(rs->number(QStringLiteral("Purse")), 0);
    EXPECT_TRUE(rs->isNull(QStringLiteral("Flags")));
}

TEST_F(FrmRacesTest, LongTextsTakeTheWholeWidthAndRowsDoNotOverlap)
{
    auto f = Open(true, race);
    QApplication::processEvents();
    // The division box's width is the baseline: each long text box must be more than twice as wide
    // and start at the same x.
    const int division = Field(*f, 1)->width();
    for (int i : {11, 3, 4, 6, 5}) {
        EXPECT_GT(Field(*f, i)->width(), division * 2) << i;
        EXPECT_EQ(Field(*f, i)->x(), Field(*f, 1)->x()) << i;
    }
    // Each row sits below the one before it.
    const int order[] = {1, 11, 3, 4, 6, 5, 7, 9, 12};
    // Each field's top must sit at or below the bottom of the field before it in the visual order.
    for (int k = 1; k < 9; ++k)
        EXPECT_GE(Field(*f, order[k])->y(), Field(*f, order[k - 1])->geometry().bottom()) << order[k];
}

TEST_F(FrmRacesTest, LongImportedTextsAreKeptWhole)
{
    // The page's date and weather texts are longer than what can be typed.
    const QString date = QStringLiteral("Sat Jun 12 21:00:00 2004");
    const QString weather = QStringLiteral("Partly cloudy, 78 degrees F, wind from the west at 12 mph");
    dbMain->execute(QStringLiteral("UPDATE Races SET RaceDate = ?, Weather = ? WHERE ID = ?"), {date, weather, race});

    auto f = Open(true, race);
    EXPECT_EQ(Field(*f, 4)->text(), date);
    Cancel(*f);   // nothing changed: no question
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(msgs->calls().empty());

    auto g = Open(true, race);
    Field(*g, 11)->setText(QStringLiteral("Summer 300"));
    Ok(*g);
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(RaceText(race, QStringLiteral("RaceDate")), date);
    EXPECT_EQ(RaceText(race, QStringLiteral("Weather")), weather);

    // An id longer than five digits is no change either.
    dbMain->execute(QStringLiteral("INSERT INTO Races (ID, Division, RaceNo, Flags, Flagsq, Changes, Leader, Purse) "
                                   "VALUES (1234567, 'W1', '9', 0, 0, 0, 0, 0)"));
    auto h = Open(true, 1234567);
    Cancel(*h);
    EXPECT_FALSE(h->isVisible());
    EXPECT_TRUE(msgs->calls().empty());
}

TEST_F(FrmRacesTest, TabbingIntoAFieldTrimsItsEndAndSelectsNothing)
{
    // The venue gets blanks on both sides, so tabbing into it shows only the trailing blanks being
    // cut.
    dbMain->execute(QStringLiteral("UPDATE Races SET Venue = ' Dover  ' WHERE ID = ?"), {race});
    auto f = Open(true, race);
    f->activateWindow();
    Field(*f, 11)->setFocus();
    QApplication::processEvents();
    for (int next : {3, 4}) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // Tab goes to whichever widget has focus, moving from field 11 to field 3 and then to
        // field 4.
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), Field(*f, next));
        EXPECT_FALSE(Field(*f, next)->hasSelectedText()) << next;
    }
    EXPECT_EQ(Field(*f, 3)->text(), QStringLiteral(" Dover"));
}
