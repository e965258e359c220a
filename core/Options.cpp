/*
 * Fills the preference globals from the Options rows keyed '1' (award values, colours, fonts and
 * the lines flag) and '3' (the page extension and style flag, kept in that row's TFC and Lines
 * columns). LoadOptions runs once, creating either row with defaults when it is missing.
 * FollowOptions rereads the rows only when the layer's count of other copies' writes has moved
 * since the last read. Both record that count in g_optionsSeen. The stored* readers turn a null or
 * non-numeric value into the caller's default, so a damaged row still yields usable settings.
 */
#include "Options.h"

#include "Database.h"
#include "Dialogs.h"
#include "Recordset.h"
#include "Runtime.h"
#include "State.h"

namespace {

constexpr double kWhite = 16777215;
constexpr double kNavy = 8388608;
const char* const kAwardColumns[] = {"Rookie1", "Rookie2", "Rookie3", "Challenge", "Headache", "Pole", "Underdog", "Hard"};

// A stored number; an absent value or a text that is no number reads as
// the default, so a damaged row never stops the program.
double storedNumber(const dao::Recordset& rs, const char* column, double fallback)
{
    // The same column may hold a number or a text (LoadOptions writes BC1 as text and TC as a
    // number), so texts are checked with rt::IsNumeric before conversion.
    const QVariant v = rs.field(QLatin1String(column));
    if (v.isNull())
        return fallback;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString t = v.toString();
        return rt::IsNumeric(t) ? rt::Val(t) : fallback;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : fallback;
}

QString storedText(const dao::Recordset& rs, const char* column, const QString& fallback)
{
    const QVariant v = rs.field(QLatin1String(column));
    const QString t = v.isNull() ? QString() : rt::Trim(v.toString());
    return t.isEmpty() ? fallback : t;
}

// A text reads " TRUE " as true and "false" as false, whatever the case; "2" reads as true and "0"
// as false; a text such as "yes" gives the fallback. Any non-text, non-null value counts as true
// when it is nonzero as a number.
bool storedFlag(const dao::Recordset& rs, const char* column, bool fallback)
{
    const QVariant v = rs.field(QLatin1String(column));
    if (v.isNull())
        return fallback;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return rt::IsNumeric(t) ? rt::Val(t) != 0 : fallback;
    }
    return v.toDouble() != 0;
}

// These match the values LoadOptions writes into a new Key '1' row, so the globals agree with the
// row just created.
void setPageLookDefaults()
{
    dBC1 = dBC2 = dTFC = dBB = kWhite;
    dTC = kNavy;
    dBFC = 0;
    bLines = false;
    sTFN = sBFN = QStringLiteral("Arial");
    nTFS = nBFS = 10;
    dRookie1 = dRookie2 = dRookie3 = 0;
    dChallenge = dHeadache = dPole = dUnderdog = dHard = 0;
}

// The layer's count of other copies' writes when the preferences were read.
quint64 g_optionsSeen = 0;

// Used both for the first load and for rereads, so each value always comes from the row, with a
// per-column default when the value is unusable.
void readAwardsAndLook(const dao::Recordset& rs)
{
    dRookie1 = storedNumber(rs, "Rookie1", 0);
    dRookie2 = storedNumber(rs, "Rookie2", 0);
    dRookie3 = storedNumber(rs, "Rookie3", 0);
    dChallenge = storedNumber(rs, "Challenge", 0);
    dHeadache = storedNumber(rs, "Headache", 0);
    dPole = storedNumber(rs, "Pole", 0);
    dUnderdog = storedNumber(rs, "Underdog", 0);
    dHard = storedNumber(rs, "Hard", 0);
    dBC1 = storedNumber(rs, "BC1", kWhite);
    dBC2 = storedNumber(rs, "BC2", kWhite);
    dTC = storedNumber(rs, "TC", kNavy);
    dTFC = storedNumber(rs, "TFC", kWhite);
    dBFC = storedNumber(rs, "BFC", 0);
    dBB = storedNumber(rs, "BB", kWhite);
    sTFN = storedText(rs, "TFN", QStringLiteral("Arial"));
    nTFS = int(rt::RoundHalfEven(storedNumber(rs, "TFS", 10)));
    sBFN = storedText(rs, "BFN", QStringLiteral("Arial"));
    nBFS = int(rt::RoundHalfEven(storedNumber(rs, "BFS", 10)));
    bLines = storedFlag(rs, "Lines", false);
}

// Row '3' reuses the TFC and Lines columns with other meanings than row 1: the page file extension
// and whether a style is used. Its Lines default is true, not false.
void readPageOptions(const dao::Recordset& rs)
{
    sHtmlExt = storedText(rs, "TFC", QStringLiteral("htm"));
    bUseStyle = storedFlag(rs, "Lines", true);
}

} // namespace

void FollowOptions()
{
    // With no open database, or no other copy's write since the last read, the globals are left as
    // they are.
    if (!dbMain || dbMain->otherWrites() == g_optionsSeen)
        return;
    // Only read: a row another copy removed keeps the values known.
    if (auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Options WHERE Key = '1'")); !rs->eof())
        readAwardsAndLook(*rs);
    if (auto rs = dbMain->openRecordset(QStringLiteral("SELECT * FROM Options WHERE Key = '3'")); !rs->eof())
        readPageOptions(*rs);
    // The count is taken after both reads, so the next call rereads only for writes made after
    // this point.
    g_optionsSeen = dbMain->otherWrites();
}

void LoadOptions()
{
    sSQL = QStringLiteral("SELECT * FROM Options WHERE Key = '1'");
    rsTemp = dbMain->openRecordset(sSQL);
    // Only a missing row 1 is announced to the user. A missing row 3 is created without a message.
    if (rsTemp->isEmpty()) {
        dlg::MsgBox(QStringLiteral("Preferences record will be created with default values"), dlg::vbOKOnly);
        rsTemp->addNew();
        rsTemp->setField(QStringLiteral("Key"), QStringLiteral("1"));
        rsTemp->setField(QStringLiteral("BC1"), QStringLiteral("16777215"));
        rsTemp->setField(QStringLiteral("BC2"), QStringLiteral("16777215"));
        rsTemp->setField(QStringLiteral("TC"), 8388608);
        rsTemp->setField(QStringLiteral("TFC"), QStringLiteral("16777215"));
        rsTemp->setField(QStringLiteral("BFC"), 0);
        rsTemp->setField(QStringLiteral("BB"), 16777215);
        rsTemp->setField(QStringLiteral("TFN"), QStringLiteral("Arial"));
        rsTemp->setField(QStringLiteral("TFS"), 10);
        rsTemp->setField(QStringLiteral("BFN"), QStringLiteral("Arial"));
        rsTemp->setField(QStringLiteral("BFS"), 10);
        rsTemp->setField(QStringLiteral("Lines"), false);
        // The awards start at 0 rather than without a value.
        for (const char* column : kAwardColumns)
            rsTemp->setField(QLatin1String(column), 0);
        // The row is written before the globals are set; if update() throws, the globals keep
        // their earlier values.
        rsTemp->update();
        setPageLookDefaults();
    } else {
        readAwardsAndLook(*rsTemp);
    }

    sSQL = QStringLiteral("SELECT * FROM Options WHERE Key = '3'");
    rsTemp = dbMain->openRecordset(sSQL);
    if (rsTemp->isEmpty()) {
        rsTemp->addNew();
        rsTemp->setField(QStringLiteral("Key"), QStringLiteral("3"));
        rsTemp->setField(QStringLiteral("TFC"), QStringLiteral("htm"));
        rsTemp->setField(QStringLiteral("Lines"), true);
        rsTemp->update();
        sHtmlExt = QStringLiteral("htm");
        bUseStyle = true;
    } else {
        readPageOptions(*rsTemp);
    }
    rsTemp.reset();
    // Recorded here so the first FollowOptions after loading does not read the same rows again.
    g_optionsSeen = dbMain->otherWrites();
}
