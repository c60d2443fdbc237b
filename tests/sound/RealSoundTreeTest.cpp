// The sound tree's files and the music loop heard through a private sound
// server (RealSound.h), on a PulseAudio daemon and on PipeWire's PulseAudio
// server: each file whole, at its channel's level, soon after its call.
#include "RealSound.h"

#include <QFileInfo>

using namespace testsupport;

namespace {

struct RealSoundTree : RealSoundRig {};

// The channel the client plays a file of the sound tree on.
int ChannelOf(const QString& rel)
{
    const QString name = rel.section('/', -1);
    if (rel.startsWith("music/") || name.startsWith("sys") || name == "baojing.wav")
        return kMain;
    if (rel.startsWith("qnpelk/"))
        return name.mid(9, 2) == "05" ? kMain : 3;   // v3pelk, set, 0, sex, kind, variant
    if (rel.startsWith("npelk/"))
        return name.contains("dizhu") ? 0 : 3;
    return 1;   // a quick phrase from the left seat
}

// Every file of the folders, but of the many spoken lines (seat lines and
// phrase voices: hundreds of seconds, all alike to the device) only the
// shortest and the longest of each folder, unless TC_SOUND_EVERY_FILE asks
// for all of them.
std::vector<std::pair<QString, int>> TreeFiles(const QStringList& folders, bool spoken)
{
    const bool all = qEnvironmentVariableIsSet("TC_SOUND_EVERY_FILE");
    const QDir root(QStringLiteral(TC_SOUND_TREE));
    std::vector<std::pair<QString, int>> out;
    for (const QString& folder : folders) {
        std::vector<std::pair<qint64, QString>> sized;
        for (const QString& n : QDir(root.filePath(folder)).entryList({"*.wav"}, QDir::Files, QDir::Name)) {
            const bool isSpoken = n.startsWith('v');
            if (isSpoken == spoken)
                sized.push_back({QFileInfo(root.filePath(folder + "/" + n)).size(), folder + "/" + n});
        }
        std::sort(sized.begin(), sized.end());
        if (spoken && !all && sized.size() > 2)
            sized = {sized.front(), sized.back()};
        for (const auto& [size, rel] : sized)
            out.push_back({root.filePath(rel), ChannelOf(rel)});
    }
    return out;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(RealSound, RealSoundTree,
                         ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire), ServerName);

TEST_P(RealSoundTree, EveryEffectMusicAndAnnouncementIsHeardWhole)
{
    const auto files = TreeFiles({"music", "pk", "npelk"}, false);
    ASSERT_GE(files.size(), 28u) << "the sound tree is not generated";
    expectEachWhole(files);
}

TEST_P(RealSoundTree, SpokenLinesAreHeardWhole)
{
    const auto files = TreeFiles({"qnpelk", "pk", "0027", "0031"}, true);
    ASSERT_GE(files.size(), 8u) << "the sound tree is not generated";
    expectEachWhole(files);
}

TEST_P(RealSoundTree, TheMusicLoopsUntilStoppedAtItsLevel)
{
    const QString music = QDir(QStringLiteral(TC_SOUND_TREE)).filePath("music/majiang.wav");
    const Pcm file = ReadWavPcm(music);
    ASSERT_FALSE(file.samples.empty());
    const double period = file.ms(file.samples.size());
    ASSERT_TRUE(server.playReference(int(period / 1000) + 4));
    const double t0 = server.now();
    ch->PlayMainSound(music, -1);
    ch->SetMainVolume(3000);
    const double t0done = server.now();
    server.listen(int(period + 700));
    const double quieter = server.now();
    ch->SetMainVolume(1500);   // -15 dB
    server.listen(500);
    const double stopped = server.now();
    ch->StopMainSound();
    server.listen(300);

    const auto placed = PlaceInRecording(rec(), file, 1.0, at(t0), at(t0 + 500), besideReference());
    ASSERT_TRUE(placed);
    // Window by window, the recording follows the file over and over again,
    // the wrap included, up to the change of level; after it, 15 dB lower.
    // Where the server itself missed its time the music goes on from a
    // little later in the recording: it is found again there.
    const auto rw = std::size_t(rec().rate * kLoudWindowMs / 1000);
    const double step = double(file.rate) / rec().rate;
    const auto fileRms = [&](double from, std::size_t n) {
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float v = file.samples[std::size_t(from + double(i) * step) % file.samples.size()];
            sum += double(v) * v;
        }
        return std::sqrt(sum / double(n));
    };
    const std::size_t settled = at(quieter - 20), change = at(quieter + 50), resumed = at(quieter + 100), end = at(stopped - 50);
    int windows = 0, alike = 0, missed = 0, broken = 0;
    double firstBroken = 0;
    std::size_t firstBrokenAt = 0;
    std::vector<double> softer;
    std::size_t anchor = placed->at;
    double anchorFile = 0;
    bool lost = false;
    for (std::size_t r = placed->at; r + rw < end; r += rw) {
        if (!server.referenceHeld(r - std::min(r, rw), r + 2 * rw)) {
            ++missed;
            lost = true;
            continue;
        }
        if (lost) {
            anchorFile = FollowedAt(rec(), r, file, anchorFile + double(r - anchor) * step, 120);
            anchor = r;
            lost = false;
        }
        const double want = fileRms(anchorFile + double(r - anchor) * step, rw);
        const double got = server.rmsBesideReference(r, r + rw);
        if (r + rw < change) {
            ++windows;
            alike += std::abs(got - want) <= 0.1 * want + 0.002;
            // The new level may come in at its call (the recording's clock
            // is known to a few ms).
            if (r + rw < settled && want >= kLoudLevel && got < kBrokenBelow * want && broken++ == 0) {
                firstBroken = server.msOf(r) - server.msOf(placed->at);
                firstBrokenAt = r;
            }
        } else if (r >= resumed && want > 0.02) {
            softer.push_back(Db(got / want));
        }
    }
    EXPECT_EQ(broken, 0) << "windows heard at less than half the file's level, the first " << firstBroken
                         << " ms into the music" << atBreak(firstBrokenAt, 0);
    if (const std::string why = tooBusy(t0); !why.empty())
        GTEST_SKIP() << why;
    EXPECT_LT(server.msOf(placed->at) - t0done, kStartWithinMs);
    EXPECT_GT(windows * kLoudWindowMs, period + 300);
    EXPECT_GE(alike, windows * 97 / 100) << alike << " of " << windows << " windows alike, " << missed
                                         << " where the server missed its time";
    ASSERT_GT(softer.size(), 20u);
    EXPECT_NEAR(Median(softer), -15, kLevelSlackDb);
    // Silence after the stop.
    EXPECT_LT(server.rmsBesideReference(at(stopped + 100), rec().samples.size()), 0.002);
}

