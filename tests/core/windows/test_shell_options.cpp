// The Preferences window: live sample, pickers, OK and Cancel.

#include "TestSupport.h"

#include "Database.h"
#include "Forms.h"
#include "Recordset.h"
#include "State.h"
#include "MaskEdBox.h"
#include "frmOptions.h"
#include "WindowDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>

#include <sqlite3.h>

using namespace testsupport;

namespace {

// A key press that nobody takes travels up to the window, as typing does.
void pressEscape(QWidget* target)
{
    for (QWidget* w = target; w; w = w->parentWidget()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        if (press.isAccepted())
            return;
    }
}


// Fixture for the Preferences window: each test gets a fresh league from LeagueTest and an open
// window held in a QPointer, so a test can see that OK, Cancel or Escape deleted it.
class OptionsTest : public LeagueTest {
protected:
    void SetUp() override
    {
        LeagueTest::SetUp();
        form = new frmOptions;
        ShowChildWidget(form.data());
    }
    void TearDown() override
    {
        // Forms are closed and DeferredDelete flushed first so windows queued with deleteLater are
        // gone before the league goes; both hooks are emptied so one test's scripted dialog
        // answers cannot reach the next test.
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dlg::SetColorHook({});
        dlg::SetFontHook({});
        LeagueTest::TearDown();
    }
    template <typename T> T* child(const QString& name)
    {
        // A missing name records a non-fatal failure that includes the name, and the lookup result
        // is returned as is.
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name) { child<QPushButton>(name)->click(); }
    // The sample's background, read from the palette's Window role.
    QColor back(const QString& name) { return child<QWidget>(name)->palette().color(QPalette::Window); }
    QVariant row(const QString& key, const QString& column)
    {
        // Reads the stored row rather than the in-memory globals, so a test can tell a database
        // write from a change held in memory; only keys '1' and '3' are read here.
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Options WHERE Key = '%1'").arg(key));
        return rs->field(column);
    }
    void answerColor(const QColor& c)
    {
        // From here on every colour dialog answers c and reports OK, until another hook replaces
        // it or TearDown clears it.
        dlg::SetColorHook([c](QColor& out) {
            out = c;
            return true;
        });
    }

    // Turns null once the window is deleted, which is how the tests see that it closed.
    QPointer<frmOptions> form;
};

} // namespace

TEST_F(OptionsTest, OpensWithStoredLookAndAmounts)
{
    // Amounts show in money form while unfocused, the title sample is navy on white text, and the
    // body samples are white with black Arial text.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(child<MaskEdBox>(QStringLiteral("MaskEdBox1_0"))->text(), QStringLiteral("$0.00"));
    EXPECT_EQ(back(QStringLiteral("HD")), QColor(0, 0, 128));
    EXPECT_EQ(child<QLabel>(QStringLiteral("HD"))->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(back(QStringLiteral("BO_4")), QColor(Qt::white));
    EXPECT_EQ(child<QLabel>(QStringLiteral("BO_0"))->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(child<QLabel>(QStringLiteral("BO_0"))->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("htm"));
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("Check2"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("Check1"))->isChecked());
    // This window has no button named Command2_5.
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("Command2_5")), nullptr);
}

TEST_F(OptionsTest, PickersRepaintSamplesAndSeparators)
{
    answerColor(QColor(255, 0, 0));
    // Command2_7 recolours BO_0 and, with Check1 unticked, the Shape2 separator, but leaves BO_3
    // and the global dBC1 as they were.
    click(QStringLiteral("Command2_7"));
    EXPECT_EQ(dBC1, 16777215);   // in use from Ok on
    EXPECT_EQ(back(QStringLiteral("BO_0")), QColor(255, 0, 0));
    EXPECT_EQ(back(QStringLiteral("BO_3")), QColor(Qt::white));
    EXPECT_EQ(back(QStringLiteral("Shape2")), QColor(255, 0, 0));

    // Lines ticked: title back colour goes to both separator frames.
    child<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
    // With Check1 ticked, the title colour from Command2_6 reaches HD and both separators;
    // unticking puts Shape2 back to the body colour picked above and Shape3 back to white, so the
    // separators follow the tick box at once.
    answerColor(QColor(0, 128, 0));
    click(QStringLiteral("Command2_6"));
    EXPECT_EQ(back(QStringLiteral("HD")), QColor(0, 128, 0));
    EXPECT_EQ(back(QStringLiteral("Shape2")), QColor(0, 128, 0));
    EXPECT_EQ(back(QStringLiteral("Shape3")), QColor(0, 128, 0));
    child<QCheckBox>(QStringLiteral("Check1"))->setChecked(false);
    EXPECT_EQ(back(QStringLiteral("Shape2")), QColor(255, 0, 0));
    EXPECT_EQ(back(QStringLiteral("Shape3")), QColor(Qt::white));

    // Cancelled dialogs change nothing.
    dlg::SetColorHook([](QColor& c) {
        c = Qt::blue;
        return false;
    });
    // The hook above writes blue into the colour but returns false, so BO_3 staying white shows
    // the window goes by the dialog's result, not by the colour it was handed.
    click(QStringLiteral("Command2_2"));
    EXPECT_EQ(back(QStringLiteral("BO_3")), QColor(Qt::white));
    // The same for fonts: a false result leaves HD's family as Arial.
    dlg::SetFontHook([](QFont&) { return false; });
    click(QStringLiteral("Command2_0"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("HD"))->font().family(), QStringLiteral("Arial"));

    dlg::SetFontHook([](QFont& f) {
        f = QFont(QStringLiteral("Courier New"));
        f.setPointSizeF(11.6);
        return true;
    });
    // Courier New reaches BO_5 at once, and after OK sBFN holds it while the 11.6 point size is
    // stored in nBFS as 12.
    click(QStringLiteral("Command2_1"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("BO_5"))->font().family(), QStringLiteral("Courier New"));
    click(QStringLiteral("Command1"));
    EXPECT_EQ(sBFN, QStringLiteral("Courier New"));
    EXPECT_EQ(nBFS, 12);
}

TEST_F(OptionsTest, OkWritesBothRowsAndReloads)
{
    answerColor(QColor(255, 0, 0));
    click(QStringLiteral("Command2_7"));
    answerColor(QColor(0, 0, 255));
    click(QStringLiteral("Command2_4"));
    // Typed amounts are parsed from their masked text: '$1,250.00' is stored as 1250, '75' as 75
    // and '(10.50)' as -10.5, so parentheses make the amount negative.
    child<MaskEdBox>(QStringLiteral("MaskEdBox1_0"))->setText(QStringLiteral("$1,250.00"));
    child<MaskEdBox>(QStringLiteral("MaskEdBox1_5"))->setText(QStringLiteral("75"));
    child<MaskEdBox>(QStringLiteral("MaskEdBox1_7"))->setText(QStringLiteral("(10.50)"));
    child<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
    child<QCheckBox>(QStringLiteral("Check2"))->setChecked(false);
    child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("php"));
    click(QStringLiteral("Command1"));
    // OK closes the window with deleteLater; flushing DeferredDelete is what makes form null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(LoadedFormCount(), 0);
    // No message box was raised; on failure the last message is printed.
    EXPECT_TRUE(msgs->calls().empty()) << msgs->last().toStdString();
    EXPECT_DOUBLE_EQ(row("1", "Rookie1").toDouble(), 1250);
    EXPECT_DOUBLE_EQ(row("1", "Hard").toDouble(), 75);
    EXPECT_DOUBLE_EQ(row("1", "Pole").toDouble(), -10.5);
    // The red pick (255, 0, 0) is stored as 255 and the blue pick (0, 0, 255) as 16711680, that is
    // 255 × 65536, so red sits in the low byte.
    EXPECT_EQ(row("1", "BC1").toString(), QStringLiteral("255"));
    EXPECT_EQ(row("1", "BFC").toLongLong(), 16711680);
    EXPECT_EQ(row("3", "TFC").toString(), QStringLiteral("php"));
    EXPECT_EQ(row("3", "Lines").toInt(), 0);
    // Reloaded from the rows.
    EXPECT_DOUBLE_EQ(dRookie1, 1250);
    EXPECT_DOUBLE_EQ(dHard, 75);
    EXPECT_EQ(dBC1, 255);
    EXPECT_TRUE(bLines);
    EXPECT_EQ(sHtmlExt, QStringLiteral("php"));
    // bUseStyle follows Check2, unticked above.
    EXPECT_FALSE(bUseStyle);
}

TEST_F(OptionsTest, CancelAndEscapeLeaveEverythingAsBefore)
{
    answerColor(QColor(255, 0, 0));
    click(QStringLiteral("Command2_7"));
    EXPECT_EQ(back(QStringLiteral("BO_0")), QColor(255, 0, 0));
    child<MaskEdBox>(QStringLiteral("MaskEdBox1_3"))->setText(QStringLiteral("500"));
    child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("asp"));
    // Command3 cancels: the red sample, the 500 and 'asp' are all dropped, and both globals and
    // rows keep their earlier values.
    click(QStringLiteral("Command3"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(dBC1, 16777215);
    EXPECT_EQ(sHtmlExt, QStringLiteral("htm"));
    // MaskEdBox1_3 is the Challenge amount, so it stays 0 here and is saved as 500 in the Enter
    // test.
    EXPECT_DOUBLE_EQ(dChallenge, 0);
    EXPECT_EQ(row("1", "BC1").toString(), QStringLiteral("16777215"));
    EXPECT_EQ(row("3", "TFC").toString(), QStringLiteral("htm"));

    form = new frmOptions;
    ShowChildWidget(form.data());
    // Command2_3 sets the title text colour; the red hook is still in place, so HD's text turns
    // red, a change the Escape below has to throw away.
    click(QStringLiteral("Command2_3"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("HD"))->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Not from the extension box or the style check box.
    pressEscape(child<QLineEdit>(QStringLiteral("Text1")));
    pressEscape(child<QCheckBox>(QStringLiteral("Check2")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // ASSERT, because everything after this reads children of the window.
    ASSERT_FALSE(form.isNull());
    // Escape from an amount box reaches the window and cancels, so dTFC keeps its earlier value.
    pressEscape(child<MaskEdBox>(QStringLiteral("MaskEdBox1_0")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(dTFC, 16777215);

    // Closed by another command (all windows closed) counts as cancel.
    form = new frmOptions;
    ShowChildWidget(form.data());
    // Command2_6 changes the title back colour and UnloadAllForms then closes the window without
    // OK, so dTC keeps its earlier value.
    click(QStringLiteral("Command2_6"));
    UnloadAllForms();
    EXPECT_EQ(dTC, 8388608);
}

TEST_F(OptionsTest, EnterPressesOkUnlessAButtonHasTheFocus)
{
    auto* box = child<MaskEdBox>(QStringLiteral("MaskEdBox1_3"));
    box->setText(QStringLiteral("500"));
    // Return sent straight to the amount box makes the window act on OK, which saves 500 as
    // Challenge and closes it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_DOUBLE_EQ(row("1", "Challenge").toDouble(), 500);

    // On a button, Enter presses that button.
    form = new frmOptions;
    ShowChildWidget(form.data());
    child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("asp"));
    answerColor(QColor(255, 0, 0));
    auto pressEnter = [this](const char* button) {
        // Keypad Enter sent to a button works that button only: Command2_7 just recolours a
        // sample, and Command3 cancels, so 'asp' is never saved.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
        QCoreApplication::sendEvent(child<QPushButton>(QString::fromLatin1(button)), &press);
    };
    pressEnter("Command2_7");
    EXPECT_EQ(back(QStringLiteral("BO_0")), QColor(255, 0, 0));
    pressEnter("Command3");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(dBC1, 16777215);
    EXPECT_EQ(row("3", "TFC").toString(), QStringLiteral("htm"));
}

TEST_F(OptionsTest, BadAmountIsRefusedAndNothingWritten)
{
    // An amount that does not parse makes OK raise a message mentioning Underdog and keep the
    // window open; the valid extension change is not written either, so every amount is checked
    // before anything is saved.
    child<MaskEdBox>(QStringLiteral("MaskEdBox1_6"))->setText(QStringLiteral("lots"));
    child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("php"));
    click(QStringLiteral("Command1"));
    EXPECT_TRUE(msgs->saw(QStringLiteral("Underdog")));
    EXPECT_FALSE(form.isNull());
    EXPECT_EQ(row("3", "TFC").toString(), QStringLiteral("htm"));

    // Commas after the point are no thousands separators.
    child<MaskEdBox>(QStringLiteral("MaskEdBox1_6"))->setText(QStringLiteral("1,000.5,5"));
    // Messages are cleared so that saw() looks only at this second OK; '1,000.5,5' is refused, as
    // the rest of '1,000' would be fine.
    msgs->clear();
    click(QStringLiteral("Command1"));
    EXPECT_TRUE(msgs->saw(QStringLiteral("Underdog")));
    EXPECT_EQ(row("3", "TFC").toString(), QStringLiteral("htm"));
}

TEST_F(OptionsTest, MissingRowIsCreatedWithDefaultsOnOpening)
{
    UnloadAllForms();
    // The window is closed before the row is deleted; reopening finds no row with key 1, tells the
    // user, and still shows the default title colours.
    dbMain->execute(QStringLiteral("DELETE * FROM Options WHERE Key = '1'"));
    form = new frmOptions;
    ShowChildWidget(form.data());
    EXPECT_TRUE(msgs->saw(QStringLiteral("Preferences record will be created with default values")));
    EXPECT_EQ(back(QStringLiteral("HD")), QColor(0, 0, 128));
    EXPECT_EQ(child<QLabel>(QStringLiteral("HD"))->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// The amount boxes as a user drives them: clicked, tabbed, typed.
TEST_F(OptionsTest, AmountBoxesShowMoneyAwayAndThePlainNumberWhileTyped)
{
    // The window is activated and events processed so that the click and Tab below move focus the
    // way a user's input does.
    form->window()->activateWindow();
    QApplication::processEvents();
    auto* first = child<MaskEdBox>(QStringLiteral("MaskEdBox1_0"));
    auto* second = child<MaskEdBox>(QStringLiteral("MaskEdBox1_1"));
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    ASSERT_TRUE(first->hasFocus());
    // With focus, the box shows the plain number '0' instead of '$0.00'; Backspace removes that 0
    // before typing.
    EXPECT_EQ(first->text(), QStringLiteral("0"));
    QTest::keyClick(first, Qt::Key_Backspace);
    QTest::keyClicks(first, QStringLiteral("1250.5"));
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    // Leaving the box turns 1250.5 into '$1,250.50'.
    EXPECT_EQ(first->text(), QStringLiteral("$1,250.50"));
    EXPECT_EQ(second->text(), QStringLiteral("0"));
    QTest::keyClicks(second, QStringLiteral("75"));   // Tab selected the 0
    QTest::keyClick(second, Qt::Key_Backtab);
    // On return, the first box shows the plain value as typed, '1250.5', not a padded '1250.50',
    // while the second now shows '$75.00'.
    EXPECT_EQ(first->text(), QStringLiteral("1250.5"));
    EXPECT_EQ(second->text(), QStringLiteral("$75.00"));
    // Return in the focused box saves through OK, with no message raised.
    QTest::keyClick(first, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(msgs->calls().empty()) << msgs->last().toStdString();
    EXPECT_DOUBLE_EQ(row("1", "Rookie1").toDouble(), 1250.5);
    EXPECT_DOUBLE_EQ(row("1", "Rookie2").toDouble(), 75);
}

// Another copy of the program on the same league: Ok writes only over the
// preferences the window showed, and keeps what was chosen in it.
TEST_F(OptionsTest, OkWritesOnlyOverWhatTheWindowShowed)
{
    testsupport::OtherCopy other;
    // OtherCopy runs statements as a second program on the same league; here it changes Pole and
    // Hard, both shown in the window, after the window opened.
    other.run([] { dbMain->execute(QStringLiteral("UPDATE Options SET Pole = 777, Hard = 5 WHERE Key = '1'")); });
    child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("php"));
    // OK finds shown values changed under it, writes nothing, keeps the window open and names the
    // changed fields; dPole reads the other copy's 777 afterwards.
    click(QStringLiteral("Command1"));
    EXPECT_FALSE(form.isNull());
    EXPECT_EQ(msgs->last(), QStringLiteral("Nothing has been saved: since this window opened, the preferences record has been "
                                           "changed in the league (Hard Charger, Pole winner), perhaps by another copy of the "
                                           "program. Close the window and open it again to see it as it is now."));
    EXPECT_DOUBLE_EQ(row("1", "Pole").toDouble(), 777);
    EXPECT_EQ(row("3", "TFC").toString(), QStringLiteral("htm"));
    EXPECT_DOUBLE_EQ(dPole, 777);

    // A write the window did not show: the colour chosen is saved with the rest.
    UnloadAllForms();
    form = new frmOptions;
    ShowChildWidget(form.data());
    answerColor(QColor(255, 0, 0));
    click(QStringLiteral("Command2_7"));
    // BB is not shown in the window, so this outside change does not block OK: BB stays 5, red and
    // 'php' are saved, and Pole keeps the 777 the window loaded.
    other.run([] { dbMain->execute(QStringLiteral("UPDATE Options SET BB = 5 WHERE Key = '1'")); });
    child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("php"));
    msgs->clear();
    click(QStringLiteral("Command1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(msgs->calls().empty()) << msgs->last().toStdString();
    EXPECT_EQ(row("1", "BC1").toString(), QStringLiteral("255"));
    EXPECT_EQ(row("1", "BB").toLongLong(), 5);
    EXPECT_DOUBLE_EQ(row("1", "Pole").toDouble(), 777);
    EXPECT_EQ(row("3", "TFC").toString(), QStringLiteral("php"));

    // The league locked by another program: nothing saved, the window stays.
    form = new frmOptions;
    ShowChildWidget(form.data());
    child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("asp"));
    // A 10 ms busy timeout makes the save fail quickly while the other copy's transaction stays
    // open through the click.
    sqlite3_busy_timeout(dbMain->handle(), 10);
    other.db().beginTrans();
    click(QStringLiteral("Command1"));
    other.db().rollback();
    EXPECT_FALSE(form.isNull());
    EXPECT_EQ(msgs->last(), QStringLiteral("The change has not been saved.\nThe league is in use by another copy of the program, "
                                           "or by another program. Try again in a moment.\n(Error 3005: database is locked)"));
    // TFC still holds 'php' from the save above, so 'asp' was not written.
    EXPECT_EQ(row("3", "TFC").toString(), QStringLiteral("php"));
}
