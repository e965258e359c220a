/*
 * Builds the Preferences window: the page look and output settings with a live sample, the eight
 * award amounts, and Ok and Cancel. The constructor reads the preferences through LoadOptions,
 * records in m_shown the Options rows the window shows, and copies the look values into m_prefs.
 * Select edits only m_prefs and repaints the sample. cmdOk_Click checks the amounts, then, in a
 * league command, checks m_shown and writes Options rows "1" and "3". It then reloads the
 * preferences and closes the window. Esc runs Cancel and Enter runs Ok.
 */
#include "frmOptions.h"

#include "Database.h"
#include "Dialogs.h"
#include "EnterOnButtons.h"
#include "Forms.h"
#include "MaskEdBox.h"
#include "Options.h"
#include "Recordset.h"
#include "Runtime.h"
#include "SharedLeague.h"
#include "State.h"
#include "WindowDialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Inside the main window the child frame must close too, or an empty frame stays.
void closeWindow(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

// An invalid QColor leaves that role as it was. Auto-fill is needed for labels and frames to paint
// the Window colour at all.
void setColors(QWidget* w, const QColor& text, const QColor& back)
{
    QPalette pal = w->palette();
    if (text.isValid())
        pal.setColor(QPalette::WindowText, text);
    if (back.isValid())
        pal.setColor(QPalette::Window, back);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The award amounts' columns, in the order of the window's boxes.
const char* const kAmountColumns[8] = {"Rookie1", "Rookie2", "Rookie3", "Challenge", "Headache", "Hard", "Underdog", "Pole"};

// What the window shows of the Options rows "1" and "3", each named by
// its label (the awards' labels are added from the window).
const char* const kShownLook =
    "o.TFN & ' ' & o.TFS AS [Title Font], o.TFC AS [Title Font Color], o.TC AS [Title Back Color], "
    "o.BFN & ' ' & o.BFS AS [Body Font], o.BFC AS [Body Font Color], o.BC1 AS [Body Back Color], "
    "o.BC2 AS [Second Body Back Color], o.Lines AS [Add Horizontal Lines], p.TFC AS [Extension], "
    "p.Lines AS [Include CSS Styles in File] FROM Options AS o, Options AS p WHERE o.Key = '1' AND p.Key = '3'";

// Only the family changes, so the title stays bold and the sample keeps the window's size whatever
// size is chosen.
void setFamily(QWidget* w, const QString& family)
{
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

} // namespace

QColor frmOptions::ColorFromNumber(double number)
{
    // The number is cut to an integer before its bytes are taken. For example, 255 gives pure red
    // and 16711680 (255 × 65536) gives pure blue.
    const qint64 n = static_cast<qint64>(number);
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

double frmOptions::NumberFromColor(const QColor& color)
{
    // The reverse of ColorFromNumber: QColor(10, 20, 30) gives 10 + 5120 + 1966080 = 1971210.
    return color.red() + color.green() * 256.0 + color.blue() * 65536.0;
}

frmOptions::frmOptions(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Preferences"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto named = [](QWidget* w, const QString& name) {
        w->setObjectName(name);
        return w;
    };

    // HTML settings ---------------------------------------------------------
    auto* frame3 = new QGroupBox(QStringLiteral("HTML Settings"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* grid = new QGridLayout;
    auto label2 = [&](int index, const QString& caption) {
        auto* l = new QLabel(caption, frame3);
        named(l, QStringLiteral("Label2_%1").arg(index));
        return l;
    };
    grid->addWidget(label2(0, QStringLiteral("Font")), 0, 1, Qt::AlignCenter);
    grid->addWidget(label2(4, QStringLiteral("Font Color")), 0, 2, Qt::AlignCenter);
    grid->addWidget(label2(5, QStringLiteral("Back Color")), 0, 3, Qt::AlignCenter);
    grid->addWidget(label2(2, QStringLiteral("Title:")), 1, 0);
    grid->addWidget(label2(3, QStringLiteral("Body:")), 2, 0);
    // The index tells Select what to choose: 0 and 1 are the title and body fonts, 3 and 4 their
    // font colours, and 6, 7 and 2 the title, body and second body back colours. No button uses
    // index 5.
    auto select = [&](int index, int row, int col) {
        auto* b = new QPushButton(QStringLiteral("Select"), frame3);
        named(b, QStringLiteral("Command2_%1").arg(index));
        connect(b, &QPushButton::clicked, this, [this, index] { RunGuarded([&] { Select(index); }); });
        grid->addWidget(b, row, col);
    };
    select(0, 1, 1);
    select(3, 1, 2);
    select(6, 1, 3);
    select(1, 2, 1);
    select(4, 2, 2);
    select(7, 2, 3);
    select(2, 3, 3);

    m_check1 = new QCheckBox(QStringLiteral("Add Horizontal Lines"), frame3);
    m_check1->setObjectName(QStringLiteral("Check1"));
    // Repaints the two group frames, which show through as separator lines.
    connect(m_check1, &QCheckBox::toggled, this, [this] { RunGuarded([&] { Check1_Click(); }); });
    grid->addWidget(m_check1, 4, 0, 1, 4);

    auto* extRow = new QHBoxLayout;
    extRow->addWidget(label2(1, QStringLiteral("Extension:")));
    m_ext = new QLineEdit(frame3);
    m_ext->setObjectName(QStringLiteral("Text1"));
    m_ext->setMaximumWidth(60);
    extRow->addWidget(m_ext);
    extRow->addStretch();
    grid->addLayout(extRow, 5, 0, 1, 4);

    m_check2 = new QCheckBox(QStringLiteral("Include CSS Styles in File"), frame3);
    m_check2->setObjectName(QStringLiteral("Check2"));
    // Esc cancels from every control but these two.
    m_ext->installEventFilter(this);
    m_check2->installEventFilter(this);
    grid->addWidget(m_check2, 6, 0, 1, 4);

    // Sample area: title, then two groups of three body lines; the frame
    // behind each group shows through the gaps as separator lines.
    auto* shape1 = new QFrame(frame3);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setFrameShape(QFrame::Box);
    setColors(shape1, QColor(), Qt::white);
    auto* sample = new QVBoxLayout(shape1);
    sample->setContentsMargins(8, 8, 8, 8);
    sample->setSpacing(0);
    m_title = new QLabel(QStringLiteral("TITLE Sample"), shape1);
    m_title->setObjectName(QStringLiteral("HD"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setMargin(3);
    sample->addWidget(m_title);
    auto group = [&](const QString& name, int first) {
        auto* shape = new QFrame(shape1);
        shape->setObjectName(name);
        auto* lay = new QVBoxLayout(shape);
        lay->setContentsMargins(0, 2, 0, 2);
        lay->setSpacing(2);
        for (int i = first; i < first + 3; ++i) {
            auto* bo = new QLabel(QStringLiteral("Body Sample 1234567890"), shape);
            bo->setObjectName(QStringLiteral("BO_%1").arg(i));
            bo->setMargin(2);
            m_body[i] = bo;
            lay->addWidget(bo);
        }
        sample->addWidget(shape);
        return shape;
    };
    m_shape2 = group(QStringLiteral("Shape2"), 0);
    m_shape3 = group(QStringLiteral("Shape3"), 3);
    sample->addStretch();

    auto* htmlRow = new QHBoxLayout(frame3);
    htmlRow->addLayout(grid);
    htmlRow->addWidget(shape1, 1);

    // Award amounts -------------------------------------------------------------
    auto* frame1 = new QGroupBox(QStringLiteral("Bonus Earnings"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* amounts = new QGridLayout(frame1);
    const QString captions[8] = {
        QStringLiteral("Rookie of the race 1st"), QStringLiteral("Rookie of the race 2nd"),
        QStringLiteral("Rookie of the race 3rd"), QStringLiteral("Challenge"),
        QStringLiteral("Headache"), QStringLiteral("Hard Charger"),
        QStringLiteral("Underdog"), QStringLiteral("Pole winner"),
    };
    // Boxes 0–3 go in columns 0 and 1, and boxes 4–7 in columns 2 and 3, on row i % 4. Index i
    // matches captions and kAmountColumns, which the shown query and cmdOk_Click rely on.
    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(captions[i], frame1);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        auto* box = new MaskEdBox(frame1);
        box->setObjectName(QStringLiteral("MaskEdBox1_%1").arg(i));
        box->setFormat(QString::fromLatin1(rt::kAmountFormat));
        l->setBuddy(box);
        m_amounts[i] = box;
        const int col = i < 4 ? 0 : 2;
        amounts->addWidget(l, i % 4, col);
        amounts->addWidget(box, i % 4, col + 1);
    }

    // Buttons ---------------------------------------------------------------------
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("picButtons"));
    auto* line = new QFrame(buttons);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), buttons);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { RunGuarded([&] { cmdOk_Click(); }); });
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), buttons);
    cancel->setObjectName(QStringLiteral("Command3"));
    connect(cancel, &QPushButton::clicked, this, [this] { RunGuarded([&] { cmdCancel_Click(); }); });
    auto* btnCol = new QVBoxLayout(buttons);
    btnCol->setContentsMargins(0, 0, 0, 0);
    btnCol->addWidget(line);
    auto* btnRow = new QHBoxLayout;
    btnRow->addStretch();
    btnRow->addWidget(ok);
    btnRow->addWidget(cancel);
    btnCol->addLayout(btnRow);

    // A button with the focus takes Enter itself; from anywhere else Enter
    // presses "&Ok" (see keyPressEvent).
    PressButtonsOnEnter(this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(frame3);
    lay->addWidget(frame1);
    lay->addWidget(buttons);

    // Each amount column is named by its caption, as in "o.Rookie1 AS [Rookie of the race 1st], ",
    // so a failed Check lists the changed values by the window's labels.
    QString shown = QStringLiteral("SELECT ");
    for (int i = 0; i < 8; ++i)
        shown += QStringLiteral("o.%1 AS [%2], ").arg(QLatin1String(kAmountColumns[i]), captions[i]);
    shown += QLatin1String(kShownLook);
    // The rows checked at the save are those the window shows: read again
    // when another copy wrote between the two reads.
    quint64 seen = 0;
    do {
        seen = dbMain->otherWrites();
        // LoadOptions sets the globals the window is filled from, so they and m_shown come from
        // the same state of the league.
        LoadOptions();
        m_shown.Read(shown);
    } while (seen != dbMain->otherWrites());
    // The aggregate follows the field order of Prefs: bc1, bc2, tc, tfc, bfc, tfn, bfn, tfs, bfs.
    m_prefs = Prefs{dBC1, dBC2, dTC, dTFC, dBFC, sTFN, sBFN, nTFS, nBFS};
    fillFromPreferences();
}

void frmOptions::fillFromPreferences()
{
    const double values[8] = {dRookie1, dRookie2, dRookie3, dChallenge, dHeadache, dHard, dUnderdog, dPole};
    for (int i = 0; i < 8; ++i)
        m_amounts[i]->setText(rt::Str(values[i]));
    paintTitleSample();
    paintBodySamples();
    {
        // Blocking the signal stops setChecked from calling Check1_Click. The direct call below
        // then paints the frames even when the checked state did not change.
        const QSignalBlocker block(m_check1);
        m_check1->setChecked(bLines);
    }
    Check1_Click();
    m_ext->setText(sHtmlExt);
    // Check2 has no handler; its state matters only when it is saved.
    m_check2->setChecked(bUseStyle);
}

void frmOptions::paintTitleSample()
{
    setColors(m_title, ColorFromNumber(m_prefs.tfc), ColorFromNumber(m_prefs.tc));
    setFamily(m_title, m_prefs.tfn);
}

void frmOptions::paintBodySamples()
{
    for (int i = 0; i < 6; ++i) {
        setColors(m_body[i], ColorFromNumber(m_prefs.bfc), ColorFromNumber(i < 3 ? m_prefs.bc1 : m_prefs.bc2));
        setFamily(m_body[i], m_prefs.bfn);
    }
}

void frmOptions::Check1_Click()
{
    // When checked, the frames take the title back colour and show through the 2-pixel gaps as
    // lines. When unchecked, each frame takes its own lines' back colour, so the gaps disappear.
    if (m_check1->isChecked()) {
        setColors(m_shape2, QColor(), ColorFromNumber(m_prefs.tc));
        setColors(m_shape3, QColor(), ColorFromNumber(m_prefs.tc));
    } else {
        setColors(m_shape2, QColor(), ColorFromNumber(m_prefs.bc1));
        setColors(m_shape3, QColor(), ColorFromNumber(m_prefs.bc2));
    }
}

void frmOptions::Select(int index)
{
    if (index == 0 || index == 1) {
        QString& name = index == 0 ? m_prefs.tfn : m_prefs.bfn;
        int& size = index == 0 ? m_prefs.tfs : m_prefs.bfs;
        // A stored size of 0 or less leaves QFont's default size for the dialog.
        QFont font(name);
        if (size > 0)
            font.setPointSize(size);
        if (!dlg::ChooseFont(this, font))
            return;
        name = font.family();
        // pointSizeF is not positive when the font was set in pixels, so pointSize is used
        // instead. lround rounds half away from zero, so 10.5 becomes 11.
        size = static_cast<int>(std::lround(font.pointSizeF() > 0 ? font.pointSizeF() : font.pointSize()));
        if (index == 0)
            paintTitleSample();
        else
            paintBodySamples();
        return;
    }

    double* target = nullptr;
    switch (index) {
    case 2: target = &m_prefs.bc2; break;
    case 3: target = &m_prefs.tfc; break;
    case 4: target = &m_prefs.bfc; break;
    case 6: target = &m_prefs.tc; break;
    case 7: target = &m_prefs.bc1; break;
    // Index 5 and any unknown index change nothing.
    default: return;
    }
    QColor color = ColorFromNumber(*target);
    // A cancelled dialog or an invalid colour leaves the stored number unchanged.
    if (!dlg::ChooseColor(this, color) || !color.isValid())
        return;
    *target = NumberFromColor(color);
    // All three repaints are needed: tc colours both the title and the separator frames, and bc1
    // and bc2 colour both the body lines and the frames.
    paintTitleSample();
    paintBodySamples();
    Check1_Click();
}

void frmOptions::cmdOk_Click()
{
    double amounts[8];
    // All eight boxes are checked before anything is written. The first bad one gets the focus and
    // the save stops.
    for (int i = 0; i < 8; ++i) {
        if (!m_amounts[i]->Value(amounts[i])) {
            // The label is found by the object name the constructor gave it.
            const auto* label = findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i));
            dlg::MsgBox(QStringLiteral("The amount for %1 is not a valid number.").arg(label->text()), dlg::vbCritical);
            m_amounts[i]->setFocus();
            m_amounts[i]->selectAll();
            return;
        }
    }

    const bool saved = LeagueCommand(QStringLiteral("The change has not been saved.")).icon(dlg::vbCritical).run([&] {
        // Runs before any field is set, so a record changed by another copy throws before anything
        // is written.
        m_shown.Check();
        auto look = dbMain->openRecordset(QStringLiteral("SELECT * FROM Options WHERE Key = '1'"));
        look->edit();
        for (int i = 0; i < 8; ++i)
            look->setField(QString::fromLatin1(kAmountColumns[i]), amounts[i]);
        // BC1, BC2 and TFC are stored as text and TC and BFC as integers; each number is cut to an
        // integer first.
        look->setField(QStringLiteral("BC1"), QString::number(static_cast<qint64>(m_prefs.bc1)));
        look->setField(QStringLiteral("BC2"), QString::number(static_cast<qint64>(m_prefs.bc2)));
        look->setField(QStringLiteral("TC"), static_cast<qint64>(m_prefs.tc));
        look->setField(QStringLiteral("TFC"), QString::number(static_cast<qint64>(m_prefs.tfc)));
        look->setField(QStringLiteral("BFC"), static_cast<qint64>(m_prefs.bfc));
        look->setField(QStringLiteral("TFN"), m_prefs.tfn);
        look->setField(QStringLiteral("TFS"), m_prefs.tfs);
        look->setField(QStringLiteral("BFN"), m_prefs.bfn);
        look->setField(QStringLiteral("BFS"), m_prefs.bfs);
        look->setField(QStringLiteral("Lines"), m_check1->isChecked());
        look->update();

        // In row "3", TFC holds the extension and Lines the style-block flag, as the shown query's
        // names say.
        auto output = dbMain->openRecordset(QStringLiteral("SELECT * FROM Options WHERE Key = '3'"));
        output->edit();
        output->setField(QStringLiteral("TFC"), m_ext->text());
        output->setField(QStringLiteral("Lines"), m_check2->isChecked());
        output->update();
    });
    if (!saved)
        return;
    // Reached only when the command succeeded. On failure the window stays open and keeps its
    // choices.
    LoadOptions();
    closeWindow(this);
}

void frmOptions::cmdCancel_Click()
{
    closeWindow(this);
}

void frmOptions::showEvent(QShowEvent* event)
{
    // At the top-left corner of the main window's working area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->move(0, 0);
    QWidget::showEvent(event);
}

void frmOptions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        RunGuarded([&] { cmdCancel_Click(); });
        return;
    }
    // A plain window has no default button of its own: Enter that no
    // control took presses "&Ok".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        RunGuarded([&] { cmdOk_Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops Esc before the control or the window sees it.
    if ((watched == m_ext || watched == m_check2) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
    return QWidget::eventFilter(watched, event);
}
