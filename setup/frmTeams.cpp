/*
 * Edits or adds one Teams row: its name, plus six seats chosen through DriverCombo, within a
 * division shown read-only. In edit mode the row is loaded by teamId, and m_snapshot records the
 * loaded values so that an unchanged team closes without writing. Saving writes the row inside
 * save(), then moves the seated drivers' already scored races in the division to this team where
 * the scorer agrees. ScoredToUpdate keeps the scorer's answers in m_answers. It throws AskAgain
 * when, during the write, it needs an answer it does not have; the second callable passed to save
 * asks, with ask set to true.
 */
#include "frmTeams.h"

#include "Database.h"
#include "Dialogs.h"
#include "DriverCombo.h"
#include "Forms.h"
#include "Recordset.h"
#include "SharedLeague.h"
#include "State.h"
#include "TextLayout.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmTeams::frmTeams(qint64 teamId, const QString& division, QWidget* parent)
    : EditorDialog(parent)
{
    setObjectName(QStringLiteral("frmTeams"));
    setWindowTitle(QStringLiteral(" "));
    resize(TwipsToPixels(4680), TwipsToPixels(3900));

    auto* form = new QFormLayout;
    auto addRow = [&](int label, const QString& caption, QWidget* field) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QStringLiteral("lblLabels(%1)").arg(label));
        form->addRow(l, field);
    };
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    addRow(0, QStringLiteral("Division:"), Text2);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    trimOnFocus(Text1);
    addRow(1, QStringLiteral("Team Name:"), Text1);
    // The seats are Driver_1 to Driver_6, and their labels start at lblLabels(2), after Division
    // and Team Name.
    for (int i = 0; i < 6; ++i) {
        Drivers[i] = new DriverCombo(true, this);
        Drivers[i]->setObjectName(QStringLiteral("Drivers(%1)").arg(i));
        addRow(i + 2, QStringLiteral("Driver %1:").arg(i + 1), Drivers[i]);
    }
    layOut(form, QStringLiteral("cmdCancel"));
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });

    // Form_Load
    for (DriverCombo* slot : Drivers)
        slot->Fill();
    if (bEditMode) {
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Teams WHERE TeamID = ?"), {teamId});
        // A team that no longer exists sets m_loaded to false and skips the snapshot.
        if (rs->isEmpty()) {
            m_loaded = false;
            return;
        }
        m_teamId = rs->integer(QStringLiteral("TeamID"));
        showRecord(QStringLiteral("this team"), QStringLiteral("SELECT * FROM Teams WHERE TeamID = ?"), {m_teamId});
        m_div = rs->text(QStringLiteral("Division"));
        // The division is shown by name when it exists; a new team shows the division value
        // exactly as it was passed in.
        Text2->setText(GetDivisionName(m_div));
        Text1->setText(rs->text(QStringLiteral("Team_Name")));
        for (int i = 0; i < 6; ++i)
            Drivers[i]->setBoundValue(rs->integer(QStringLiteral("Driver_%1").arg(i + 1)));
    } else {
        m_teamId = 0;
        m_div = division;
        Text2->setText(division);
    }
    // The snapshot is taken after loading, so only later edits count as changes.
    m_snapshot = currentValues();
}

QString frmTeams::GetDivisionName(const QString& id)
{
    auto rs = dbMain->openRecordset(QStringLiteral("SELECT Name from Division WHERE ID = ?"), {id});
    // A division no longer there is shown by its id.
    return rs->isEmpty() ? id : rs->text(QStringLiteral("Name"));
}

QVariantList frmTeams::currentValues() const
{
    // The layout is fixed: 0 and 3 are empty, 1 is the division, 2 is the name, and 4 to 9 hold
    // the seat ids as text. cmdUpdate_Click reads seat i at 4 + i.
    QVariantList values = {QString(), Text2->text(), Text1->text(), QString()};
    for (const DriverCombo* slot : Drivers)
        values << QString::number(slot->BoundValue());
    return values;
}

bool frmTeams::TeamChanged() const
{
    return ValuesChanged(m_snapshot, currentValues(), 9);
}

QList<qint64> frmTeams::ScoredToUpdate(const QList<qint64>& drivers, bool ask)
{
    QList<qint64> update;
    bool yes = false;
    // Drivers with nothing scored in the division are skipped and never asked about.
    for (const qint64 id : drivers) {
        const qint64 scored = dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM Score WHERE DriverID = %1 AND Division = %2")
                                                 .arg(id)
                                                 .arg(dao::quote(m_div)))
                                  .toLongLong();
        // Once a Yes is given, the following drivers are added without a question, whatever
        // answers they already hold. For example, with A answered No and B answered Yes, B and C
        // are updated and A is not.
        if (scored == 0)
            continue;
        // One Yes stands for the drivers after him; a No asks again for the next.
        if (!yes) {
            if (!m_answers.contains(id)) {
                // The writing pass cannot show a dialog, so it throws and leaves the question to
                // the asking callable.
                if (!ask)
                    throw AskAgain{};
                nAnswer = dlg::MsgBox(QStringLiteral("Do you want update the Driver info in the races already scored?"),
                                      dlg::vbYesNo | dlg::vbQuestion | dlg::vbDefaultButton2, QStringLiteral("Verify"));
                m_answers.insert(id, nAnswer == dlg::vbYes);
            }
            yes = m_answers.value(id);
        }
        if (yes)
            update << id;
    }
    return update;
}

void frmTeams::cmdUpdate_Click()
{
    // An edited team that has not changed is closed with no write and no question.
    if (bEditMode && !TeamChanged()) {
        accept();
        return;
    }
    QVariantList seats;
    QList<qint64> seated;
    // seats keeps all six ids, empty ones included, for the UPDATE or INSERT. seated keeps each
    // non-zero driver only once, for the Score update.
    for (const DriverCombo* slot : Drivers) {
        const qint64 id = slot->BoundValue();
        seats << id;
        if (id != 0 && !seated.contains(id))
            seated << id;
    }
    // The drivers newly seated; one the team held is in use and stays.
    QList<qint64> chosen;
    // For example, if seat 2 was "17" and is now 23, only 23 is added to chosen.
    for (int i = 0; i < seats.size(); ++i)
        if (seats[i].toString() != m_snapshot.value(4 + i).toString())
            chosen << seats[i].toLongLong();
    // The team row and the scored races it is carried into change together.
    // The scorer is asked before the save; a driver who has races scored by
    // the time it writes, and was not asked about, is asked about then.
    m_answers.clear();
    const bool saved = save(
        [&] {
            CheckDriversExist(chosen);
            if (bEditMode) {
                dbMain->execute(QStringLiteral("UPDATE Teams SET Team_Name = ?, Driver_1 = ?, Driver_2 = ?, Driver_3 = ?, "
                                               "Driver_4 = ?, Driver_5 = ?, Driver_6 = ? WHERE TeamID = ?"),
                                QVariantList{Text1->text()} + seats + QVariantList{m_teamId});
            } else {
                CheckDivisionExists(m_div);
                dbMain->execute(QStringLiteral("INSERT INTO Teams (Division,Team_Name,Driver_1,Driver_2,Driver_3,Driver_4,"
                                               "Driver_5,Driver_6) VALUES (?,?,?,?,?,?,?,?)"),
                                QVariantList{m_div, Text1->text()} + seats);
                // A new team's id is taken right after its INSERT, because the Score update below
                // needs it.
                m_teamId = dbMain->lastInsertId();
            }
            for (const qint64 id : ScoredToUpdate(seated, false))
                dbMain->execute(QStringLiteral("UPDATE SCORE SET Team = ? WHERE DriverID = ? AND Division = ?"),
                                {m_teamId, id, m_div});
        },
        [&] { ScoredToUpdate(seated, true); });
    if (!saved) {
        // A new team whose save failed goes back to id 0, so TeamID() does not report a row that
        // was never kept.
        if (!bEditMode)
            m_teamId = 0;
        return;
    }
    accept();
}
