/*
 * Edits a division's settings or adds a division: id, name, record key, feature flags, teams mode,
 * points division and points system. The constructor builds the form, wires the combos and the
 * non-points check, loads the row named by vSelKey in edit mode, snapshots vOldValues, then fills
 * the points-division list and syncs it through Form_Activate. The hidden txtFields[3] holds the
 * points division id that is saved; DivName only shows and sets it. cmdUpdate_Click validates,
 * closes on an unchanged edit and otherwise writes one UPDATE or INSERT through
 * EditorDialog::save.
 */
#include "frmDivision.h"

#include "Database.h"
#include "LookupControls.h"
#include "Lookups.h"
#include "Recordset.h"
#include "Runtime.h"
#include "State.h"
#include "TextLayout.h"
#include "TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Position in this list plus one is the number stored in Division.PointSystem: "NASCAR Classic" is
// 1, "NASCAR 2007" is 8.
const QStringList& frmDivision::PointSystemNames()
{
    static const QStringList names = {
        QStringLiteral("NASCAR Classic"), QStringLiteral("NASCAR 2004"), QStringLiteral("IROC"),
        QStringLiteral("TRANS AM"),       QStringLiteral("BTTC"),        QStringLiteral("ASSUIE V8"),
        QStringLiteral("Other"),          QStringLiteral("NASCAR 2007"),
    };
    return names;
}

// The order the Points combo shows differs from the stored order, so the combo's index is never
// stored; names are looked up in PointSystemNames instead.
const QStringList& frmDivision::PointSystemListOrder()
{
    static const QStringList names = {
        QStringLiteral("NASCAR Classic"), QStringLiteral("NASCAR 2004"), QStringLiteral("IROC"),
        QStringLiteral("TRANS AM"),       QStringLiteral("NASCAR 2007"), QStringLiteral("BTTC"),
        QStringLiteral("ASSUIE V8"),      QStringLiteral("Other"),
    };
    return names;
}

// The one preset that takes a points file of its own; see Points_Click.
static const QString kOther = QStringLiteral("Other");

frmDivision::frmDivision(QWidget* parent)
    : EditorDialog(parent)
{
    setObjectName(QStringLiteral("frmDivision"));
    setWindowTitle(QStringLiteral("Division Data"));
    resize(362, 335);

    auto* form = new QFormLayout;
    auto addRow = [&](const QString& label, QWidget* field) {
        auto* l = new QLabel(label, this);
        form->addRow(l, field);
        return l;
    };
    auto makeText = [&](int i, int limit) {
        txtFields[i] = new QLineEdit(this);
        txtFields[i]->setObjectName(QStringLiteral("txtFields(%1)").arg(i));
        HoldToLength(txtFields[i], limit);
        trimOnFocus(txtFields[i]);
        return txtFields[i];
    };
    auto makeCheck = [&](int i) {
        Check1[i] = new QCheckBox(this);
        Check1[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        return Check1[i];
    };
    auto makeCombo = [&](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };

    // Rows in tab order.
    addRow(QStringLiteral("ID:"), makeText(0, 5));
    addRow(QStringLiteral("Name:"), makeText(1, 30));
    addRow(QStringLiteral("Records Key:"), makeText(2, 2));
    addRow(QStringLiteral("Car Numbers:"), makeCheck(0));
    addRow(QStringLiteral("Manufacturer Points:"), makeCheck(1));
    // Check1 indices follow the field numbering, not the row order: Earnings is 4, Rookie 3, Non
    // Points 5.
    addRow(QStringLiteral("Earnings:"), makeCheck(4));
    addRow(QStringLiteral("Teams Points:"), TeamsP = makeCombo("TeamsP"));
    addRow(QStringLiteral("Rookie Points:"), makeCheck(3));
    addRow(QStringLiteral("Non Points:"), makeCheck(5));
    addRow(QStringLiteral("Earnings File:"), makeText(5, 50));
    addRow(QStringLiteral("Points Division:"), DivName = makeCombo("DivName"));
    addRow(QStringLiteral("Points System:"), Points = makeCombo("Points"));
    lblPointsFile = addRow(QStringLiteral("Points File:"), makeText(6, 50));
    addRow(QStringLiteral("Drop Races:"), makeText(4, 5));
    makeText(3, 5)->hide();   // PointsID

    layOut(form, QStringLiteral("cmdCancel"));
    // Esc cancels from the boxes and buttons, not from the drop-down lists.
    for (QComboBox* list : {TeamsP, DivName, Points})
        escapeDoesNothingIn(list);

    connect(cmdUpdate, &QPushButton::clicked, this, &frmDivision::cmdUpdate_Click);
    // Connected before loading, so checking NonPoints from the record runs Check1_Click as well.
    connect(Check1[5], &QCheckBox::toggled, this, &frmDivision::Check1_Click);
    connect(DivName, &QComboBox::activated, this, &frmDivision::DivName_Click);
    // currentIndexChanged also fires on changes made in code, so setting the stored system below
    // updates the points-file box.
    connect(Points, &QComboBox::currentIndexChanged, this, &frmDivision::Points_Click);

    // Form_Load
    TeamsP->addItems({QStringLiteral("No"), QStringLiteral("Tarvik"), QStringLiteral("SUM Points")});
    TeamsP->setCurrentIndex(-1);
    Points->addItems(PointSystemListOrder());
    Points->setCurrentIndex(Points->findText(PointSystemNames().at(0)));
    // Called directly so the file box and its label match the preset shown even when no index
    // change was signalled.
    Points_Click();

    if (bEditMode) {
        m_key = vSelKey.toString();
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Division WHERE ID = ?"), {m_key});
        if (rs->isEmpty()) {
            m_loaded = false;
        } else {
            showRecord(QStringLiteral("this division"), QStringLiteral("SELECT * FROM Division WHERE ID = ?"), {m_key});
            // The boxes' lengths are for typing: a wider text an older
            // version stored is shown, and kept, whole.
            SetLoadedText(txtFields[0], m_key);
            txtFields[0]->setEnabled(false);
            // Without the blank the name is stored with, which Ok adds again,
            // so the box takes no more than a name may have.
            SetLoadedText(txtFields[1], rt::RTrim(rs->text(QStringLiteral("Name"))));
            SetLoadedText(txtFields[2], rt::Str(rs->field(QStringLiteral("RecordID"))));
            SetLoadedText(txtFields[3], rs->text(QStringLiteral("PointsID")));
            SetLoadedText(txtFields[4], rt::Str(rs->field(QStringLiteral("Drop"))));
            SetLoadedText(txtFields[5], rs->text(QStringLiteral("EarningsFile")));
            SetLoadedText(txtFields[6], rs->text(QStringLiteral("PointSystemFile")));
            Check1[0]->setChecked(rs->flag(QStringLiteral("Numbers")));
            Check1[1]->setChecked(rs->flag(QStringLiteral("Brands")));
            Check1[3]->setChecked(rs->flag(QStringLiteral("Roty")));
            Check1[4]->setChecked(rs->flag(QStringLiteral("Earnings")));
            Check1[5]->setChecked(rs->flag(QStringLiteral("NonPoints")));
            // A stored number outside the presets leaves "NASCAR Classic" shown.
            const qint64 system = rs->integer(QStringLiteral("PointSystem"));
            if (system >= 1 && system <= PointSystemNames().size())
                Points->setCurrentIndex(Points->findText(PointSystemNames().at(system - 1)));
            // A Teams value outside 0 to 2 gives "", which matches no item, so findText returns -1
            // and the list shows no choice.
            TeamsP->setCurrentIndex(TeamsP->findText(TeamsModeText(rs->integer(QStringLiteral("Teams"), -1))));
        }
        rs->close();
    }
    // Taken before DivName is filled; entry 3 is the loaded points division id, which
    // cmdUpdate_Click uses to tell a new choice from a stored one.
    vOldValues = currentValues();

    FillDivisionNames(DivName);
    // Cleared so that only Form_Activate's lookup of the stored id selects an entry.
    DivName->setCurrentIndex(-1);
    Form_Activate();
}

void frmDivision::Form_Activate()
{
    // An id that is in no entry's data leaves the list blank.
    if (!txtFields[3]->text().isEmpty()) {
        const int i = DivName->findData(txtFields[3]->text());
        if (i >= 0)
            DivName->setCurrentIndex(i);
    }
    if (!Check1[5]->isChecked())
        DivName->setEnabled(false);
}

void frmDivision::Check1_Click(bool checked)
{
    // Unchecking forgets the points division too, so none is written for it.
    DivName->setEnabled(checked);
    if (!checked)
        txtFields[3]->clear();   // the list keeps showing its last choice
}

void frmDivision::DivName_Click(int index)
{
    if (index >= 0 && index < DivName->count())
        SetLoadedText(txtFields[3], DivName->itemData(index).toString());
}

void frmDivision::Points_Click()
{
    // Only "Other" takes a points file; any other preset clears the box so no file is saved.
    const bool other = Points->currentText() == kOther;
    txtFields[6]->setEnabled(other);
    lblPointsFile->setEnabled(other);
    if (!other)
        txtFields[6]->clear();
}

QString frmDivision::TeamsModeText(qint64 mode)
{
    switch (mode) {
    case 0: return QStringLiteral("No");
    case 1: return QStringLiteral("Tarvik");
    case 2: return QStringLiteral("SUM Points");
    default: return QString();
    }
}

int frmDivision::TeamsModeValue(const QString& text)
{
    if (text == QLatin1String("Tarvik"))
        return 1;
    if (text == QLatin1String("SUM Points"))
        return 2;
    // "No" and a blank choice both give 0.
    return 0;
}

int frmDivision::PointSystemIndex() const
{
    // indexOf gives -1 for a name not in the list, making the result 0; a listed name gives its
    // stored number, e.g. "IROC" gives 3.
    return PointSystemNames().indexOf(Points->currentText()) + 1;
}

QVariantList frmDivision::currentValues() const
{
    QVariantList v;
    // Seven box texts, five check marks, then the system and teams texts: fourteen values, so the
    // change test below passes 13, the last index.
    for (QLineEdit* box : txtFields)
        v << box->text();
    for (int i : {0, 1, 3, 4, 5})
        v << QString::number(Check1[i]->isChecked() ? 1 : 0);
    v << Points->currentText() << TeamsP->currentText();
    return v;
}

bool frmDivision::DivisionChanged()
{
    const QVariantList cur = currentValues();
    return ValuesChanged(vOldValues, cur, int(cur.size()) - 1);
}

void frmDivision::cmdUpdate_Click()
{
    // The blank is replaced in the box itself, before the change test, so clearing a stored 0
    // counts as no change.
    if (rt::Trim(txtFields[2]->text()).isEmpty())
        txtFields[2]->setText(QStringLiteral("0"));
    qint64 recordKey = 0;
    if (!ReadWhole(txtFields[2]->text(), recordKey)) {
        refuse(QStringLiteral("Record Key must be numeric"), txtFields[2]);
        return;
    }
    // Compared untrimmed: a division may not name itself as its points division.
    if (txtFields[0]->text() == txtFields[3]->text()) {
        refuse(QStringLiteral("Points division cannot be the same!"), txtFields[2]);
        return;
    }
    const QString id = txtFields[0]->text().trimmed();
    if (!bEditMode) {
        // The id is a key that every window quotes and trims: keep it plain.
        if (id.isEmpty()) {
            refuse(QStringLiteral("Division ID cannot be empty"), txtFields[0]);
            return;
        }
        // Example: "A 1" or "it's" is refused here, before the file-name test.
        if (id.contains(QLatin1Char('\'')) || id.contains(QLatin1Char(' ')) || id.contains(QLatin1Char('"'))) {
            refuse(QStringLiteral("Division ID cannot contain quotes or blanks"), txtFields[0]);
            return;
        }
        // Page and fragment names are made from the id.
        const QString fault = rt::FileNameFault(id);
        if (!fault.isEmpty()) {
            refuse(QStringLiteral("Division ID cannot contain ") + fault, txtFields[0]);
            return;
        }
        if (id == QLatin1String(".") || id == QLatin1String("..")) {
            refuse(QStringLiteral("Division ID cannot be . or .."), txtFields[0]);
            return;
        }
    }
    if (rt::Trim(txtFields[4]->text()).isEmpty())
        txtFields[4]->setText(QStringLiteral("0"));
    qint64 drop = 0;
    // 32767 is the largest 16-bit signed value; "-1" and "2.5" are refused too.
    if (!ReadWhole(txtFields[4]->text(), drop) || drop < 0 || drop > 32767) {
        refuse(QStringLiteral("Drop Races must be a whole number, 0 or more"), txtFields[4]);
        return;
    }

    auto check = [this](int i) { return Check1[i]->isChecked() ? 1 : 0; };
    const int teams = TeamsModeValue(TeamsP->currentText());
    const int system = PointSystemIndex();
    // Validation and the rewrites above run first, so even an unchanged record must pass them
    // before closing.
    if (bEditMode && !DivisionChanged()) {
        accept();
        return;
    }
    // A new division without a points division stores one blank; trimmed, that counts as none for
    // the check below.
    if (!bEditMode && txtFields[3]->text().isEmpty())
        txtFields[3]->setText(QStringLiteral(" "));
    // A points division chosen in this window must still be there; one
    // stored before is kept as it is.
    const QString pointsId = txtFields[3]->text().trimmed();
    // Example: an edit that keeps the loaded id "W" skips the check; choosing "X" makes the save
    // confirm that "X" still exists.
    const bool pointsChosen = !pointsId.isEmpty() && pointsId != vOldValues.value(3).toString().trimmed();
    const bool saved = save([&] {
        // Checked inside the command, so the chosen division must still exist when the row is
        // written.
        if (pointsChosen)
            CheckDivisionExists(pointsId, QStringLiteral("the points division chosen in it"));
        if (bEditMode) {
            // The name is stored with one blank after it; the blank it was
            // loaded with is not kept, or each save would add one more.
            dbMain->execute(QStringLiteral("UPDATE Division SET Name = ?, RecordID = ?, PointsID = ?, [Drop] = ?, "
                                           "Numbers = ?, Brands = ?, Teams = ?, Roty = ?, Earnings = ?, "
                                           "EarningsFile = ?, NonPoints = ?, PointSystem = ?, PointSystemFile = ? "
                                           "WHERE ID = ?"),
                            {rt::RTrim(txtFields[1]->text()) + QLatin1Char(' '), recordKey, txtFields[3]->text(), drop,
                             check(0), check(1), teams, check(3), check(4), txtFields[5]->text(), check(5), system,
                             txtFields[6]->text(), m_key});
        } else {
            // The insert stores the name as typed, without the blank the update appends.
            dbMain->execute(QStringLiteral("INSERT INTO Division (ID, Name, RecordID, Numbers, Brands, Teams, Roty, "
                                           "Earnings, EarningsFile, NonPoints, PointsID, PointSystem, PointSystemFile, "
                                           "[Drop]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                            {id, txtFields[1]->text(), recordKey, check(0), check(1), teams, check(3), check(4),
                             txtFields[5]->text(), check(5), txtFields[3]->text(), system, txtFields[6]->text(), drop});
        }
    });
    if (saved)
        accept();
}
