#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "audio/FlightAudio.h"
#include "platform/audio/SdlAudioOutput.h"

namespace skerryvale::platform {
namespace {

// SDL reads the driver name when its audio starts, so each case sets it first.
struct DriverScope {
    explicit DriverScope(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DriverScope() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(SoundDevice, WithoutAnyDeviceTheGameIsSilentAndNothingFails) {
    DriverScope driver("no-such-driver");
    MonotonicHostClock clock;
    SdlAudioOutput output(clock);
    EXPECT_EQ(output.rate(), 0);
    audio::FlightAudio sound(output, clock);
    sound.activate();
    sound.event("laser", 800, false);
    sound.handleConfigurationChange();
    EXPECT_FALSE(sound.running());
    EXPECT_EQ(sound.mixer(), nullptr);
    EXPECT_EQ(sound.kick(), 0);
    sound.suspend();
}

// Whatever is written to standard error (the file descriptor, where C libraries print) while it
// lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() : file_(std::tmpfile()), saved_(::dup(2)) {
        std::fflush(stderr);
        if (file_ != nullptr) ::dup2(::fileno(file_), 2);
    }
    ~StandardErrorCapture() {
        restore();
        if (file_ != nullptr) std::fclose(file_);
    }
    std::string text() {
        restore();
        return contents(file_);
    }
    static std::string contents(std::FILE* file) {
        std::string out;
        if (file == nullptr) return out;
        std::fflush(file);
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) out.push_back(static_cast<char>(c));
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::FILE* file_;
    int saved_;
};

// ALSA's own complaints about a missing card stay off the terminal; the game says once that it
// plays without sound. On a machine with a card the device simply opens and nothing is said.
TEST(SoundDevice, LookingForAMissingCardSaysOneLineOnce) {
    for (const char* name : {"alsa", "no-such-driver"}) {
        SCOPED_TRACE(name);
        DriverScope driver(name);
        std::FILE* warnings = std::tmpfile();
        ASSERT_NE(warnings, nullptr);
        StandardErrorCapture terminal;
        double rate = 0;
        {
            MonotonicHostClock clock;
            SdlAudioOutput output(clock, warnings);
            rate = output.rate();
            output.disconnect();
            output.rate();  // a retry, as when a device seems to appear
        }
        EXPECT_EQ(terminal.text(), "");
        const std::string said = StandardErrorCapture::contents(warnings);
        std::fclose(warnings);
        if (rate > 0) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(said.rfind("Skerryvale: no sound output (", 0), 0u) << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
            EXPECT_NE(said.find("); playing without sound\n"), std::string::npos) << said;
        }
    }
}

TEST(SoundDevice, DummyDeviceRunsTheMixerAndReportsItsChanges) {
    DriverScope driver("dummy");
    MonotonicHostClock clock;
    SdlAudioOutput output(clock);
    const double rate = output.rate();
    if (!(rate > 0)) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_EQ(output.bufferFrames(), 512);
    audio::FlightAudio sound(output, clock);
    sound.activate();
    ASSERT_NE(sound.mixer(), nullptr);
    EXPECT_EQ(sound.mixer()->rate(), rate);
    EXPECT_TRUE(sound.running());
    sound.event("explosion", 400, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));

    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.iscapture = 0;
    removed.adevice.which = 0xFFFF;  // some other device
    EXPECT_FALSE(output.changesOutput(removed));
    SDL_Event added{};
    added.type = SDL_AUDIODEVICEADDED;
    added.adevice.iscapture = 0;
    EXPECT_FALSE(output.changesOutput(added)) << "an open device keeps playing";

    sound.suspend();
    EXPECT_FALSE(sound.running());
    sound.activate();
    EXPECT_TRUE(sound.running());
    sound.handleConfigurationChange();  // rebuilt and playing again
    EXPECT_TRUE(sound.running());
    ASSERT_NE(sound.mixer(), nullptr);

    output.disconnect();
    EXPECT_TRUE(output.changesOutput(added)) << "an output appearing while none is open";
}

}  // namespace
}  // namespace skerryvale::platform
