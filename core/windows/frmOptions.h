#pragma once
// The Preferences window: page look (fonts, colours, separator lines), page
// output (extension, style block) and the award amounts, with a live sample.
// Only "&Ok" keeps what was chosen; any other way of closing leaves the
// preferences as they were before the window opened.

#include "SharedLeague.h"

#include <QColor>
#include <QWidget>

#include <array>

class MaskEdBox;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmOptions : public QWidget {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    // The window's commands (buttons run these).
    void Select(int index);
    void Check1_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    // Colour numbers hold red in the low byte, green next, then blue.
    static QColor ColorFromNumber(double number);
    static double NumberFromColor(const QColor& color);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the window shows and edits: the preferences in use change only
    // by "&Ok", so another command (which follows the other copy's
    // preferences) never meets the window's unsaved choices.
    struct Prefs {
        double bc1, bc2, tc, tfc, bfc;
        QString tfn, bfn;
        int tfs, bfs;
    };

    void fillFromPreferences();
    void paintTitleSample();
    void paintBodySamples();

    Prefs m_prefs{};
    // The Options rows as the window showed them, checked by its save.
    ShownRecord m_shown{QStringLiteral("the preferences record")};

    std::array<MaskEdBox*, 8> m_amounts{};
    std::array<QLabel*, 6> m_body{};
    QLabel* m_title = nullptr;
    QFrame* m_shape2 = nullptr;
    QFrame* m_shape3 = nullptr;
    QCheckBox* m_check1 = nullptr;
    QCheckBox* m_check2 = nullptr;
    QLineEdit* m_ext = nullptr;
};
