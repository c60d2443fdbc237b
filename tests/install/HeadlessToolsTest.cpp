// Tools that draw no window run where there is no display.
#include "TestSupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs the GIF dump tool as a child process without the display variables, then checks its exit,
// the frame count it prints and the PNG files it leaves in a temporary folder.
TEST(HeadlessTools, GifdumpWritesEveryFrameWithoutADisplay)
{
    QTemporaryDir out;
    auto env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, so that a platform chosen for the test run cannot help the tool.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess dump;
    dump.setProcessEnvironment(env);
    dump.setProcessChannelMode(QProcess::MergedChannels);
    const QString gif = QString::fromStdString(testsupport::testData("gif/suite/gifs/animated_loop.gif"));
    dump.start(QStringLiteral(TC_GIFDUMP), {gif, QStringLiteral("--png"), out.path()});
    ASSERT_TRUE(dump.waitForFinished(30000));
    const QString said = QString::fromUtf8(dump.readAll());
    ASSERT_EQ(dump.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(dump.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("frames 4"))) << said.toStdString();
    const QStringList pngs = QDir(out.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    // Sorting by name matches frame order here because the numbers have one digit.
    EXPECT_EQ(pngs, (QStringList{"1.png", "2.png", "3.png", "4.png"}));
    const QImage first(QDir(out.path()).filePath(QStringLiteral("1.png")));
    EXPECT_EQ(first.size(), QSize(100, 100));
}
