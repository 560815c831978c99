#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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
