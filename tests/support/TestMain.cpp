#include "platform/desktop/DesktopScale.h"
#include "table/Layout.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// One QApplication for the whole test executable, headless, with a runtime
// folder of its own: window-message sockets and the single-instance lock live
// there, so test processes that CTest runs side by side never meet.
//
// --screen-dpi=N runs the tests on a desktop of N dots per inch, met as the
// client meets it (platform/desktop/DesktopScale.h): at 120, pixels stay and
// text sized in points grows.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--screen-dpi=", 0) == 0) {
            setenv("QT_FONT_DPI", arg.substr(13).c_str(), 1);
        }
    }
    platform::DesktopScaleForQt scale(table::SmallTableWidthPx, table::SmallTableHeightPx);
    std::string runtime = (QDir::tempPath() + "/tc-test-XXXXXX").toStdString();
    const bool ownRuntime = mkdtemp(runtime.data()) != nullptr;
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);   // mkdtemp makes it 0700
    int rc = 0;
    {
        QApplication app(argc, argv);
        scale.restoreEnvironment();
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (ownRuntime)
        QDir(QString::fromStdString(runtime)).removeRecursively();
    return rc;
}
