// A hand heard through a real sound server: the client on the real clock
// against the table server and two bots, its sound device playing into a
// private server whose sink is recorded, from the deal to the first own turn
// that runs out. The deal's card effect and the turn clock's ticks must come
// out whole, at the moments the client played them.
#include "ClientRig.h"
#include "ServerProcess.h"
#include "SoundServer.h"

#include "platform/sound/SoundDevicePulse.h"
#include "sound/SoundChannels.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>

using namespace testsupport;

namespace {

// The real device, with the moment and file of every play on the main channel.
class TimedDevice final : public platform::SoundDevice {
public:
    struct Played {
        double ms;
        QString file;
    };
    TimedDevice(PrivateSoundServer& server, std::function<std::optional<platform::SoundChannel>()> mainChannel)
        : server_(server), mainChannel_(std::move(mainChannel))
    {
    }
    bool HasDevice() const { return real_.HasDevice(); }
    const std::vector<Played>& mainPlays() const { return plays_; }

    std::optional<platform::SoundChannel> CreateChannel(const QString& wavPath) override
    {
        auto ch = real_.CreateChannel(wavPath);
        if (ch)
            files_[*ch] = QDir::cleanPath(QString(wavPath).replace('\\', '/'));
        return ch;
    }
    void ReleaseChannel(platform::SoundChannel channel) override
    {
        files_.erase(channel);
        real_.ReleaseChannel(channel);
    }
    bool Play(platform::SoundChannel channel, bool looping) override
    {
        if (mainChannel_() == channel)
            plays_.push_back({server_.now(), files_[channel]});
        return real_.Play(channel, looping);
    }
    bool Stop(platform::SoundChannel channel) override { return real_.Stop(channel); }
    bool Rewind(platform::SoundChannel channel) override { return real_.Rewind(channel); }
    bool SetVolume(platform::SoundChannel channel, int hundredthsDb) override
    {
        return real_.SetVolume(channel, hundredthsDb);
    }
    bool IsPlaying(platform::SoundChannel channel) const override { return real_.IsPlaying(channel); }

private:
    PrivateSoundServer& server_;
    std::function<std::optional<platform::SoundChannel>()> mainChannel_;
    platform::PulseSoundDevice real_;
    std::map<platform::SoundChannel, QString> files_;
    std::vector<Played> plays_;
};

// The client of ClientRig, but on the real clock: the flights and the turn
// clock take their real time, as the sounds do.
struct RealTimeClient {
    RealTimeClient()
    {
        QDir(dir.path()).mkpath("prog");
        QFile::link(QStringLiteral(TC_SOUND_TREE), dir.filePath("common"));
        hall = std::make_unique<HallPeer>(clock, QString::fromUtf8("大厅"));
        app::ClientOptions opt;
        opt.programFolder = dir.filePath("prog");
        opt.platformWebSite = "http://127.0.0.1:9";
        client = std::make_unique<app::Client>(clock, opt);
    }
    ~RealTimeClient()
    {
        client.reset();
        QCoreApplication::processEvents();
    }
    flow::Flow& fl() { return client->flow(); }
    bool runUntil(const std::function<bool()>& cond, int realMs) { return pumpUntil(cond, realMs); }

    QTemporaryDir dir;
    platform::RealClock clock;
    std::unique_ptr<HallPeer> hall;
    std::unique_ptr<app::Client> client;
};

constexpr double kStartWithinMs = 80;
constexpr double kLengthSlackMs = 20;

} // namespace

TEST(HeardHand, TheDealsCardsAndTheClocksTicksAreHeardWhenPlayed)
{
    PrivateSoundServer sound;
    const QString why = sound.start();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(sound.record());

    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--bot-delay", "0", "--seed", "7"}));
    RealTimeClient c;
    TimedDevice* dev = nullptr;
    c.client->sound().MakeDevice = [&] {
        auto d = std::make_unique<TimedDevice>(sound, [&] { return c.client->sound().channels().mainChannel(); });
        dev = d.get();
        return d;
    };
    ASSERT_TRUE(c.client->shell().FormLoad(LaunchLine(server.port()))) << c.client->endReason();
    ASSERT_TRUE(dev && pumpUntil([&] { return dev->HasDevice(); })) << "no output on the sound server";
    flow::Flow& fl = c.fl();
    ASSERT_TRUE(c.runUntil([&] { return c.client->shell().LoggedIn == -1 && fl.PlayersPresent == 3; }, 10000));

    const QString deal = QDir::cleanPath(c.dir.filePath("common/pk/sys010.wav"));
    const QString tick = QDir::cleanPath(c.dir.filePath("common/music/tishi.wav"));
    auto count = [&](const QString& file) {
        return std::count_if(dev->mainPlays().begin(), dev->mainPlays().end(),
                             [&](const auto& p) { return p.file == file; });
    };
    // A six-second turn clock: it turns red, ticking, for its last five
    // seconds, then the turn times out into an automatic move.
    fl.TurnSeconds = 6;
    c.client->entry([&] { c.client->table().view().AnNiu_Click(2); });   // Ready
    ASSERT_TRUE(c.runUntil([&] { return count(tick) >= 5; }, 30000))
        << count(deal) << " deal effects, " << count(tick) << " ticks";
    const std::size_t played = dev->mainPlays().size();
    EXPECT_TRUE(c.runUntil([&] { return dev->mainPlays().size() > played; }, 3000)) << "no move after the clock ran out";
    sound.listen(300);
    EXPECT_EQ(count(deal), 7);   // the deal's arrival and its six steps
    EXPECT_GE(count(tick), 5);

    const auto& plays = dev->mainPlays();
    const Pcm dealPcm = ReadWavPcm(deal), tickPcm = ReadWavPcm(tick);
    const auto dealOwn = LoudStretch(dealPcm), tickOwn = LoudStretch(tickPcm);
    ASSERT_TRUE(dealOwn && tickOwn);
    std::vector<double> starts;
    int deals = 0, ticks = 0;
    for (std::size_t k = 0; k < plays.size(); ++k) {
        const bool isDeal = plays[k].file == deal;
        if (!isDeal && plays[k].file != tick)
            continue;
        const Pcm& pcm = isDeal ? dealPcm : tickPcm;
        const Loud& own = isDeal ? *dealOwn : *tickOwn;
        const double at = plays[k].ms;
        // The next sound on the main channel cuts this one off (the deal's
        // arrival and its first step play together): only an uncut one must
        // be heard whole. The voice channels may sound over it.
        const double next = k + 1 < plays.size() ? plays[k + 1].ms : sound.now();
        if (next - at <= own.endMs + 100)
            continue;
        const double until = std::min(next, at + pcm.ms(pcm.samples.size()) + 250);
        const auto heard = PlaceInRecording(sound.recorded(), pcm, 1.0, sound.sampleAt(at), sound.sampleAt(until));
        const std::string what = plays[k].file.section('/', -2).toStdString() + " played at " + std::to_string(at) + " ms";
        ASSERT_TRUE(heard) << what << " was not heard";
        starts.push_back(sound.msOf(heard->at) - at);
        EXPECT_LT(starts.back(), 2 * kStartWithinMs) << what;
        EXPECT_GE(heard->loud.lengthMs(), own.lengthMs() - kLengthSlackMs) << what;
        ++(isDeal ? deals : ticks);
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_GE(deals, 6);   // the six steps; the arrival's is cut by the first
    EXPECT_GE(ticks, 5);
    ASSERT_FALSE(starts.empty());
    EXPECT_LT(starts[starts.size() / 2], kStartWithinMs);
    std::printf("%d deal effects and %d ticks heard whole; sounding after the call: median %.1f ms, worst %.1f ms\n",
                deals, ticks, starts[starts.size() / 2], starts.back());
}
