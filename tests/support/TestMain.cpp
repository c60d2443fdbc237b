#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// One QApplication for the whole test executable, headless, with a runtime
// folder of its own: window-message sockets and the single-instance lock live
// there, so test processes that CTest runs side by side never meet.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string runtime = (QDir::tempPath() + "/tc-test-XXXXXX").toStdString();
    const bool ownRuntime = mkdtemp(runtime.data()) != nullptr;
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);   // mkdtemp makes it 0700
    int rc = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (ownRuntime)
        QDir(QString::fromStdString(runtime)).removeRecursively();
    return rc;
}
