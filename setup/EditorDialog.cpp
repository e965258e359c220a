/*
 * Gives the league setup editors their shared behaviour: font, number parsing, the cancel
 * question, refusal boxes, the save loop and the focus and key handling done by one event filter.
 * A subclass builds its fields, calls layOut once, marks controls with trimOnFocus or
 * escapeDoesNothingIn, calls showRecord while loading an existing record, and routes its Ok
 * through save. The filter tells marked controls apart by the dynamic properties those helpers
 * set. ShowEditorDialog turns a vanished record or a database error during construction into a
 * message instead of an open dialog.
 */
#include "EditorDialog.h"

#include "ControlTexts.h"
#include "Database.h"
#include "DbError.h"
#include "Dialogs.h"
#include "EnterOnButtons.h"
#include "Runtime.h"
#include "State.h"
#include "WindowDialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

EditorDialog::EditorDialog(QWidget* parent)
    : QDialog(parent)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
}

bool EditorDialog::ReadNumber(const QString& text, double& value)
{
    if (!rt::IsNumeric(text))
        return false;
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

bool EditorDialog::ReadWhole(const QString& text, qint64& value)
{
    bool ok = false;
    // Only a whole number passes: " 42 " gives 42, while "4.0" or a blank leave ok false and the
    // caller refuses the field.
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

void EditorDialog::cancelEdit()
{
    // An unchanged editor closes at once; otherwise the second button, No, is the default, so
    // Enter in the question keeps the edits.
    if (hasChanges()) {
        nAnswer = dlg::MsgBox(QStringLiteral("All changes will be lost, do you want to continue"),
                              dlg::vbYesNo | dlg::vbQuestion | dlg::vbDefaultButton2, QStringLiteral("Verify"));
        if (nAnswer != dlg::vbYes)
            return;
    }
    QDialog::reject();
}

void EditorDialog::refuse(const QString& message, QWidget* focus)
{
    dlg::MsgBox(message, dlg::vbCritical);
    if (focus)
        focus->setFocus();
}

void EditorDialog::showRecord(const QString& what, const QString& sql, const QVariantList& values)
{
    m_shown = ShownRecord(what);
    m_shown.Read(sql, values);
}

bool EditorDialog::save(const std::function<void()>& write, const std::function<void()>& ask)
{
    const QString notDone = QStringLiteral("The change has not been saved.");
    LeagueCommand command(notDone);
    for (;;) {
        try {
            if (ask)
                ask();
        } catch (const dao::DbError& e) {
            dlg::MsgBox(NotDoneText(notDone, e), dlg::vbOKOnly);
            return false;
        }
        if (command.run([&] {
                // Check comes before write inside the same command, so a record changed or removed
                // since load stops the command before anything is written.
                m_shown.Check();
                write();
            }))
            return true;
        // A false from run means the command did not go through; askAgain decides whether the loop
        // asks the questions and writes again, or gives up with false.
        if (!command.askAgain())
            return false;
    }
}

void EditorDialog::trimOnFocus(QLineEdit* box)
{
    box->installEventFilter(this);
    box->setProperty("trimOnFocus", true);
}

void EditorDialog::escapeDoesNothingIn(QWidget* control)
{
    control->installEventFilter(this);
    control->setProperty("escapeDoesNothing", true);
}

void EditorDialog::layOut(QFormLayout* fields, const QString& cancelName)
{
    auto* picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));
    auto* strip = new QHBoxLayout(picButtons);
    cmdUpdate = new QPushButton(QStringLiteral("&Ok"), picButtons);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), picButtons);
    cancel->setObjectName(cancelName);
    strip->addWidget(cmdUpdate);
    strip->addWidget(cancel);
    strip->addStretch();
    // With default and auto-default off, Enter is handled by PressOnEnter on the focused button,
    // not by QDialog's default-button logic.
    for (QPushButton* b : {cmdUpdate, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(this);
        PressOnEnter(b);
    }
    connect(cancel, &QPushButton::clicked, this, &EditorDialog::cancelEdit);
    // No text box selects its text when it gets the focus; an editable
    // combo gets the focus for its own box.
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        auto* combo = qobject_cast<QComboBox*>(box->parentWidget());
        (combo ? static_cast<QWidget*>(combo) : box)->installEventFilter(this);
    }

    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addStretch();
    top->addWidget(picButtons);
}

bool EditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (FocusInWithoutSelecting(watched, event))
        return true;
    // The text is set only when trimming changed it, because QLineEdit::setText also clears the
    // undo history and moves the cursor.
    if (event->type() == QEvent::FocusIn && watched->property("trimOnFocus").toBool()) {
        auto* box = static_cast<QLineEdit*>(watched);
        const QString t = rt::Trim(box->text());
        if (t != box->text())
            box->setText(t);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key, so QDialog never sees this Esc and does not reject.
        if (key->key() == Qt::Key_Escape && watched->property("escapeDoesNothing").toBool())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowEditorDialog(const std::function<std::unique_ptr<EditorDialog>()>& make)
{
    try {
        // make may throw dao::DbError while its constructor queries; the catch below shows it. The
        // editor is destroyed when this scope ends, after its modal run.
        std::unique_ptr<EditorDialog> editor = make();
        if (!editor)
            return;
        if (editor->loaded())
            dlg::ExecDialog(editor.get());
        else
            dlg::MsgBox(QStringLiteral("The selected record no longer exists."), dlg::vbCritical);
    } catch (const dao::DbError& e) {
        dlg::MsgBox(e.description(), dlg::vbOKOnly);
    }
}
