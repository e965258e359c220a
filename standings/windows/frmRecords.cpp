/*
 * The window lists track records venue by venue for one record group of divisions or for all of
 * them, and publishes them as a page. Choosing an entry in DivName runs DivName_Click, which
 * blanks the grid and calls CalcTrackRecords. That method reads qualifying poles sorted by venue,
 * and for each new venue it writes a heading, an underline, the qualify record, the race record
 * and, for a group, the defending champion. WriteRow keeps the grid and m_lines in step, row for
 * row, and Command1_Click hands m_lines to the page writer.
 */
#include "frmRecords.h"

#include "Database.h"
#include "Dialogs.h"
#include "EnterOnButtons.h"
#include "Forms.h"
#include "LookupControls.h"
#include "Lookups.h"
#include "RaceAwards.h"
#include "Recordset.h"
#include "Runtime.h"
#include "State.h"
#include "WaitCursor.h"
#include "WindowSizing.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// The item data of the "<<< ALL >>>" entry; CalcTrackRecords compares the selected id with it
// exactly, trailing blanks included.
const char* const frmRecords::kAllDivisions = "ALL  ";

namespace {

// The grid's top-left corner in twips; its size is set later by SizeGrid.
constexpr double kGridLeft = 105;
constexpr double kGridTop = 600;

// The three labels are padded to one width so that names line up in the fixed-pitch grid.
const QString kQualifyLabel = QStringLiteral("Qualify Record    : ");
const QString kRaceLabel = QStringLiteral("Race Record       : ");
const QString kChampionLabel = QStringLiteral("Defending Champion: ");

// The winners of a venue's races in the divisions the mode covers; the
// order is the caller's.
QString winnersOf(bool allDivisions)
{
    // The placeholders are the venue and then, for one group, the RecordID, so callers pass their
    // values in that order and append their own ORDER BY.
    return QStringLiteral("SELECT ") + DriverShownNameSql() + QStringLiteral(" AS Name, Score.Interval, Races.RaceDate ")
        + QStringLiteral("FROM ((Division INNER JOIN Races ON Division.ID = Races.Division) ")
        + QStringLiteral("INNER JOIN Score ON (Races.ID = Score.RaceID) AND (Division.ID = Score.Division)) ")
        + QStringLiteral("INNER JOIN Drivers ON Score.DriverID = Drivers.DriverID ")
        + QStringLiteral("WHERE Score.Posi = 1 AND Races.Venue = ? ")
        + (allDivisions ? QStringLiteral("AND Division.RecordID <> 0 ") : QStringLiteral("AND Division.RecordID = ? "));
}

} // namespace

frmRecords::frmRecords(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRecords"));
    setWindowTitle(QStringLiteral("Race Records"));
    BuildControls();

    LoadWindowPlacement(this);

    // The grid shows kGridRows blank rows before any choice is made.
    ClearGrids();
    Grid1->setCurrentRow(0);

    {
        // No entry is left current, so m_selID stays empty until the user picks one, and Save
        // reports that no division was selected.
        const QSignalBlocker block(DivName);
        FillDivisionNames(DivName);
        DivName->addItem(QStringLiteral("<<< ALL >>>"), QString::fromLatin1(kAllDivisions));
        DivName->setCurrentIndex(-1);
    }
}

void frmRecords::BuildControls()
{
    Label1 = new QLabel(QStringLiteral("Division:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(150, 150, 855, 254));
    DivName = new QComboBox(this);
    DivName->setObjectName(QStringLiteral("DivName"));
    DivName->setGeometry(TwipsRect(945, 105, 3975, 315));
    Command1 = new QPushButton(QStringLiteral("&Save to File"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    PressOnEnter(Command1);
    Command1->setGeometry(TwipsRect(5100, 90, 1695, 345));

    Grid1 = new QListWidget(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A fixed-pitch font keeps the padded labels and dash underlines aligned.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    Grid1->setFont(fixed);
    Grid1->move(TwipsToPixels(kGridLeft), TwipsToPixels(kGridTop));

    // A choice, even of the division already chosen, calculates again.
    connect(DivName, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { RunGuarded([&] { DivName_Click(index); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([&] { Command1_Click(); }); });
}

void frmRecords::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (PlacementAfterResize(this))
        SizeGrid();
}

void frmRecords::SizeGrid()
{
    // The grid takes the window's size less fixed margins for the controls around it.
    Grid1->resize(SizeLess(width(), 225), SizeLess(height(), 1200));
}

void frmRecords::closeEvent(QCloseEvent* event)
{
    SaveFormPosition(this);
    event->accept();
}

// Both the grid and m_lines go back to kGridRows blank rows, and m_nextRow goes back to 0, so the
// next WriteRow starts at the top.
void frmRecords::ClearGrids()
{
    Grid1->clear();
    m_lines.clear();
    const QString blank = QStringLiteral(" ");
    for (int r = 0; r < kGridRows; ++r) {
        Grid1->addItem(blank);
        m_lines.append(RecordLine{blank, {}, {}, {}});
    }
    m_nextRow = 0;
}

void frmRecords::WriteRow(const QString& text, const QString& name, const QString& speed, const QString& date)
{
    // Rows are added as venues need them, so every venue fits.
    while (m_nextRow >= Grid1->count()) {
        Grid1->addItem(QStringLiteral(" "));
        m_lines.append(RecordLine{QStringLiteral(" "), {}, {}, {}});
    }
    Grid1->item(m_nextRow)->setText(text);
    // The name, speed and date are kept apart from the row text so that the page writer gets the
    // record fields themselves.
    m_lines[m_nextRow] = RecordLine{text, name, speed, date};
    ++m_nextRow;
}

void frmRecords::DivName_Click(int index)
{
    if (index < 0 || index >= DivName->count())
        return;
    m_selID = DivName->itemData(index).toString();
    // An entry with a blank id leaves the previous grid untouched.
    if (rt::Trim(m_selID).isEmpty())
        return;
    // CalcTrackRecords overwrites rows but never blanks leftovers, so the grid is cleared first to
    // stop a shorter result from showing the old tail.
    ClearGrids();
    WaitCursor wait;
    CalcTrackRecords();
}

void frmRecords::CalcTrackRecords()
{
    m_nextRow = 0;
    // The write count is taken before the queries, so Save can tell whether the league changed
    // after these records were read.
    m_recordsSeen = dbMain->otherWrites();
    const bool all = m_selID == QLatin1String(kAllDivisions);
    QVariant group;
    if (!all) {
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT RecordID FROM Division WHERE ID = ?"), {m_selID});
        const qint64 id = rs->eof() ? 0 : rs->integer(QStringLiteral("RecordID"));
        // The grid stays blank, having already been cleared by DivName_Click.
        if (id == 0)
            return;   // a division that keeps no records
        group = id;
    }

    QString sql = QStringLiteral("SELECT Qualify.Pos, Races.RaceDate, Races.Venue, ") + DriverShownNameSql()
        + QStringLiteral(" AS Name, Qualify.Time, Qualify.Speed ");
    QVariantList values;
    if (all) {
        sql += QStringLiteral("FROM (Races INNER JOIN Qualify ON Races.ID = Qualify.RaceID) ")
            + QStringLiteral("INNER JOIN Drivers ON Qualify.DriverID = Drivers.DriverID ")
            + QStringLiteral("WHERE (((Qualify.pos) = 1)) ");
    } else {
        sql += QStringLiteral("FROM ((Races INNER JOIN Qualify ON Races.ID = Qualify.RaceID) ")
            + QStringLiteral("INNER JOIN Drivers ON Qualify.DriverID = Drivers.DriverID) ")
            + QStringLiteral("INNER JOIN Division ON Races.Division = Division.ID ")
            + QStringLiteral("WHERE Qualify.Pos = 1 AND Division.RecordID = ? ");
        values << group;
    }
    // A pole without a time (0) comes after the timed ones and holds no
    // record; of equal times the earlier race holds it.
    sql += QStringLiteral("ORDER BY Races.Venue, Val(Time) <= 0, Val(Time) ASC, Races.ID");
    auto poles = dbMain->openRecordset(sql, values);

    // The race record is the winner with the highest Interval, read as the average speed; of equal
    // speeds the lower race ID wins, and only the first row is used.
    const QString raceSql = winnersOf(all) + QStringLiteral("ORDER BY Val(Score.Interval) DESC, Races.ID");
    // The latest race by date; a date that cannot be read counts as the oldest.
    const QString championSql = winnersOf(false) + QStringLiteral("ORDER BY CDate(Races.RaceDate) DESC, Races.ID DESC");

    // Blank venues are skipped before this comparison, so this starting value never hides a real
    // venue.
    QString lastVenue = QStringLiteral(" ");
    for (; !poles->eof(); poles->moveNext()) {
        const QString venue = poles->text(QStringLiteral("Venue"));
        // The database sorts and matches venues without regard to case, so
        // "Dover" and "DOVER" are one venue here too. A race without a
        // venue names no track.
        if (rt::Trim(venue).isEmpty() || venue.compare(lastVenue, Qt::CaseInsensitive) == 0)
            continue;
        lastVenue = venue;

        WriteRow(venue);
        // The underline is as long as the trimmed venue, so "Dover " gets 5 dashes.
        WriteRow(QString(rt::Trim(venue).size(), QLatin1Char('-')));

        const QString name = poles->text(QStringLiteral("Name"));
        // A speed an earlier version stored with its unit shows as the number
        // alone, as a new row does.
        const QString speed = SpeedNumber(poles->text(QStringLiteral("Speed")));
        const QString date = poles->text(QStringLiteral("RaceDate"));
        // A time that reads as zero, negative or not a number gives the bare label, with no record
        // fields kept.
        if (rt::Val(poles->text(QStringLiteral("Time"))) > 0)
            WriteRow(kQualifyLabel + name + QStringLiteral("  ") + speed + QStringLiteral(" (")
                         + poles->text(QStringLiteral("Time")) + QStringLiteral(" sec.) -  ") + date,
                     name, speed, date);
        else
            WriteRow(kQualifyLabel);

        // The venue comes first and the group second, matching the placeholders in winnersOf.
        QVariantList venueValues{venue};
        if (!all)
            venueValues << group;
        auto race = dbMain->openRecordset(raceSql, venueValues);
        if (race->eof()) {
            WriteRow(kRaceLabel);
        } else {
            const QString winner = race->text(QStringLiteral("Name"));
            const QString raceDate = race->text(QStringLiteral("RaceDate"));
            // The speed is given three decimals and right-aligned to 7 characters, so 98.5 becomes
            // " 98.500"; the page receives the trimmed "98.500".
            const QString avg = rt::RSet(rt::Format(rt::Val(race->text(QStringLiteral("Interval"))), QStringLiteral("##0.000")), 7);
            WriteRow(kRaceLabel + winner + QStringLiteral("  ") + avg + QStringLiteral(" mph  -  ") + raceDate, winner,
                     rt::Trim(avg), raceDate);
        }
        // The race recordset is released before the champion query is opened.
        race.reset();

        if (!all) {
            auto champion = dbMain->openRecordset(championSql, venueValues);
            if (champion->eof()) {
                WriteRow(kChampionLabel);
            } else {
                const QString winner = champion->text(QStringLiteral("Name"));
                WriteRow(kChampionLabel + winner, winner);
            }
        }
        // A row of 80 blanks separates one venue from the next.
        WriteRow(QString(80, QLatin1Char(' ')));
    }
}

void frmRecords::Command1_Click()
{
    if (rt::Trim(m_selID).isEmpty()) {
        dlg::MsgBox(QStringLiteral("No Division was selected!"), dlg::vbCritical, rt::AppTitle());
        return;
    }
    // Records worked out before another copy of the program last changed
    // the league are worked out again: the page holds the league's.
    if (dbMain->otherWrites() != m_recordsSeen) {
        WaitCursor wait;
        ClearGrids();
        CalcTrackRecords();
    }
    HTMLClass html;
    html.sDiv = m_selID;
    // The page is built from m_lines, which also holds the padding and separator rows.
    if (!html.HTMLRecords(GridLines()))
        dlg::MsgBox(QStringLiteral("The track records page was not written:\n\n") + html.lastError(), dlg::vbCritical);
}
