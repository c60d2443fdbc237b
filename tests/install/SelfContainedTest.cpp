// scripts/check-selfcontained: a tracked file that refers to a place outside
// the checkout fails the check; this checkout passes it.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Script = QStringLiteral(TC_SOURCE_DIR "/scripts/check-selfcontained");

struct Outcome {
    // Stays -1 when the program fails to start, crashes or runs past 30 seconds, so such a run
    // matches neither the 0 nor the 1 that the cases expect.
    int code = -1;
    QString said;
};

Outcome run(const QString& program, const QStringList& args, const QString& dir = {})
{
    QProcess p;
    // Standard output and error arrive as one text, so a finding is seen whichever stream the
    // script prints it on.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    Outcome r;
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.said = QString::fromUtf8(p.readAll());
    return r;
}

// A git checkout in a temporary folder holding one tracked file.
struct Checkout {
    QTemporaryDir dir;
    bool make(const QString& path, const QByteArray& text)
    {
        const QString file = QDir(dir.path()).filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return false;
        // Closing flushes the text to disk before git reads the file.
        f.close();
        // Adding the file to the index is enough to make it tracked; nothing is committed, so no
        // user name or mail needs to be set up for git. The && stops before the add when init
        // failed.
        return run(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q")}, dir.path()).code == 0
               && run(QStringLiteral("git"), {QStringLiteral("add"), path}, dir.path()).code == 0;
    }
};

} // namespace

TEST(SelfContained, ThisCheckoutPasses)
{
    // In a linked worktree .git is a file and not a folder; exists() accepts both.
    if (!QFileInfo::exists(QStringLiteral(TC_SOURCE_DIR "/.git")))
        GTEST_SKIP() << "the sources are no git checkout";
    const Outcome r = run(Script, {QStringLiteral(TC_SOURCE_DIR)});
    EXPECT_EQ(r.code, 0) << r.said.toStdString();
}

TEST(SelfContained, AReferenceOutsideTheCheckoutFails)
{
    struct Case {
        const char* path;
        QByteArray text;
        int code;
    };
    // The texts are split where the check would find them in this file.
    const Case cases[] = {
        {"tests/support/CMakeLists.txt", "set(D \"${CMAKE_SOURCE_DIR}/." "./sha" "red/testdata\")\n", 1},
        {"README.md", "See `../sha" "red/design/NOTES.md`.\n", 1},
        {"tests/x/Test.cpp", "const char* p = \"/wo" "rk/main/assets\";\n", 1},
        {"bench/x.cpp", "load(\"/ho" "me/someone/gifs\");\n", 1},
        {"tests/fuzz/CMakeLists.txt", "set(S ${PROJECT_SOURCE_DIR}/." "./corpus)\n", 1},
        {"tests/x/T.cpp", "std::string d = TC_SOURCE_DIR \"/../data\";\n", 1},
        {"scripts/x", "cd \"$(dirname \"$0\")/../..\"\n", 1},
        // Inside the checkout, or only alike.
        {"tests/support/CMakeLists.txt", "set(D \"${CMAKE_SOURCE_DIR}/tests/data\")\n", 0},
        {"scripts/x", "cd \"$(dirname \"$0\")/..\"\n", 0},
        {"src/x.cpp", "// the shared state; ../sharedness; a/work/b\nauto p = dir + \"/../../src/app\";\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A new checkout for each case, removed at the end of the loop's turn, so a finding can
        // only come from this case's file.
        Checkout co;
        ASSERT_TRUE(co.make(QLatin1String(c.path), c.text));
        const Outcome r = run(Script, {co.dir.path()});
        EXPECT_EQ(r.code, c.code) << r.said.toStdString();
        if (c.code != 0) {
            EXPECT_TRUE(r.said.contains(QLatin1String(c.path) + QStringLiteral(":1:"))) << r.said.toStdString();
        }
    }
}

TEST(SelfContained, NoCheckoutIsAnErrorNotAPass)
{
    QTemporaryDir plain;
    const Outcome r = run(Script, {plain.path()});
    EXPECT_NE(r.code, 0) << r.said.toStdString();
}
