// An ALSA PCM of the tests' own, which ALSA loads from a test configuration. It keeps every frame
// written in a file, plays out a little more at each look at its position, and logs each start
// with the frames queued at that moment; on cue it fails as real devices do where the null plugin
// never fails: an underrun, a device that is gone, a device that another program holds.
//
//   pcm_type.tavrin_fake { lib "path of this module" }
//   pcm.NAME { type tavrin_fake  played "file"  log "file"
//              fault "underrun" | "lost" | "busy"  at FRAMES  error -ERRNO  release "file" }
//
// underrun: once FRAMES have been played while it runs, the device runs dry (-EPIPE), once.
// lost: once FRAMES have been played, every call fails with ERRNO (-ENODEV unless told).
// busy: an open fails with -EBUSY; without SND_PCM_NONBLOCK it first waits, as the kernel does
// for a device in use, until the release file exists.

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

enum class Fault { kNone, kUnderrun, kLost, kBusy };

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

struct FakePcm {
    ~FakePcm() {
        if (pollFd >= 0) {
            ::close(pollFd);
        }
    }

    snd_pcm_ioplug_t io{};
    Fault fault = Fault::kNone;
    long faultAt = 0;
    int lostError = -ENODEV;
    std::string log;
    FileHandle played;
    int pollFd = -1;
    long framesPlayed = 0;
    bool running = false;
    bool faulted = false;
};

FakePcm& Fake(snd_pcm_ioplug_t* io) {
    return *static_cast<FakePcm*>(io->private_data);
}

bool Lost(const FakePcm& fake) {
    return fake.fault == Fault::kLost && fake.faulted;
}

int Start(snd_pcm_ioplug_t* io) {
    FakePcm& fake = Fake(io);
    if (Lost(fake)) {
        return fake.lostError;
    }
    fake.running = true;
    if (const FileHandle log{std::fopen(fake.log.c_str(), "a")}) {
        std::fprintf(log.get(), "start %ld\n", static_cast<long>(io->appl_ptr - io->hw_ptr));
    }
    return 0;
}

int Stop(snd_pcm_ioplug_t* io) {
    Fake(io).running = false;
    return 0;
}

// While running, each look at the position finds 64 more frames played, up to what was written:
// the buffer fills when writes outrun it, and a wait for room is short.
snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
    FakePcm& fake = Fake(io);
    if (Lost(fake)) {
        return fake.lostError;
    }
    if (fake.fault == Fault::kUnderrun && fake.running && !fake.faulted &&
        fake.framesPlayed >= fake.faultAt) {
        fake.faulted = true;
        fake.running = false;
        return -EPIPE;
    }
    if (!fake.running) {
        return static_cast<snd_pcm_sframes_t>(io->hw_ptr);
    }
    const snd_pcm_uframes_t written = io->appl_ptr;
    return static_cast<snd_pcm_sframes_t>(std::min(written, io->hw_ptr + 64));
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                           snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
    FakePcm& fake = Fake(io);
    if (fake.fault == Fault::kLost && fake.framesPlayed >= fake.faultAt) {
        fake.faulted = true;
    }
    if (Lost(fake)) {
        return fake.lostError;
    }
    // Interleaved: the first area's step is a whole frame.
    const size_t frameBytes = areas[0].step / 8;
    const char* from =
        static_cast<const char*>(areas[0].addr) + (areas[0].first + areas[0].step * offset) / 8;
    std::fwrite(from, 1, size * frameBytes, fake.played.get());
    std::fflush(fake.played.get());
    fake.framesPlayed += static_cast<long>(size);
    return static_cast<snd_pcm_sframes_t>(size);
}

int Prepare(snd_pcm_ioplug_t* io) {
    FakePcm& fake = Fake(io);
    fake.running = false;
    return Lost(fake) ? fake.lostError : 0;
}

int Close(snd_pcm_ioplug_t* io) {
    const std::unique_ptr<FakePcm> owned(&Fake(io));  // the PCM owned it since its open
    return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = [] {
    snd_pcm_ioplug_callback_t callbacks{};
    callbacks.start = Start;
    callbacks.stop = Stop;
    callbacks.pointer = Pointer;
    callbacks.transfer = Transfer;
    callbacks.prepare = Prepare;
    callbacks.close = Close;
    return callbacks;
}();

// Reads the fields of the PCM's definition into fake, release and played.
int Configure(snd_config_t* conf, FakePcm& fake, std::string& release, std::string& played) {
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* node = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(node, &id) < 0) {
            continue;
        }
        const std::string field = id;
        const char* text = nullptr;
        long number = 0;
        if (field == "comment" || field == "type" || field == "hint") {
            continue;
        }
        if (field == "at" || field == "error") {
            if (snd_config_get_integer(node, &number) < 0) {
                return -EINVAL;
            }
            if (field == "at") {
                fake.faultAt = number;
            } else {
                fake.lostError = static_cast<int>(number);
            }
            continue;
        }
        if (snd_config_get_string(node, &text) < 0) {
            return -EINVAL;
        }
        if (field == "played") {
            played = text;
        } else if (field == "log") {
            fake.log = text;
        } else if (field == "release") {
            release = text;
        } else if (field == "fault") {
            const std::string fault = text;
            fake.fault = fault == "underrun" ? Fault::kUnderrun
                         : fault == "lost"   ? Fault::kLost
                         : fault == "busy"   ? Fault::kBusy
                                             : Fault::kNone;
        } else {
            return -EINVAL;
        }
    }
    return 0;
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(tavrin_fake) {
    (void)root;
    auto fake = std::make_unique<FakePcm>();
    std::string release;
    std::string played;
    if (const int err = Configure(conf, *fake, release, played); err < 0) {
        return err;
    }
    if (fake->fault == Fault::kBusy) {
        while (!(mode & SND_PCM_NONBLOCK) && !std::filesystem::exists(release)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -EBUSY;
    }
    fake->played.reset(std::fopen(played.c_str(), "ab"));
    // Always ready: a wait for room returns at once and looks at the position again.
    fake->pollFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (!fake->played || fake->pollFd < 0) {
        return -ENOENT;
    }
    snd_pcm_ioplug_t& io = fake->io;
    io.version = SND_PCM_IOPLUG_VERSION;
    io.name = "Tavrin test PCM";
    io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
    io.poll_fd = fake->pollFd;
    io.poll_events = POLLOUT;
    io.mmap_rw = 0;
    io.callback = &kCallbacks;
    io.private_data = fake.get();
    if (const int err = snd_pcm_ioplug_create(&io, name, stream, mode); err < 0) {
        return err;
    }
    static const unsigned int kAccess[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned int kFormats[] = {SND_PCM_FORMAT_U8, SND_PCM_FORMAT_S16_LE,
                                            SND_PCM_FORMAT_S24_3LE, SND_PCM_FORMAT_S32_LE};
    int err = snd_pcm_ioplug_set_param_list(&io, SND_PCM_IOPLUG_HW_ACCESS, 1, kAccess);
    if (err >= 0) {
        err = snd_pcm_ioplug_set_param_list(&io, SND_PCM_IOPLUG_HW_FORMAT, 4, kFormats);
    }
    if (err >= 0) {
        err = snd_pcm_ioplug_set_param_minmax(&io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 8);
    }
    if (err >= 0) {
        err = snd_pcm_ioplug_set_param_minmax(&io, SND_PCM_IOPLUG_HW_RATE, 8000, 192000);
    }
    if (err >= 0) {
        err = snd_pcm_ioplug_set_param_minmax(&io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 1 << 20);
    }
    if (err >= 0) {
        err = snd_pcm_ioplug_set_param_minmax(&io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
    }
    if (err < 0) {
        snd_pcm_ioplug_delete(&io);  // closes through Close, which frees the fake
        fake.release();
        return err;
    }
    *pcmp = io.pcm;
    fake.release();  // owned by the PCM from here on: Close frees it
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(tavrin_fake)

}  // extern "C"
