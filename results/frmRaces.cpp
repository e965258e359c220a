/*
 * Shows one Races row as thirteen text fields, indexed in the order of the table's columns, and
 * either saves it back or inserts a new race. The constructor builds the fields, then the shared
 * bEditMode picks LoadEdit, which reads race lSelID and keeps a snapshot of the texts in m_saved,
 * or LoadNew, which leaves only race number, name, venue and date typeable. Ok validates and runs
 * SaveEdit or SaveNew inside one LeagueCommand. Ok and Cancel both compare the fields with the
 * snapshot through RaceChanged, and m_closing lets reject tell an agreed close from Esc or the
 * close box.
 */
#include "frmRaces.h"

#include "ControlTexts.h"
#include "Database.h"
#include "Dialogs.h"
#include "EarningsClass.h"
#include "EnterOnButtons.h"
#include "Lookups.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"
#include "TextLimit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Field index of each Races column that holds a whole number, with its label.
struct NumberField {
    int field;
    const char* label;
};
// Checked in this order, so the message names the first field that fails.
constexpr NumberField kWholeNumbers[] = {{7, "Flags"}, {8, "Laps"}, {9, "Lead Changes"}, {10, "Leaders"}};
// Field index of the purse; it is checked and saved apart from the whole numbers.
constexpr int kPurse = 12;
constexpr char kNotSaved[] = "The change has not been saved.";

bool IsWholeNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    // Letters, decimals and inner spaces fail the pattern; only the outer spaces were trimmed.
    if (!re.match(t).hasMatch())
        return false;
    // The columns are long integers: a longer figure is refused, not wrapped.
    bool ok = false;
    // " 3000000000" matches the pattern but is above 2147483647 and is refused; a figure too long
    // even for 64 bits makes toLongLong fail, so ok is false.
    const qint64 v = t.toLongLong(&ok);
    return ok && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// The purse as typed, without thousands separators and dollar signs.
QString CleanPurse(const QString& text)
{
    // For example "$15,000.00" becomes "15000.00"; any other character is left for the caller's
    // number check.
    QString s = text;
    s.remove(QLatin1Char(','));
    s.remove(QLatin1Char('$'));
    return s;
}

} // namespace

frmRaces::frmRaces(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRaces"));
    setWindowTitle(QStringLiteral("Race Data"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setModal(true);
    BuildControls();
    // bEditMode is read once here, so a later change to the shared flag does not affect this
    // dialog.
    m_editMode = bEditMode;
    if (m_editMode)
        LoadEdit();
    else
        LoadNew();
}

void frmRaces::BuildControls()
{
    // (field, label index, label text, longest text; 0 = no limit)
    struct Row {
        int field;
        int label;
        const char* text;
        int maxLength;
    };
    // field is the txtFields index and label the lblLabels index; only 12 of the 14 label slots
    // get a label, so slots 8 and 11 stay null.
    static const Row rows[] = {
        {1, 0, "Division:", 5},     {2, 1, "Race No:", 0},        {11, 12, "Name:", 50},
        {3, 2, "Venue:", 50},       {4, 3, "Race Date:", 10},     {6, 5, "Qual Weather:", 50},
        {5, 6, "Race Weather:", 50}, {7, 9, "Flags:", 0},         {8, 10, "Laps:", 0},
        {9, 7, "Lead Changes:", 5}, {10, 4, "Leaders:", 5},       {12, 13, "Purse:", 0},
    };

    // Every field, the hidden field 0 included, gets the filter that trims trailing spaces on
    // focus.
    for (int i = 0; i < kFields; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txtFields(%1)").arg(i));
        edit->installEventFilter(this);
        txtFields[i] = edit;
    }
    HoldToLength(txtFields[0], 5);
    txtFields[0]->hide();

    auto* grid = new QGridLayout;
    // Puts the label in gridCol and its field in gridCol + 1 across colSpan columns, makes the
    // label the field's buddy so its mnemonic focuses the field, and limits the field only when
    // maxLength is above 0.
    auto place = [&](const Row& r, int gridRow, int gridCol, int colSpan = 1) {
        auto* label = new QLabel(QString::fromLatin1(r.text), this);
        label->setObjectName(QStringLiteral("lblLabels(%1)").arg(r.label));
        label->setBuddy(txtFields[r.field]);
        lblLabels[r.label] = label;
        if (r.maxLength > 0)
            HoldToLength(txtFields[r.field], r.maxLength);
        grid->addWidget(label, gridRow, gridCol);
        grid->addWidget(txtFields[r.field], gridRow, gridCol + 1, 1, colSpan);
    };
    // Division and race number, flags and laps, lead changes and leaders
    // share a line; the long texts take the whole width.
    place(rows[0], 0, 0);
    place(rows[1], 0, 2);
    for (int i = 2; i <= 6; ++i)
        place(rows[i], i - 1, 0, 3);
    place(rows[7], 6, 0);
    place(rows[8], 6, 2);
    place(rows[9], 7, 0);
    place(rows[10], 7, 2);
    place(rows[11], 8, 0);

    cmdUpdate = new QPushButton(QStringLiteral("&Ok"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Neither button is default or auto-default, so the dialog itself gives Enter in a field to no
    // button.
    for (QPushButton* b : {cmdUpdate, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        PressOnEnter(b);
    }
    connect(cmdUpdate, &QPushButton::clicked, this, &frmRaces::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRaces::cmdCancel_Click);

    auto* picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));
    picButtons->setFixedHeight(27);
    auto* strip = new QHBoxLayout(picButtons);
    strip->setContentsMargins(4, 0, 4, 0);
    strip->addWidget(cmdUpdate);
    strip->addStretch();
    strip->addWidget(cmdCancel);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addStretch();
    outer->addWidget(picButtons);
    resize(331, 288);

    // Tab runs division, race no, name, venue, date, qual weather, race weather, flags, laps and
    // purse, then Ok and Cancel; lead changes and leaders are chained after Cancel.
    const int order[] = {1, 2, 11, 3, 4, 6, 5, 7, 8, 12};
    QWidget* prev = txtFields[order[0]];
    for (int i = 1; i < 10; ++i) {
        setTabOrder(prev, txtFields[order[i]]);
        prev = txtFields[order[i]];
    }
    setTabOrder(prev, cmdUpdate);
    setTabOrder(cmdUpdate, cmdCancel);
    setTabOrder(cmdCancel, txtFields[9]);
    setTabOrder(txtFields[9], txtFields[10]);
}

QString frmRaces::Field(int i) const
{
    return txtFields[i]->text();
}

void frmRaces::LoadEdit()
{
    // Division and race number are shown but stay read-only when editing.
    txtFields[1]->setEnabled(false);
    txtFields[2]->setEnabled(false);
    m_saved.clear();
    try {
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Races WHERE ID = ?"), {lSelID});
        if (rs->eof()) {
            dlg::MsgBox(QStringLiteral("The race cannot be found; it may have been deleted."), dlg::vbCritical);
            cmdUpdate->setEnabled(false);
            return;
        }
        // Field i of SELECT * goes to txtFields[i], so the table's column order fixes each field's
        // meaning; m_saved gets one entry per field filled.
        for (int i = 0; i < kFields && i < rs->fieldCount(); ++i) {
            const QString text = rt::Str(rs->field(i));
            // The limits are for typing: a longer stored text (the page's
            // date and weather) is shown and kept whole.
            SetLoadedText(txtFields[i], text);
            m_saved.append(text);
        }
        m_raceId = rs->integer(QStringLiteral("ID"));
        // Named by the window's labels in the message when another copy
        // changed them.
        m_shown.Read(QStringLiteral("SELECT Division, RaceNo AS [Race No], RaceName AS Name, Venue, RaceDate AS [Race Date], "
                                    "QWeather AS [Qual Weather], Weather AS [Race Weather], Flags, Flagsq AS Laps, "
                                    "Changes AS [Lead Changes], Leader AS Leaders, Purse FROM Races WHERE ID = ?"),
                     {m_raceId});
    } catch (const dao::DbError& e) {
        // Ok is disabled on a failed load too, so a partial load cannot be saved.
        dlg::MsgBox(e.description());
        cmdUpdate->setEnabled(false);
    }
}

void frmRaces::LoadNew()
{
    // Only the race number, name, venue and date of a new race can be typed.
    for (int i : {0, 1, 5, 6, 7, 8, 9, 10, 12})
        txtFields[i]->setEnabled(false);
    // The labels of the disabled fields, by label index; empty label slots are skipped.
    for (int l : {0, 5, 6, 9, 10, 7, 4, 13})
        if (lblLabels[l])
            lblLabels[l]->setEnabled(false);
    // A new race belongs to the current division.
    txtFields[1]->setText(sCurDiv);
    // The snapshot of a new race is empty: any typed value is a change.
    m_saved.clear();
    for (int i = 0; i < kFields; ++i)
        m_saved.append(QStringLiteral(""));
}

bool frmRaces::RaceChanged() const
{
    QList<QWidget*> controls;
    for (QLineEdit* e : txtFields)
        controls.append(e);
    // A snapshot with fewer than kFields entries, as after a failed or short load, counts as
    // unchanged.
    if (m_saved.size() < kFields)
        return false;
    return ControlsChanged(controls, m_saved, kFields - 1);
}

bool frmRaces::Validate()
{
    auto refuse = [this](int field, const QString& message) {
        dlg::MsgBox(message, dlg::vbCritical | dlg::vbOKOnly);
        txtFields[field]->setFocus();
        return false;
    };
    if (!m_editMode) {
        // A new race checks only the race number; its other typeable fields are free text.
        if (!rt::IsNumeric(Field(2)))
            return refuse(2, QStringLiteral("Race No must be a number."));
        return true;
    }
    for (const NumberField& n : kWholeNumbers)
        if (!IsWholeNumber(Field(n.field)))
            return refuse(n.field, QString::fromLatin1(n.label) + QStringLiteral(" must be a whole number."));
    // A purse beyond any real amount would overflow the whole-dollar purse
    // the earnings are computed from.
    if (!rt::IsNumeric(CleanPurse(Field(kPurse))) || std::fabs(rt::Val(CleanPurse(Field(kPurse)))) >= 1e15)
        return refuse(kPurse, QStringLiteral("Purse must be an amount, for example 15000 or $15,000.00."));
    return true;
}

bool frmRaces::PurseUnpaid() const
{
    // Only an edit with a positive purse can be unpaid.
    if (!m_editMode || !(rt::Val(CleanPurse(Field(kPurse))) > 0))
        return false;
    // Count(*) counts the race's lines in divisions that pay earnings, and Count(Score.Earnings)
    // only those whose Earnings is not null: 40 lines with 0 paid gives true, 40 with 40 paid
    // gives false, and no lines gives false.
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT Count(*) AS Lines, Count(Score.Earnings) AS Paid ")
                                        + QStringLiteral("FROM Score INNER JOIN Division ON Score.Division = Division.ID ")
                                        + QStringLiteral("WHERE Score.RaceID = ? AND Division.Earnings <> 0"),
                                    {m_raceId});
    return rs->integer(QStringLiteral("Lines")) > 0 && rs->integer(QStringLiteral("Paid")) == 0;
}

void frmRaces::cmdUpdate_Click()
{
    // PurseUnpaid reads the database, so this check is guarded; an error keeps the dialog open and
    // shows the not-saved message.
    try {
        // An edit with nothing changed and nothing to pay just closes.
        if (m_editMode && !RaceChanged() && !PurseUnpaid()) {
            m_closing = true;
            accept();
            return;
        }
    } catch (const dao::DbError& e) {
        dlg::MsgBox(NotDoneText(QString::fromLatin1(kNotSaved), e));
        return;
    }
    // Validation runs only when something may be saved, so an unchanged edit closes without it.
    if (!Validate())
        return;
    // The header, the earnings and the bonuses are saved together or not
    // at all: an earnings file that cannot be read refuses the whole save.
    if (!LeagueCommand(QString::fromLatin1(kNotSaved)).run([this] {
            if (m_editMode)
                SaveEdit();
            else
                SaveNew();
        }))
        return;
    m_closing = true;
    accept();
}

void frmRaces::SaveNew()
{
    // The division is checked first; the race is inserted with a purse of 0, so it pays nothing
    // until an edit sets its purse.
    CheckDivisionExists(Field(1));
    dbMain->execute(QStringLiteral("INSERT INTO Races (Division, RaceNo, RaceName, Venue, RaceDate, Purse) "
                                   "VALUES (?, ?, ?, ?, ?, 0)"),
                    {Field(1), Field(2), Field(11), Field(3), Field(4)});
}

void frmRaces::SaveEdit()
{
    // The purse is stored as the numeric value of the cleaned text.
    const QString purse = CleanPurse(Field(kPurse));
    const double purseValue = rt::Val(purse);

    // Only over the header shown; whether the purse is still unpaid is
    // known from the lines as they are now.
    m_shown.Check();
    const bool unpaid = PurseUnpaid();
    sSQL = QStringLiteral("UPDATE Races SET Division = ?, RaceNo = ?, Venue = ?, RaceDate = ?, Weather = ?,"
                          " QWeather = ?, Flags = ?, Flagsq = ?, Changes = ?, Leader = ?, RaceName = ?,"
                          " Purse = ? WHERE ID = ?");
    // Unchanged fields skip the update, but the purse may still be paid below. Fields 7 to 10
    // passed validation and are written as integers; Field(5) goes to Weather and Field(6) to
    // QWeather.
    if (RaceChanged())
        dbMain->execute(sSQL, {Field(1), Field(2), Field(3), Field(4), Field(5), Field(6),
                               static_cast<qint64>(rt::Val(Field(7))), static_cast<qint64>(rt::Val(Field(8))),
                               static_cast<qint64>(rt::Val(Field(9))), static_cast<qint64>(rt::Val(Field(10))),
                               Field(11), purseValue, m_raceId});

    // Texts are compared, not amounts: a loaded "15000" and a typed "$15,000" count as changed,
    // and a typed "0" never does.
    const bool purseChanged = Field(kPurse) != QLatin1String("0")
        && rt::Trim(Field(kPurse)) != rt::Trim(m_saved.value(kPurse).toString());
    if (purseChanged || unpaid) {
        // The shared current division becomes this race's, and its settings are loaded, before the
        // purse is paid.
        sCurDiv = rt::Trim(Field(1));
        LoadDivisionSettings(sCurDiv);
        // Paying needs a positive purse and bEarnings set; otherwise the race's earnings are left
        // as they are.
        if (purseValue > 0 && bEarnings)
            EarningsClass::PayPurse(m_raceId, purseValue);
    }
}

void frmRaces::cmdCancel_Click()
{
    // The question defaults to No, and No keeps the dialog open with its edits.
    if (RaceChanged()) {
        nAnswer = dlg::MsgBox(QStringLiteral("All changes will be lost, do you want to continue"),
                              dlg::vbYesNo | dlg::vbQuestion | dlg::vbDefaultButton2, QStringLiteral("Verify"));
        if (nAnswer == dlg::vbNo)
            return;
    }
    m_closing = true;
    QDialog::reject();
}

void frmRaces::reject()
{
    // With m_closing set the close was already agreed, so no question is asked again.
    if (m_closing) {
        QDialog::reject();
        return;
    }
    cmdCancel_Click();
}

bool frmRaces::eventFilter(QObject* watched, QEvent* event)
{
    // When FocusInWithoutSelecting takes the event it is consumed, and the trimming below is
    // skipped.
    if (FocusInWithoutSelecting(watched, event))
        return true;
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            // Trailing spaces are cut when a field gets focus; setText runs only when something
            // was cut.
            const QString trimmed = rt::RTrim(edit->text());
            if (trimmed != edit->text())
                edit->setText(trimmed);
        }
    }
    return QDialog::eventFilter(watched, event);
}
