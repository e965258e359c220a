/*
 * Test helpers shared by the league tests. ScratchProgram stages a program folder from the build
 * and makes it the application path, and MsgRecorder hooks the message-box function, logging each
 * call and answering from a queue or with the default button. LeagueTest's SetUp and TearDown
 * build these around an open league, and ExpectWholeOrNothing reruns a command from a saved copy
 * with each write failing in turn through FailingVfs. OtherCopy runs steps on a second connection
 * as another copy of the program would, swapping the shared globals, either at once or when a
 * traced statement matches. inChild runs a step in a forked child under a file-size cap or as an
 * unprivileged user, passing its text back through a pipe.
 */
#include "TestSupport.h"

#include "Database.h"
#include "DbError.h"
#include "DbModule.h"
#include "FailingVfs.h"
#include "Options.h"
#include "Runtime.h"
#include "Settings.h"
#include "State.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <utility>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Runs step in a forked child once prepare has set it up and gives back the
// text step returned; "child failed" when the child did not finish.
std::string inChild(const std::function<bool()>& prepare, const std::function<std::string()>& step)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "child failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (!prepare())
            ::_exit(1);
        const std::string out = step();
        // The whole text must go out in one write; a short write turns into exit status 1.
        const bool sent = ::write(fds[1], out.data(), out.size()) == ssize_t(out.size());
        ::_exit(sent ? 0 : 1);   // no destructors or exit handlers of the parent's copy
    }
    ::close(fds[1]);
    // The parent closed its write end first, so the loop reaches EOF once the child exits. If fork
    // failed, the read ends at once and the status check below reports failure.
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed";
    return out;
}

} // namespace

// SIGXFSZ is ignored so that writing past the limit makes the write fail instead of killing the
// child. Soft and hard limits are both set.
std::string WithFileSizeLimit(long limit, const std::function<std::string()>& step)
{
    return inChild(
        [limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit cap{rlim_t(limit), rlim_t(limit)};
            return ::setrlimit(RLIMIT_FSIZE, &cap) == 0;
        },
        step);
}

std::string AsOrdinaryUser(const std::function<std::string()>& step)
{
    return inChild(
        [] {
            // A child that is not root already runs as an ordinary user.
            if (::geteuid() != 0)
                return true;
            const passwd* nobody = ::getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            // Supplementary groups and the group are dropped before the user; after setuid the
            // process could no longer change them. 65534 is used when there is no nobody entry.
            return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
        },
        step);
}

namespace {

// The connection holds the league while autocommit is off, meaning a transaction is open, or while
// any statement is still stepping.
bool HoldsLeague(sqlite3* db)
{
    if (!sqlite3_get_autocommit(db))
        return true;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st))
            return true;
    return false;
}

} // namespace

MsgRecorder::MsgRecorder()
{
    dlg::SetMsgHook([this](const dlg::MsgCall& call) {
        m_calls.push_back(call);
        // Nothing is asked or shown while this copy holds the league: its
        // transaction or an open read would stop another copy's writes.
        if (dbMain && HoldsLeague(dbMain->handle()))
            ADD_FAILURE() << "a message box while the league is held: " << call.prompt.toStdString();
        // Queued answers are used first, in order; without one the default button is chosen.
        if (!m_answers.empty()) {
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        // The low three bits give the button set; vbDefaultButton2 picks the second button of that
        // set.
        const int buttons = call.flags & 7;
        const bool second = (call.flags & dlg::vbDefaultButton2) != 0;
        switch (buttons) {
        case dlg::vbYesNo:
            return second ? int(dlg::vbNo) : int(dlg::vbYes);
        case dlg::vbOKCancel:
            return second ? int(dlg::vbCancel) : int(dlg::vbOK);
        case dlg::vbYesNoCancel:
            return second ? int(dlg::vbNo) : int(dlg::vbYes);
        default:
            return int(dlg::vbOK);
        }
    });
}

MsgRecorder::~MsgRecorder()
{
    // An empty hook detaches the recorder.
    dlg::SetMsgHook({});
}

// Matches a substring of any recorded prompt.
bool MsgRecorder::saw(const QString& text) const
{
    for (const auto& c : m_calls)
        if (c.prompt.contains(text))
            return true;
    return false;
}

// Copies only the files the build stages (templates, BLANK.HTM), not pages
// a run of the program may have left in the build's program folder.
static void copyDir(const QString& from, const QString& to, const QStringList& patterns)
{
    // Copies only the top level; QFile::copy does not overwrite a file already at the target.
    QDir().mkpath(to);
    QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(patterns, QDir::Files | QDir::NoDotAndDotDot))
        QFile::copy(fi.absoluteFilePath(), to + QLatin1Char('/') + fi.fileName());
}

ScratchProgram::ScratchProgram(bool withBlank)
{
    const QString prog = QStringLiteral(TARVIK_PROGRAM_DIR);
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("data"));
    // blank.mdb is staged only when asked for.
    if (withBlank)
        QFile::copy(prog + QStringLiteral("/data/blank.mdb"), file(QStringLiteral("data/blank.mdb")));
    copyDir(prog + QStringLiteral("/HTML"), file(QStringLiteral("HTML")), {QStringLiteral("temp_*.htm")});
    copyDir(prog + QStringLiteral("/TXT"), file(QStringLiteral("TXT")), {QStringLiteral("BLANK.HTM")});
    root.mkpath(QStringLiteral("STN"));
    QFile::copy(prog + QStringLiteral("/readme.htm"), file(QStringLiteral("readme.htm")));
    // Copies are read-only when the sources are; make them writable.
    for (const QString& sub : {QStringLiteral("data"), QStringLiteral("HTML"), QStringLiteral("TXT")}) {
        QDir d(file(sub));
        for (const QFileInfo& fi : d.entryInfoList(QDir::Files))
            QFile::setPermissions(fi.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
    // The application path and settings file point into the scratch folder, so program code reads
    // and writes there.
    rt::SetAppPath(m_dir.path());
    settings::SetSettingsFile(file(QStringLiteral("settings.ini")));
}

ScratchProgram::~ScratchProgram()
{
    rt::SetAppPath(QString());
}

QString ScratchProgram::file(const QString& relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

QString ScratchProgram::addTestFile(const QString& name, const QString& relativeTarget) const
{
    const QString target = file(relativeTarget.isEmpty() ? name : relativeTarget + QLatin1Char('/') + name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The old target is removed first because QFile::copy will not overwrite it.
    QFile::remove(target);
    QFile::copy(QStringLiteral(TARVIK_TEST_DATA) + QLatin1Char('/') + name, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    return target;
}

QString ScratchProgram::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    // If the file cannot be opened nothing is written, yet the path is still returned.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return target;
}

std::string ScratchProgram::fileList() const
{
    QStringList out;
    // Lists every file, hidden ones too, in all subfolders, sorted, for failure messages.
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out.join(QLatin1Char('\n')).toStdString();
}

void LeagueTest::SetUp()
{
    ResetSharedState();
    // The folder is made before OpenDB so the league resolves inside it. The recorder comes next
    // so open errors are logged and shown by the assert; the log is cleared after loading so tests
    // start with no calls.
    program = std::make_unique<ScratchProgram>();
    msgs = std::make_unique<MsgRecorder>();
    ASSERT_TRUE(OpenDB()) << msgs->last().toStdString();
    LoadOptions();
    msgs->clear();
}

namespace {

// The first line where two dumps part.
std::string difference(const QStringList& got, const QStringList& want)
{
    // A shorter dump reads as "<end>" past its last line; equal dumps give an empty string.
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QString g = i < got.size() ? got[i] : QStringLiteral("<end>");
        const QString w = i < want.size() ? want[i] : QStringLiteral("<end>");
        if (g != w)
            return QStringLiteral("line %1: got \"%2\", want \"%3\"").arg(i).arg(g, w).toStdString();
    }
    return {};
}

} // namespace

void LeagueTest::ExpectWholeOrNothing(const std::function<bool(QString& told)>& command,
                                      const std::function<void()>& reopened)
{
    // start.mdb keeps the league as it was; every attempt starts from a fresh copy of it.
    const QString league = program->file(QStringLiteral("Tarvik.MDB"));
    const QString start = program->file(QStringLiteral("start.mdb"));
    CloseDB();
    QFile::remove(start);
    ASSERT_TRUE(QFile::copy(league, start));
    const QStringList before = FailingVfs::Dump(start);

    {
        // The file layer must outlive every connection opened through it.
        FailingVfs vfs;
        // From the start file: the command with the n-th write failing (0: none).
        auto attempt = [&](int n, int error, bool& ok, QString& told) {
            CloseDB();
            QFile::remove(league);
            // The journal is removed so one left by a failed attempt is not applied to the fresh
            // copy.
            QFile::remove(league + QStringLiteral("-journal"));
            ASSERT_TRUE(QFile::copy(start, league));
            ASSERT_TRUE(OpenDB()) << msgs->last().toStdString();
            if (reopened)
                reopened();
            msgs->clear();
            vfs.failAt(n, error);
            told.clear();
            ok = command(told);
            // Failed or not, the command must leave no transaction open.
            EXPECT_EQ(dbMain->transactionDepth(), 0);
            CloseDB();
        };
        bool ok = false;
        QString told;
        attempt(0, SQLITE_IOERR_WRITE, ok, told);
        ASSERT_TRUE(ok) << told.toStdString();
        // The clean run counts the writes; with 3 writes there are 6 failing runs, one per write
        // for each of the two errors.
        const int writes = vfs.operations();
        const QStringList after = FailingVfs::Dump(league);
        ASSERT_GT(writes, 0);
        ASSERT_FALSE(after == before) << "the command changed nothing";

        for (int error : {SQLITE_IOERR_WRITE, SQLITE_FULL}) {
            for (int n = 1; n <= writes; ++n) {
                SCOPED_TRACE(testing::Message() << "error " << error << " at write " << n << " of " << writes);
                attempt(n, error, ok, told);
                ASSERT_TRUE(vfs.failed());
                const QStringList state = FailingVfs::Dump(league);
                // A command that reports success must have the full result, and one that reports
                // failure must leave the league unchanged.
                if (ok) {
                    EXPECT_TRUE(state == after) << "reported done, but " << difference(state, after);
                } else {
                    EXPECT_TRUE(state == before) << "reported failed, but " << difference(state, before);
                    // The error itself, not only what followed from it: no step
                    // swallowed it and went on.
                    EXPECT_FALSE(told.isEmpty());
                    EXPECT_FALSE(told.contains(QStringLiteral("ended by the database"))) << told.toStdString();
                }
            }
        }
    }
    // The league as it was, open again for the rest of the test.
    CloseDB();
    QFile::remove(league);
    QFile::copy(start, league);
    ASSERT_TRUE(OpenDB());
    if (reopened)
        reopened();
}

OtherCopy::OtherCopy()
    : m_db(dao::Database::open(dbMain->path()))
{
    // A busy timeout of 0 makes this connection fail at once on a lock instead of waiting.
    sqlite3_busy_timeout(m_db->handle(), 0);
}

OtherCopy::~OtherCopy()
{
    // Removes any trace set by when that never fired.
    if (dbMain)
        sqlite3_trace_v2(dbMain->handle(), 0, nullptr, nullptr);
}

void OtherCopy::run(const std::function<void()>& step)
{
    // The shared globals are saved and restored by the destructor, so dbMain comes back even if
    // step throws.
    struct Saved {
        dao::Database* db = dbMain;
        QString sql = sSQL, div = sCurDiv, pointsFile = sPointSystemFile, earningsFile = sEarningsFile, msg = vMsg;
        qint64 sel = lSelID;
        QVariant key = vSelKey;
        bool edit = bEditMode, brands = bBrands, roty = bRoty, earnings = bEarnings, numbers = bNumbers;
        int teams = nTeams, points = nPointSystem, drop = nDrop, answer = nAnswer;
        ~Saved()
        {
            dbMain = db;
            sSQL = sql, sCurDiv = div, sPointSystemFile = pointsFile, sEarningsFile = earningsFile, vMsg = msg;
            lSelID = sel, vSelKey = key, bEditMode = edit, bBrands = brands, bRoty = roty, bEarnings = earnings;
            bNumbers = numbers, nTeams = teams, nPointSystem = points, nDrop = drop, nAnswer = answer;
        }
    } saved;
    dbMain = m_db.get();
    step();
}

void OtherCopy::when(const QString& statement, const std::function<void()>& step)
{
    m_statement = statement;
    m_step = step;
    // The step runs once, the first time the main connection starts a statement whose text
    // contains the given one.
    sqlite3_trace_v2(dbMain->handle(), SQLITE_TRACE_STMT, &OtherCopy::traced, this);
}

int OtherCopy::traced(unsigned type, void* self, void* stmt, void* text)
{
    auto* copy = static_cast<OtherCopy*>(self);
    const char* sql = static_cast<const char*>(text);
    // Other trace events, a disarmed step or a statement that does not match return 0 and let the
    // statement run on.
    if (type != SQLITE_TRACE_STMT || !copy->m_step || !sql || !QString::fromUtf8(sql).contains(copy->m_statement))
        return 0;
    // Once: the step's own statements run on the other connection anyway.
    const std::function<void()> step = std::exchange(copy->m_step, {});
    sqlite3_trace_v2(sqlite3_db_handle(static_cast<sqlite3_stmt*>(stmt)), 0, nullptr, nullptr);
    copy->m_ran = true;
    // Errors are kept in m_error rather than thrown out of SQLite's C trace callback.
    try {
        copy->run(step);
    } catch (const dao::DbError& e) {
        copy->m_error = e.description();
    } catch (const std::exception& e) {
        copy->m_error = QString::fromLocal8Bit(e.what());
    }
    return 0;
}

void LeagueTest::TearDown()
{
    // The league is closed before the recorder and folder go, so messages from closing are still
    // recorded and the files are closed before removal.
    CloseDB();
    ResetSharedState();
    msgs.reset();
    program.reset();
}

} // namespace testsupport
