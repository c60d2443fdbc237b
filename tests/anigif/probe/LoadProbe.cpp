// Loads one GIF file into a shown control through one of its loaders and
// prints what came of it and the process's memory around the load, for the
// tests of the loaders' budget (each load in a process of its own).
//
//   anigif_load_probe file|array|remote PATH
//   anigif_load_probe run PROGRAM ARGS...   runs PROGRAM and prints its exit
//       code and its peak resident memory (a child of this small process:
//       a child's figure also counts what its parent held when it was made)
//
// array hands the control the file mapped into memory, as a caller holding
// it would: the pages of the mapping that the load reads become resident
// and are the caller's, so they are printed apart.
#include "anigif/ucAniGIF.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

long status(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(key))
            return l.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int run(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid)
        return 3;
    std::fflush(stdout);
    std::printf("\nchild-exit %d\nchild-peak %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, ru.ru_maxrss);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
        return run(argv + 2);
    if (argc != 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    QApplication app(argc, argv);
    platform::RealClock clock;
    QWidget window;
    window.resize(800, 600);
    anigif::ucAniGIF c(clock, &window);
    c.setStretch(4);
    window.show();
    QApplication::processEvents();

    QByteArray mapped;
    if (mode == "array") {
        const int fd = ::open(argv[2], O_RDONLY);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0)
            return 3;
        void* at = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (at == MAP_FAILED)
            return 3;
        mapped = QByteArray::fromRawData(static_cast<const char*>(at), qsizetype(st.st_size));
    }
    const long rssBefore = status("VmRSS:"), fileBefore = status("RssFile:");
    bool result = false;
    if (mode == "file") {
        result = c.LoadAnimatedGIF_File(path);
    } else if (mode == "array") {
        result = c.LoadAnimatedGIF_Array(mapped);
    } else if (mode == "remote") {
        bool failed = false;
        c.RemoteLoadFailure = [&] { failed = true; };
        c.LoadAnimatedGIF_Remote(path);
        QElapsedTimer t;
        t.start();
        while (!failed && c.CurrentFrame() == 0 && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        result = c.CurrentFrame() != 0;
    } else {
        return 2;
    }
    const long fileAfter = status("RssFile:");
    QApplication::processEvents();
    std::printf("result %d\nframes %d\nrss-before %ld\nfile-before %ld\nfile-after %ld\nhwm %ld\nreport %s\n", result,
                c.FrameCount(), rssBefore, fileBefore, fileAfter, status("VmHWM:"),
                c.LoadReport().toLocal8Bit().constData());
    return 0;
}
