/*
 * Tests the XML damage import and the Damage record against a seeded league. SetUp seeds division
 * W1 with one race that has two finishers, plus a driver who did not race. Each test writes a
 * damage-cost-summary file, runs ImportDamage for that race, and checks the Damage table and the
 * prompts recorded by msgs. Answers are queued on msgs before the import that asks for them.
 * FindFinisher's name matching and Damage::FormatDamage are covered too.
 */
#include "Damage.h"
#include "ImportDamage.h"
#include "RaceSeed.h"
#include "TestSupport.h"

using testsupport::LeagueTest;

namespace {

class DamageTest : public LeagueTest {
protected:
    void SetUp() override
    {
        LeagueTest::SetUp();
        seed::Division(QStringLiteral("W1"));
        sCurDiv = QStringLiteral("W1");
        race = seed::Race(QStringLiteral("W1"), QStringLiteral("1"));
        // Tom O'Neil finishes at position 1 and J Smith at position 2; these positions become the
        // Posi values of imported rows.
        seed::Score(QStringLiteral("W1"), race, 1, seed::Driver(QStringLiteral("Tom O'Neil")));
        smith = seed::Driver(QStringLiteral("J Smith"));
        seed::Score(QStringLiteral("W1"), race, 2, smith);
        seed::Driver(QStringLiteral("Benched Guy"));   // in Drivers, not in the race
    }
    QString WriteXml(const QByteArray& entries, const QString& name = QStringLiteral("damage.xml"))
    {
        return program->writeFile(name, "<?xml version=\"1.0\"?>\n<league><race>\n<damage-cost-summary>\n" + entries
                                            + "\n</damage-cost-summary></race></league>\n");
    }
    // Counts every Damage row, not only this race's.
    int Rows() { return dbMain->scalar(QStringLiteral("SELECT Count(*) FROM Damage")).toInt(); }
    // The costs below are written as an English-speaking user writes them.
    testsupport::DefaultLocale english{QLocale(QLocale::English, QLocale::UnitedStates)};
    qint64 race = 0;
    // J Smith's driver ID, compared with the DriverID that GetDamage looks up from position 2.
    qint64 smith = 0;
};

// The first entry matches a finisher despite upper case and uses long tags with digit grouping.
// The second gives a full first name, short tags b/e/o, a car attribute and an unknown x tag, and
// import still stores it.
const QByteArray kTwoDrivers =
    "<driver name=\"TOM O'NEIL\"><body>1,200</body><engine>300.5</engine><other>0</other></driver>\n"
    "  <driver name=\"John Smith\" car=\"8\"><b>10</b><e>20</e><o>30</o><x>99</x></driver>";

} // namespace

TEST_F(DamageTest, ImportAddsOneRowPerFinisherFoundByNameOrShortForm)
{
    // Benched Guy is a known driver with no score in this race, so his entry is reported and not
    // stored.
    ImportDamage(WriteXml(kTwoDrivers + "\n<driver name=\"Benched Guy\"><b>1</b><e>1</e><o>1</o></driver>"), race);

    EXPECT_EQ(Rows(), 2);
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Damage ORDER BY Posi"));
    EXPECT_EQ(rs->text(QStringLiteral("Division")), QStringLiteral("W1"));
    EXPECT_EQ(rs->integer(QStringLiteral("Posi")), 1);
    EXPECT_EQ(rs->integer(QStringLiteral("Bodywork")), 1200);   // digit grouping read
    // 300.5 lies halfway and 300 is even, so it rounds down; 301.5 would give 302.
    EXPECT_EQ(rs->integer(QStringLiteral("Engine")), 300);      // half to even
    EXPECT_TRUE(rs->isNull(QStringLiteral("Extra")));
    rs->moveNext();
    EXPECT_EQ(rs->integer(QStringLiteral("Posi")), 2);
    EXPECT_EQ(rs->integer(QStringLiteral("Other")), 30);

    // Not in this race: reported under the short form, and skipped.
    ASSERT_EQ(msgs->calls().size(), 1u);
    // The short form is the first name's initial, a blank and the surname: Benched Guy gives "B
    // Guy".
    EXPECT_EQ(msgs->last(), QStringLiteral("Diver Not Found! B Guy"));
    EXPECT_EQ(msgs->calls().front().flags, dlg::vbOKOnly);

    QString twoBlanks = QStringLiteral("John  Smith");
    // FindFinisher rewrites its argument to the short form and returns the finishing position, or
    // 0 when no finisher matches.
    EXPECT_EQ(FindFinisher(twoBlanks), 0);
    EXPECT_EQ(twoBlanks, QStringLiteral("J "));

    // An initial written as two UTF-16 units is taken whole.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    seed::Score(QStringLiteral("W1"), race, 3, seed::Driver(face + QStringLiteral(" Lee")));
    QString longForm = face + QStringLiteral("bert Lee");
    // Seeded at position 3; the whole two-unit initial is kept before " Lee".
    EXPECT_EQ(FindFinisher(longForm), 3);
    EXPECT_EQ(longForm, face + QStringLiteral(" Lee"));

    // Under a decimal comma "1.200" is twelve hundred and "300,5" three hundred and a half.
    const testsupport::DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    msgs->clear();
    msgs->answer(dlg::vbYes);   // overwrite
    ImportDamage(WriteXml("<driver name=\"Tom O'Neil\"><b>1.200</b><e>300,5</e><o>7</o></driver>"), race);
    // The only message is the overwrite question, since old rows exist.
    EXPECT_EQ(msgs->calls().size(), 1u);
    rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Damage"));
    // The overwrite removed both earlier rows, leaving the single new entry.
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->integer(QStringLiteral("Bodywork")), 1200);
    EXPECT_EQ(rs->integer(QStringLiteral("Engine")), 300);
}

TEST_F(DamageTest, OverwriteAsksOnceAndNoKeepsTheOldRows)
{
    ImportDamage(WriteXml(kTwoDrivers), race);
    ASSERT_EQ(Rows(), 2);
    EXPECT_TRUE(msgs->calls().empty());   // no question without old rows

    // Matched case-blind to J Smith.
    const QString replacement = WriteXml("<driver name=\"j smith\"><b>5</b><e>5</e><o>5</o></driver>", QStringLiteral("new.xml"));
    msgs->answer(dlg::vbNo);
    ImportDamage(replacement, race);
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->last(), QStringLiteral("Damage for this race already exists, do you want to overwrite the damage?"));
    // The second button, No, is the default, so a plain confirm keeps the old damage.
    EXPECT_EQ(msgs->calls().front().flags, dlg::vbYesNo | dlg::vbQuestion | dlg::vbDefaultButton2);
    EXPECT_EQ(Rows(), 2);

    msgs->answer(dlg::vbYes);
    ImportDamage(replacement, race);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(dbMain->scalar(QStringLiteral("SELECT Bodywork FROM Damage")).toInt(), 5);
}

TEST_F(DamageTest, UnreadableFilesKeepTheOldRowsAndBadEntriesAreSkipped)
{
    ImportDamage(WriteXml(kTwoDrivers), race);
    ASSERT_EQ(Rows(), 2);

    // A missing file, a truncated document and a root without damage-cost-summary each give one
    // critical message and leave the old rows.
    ImportDamage(program->file(QStringLiteral("missing.xml")), race);
    ImportDamage(program->writeFile(QStringLiteral("broken.xml"), "<damage-cost-summary><driver"), race);
    ImportDamage(program->writeFile(QStringLiteral("other.xml"), "<costs><driver name=\"J Smith\"/></costs>"), race);
    ASSERT_EQ(msgs->calls().size(), 3u);   // three messages and never the overwrite question
    for (const auto& call : msgs->calls())
        EXPECT_TRUE(call.flags & dlg::vbCritical) << call.prompt.toStdString();
    EXPECT_TRUE(msgs->saw(QStringLiteral("damage-cost-summary")));
    EXPECT_EQ(Rows(), 2);

    msgs->clear();
    // Three OKs answer the messages for the entries with no name, with no o value, and with
    // non-numeric b. The Yes then answers the overwrite question.
    for (int skipped = 0; skipped < 3; ++skipped)
        msgs->answer(dlg::vbOK);
    msgs->answer(dlg::vbYes);
    ImportDamage(WriteXml("<driver><b>1</b><e>1</e><o>1</o></driver>\n"
                          "<driver name=\"J Smith\"><b>1</b><e>2</e></driver>\n"
                          "<driver name=\"J Smith\"><b>lots</b><e>2</e><o>3</o></driver>\n"
                          "<!-- a note -->\n"
                          "<driver name=\"Tom O'Neil\"><b>7</b><e>8</e><o>9</o></driver>"),
                 race);
    EXPECT_EQ(msgs->calls().size(), 4u);   // three skipped entries, then the question
    EXPECT_EQ(Rows(), 1);
    // Only Tom O'Neil's entry survived, so his Other of 9 is stored at Posi 1.
    EXPECT_EQ(dbMain->scalar(QStringLiteral("SELECT Other FROM Damage WHERE Posi = 1")).toInt(), 9);
}

// Another copy of the program stores damage for the race after the import
// looked: the scorer is asked before it is replaced, and No keeps it. A race
// the other copy deleted is named once, and nothing is stored.
TEST_F(DamageTest, WhatAnotherCopyDidMeanwhileIsAskedOrTold)
{
    testsupport::OtherCopy other;
    // The other copy's row appears once the import's transaction begins, after its empty check,
    // yet the overwrite question is still asked.
    other.when(QStringLiteral("BEGIN"), [this] {
        dbMain->execute(QStringLiteral("INSERT INTO Damage (Division, RaceID, Posi, Bodywork) VALUES ('W1', ?, 1, 99)"), {race});
    });
    msgs->answer(dlg::vbNo);
    ImportDamage(WriteXml(kTwoDrivers), race);
    ASSERT_TRUE(other.ran());
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->last(), QStringLiteral("Damage for this race already exists, do you want to overwrite the damage?"));
    // No keeps the other copy's Bodywork of 99.
    EXPECT_EQ(dbMain->scalar(QStringLiteral("SELECT Bodywork FROM Damage")).toInt(), 99);

    other.run([this] { dbMain->execute(QStringLiteral("DELETE FROM Races WHERE ID = ?"), {race}); });
    msgs->clear();
    ImportDamage(WriteXml(kTwoDrivers), race);
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->last(), QStringLiteral("The damage has not been imported.\nThe race is no longer in the league database."));
    EXPECT_EQ(Rows(), 0);
}

TEST_F(DamageTest, RecordLoadsALineAndFormatsMoney)
{
    // Values follow the column order Division, RaceID, Posi, Bodywork, Engine, Other, Extra,
    // Comment.
    dbMain->execute(QStringLiteral("INSERT INTO Damage VALUES ('W1', ?, 2, 100, 200, 300, 50, 'tow')"), {race});
    Damage d;
    d.GetDamage(race, 2);
    EXPECT_EQ(d.BodyWork, 100);
    EXPECT_EQ(d.Extra, 50);
    EXPECT_EQ(d.Comment, QStringLiteral("tow"));
    EXPECT_EQ(d.DriverID, smith);
    // 100 + 200 + 300 + 50 = 650.
    EXPECT_EQ(d.TotalDamage, 650);
    EXPECT_FALSE(d.HasDamage(race));

    d.GetDamage(race, 1);   // no line: members keep their values
    EXPECT_EQ(d.TotalDamage, 650);
    d.Clear();
    EXPECT_EQ(d.TotalDamage, 0);
    EXPECT_EQ(d.Comment, QString());

    // Money-off gives width 7: 1,234,567 keeps only its last seven characters. Money-on gives
    // width 9 with a $ before non-zero amounts but none before 0.
    EXPECT_EQ(Damage::FormatDamage(1234567, true), QStringLiteral("234,567"));
    EXPECT_EQ(Damage::FormatDamage(1234567, false), QStringLiteral("1,234,567"));
    EXPECT_EQ(Damage::FormatDamage(950, false), QStringLiteral("     $950"));
    EXPECT_EQ(Damage::FormatDamage(0, true), QStringLiteral("      0"));
    EXPECT_EQ(Damage::FormatDamage(0, false), QStringLiteral("        0"));
}
