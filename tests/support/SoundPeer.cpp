// Another client of the private sound server, in a process of its own:
//   sound-peer record SOURCE RATE
// records the source to stdout as raw 16-bit stereo, as `parec --raw` does,
// but as a desktop's level meter records a monitor: the recording does not
// keep the source's sink from suspending when idle.
//   sound-peer play SINK HZ LEVEL SECONDS
// plays a sine with the buffering and the feeding of the program's sound
// device (float stereo at 48 kHz, 1 s queued, requests every 20 ms, started
// with 20 ms of silence): a reference for what a stream like the device's
// gets from the server on this machine.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

struct Peer {
    pa_mainloop_api* api = nullptr;
    bool play = false;
    const char* device = nullptr;
    pa_sample_spec spec{};
    // Playing: the tone, and how far it is written.
    double hz = 0, level = 0;
    std::size_t frames = 0, written = 0;
};

constexpr int kRate = 48000;
constexpr std::size_t Frames(int ms) { return std::size_t(kRate) * std::size_t(ms) / 1000; }

void Fail(Peer& p) { p.api->quit(p.api, 1); }

void OnRead(pa_stream* s, std::size_t, void* data)
{
    auto& p = *static_cast<Peer*>(data);
    while (pa_stream_readable_size(s) > 0) {
        const void* bytes = nullptr;
        std::size_t n = 0;
        if (pa_stream_peek(s, &bytes, &n) < 0)
            return Fail(p);
        if (n == 0)
            break;
        // A hole stands for time all the same: written as silence.
        std::vector<char> zeros;
        if (!bytes) {
            zeros.assign(n, 0);
            bytes = zeros.data();
        }
        for (std::size_t done = 0; done < n;) {
            const ssize_t w = ::write(STDOUT_FILENO, static_cast<const char*>(bytes) + done, n - done);
            if (w <= 0)
                return Fail(p);
            done += std::size_t(w);
        }
        pa_stream_drop(s);
    }
}

// As the device does: what the server asks for, or as much as keeps a
// second queued by the server's timing, whichever is more.
void OnWrite(pa_stream* s, std::size_t bytes, void* data)
{
    auto& p = *static_cast<Peer*>(data);
    constexpr std::size_t frameBytes = 2 * sizeof(float);
    std::size_t room = bytes / frameBytes;
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(s, &latency, &negative) == 0) {
        const std::size_t ahead = negative ? 0 : std::size_t(latency * kRate / 1000000);
        if (ahead < Frames(1000))
            room = std::max(room, Frames(1000) - ahead);
    }
    room = std::min(room, p.frames - p.written);
    if (room == 0)
        return;
    std::vector<float> out(room * 2);
    for (std::size_t i = 0; i < room; ++i) {
        const std::size_t n = p.written + i;
        const float v = n < Frames(20) ? 0.0f : float(p.level * std::sin(2 * M_PI * p.hz * double(n) / kRate));
        out[2 * i] = out[2 * i + 1] = v;
    }
    if (pa_stream_write(s, out.data(), out.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return Fail(p);
    p.written += room;
    pa_operation* op = pa_stream_update_timing_info(s, nullptr, nullptr);
    if (op)
        pa_operation_unref(op);
    if (p.written >= p.frames) {
        op = pa_stream_drain(s, [](pa_stream*, int, void* d) { static_cast<Peer*>(d)->api->quit(static_cast<Peer*>(d)->api, 0); }, &p);
        if (op)
            pa_operation_unref(op);
    }
}

void OnStream(pa_stream* s, void* data)
{
    if (pa_stream_get_state(s) == PA_STREAM_FAILED || pa_stream_get_state(s) == PA_STREAM_TERMINATED)
        Fail(*static_cast<Peer*>(data));
}

void Connect(pa_context* c, Peer& p)
{
    pa_stream* s = pa_stream_new(c, p.play ? "reference" : "monitor", &p.spec, nullptr);
    if (!s)
        return Fail(p);
    pa_stream_set_state_callback(s, OnStream, &p);
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    if (p.play) {
        pa_stream_set_write_callback(s, OnWrite, &p);
        attr.tlength = uint32_t(pa_usec_to_bytes(1000000, &p.spec));
        attr.prebuf = uint32_t(pa_frame_size(&p.spec));
        attr.minreq = uint32_t(pa_usec_to_bytes(20000, &p.spec));
        attr.fragsize = uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_EARLY_REQUESTS | PA_STREAM_INTERPOLATE_TIMING);
        if (pa_stream_connect_playback(s, p.device, &attr, flags, nullptr, nullptr) < 0)
            Fail(p);
    } else {
        pa_stream_set_read_callback(s, OnRead, &p);
        attr.fragsize = uint32_t(pa_usec_to_bytes(10000, &p.spec));
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
        if (pa_stream_connect_record(s, p.device, &attr, flags) < 0)
            Fail(p);
    }
}

void OnContext(pa_context* c, void* data)
{
    auto& p = *static_cast<Peer*>(data);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        Connect(c, p);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        Fail(p);
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    Peer p;
    if (argc == 4 && std::strcmp(argv[1], "record") == 0) {
        p.spec = {PA_SAMPLE_S16LE, uint32_t(std::atoi(argv[3])), 2};
    } else if (argc == 6 && std::strcmp(argv[1], "play") == 0) {
        p.play = true;
        p.spec = {PA_SAMPLE_FLOAT32LE, uint32_t(kRate), 2};
        p.hz = std::atof(argv[3]);
        p.level = std::atof(argv[4]);
        p.frames = Frames(20) + std::size_t(std::atoi(argv[5])) * kRate;
    } else {
        std::fprintf(stderr, "usage: sound-peer record SOURCE RATE | play SINK HZ LEVEL SECONDS\n");
        return 2;
    }
    p.device = argv[2];
    pa_mainloop* loop = pa_mainloop_new();
    p.api = pa_mainloop_get_api(loop);
    pa_context* c = pa_context_new(p.api, "sound-peer");
    pa_context_set_state_callback(c, OnContext, &p);
    if (pa_context_connect(c, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return 1;
    int status = 1;
    pa_mainloop_run(loop, &status);
    pa_context_unref(c);
    pa_mainloop_free(loop);
    return status;
}
