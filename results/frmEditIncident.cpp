/*
 * Edits the point adjustment of one result line, given through setLine before the dialog is shown.
 * Form_Load reads the Score line and any Penalties row for the division, race and position, fills
 * the boxes and saves their texts. OK validates the points and the comment, then Save in one
 * Commit writes, adds or removes the Penalties row and moves Score.Points by the difference. After
 * a save, the race result window reloads its grids.
 */
#include "frmEditIncident.h"

#include "ControlTexts.h"
#include "Database.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Recordset.h"
#include "Runtime.h"
#include "State.h"
#include "TextLimit.h"
#include "frmRaceResult.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Caption of the refusal boxes, which differs from the window title.
const QString kTitle = QStringLiteral("Edit Penalties");

} // namespace

frmEditIncident::frmEditIncident(QWidget* parent)
    : ResultDialog(parent)
{
    setObjectName(QStringLiteral("frmEditIncident"));
    setWindowTitle(QStringLiteral("Edit Incident"));

    Text1_0 = new QLineEdit(this);
    Text1_0->setObjectName(QStringLiteral("Text1(0)"));
    Text1_1 = new QLineEdit(this);
    Text1_1->setObjectName(QStringLiteral("Text1(1)"));
    // Position and driver can be reached by click only, so Tab runs through points, comment and
    // the buttons.
    for (QLineEdit* box : {Text1_0, Text1_1}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::ClickFocus);   // not in the tab order
    }
    Text1_2 = new QLineEdit(this);
    Text1_2->setObjectName(QStringLiteral("Text1(2)"));
    // The comment box gets the length limit, and Tab leaves it instead of inserting a tab
    // character.
    Text1_3 = new HeldTextEdit(kCommentLength, this);
    Text1_3->setObjectName(QStringLiteral("Text1(3)"));
    Text1_3->setTabChangesFocus(true);
    Text1_3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1_0->setFixedWidth(TwipsToPixels(780));
    Text1_1->setMinimumWidth(TwipsToPixels(3375));
    Text1_2->setFixedWidth(TwipsToPixels(780));
    Text1_3->setMinimumSize(TwipsToPixels(3420), TwipsToPixels(1245));

    auto* fields = new QGridLayout;
    const struct {
        const char* text;
        QWidget* box;
    } rows[] = {{"Position:", Text1_0}, {"Driver:", Text1_1}, {"Points:", Text1_2}, {"Comment:", Text1_3}};
    for (int r = 0; r < 4; ++r) {
        auto* label = new QLabel(QString::fromLatin1(rows[r].text), this);
        label->setBuddy(rows[r].box);
        fields->addWidget(label, r, 0, Qt::AlignTop);
        fields->addWidget(rows[r].box, r, 1, Qt::AlignLeft);
    }

    cmdUpdate = MakeButton(QStringLiteral("&Ok"), QStringLiteral("cmdUpdate"));
    cmdCancel = MakeButton(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"));
    connect(cmdUpdate, &QPushButton::clicked, this, &frmEditIncident::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditIncident::cmdCancel_Click);
    auto* strip = new QHBoxLayout;
    strip->addStretch();
    strip->addWidget(cmdUpdate);
    strip->addStretch();
    strip->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(fields);
    outer->addStretch();
    outer->addLayout(strip);
    resize(TwipsToPixels(4905), TwipsToPixels(3030));

    setTabOrder(Text1_2, Text1_3);
    setTabOrder(Text1_3, cmdUpdate);
    setTabOrder(cmdUpdate, cmdCancel);
}

// This order fixes the indices SaveControlTexts and ControlsChanged work with: points at 2,
// comment at 3.
QList<QWidget*> frmEditIncident::Boxes() const
{
    return {Text1_0, Text1_1, Text1_2, Text1_3};
}

bool frmEditIncident::Form_Load()
{
    auto line = dbMain->openRecordset(QStringLiteral("SELECT * ") + QStringLiteral("FROM Score ")
                                          + QStringLiteral("WHERE RaceID = ? AND Posi = ? ORDER BY DriverID"),
                                      {nRace, nPos});
    // Without a Score line at this race and position, the dialog does not open.
    if (line->eof())
        return false;
    auto penalty = dbMain->openRecordset(QStringLiteral("SELECT * FROM Penalties ")
                                             + QStringLiteral("WHERE Division = ? AND RaceID = ? AND Posi = ?"),
                                         {sDivision, nRace, nPos});
    // The shared bEditMode follows whether a Penalties row exists, so one dialog both adds and
    // edits an adjustment.
    m_hasRow = !penalty->eof();
    bEditMode = m_hasRow;
    m_shownLine.Read(QStringLiteral("SELECT DriverID FROM Score WHERE RaceID = ? AND Posi = ? ORDER BY DriverID"), {nRace, nPos});
    m_shownPenalty.Read(QStringLiteral("SELECT Points, Comment FROM Penalties WHERE Division = ? AND RaceID = ? AND Posi = ?"),
                        {sDivision, nRace, nPos});
    Text1_0->setText(QString::number(nPos));
    Text1_1->setText(sName);
    if (m_hasRow) {
        // Shown rounded to a whole number by rt::RoundHalfEven, the same rounding Save applies to
        // the stored value.
        Text1_2->setText(QString::number(qint64(rt::RoundHalfEven(rt::Val(penalty->field(QStringLiteral("Points")))))));
    } else {
        Text1_2->setText(QStringLiteral("0"));
    }
    // A longer text an older version stored is shown whole.
    Text1_3->setLoadedText(m_hasRow ? penalty->text(QStringLiteral("Comment")) : QString());
    // Taken from the box after loading, not from the row, so CommentEdited compares text in the
    // same form.
    m_loadedComment = Text1_3->toPlainText();
    m_saved = SaveControlTexts(Boxes());
    Text1_2->setFocus();
    return true;
}

bool frmEditIncident::CommentEdited() const
{
    // An untouched comment is left as stored, line breaks and length and
    // all, though the box shows a CR LF as one break.
    return Text1_3->toPlainText() != m_loadedComment;
}

void frmEditIncident::cmdUpdate_Click()
{
    const QString typed = rt::Trim(Text1_2->text());
    double value = 0;
    // A blank points box counts as 0 and is rewritten so; 0 then removes any adjustment.
    if (!typed.isEmpty()) {
        value = rt::Val(typed);
        // Values beyond the 32-bit range, such as 3e9, are refused, as is text that rt::IsNumeric
        // rejects.
        if (!rt::IsNumeric(typed) || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<qint32>::max()) {
            Refuse(QStringLiteral("Error: Field ") + QStringLiteral("Points:") + QStringLiteral(" must be numeric!"), kTitle,
                   Text1_2);
            return;
        }
    } else {
        Text1_2->setText(QStringLiteral("0"));
    }
    if (rt::Trim(Text1_3->toPlainText()).isEmpty()) {
        Refuse(QStringLiteral("Error: Must enter Incident Comment!"), kTitle, Text1_3);
        return;
    }
    // A longer stored comment is kept as it stands, but not rewritten longer
    // than the box takes.
    if (CommentEdited() && Text1_3->toPlainText().size() > kCommentLength) {
        Refuse(QStringLiteral("Error: Field Comment: takes at most %1 characters!").arg(kCommentLength), kTitle, Text1_3);
        return;
    }
    // One whole number is stored, applied to the line's points and
    // compared with 0, so the points follow the adjustment exactly.
    const qint64 points = qint64(rt::RoundHalfEven(value));
    // Taken before the Commit, from the boxes as they stand at the click. Save writes a nonzero
    // adjustment only when this is true.
    const bool changed = ControlsChanged(Boxes(), m_saved, 3);
    if (!Commit([&] { Save(points, changed); }))
        return;
    RefreshRaceResult([](frmRaceResult& window) { window.FillGrids(); });
    Close(QDialog::Accepted);
}

// Example: the line holds 20 points, the stored adjustment is -5 and the new one is -10. The row
// then stores -10, and the line becomes 20 - (-5) + (-10) = 15. With a new value of 0, the row is
// removed and the line gets 25.
void frmEditIncident::Save(qint64 points, bool changed)
{
    // Only over the line and the adjustment shown; the points take back the
    // adjustment stored now, whatever was read before.
    m_shownLine.Check();
    m_shownPenalty.Check();
    auto penalty = dbMain->openRecordset(QStringLiteral("SELECT * FROM Penalties ")
                                             + QStringLiteral("WHERE Division = ? AND RaceID = ? AND Posi = ?"),
                                         {sDivision, nRace, nPos});
    const qint64 stored = penalty->eof() ? 0 : qint64(rt::RoundHalfEven(rt::Val(penalty->field(QStringLiteral("Points")))));
    // With no row yet, a new one is keyed by division, race and position.
    if (points != 0 && changed) {
        if (!penalty->eof()) {
            penalty->edit();
        } else {
            penalty->addNew();
            penalty->setField(QStringLiteral("Division"), sDivision);
            penalty->setField(QStringLiteral("RaceID"), nRace);
            penalty->setField(QStringLiteral("Posi"), nPos);
        }
        penalty->setField(QStringLiteral("Points"), points);
        if (CommentEdited())   // a new row's comment is never blank
            penalty->setField(QStringLiteral("Comment"), Text1_3->toPlainText());
        penalty->update();
    } else if (points == 0 && !penalty->eof()) {
        // A value of 0 deletes an existing row; with no row there is nothing to remove.
        penalty->remove();
    }

    auto line = dbMain->openRecordset(QStringLiteral("SELECT * ") + QStringLiteral("FROM Score ")
                                          + QStringLiteral("WHERE RaceID = ? AND Posi = ? ORDER BY DriverID"),
                                      {nRace, nPos});
    line->edit();
    // The stored points go through rt::Val and are truncated to a whole number before the
    // difference is applied.
    line->setField(QStringLiteral("Points"), qint64(rt::Val(line->field(QStringLiteral("Points")))) - stored + points);
    line->update();
}

void frmEditIncident::cmdCancel_Click()
{
    // Asks only when a box differs from its text at load; No keeps the dialog open.
    if (ControlsChanged(Boxes(), m_saved, 3) && !ConfirmLoseChanges())
        return;
    Close();
}
