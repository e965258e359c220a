/*
 * Edits one driver's bonus amount in a division, or adds one. The constructor builds the driver
 * combo and amount box and, in edit mode, loads the row by id, locks the driver and snapshots the
 * amount. cmdUpdate_Click validates, then saves through EditorDialog::save, where a new row is
 * inserted only if that driver has no bonus in the division yet.
 */
#include "frmBonus.h"

#include "Database.h"
#include "Dialogs.h"
#include "DriverCombo.h"
#include "Forms.h"
#include "MaskEdBox.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"
#include "TextLayout.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

frmBonus::frmBonus(qint64 bonusId, const QString& division, QWidget* parent)
    : EditorDialog(parent)
    , m_div(division)
{
    setObjectName(QStringLiteral("frmBonus"));
    setWindowTitle(QStringLiteral("Bonus Earnings"));
    resize(TwipsToPixels(4110), TwipsToPixels(1485));

    auto* form = new QFormLayout;
    DBCombo2 = new DriverCombo(false, this);
    DBCombo2->setObjectName(QStringLiteral("DBCombo2"));
    auto* driverLabel = new QLabel(QStringLiteral("Driver :"), this);
    driverLabel->setObjectName(QStringLiteral("lblLabels(2)"));
    form->addRow(driverLabel, DBCombo2);
    MaskEdBox1 = new MaskEdBox(this);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    MaskEdBox1->setFormat(QString::fromLatin1(rt::kAmountFormat));
    auto* amountLabel = new QLabel(QStringLiteral("Bonus :"), this);
    amountLabel->setObjectName(QStringLiteral("lblLabels(1)"));
    form->addRow(amountLabel, MaskEdBox1);
    layOut(form, QStringLiteral("cmdCancel"));
    // Enter anywhere runs OK.
    cmdUpdate->setAutoDefault(true);
    cmdUpdate->setDefault(true);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });

    // Form_Load
    DBCombo2->Fill();
    // In edit mode the division is taken from the stored row, replacing the one passed in; a
    // missing row clears m_loaded and stops loading, which ShowEditorDialog reports.
    if (bEditMode) {
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Bonus WHERE ID = ?"), {bonusId});
        if (rs->isEmpty()) {
            m_loaded = false;
            return;
        }
        m_id = rs->integer(QStringLiteral("ID"));
        showRecord(QStringLiteral("this bonus amount"), QStringLiteral("SELECT * FROM Bonus WHERE ID = ?"), {m_id});
        m_div = rs->text(QStringLiteral("DivID"));
        DBCombo2->setBoundValue(rs->integer(QStringLiteral("DriverID")));
        DBCombo2->setEnabled(false);
        MaskEdBox1->setText(rt::Str(rs->field(QStringLiteral("Bonus"))));
    }
    // The first slot is always empty, so the change test, which passes index 1, compares only the
    // trimmed amount.
    m_snapshot = {QString(), MaskEdBox1->Text().trimmed()};
}

bool frmBonus::BonusChanged() const
{
    return ValuesChanged(m_snapshot, {QString(), MaskEdBox1->Text().trimmed()}, 1);
}

void frmBonus::cmdUpdate_Click()
{
    if (bEditMode && !BonusChanged()) {
        accept();
        return;
    }
    const qint64 driver = DBCombo2->BoundValue();
    // A driver is required only when adding: in edit mode the combo is locked to the stored
    // driver.
    if (!bEditMode && driver == 0) {
        refuse(QStringLiteral("A Driver must be selected!"), DBCombo2);
        return;
    }
    double amount = 0;
    // A blank amount is refused on its own test, before Value is asked for a number.
    if (MaskEdBox1->Text().trimmed().isEmpty() || !MaskEdBox1->Value(amount)) {
        refuse(QStringLiteral("Bonus must be an amount, for example 250 or $1,000.00."), MaskEdBox1);
        return;
    }
    bool taken = false;
    const bool saved = save([&] {
        if (bEditMode) {
            // An edit changes only the amount; the row keeps its division and driver.
            dbMain->execute(QStringLiteral("UPDATE Bonus SET Bonus = ? WHERE ID = ?"), {amount, m_id});
            return;
        }
        // The bonus calculation pays only one amount per driver and
        // division: looked for where it is added.
        CheckDivisionExists(m_div);
        // Both checks run inside the command, so the division and driver must still exist when the
        // row is written.
        CheckDriversExist({driver});
        taken = dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM Bonus WHERE DivID = %1 AND DriverID = %2")
                                   .arg(dao::quote(m_div))
                                   .arg(driver))
                    .toLongLong()
            > 0;
        // A taken pair inserts nothing, yet save still returns true; taken is read after it
        // returns.
        if (!taken)
            dbMain->execute(QStringLiteral("INSERT INTO Bonus(DivID,DriverID,Bonus) VALUES (?,?,?)"), {m_div, driver, amount});
    });
    if (!saved)
        return;
    if (taken) {
        // Example: adding 250 for a driver who already has 1,000 in this division leaves the 1,000
        // row, shows this message and keeps the dialog open.
        refuse(QStringLiteral("This driver already has a bonus amount in this division; edit that amount instead."), DBCombo2);
        return;
    }
    accept();
}
