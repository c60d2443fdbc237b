// Every loader holds the load's one budget: the file loader, the array
// loader and the dump tool check the size before they read, read once, and
// say why when they show less; each load runs in a process of its own whose
// peak resident memory is read from the kernel. The remote loader, on a
// local path, shows what the file loader shows, within the same memory.
#include "GifTestUtil.h"
#include "TestSupport.h"

#include "anigif/core/AniGifEngine.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

using namespace giftest;

namespace {

struct Child {
    int exit = -1;
    std::string out;   // its standard output and error
};

Child spawn(const std::vector<std::string>& argv, const QString& outPath)
{
    Child c;
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    const QByteArray out = outPath.toLocal8Bit();
    posix_spawn_file_actions_addopen(&io, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&io, 1, 2);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, args[0], &io, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (err != 0)
        return c;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return c;
    c.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes said = readFile(outPath.toStdString());
    c.out.assign(said.begin(), said.end());
    return c;
}

std::map<std::string, std::string> fields(const std::string& said)
{
    std::map<std::string, std::string> f;
    std::istringstream in(said);
    std::string line;
    while (std::getline(in, line)) {
        const size_t sp = line.find(' ');
        if (sp != std::string::npos)
            f[line.substr(0, sp)] = line.substr(sp + 1);
    }
    return f;
}

// A 4 x 4 GIF of one frame.
Bytes small()
{
    Bytes b = header(4, 4, 2);
    image(b, 0, 0, 4, 4, solid(4, 4, 1));
    trailer(b);
    return b;
}

// The file, then nothing up to `size` bytes: a hole, no disk and no
// memory until read.
void writeSparse(const QString& path, const Bytes& gif, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(reinterpret_cast<const char*>(gif.data()), qint64(gif.size())), qint64(gif.size()));
    ASSERT_TRUE(f.resize(size));
}

// 1920 x 1080 frames of noise, which the encoder cannot shrink, as many as
// make the file `size` bytes or a little less.
void writeNoise(const QString& path, qint64 size, int& frames)
{
    Bytes px(size_t(1920) * 1080);
    uint32_t s = 7;
    for (auto& p : px) {
        s = s * 1103515245u + 12345u;
        p = uint8_t(s >> 24);
    }
    Bytes head = header(1920, 1080, 8);
    netscape(head, 0);
    Bytes frame;
    gce(frame, 1, 5);
    image(frame, 0, 0, 1920, 1080, px);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(head.data()), qint64(head.size()));
    frames = int((size - qint64(head.size()) - 1) / qint64(frame.size()));
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(frame.data()), qint64(frame.size())), qint64(frame.size()));
    f.putChar(0x3B);
}

} // namespace

TEST(LoaderBudget, EveryLoaderChecksTheSizeFirstReadsOnceAndSaysWhy)
{
    QTemporaryDir dir;
    const QString padded = dir.filePath(QStringLiteral("padded.gif"));
    const QString atCap = dir.filePath(QStringLiteral("at-cap.gif"));
    const QString past = dir.filePath(QStringLiteral("past.gif"));
    writeSparse(padded, small(), qint64(small().size()) + (1LL << 30));
    writeSparse(atCap, small(), anigif::kMaxGifFileBytes);
    int pastFrames = 0;
    // Its bytes alone nearly fill the budget: with one band to decode into
    // and the surfaces to paint on, the frames after the first do not fit.
    writeNoise(past, anigif::kMaxGifFileBytes - (4LL << 20), pastFrames);
    ASSERT_GT(pastFrames, 50);

    struct File {
        const char* what;
        QString path;
        int frames;            // shown, 0 for refused
        const char* report;    // what the load says, in part; empty when whole
    } files[] = {
        {"a 4 x 4 GIF and 1 GiB of padding", padded, 0, "more than the 256 MB a load may hold"},
        {"a 4 x 4 GIF padded to the budget", atCap, 1, ""},
        {"1920 x 1080 frames just past the budget", past, 1, "are not shown"},
    };
    // Each figure is the kernel's peak resident set of the process that
    // loads: the probe's own (/proc VmHWM), or the dump tool's as a child
    // of the probe (wait4).
    const long limitKb = 320L * 1024;
    for (const File& f : files) {
        for (const char* loader : {"file", "array", "remote", "gifdump"}) {
            SCOPED_TRACE(std::string(f.what) + ", " + loader);
            const bool dump = std::string(loader) == "gifdump";
            const std::vector<std::string> argv =
                dump ? std::vector<std::string>{TC_LOAD_PROBE, "run", TC_GIFDUMP, f.path.toStdString(), "--png",
                                                dir.filePath("png").toStdString()}
                     : std::vector<std::string>{TC_LOAD_PROBE, loader, f.path.toStdString()};
            Child c = spawn(argv, dir.filePath(QStringLiteral("said.txt")));
            ASSERT_EQ(c.exit, 0) << c.out;
            auto v = fields(c.out);
            long peakKb = std::stol("0" + v["hwm"]), ownKb = peakKb;
            if (dump) {
                c.exit = std::stoi(v["child-exit"]);
                peakKb = ownKb = std::stol(v["child-peak"]);
                // Whole, or it says why not and fails.
                EXPECT_EQ(c.exit, f.frames > 0 && !*f.report ? 0 : 1) << c.out;
                if (f.frames > 0)
                    EXPECT_NE(c.out.find("wrote " + std::to_string(f.frames) + " frames"), std::string::npos) << c.out;
                if (*f.report)
                    EXPECT_NE(c.out.find(f.report), std::string::npos) << c.out;
            } else {
                EXPECT_EQ(v["result"], f.frames > 0 ? "1" : "0") << c.out;
                EXPECT_EQ(v["frames"], std::to_string(f.frames)) << c.out;
                // The remote loader's failure is its event, not a report.
                if (std::string(loader) != "remote" || f.frames > 0) {
                    if (*f.report)
                        EXPECT_NE(v["report"].find(f.report), std::string::npos) << c.out;
                    else
                        EXPECT_EQ(v["report"], "") << c.out;
                }
                if (std::string(loader) == "array")   // the caller's own mapped pages are not the load's
                    ownKb = std::stol(v["hwm"]) - std::stol(v["rss-before"]) -
                            (std::stol(v["file-after"]) - std::stol(v["file-before"]));
            }
            if (f.path == past && *f.report) {
                // Its figure counts the GIF bytes the load would keep.
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("need (\\d+) MB")).match(QString::fromStdString(c.out));
                ASSERT_TRUE(m.hasMatch()) << c.out;
                EXPECT_GT(m.captured(1).toInt(), 256);
            }
            std::printf("%s, %s: peak %ld kB, the load's own %ld kB\n", f.what, loader, peakKb, ownKb);
            // AddressSanitizer's shadow and quarantine are no part of the load.
            if (!TC_UNDER_ASAN) {
                EXPECT_LE(ownKb, limitKb) << "peak " << peakKb << " kB";
            }
        }
    }
}
