// The install layout: this build installed into a temporary prefix, its
// files where the programs look for them, and the installed hall, server and
// client playing together from there.
#include "LineProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using testsupport::LineProcess;
using testsupport::pumpUntil;

namespace {

// Installs the build once into a temporary prefix and lets the tests look at the result. Two of
// them compare installed files with their sources. The third starts a server and a hall, follows
// the login and the leave through the lines these print, and does so for the installed hall and
// for the built one. The prefix, the outcome of the install and its log are static, shared by the
// suite and filled before its first test.
QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty, just like an empty file, so the tests make sure
    // the compared file exists first.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files below `root`, as paths relative to it.
QStringList filesBelow(const QString& root)
{
    // Sorted because the iterator promises no order, and the lists of two folders are compared as
    // a whole.
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// One install serves every test of the suite, since SetUpTestSuite runs once. The tests only read
// the prefix or start programs from it.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = std::make_unique<QTemporaryDir>();
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(TC_CMAKE_COMMAND),
                    {QStringLiteral("--install"), QStringLiteral(TC_BUILD_DIR), QStringLiteral("--prefix"),
                     prefix_->path()});
        // The exit status and code mean something only once the process has finished, hence the
        // order. The log is read either way, so that a failed install can be explained.
        installed_ = cmake.waitForFinished(120000) && cmake.exitStatus() == QProcess::NormalExit
                     && cmake.exitCode() == 0;
        installLog_ = QString::fromUtf8(cmake.readAll());
    }
    // Deletes the prefix when the suite ends instead of leaving it to the destruction of statics.
    static void TearDownTestSuite() { prefix_.reset(); }

    // A fatal failure here keeps the test body from running, so a broken install shows its log and
    // not a row of missing files.
    void SetUp() override { ASSERT_TRUE(installed_) << installLog_.toStdString(); }

    static QString in(const char* dir, const QString& rest = {})
    {
        // Cleaning drops the trailing slash an empty rest leaves and resolves any "..", so results
        // can be compared as plain strings.
        return QDir::cleanPath(prefix_->path() + QLatin1Char('/') + QLatin1String(dir) + QLatin1Char('/') + rest);
    }
    static QString programFolder() { return in(TC_INSTALL_PROGRAM_DIR); }

    static std::unique_ptr<QTemporaryDir> prefix_;
    static bool installed_;
    static QString installLog_;
};

std::unique_ptr<QTemporaryDir> Installed::prefix_;
bool Installed::installed_ = false;
QString Installed::installLog_;

} // namespace

TEST_F(Installed, ProgramFolderHoldsTheClientAndTheFilesShippedBesideIt)
{
    EXPECT_TRUE(QFileInfo(in(TC_INSTALL_PROGRAM_DIR, "tableclient")).isExecutable());
    EXPECT_TRUE(QFileInfo(in(TC_INSTALL_HALL_DIR, "hallstandin")).isExecutable());
    EXPECT_TRUE(QFileInfo(in(TC_INSTALL_SERVER_DIR, "tableserver")).isExecutable());

    const QString shipped = QStringLiteral(TC_SOURCE_DIR "/assets/program");
    // Goes by the shipped files only: the installed folder may hold more, such as the client
    // itself.
    for (const QString& rel : filesBelow(shipped)) {
        const QString there = QDir(programFolder()).filePath(rel);
        ASSERT_TRUE(QFileInfo::exists(there)) << rel.toStdString();
        EXPECT_EQ(readAll(there), readAll(QDir(shipped).filePath(rel))) << rel.toStdString();
    }
}

TEST_F(Installed, SoundTreeIsTheCommonFolderBesideTheProgramFolder)
{
    const QString built = QStringLiteral(TC_BUILD_DIR "/common");
    if (!QFileInfo(built).isDir())
        GTEST_SKIP() << "this build has no sound tree (" << built.toStdString()
                     << "): the target `sounds` makes it; the layout installs none without it";

    // The client names its sounds from its own folder followed by "../common".
    const QString common = QDir::cleanPath(programFolder() + QStringLiteral("/../common"));
    EXPECT_EQ(common, in(TC_INSTALL_COMMON_DIR));
    const QStringList files = filesBelow(built);
    // Here the lists must match both ways, so an extra file in the installed tree fails as well.
    // Contents are compared by size alone.
    EXPECT_EQ(filesBelow(common), files);
    for (const QString& rel : files)
        EXPECT_EQ(QFileInfo(QDir(common).filePath(rel)).size(), QFileInfo(QDir(built).filePath(rel)).size())
            << rel.toStdString();
    for (const char* named : {"music/majiang.wav", "music/tishi.wav", "pk/sys010.wav"})
        EXPECT_TRUE(QFileInfo(QDir(common).filePath(QLatin1String(named))).isFile()) << named;
    for (const char* folder : {"music", "pk", "npelk", "qnpelk"})
        EXPECT_FALSE(QDir(QDir(common).filePath(QLatin1String(folder)))
                         .entryList({QStringLiteral("*.wav")}, QDir::Files)
                         .isEmpty())
            << folder;
}

// The hall without --client launches the client of its own layout: the
// installed one from the install, the built one from the build tree.
TEST_F(Installed, TheHallLaunchesTheClientOfItsLayoutWhichLogsInFromItsOwnFolder)
{
    struct Case {
        QString hall, client, folder;
    };
    // Both cases use the installed server; only the hall and the client it should launch differ.
    const Case cases[] = {
        {in(TC_INSTALL_HALL_DIR, "hallstandin"), in(TC_INSTALL_PROGRAM_DIR, "tableclient"), programFolder()},
        {QStringLiteral(TC_BUILT_HALL), QStringLiteral(TC_BUILT_CLIENT),
         QFileInfo(QStringLiteral(TC_BUILT_CLIENT)).absolutePath()},
    };
    const bool dialectShipped = QFileInfo::exists(QStringLiteral(TC_SOURCE_DIR "/assets/program/dialect.ini"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hall.toStdString());
        const QString account = QStringLiteral("install%1").arg(++n);
        // A fresh key for each case, given to the server and put on the launch line, so the login
        // is accepted only if the line came through whole.
        const QString key = QStringLiteral("k%1").arg(QRandomGenerator::global()->generate(), 0, 16);
        const QString perUser = QDir(c.folder).filePath(account + QStringLiteral("_dialect.ini"));
        // A copy left by an earlier run would satisfy the wait for the file below. The built
        // client's folder is not temporary, so one can survive there when a case stops halfway.
        QFile::remove(perUser);

        LineProcess server;
        ASSERT_TRUE(server.start(in(TC_INSTALL_SERVER_DIR, "tableserver"),
                                 {QStringLiteral("--port"), QString::number(testsupport::FreeLowPort()),
                                  QStringLiteral("--account"), account + QLatin1Char(':') + key,
                                  QStringLiteral("--quit-on-eof")}));
        ASSERT_TRUE(server.waitLine(QStringLiteral("listening ")));
        // "listening " is ten characters long; what follows is the port that goes on the launch
        // line.
        const QString port = server.lineStarting(QStringLiteral("listening ")).mid(10);

        // The test's own runtime folder keeps the window names and the
        // client's single-instance lock apart from any other client here;
        // each case has captions of its own, so that nothing left of the
        // case before stands in its way.
        const QString hallCaption = QStringLiteral("安装大厅%1").arg(n);
        // Thirteen fields, each closed by "$": proxy type 0 with an empty host, port 0, an empty
        // user and password, then 1 for captions taken from the hall, and the two captions.
        const QString line = account + "$" + key + "$127.0.0.1$" + port + "$本地$0$$0$$$1$" + hallCaption
                             + "$安装牌桌" + QString::number(n) + "$";
        LineProcess hall;
        // What the hall said, for a case that fails.
        const auto said = [&hall] { return "the hall said:\n" + hall.lines().join('\n').toStdString(); };
        ASSERT_TRUE(hall.start(c.hall, {QStringLiteral("--caption"), hallCaption, QStringLiteral("--line"), line}));
        ASSERT_TRUE(hall.waitLine(QStringLiteral("launched "))) << said();
        EXPECT_EQ(hall.lineStarting(QStringLiteral("launched ")), QStringLiteral("launched ") + c.client) << said();

        ASSERT_TRUE(server.waitLine(QStringLiteral("login 1 ") + account + QStringLiteral(" accepted")))
            << server.lines().join('\n').toStdString() << "\n" << said();
        // The first login of an account copies the dialect list beside the
        // client in the client's own folder.
        if (QFileInfo::exists(QDir(c.folder).filePath(QStringLiteral("dialect.ini")))) {
            // The client is another process, so the copy may appear some time after the server has
            // reported the login.
            ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(perUser); })) << said();
            EXPECT_EQ(readAll(perUser), readAll(QDir(c.folder).filePath(QStringLiteral("dialect.ini"))));
        }

        hall.command(QStringLiteral("post 1024"));
        // Waited for before the hall is stopped, so that the leave comes from the posted message
        // and not from the hall's own end.
        EXPECT_TRUE(server.waitLine(QStringLiteral("leave 1 ") + account)) << said();
        hall.stop();
        EXPECT_TRUE(hall.lineStarting(QStringLiteral("client exited ")).size() > 0)
            << "the hall leaves no client\n" << said();
        server.stop();
        // The next case has another account and would not remove this file.
        QFile::remove(perUser);
    }
    if (!dialectShipped)
        std::printf("note: assets/program holds no dialect.ini, so the copy a first login makes is not checked\n");
}
