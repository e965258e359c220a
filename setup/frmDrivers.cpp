/*
 * Edits a driver's online id, name, car number and make, or adds a driver. The constructor lays
 * out three length-limited text boxes and an editable make combo, loads the row for vSelKey in
 * edit mode and snapshots the values. cmdUpdate_Click checks only the number, closes on an
 * unchanged edit and otherwise writes one UPDATE or INSERT through EditorDialog::save.
 */
#include "frmDrivers.h"

#include "Database.h"
#include "Recordset.h"
#include "State.h"
#include "TextLayout.h"
#include "TextLimit.h"
#include "TypedNames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmDrivers::frmDrivers(QWidget* parent)
    : EditorDialog(parent)
{
    setObjectName(QStringLiteral("frmDrivers"));
    setWindowTitle(QStringLiteral("Driver Data"));
    resize(331, 149);

    static const char* const labels[] = {"Online ID:", "Name:", "Number:", "Car Make:"};
    // limits and widths cover the three text boxes only; the fourth label's make box gets its own
    // limit and width below.
    static const int limits[] = {20, 30, 3};
    static const int widths[] = {120, 225, 36};

    auto* form = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        txtFields[i] = new QLineEdit(this);
        txtFields[i]->setObjectName(QStringLiteral("txtFields(%1)").arg(i));
        HoldToLength(txtFields[i], limits[i]);
        txtFields[i]->setFixedWidth(widths[i]);
        trimOnFocus(txtFields[i]);
        auto* label = new QLabel(QString::fromLatin1(labels[i]), this);
        label->setObjectName(QStringLiteral("lblLabels(%1)").arg(i));
        form->addRow(label, txtFields[i]);
    }
    CarMake = new QComboBox(this);
    CarMake->setObjectName(QStringLiteral("CarMake"));
    CarMake->setEditable(true);
    // NoInsert keeps a typed make out of the list, so the five listed makes stay its only entries.
    CarMake->setInsertPolicy(QComboBox::NoInsert);
    // A make typed in another letter case is a make of its own: left
    // case-blind, the box would put the listed spelling back on leaving it.
    CompleteWithoutReplacingNames(CarMake, Qt::CaseSensitive);
    HoldToLength(CarMake->lineEdit(), 50);   // the width of Drivers.Brand
    CarMake->setFixedWidth(106);
    auto* makeLabel = new QLabel(QString::fromLatin1(labels[3]), this);
    makeLabel->setObjectName(QStringLiteral("lblLabels(3)"));
    form->addRow(makeLabel, CarMake);

    layOut(form, QStringLiteral("cmdCancel"));
    // Esc cancels from the fields and the make box, not from the buttons.
    escapeDoesNothingIn(cmdUpdate);
    // Found by the name handed to layOut just above.
    escapeDoesNothingIn(findChild<QPushButton*>(QStringLiteral("cmdCancel")));

    connect(cmdUpdate, &QPushButton::clicked, this, &frmDrivers::cmdUpdate_Click);

    // Form_Load
    CarMake->addItems({QStringLiteral("Chevrolet"), QStringLiteral("Ford"), QStringLiteral("Pontiac"),
                       QStringLiteral("Dodge"), QStringLiteral("Toyota")});
    CarMake->setCurrentIndex(-1);
    // Clearing the edit text as well leaves the make box blank for a new driver.
    CarMake->setEditText(QString());
    if (bEditMode) {
        // The key text is trimmed and converted; the UPDATE later matches on this number, not on
        // any box.
        m_driverId = vSelKey.toString().trimmed().toLongLong();
        auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Drivers WHERE DriverID = ?"), {m_driverId});
        if (rs->isEmpty()) {
            m_loaded = false;
        } else {
            showRecord(QStringLiteral("this driver"), QStringLiteral("SELECT * FROM Drivers WHERE DriverID = ?"), {m_driverId});
            // The import stores a result page's names whole, whatever their length.
            SetLoadedText(txtFields[0], rs->text(QStringLiteral("OnlineID")));
            SetLoadedText(txtFields[1], rs->text(QStringLiteral("Name")));
            SetLoadedText(txtFields[2], rs->text(QStringLiteral("Number")));
            SetLoadedText(CarMake->lineEdit(), rs->text(QStringLiteral("Brand")));
        }
        rs->close();
    }
    m_snapshot = currentValues();
}

QVariantList frmDrivers::currentValues() const
{
    // The fifth value is always empty, and didChange passes 4, its index, so the four field texts
    // decide.
    return {txtFields[0]->text(), txtFields[1]->text(), txtFields[2]->text(), CarMake->currentText(), QString()};
}

bool frmDrivers::didChange()
{
    return ValuesChanged(m_snapshot, currentValues(), 4);
}

void frmDrivers::cmdUpdate_Click()
{
    const QString number = txtFields[2]->text();
    double n = 0;
    // A blank number is allowed; a non-blank one must be numeric: "12" passes, "1a" is refused.
    // The parsed n is not stored, the text goes to the database as typed.
    if (!number.trimmed().isEmpty() && !ReadNumber(number, n)) {
        refuse(QStringLiteral("Number must be numeric"), txtFields[2]);
        return;
    }
    const QString online = txtFields[0]->text();
    const QString name = txtFields[1]->text();
    const QString make = CarMake->currentText();
    // Example: an edit that retypes the same name closes without writing anything.
    if (bEditMode && !didChange()) {
        accept();
        return;
    }
    const bool saved = save([&] {
        // The UPDATE matches on m_driverId read at load; the INSERT supplies no DriverID.
        if (bEditMode)
            dbMain->execute(QStringLiteral("UPDATE Drivers SET OnlineID = ?, Name = ?, [Number] = ?, Brand = ? WHERE DriverID = ?"),
                            {online, name, number, make, m_driverId});
        else
            dbMain->execute(QStringLiteral("INSERT INTO Drivers (OnlineID,[Number],Name,Brand) VALUES (?,?,?,?)"),
                            {online, number, name, make});
    });
    if (saved)
        accept();
}
