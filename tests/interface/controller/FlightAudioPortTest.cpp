/*
 * Checks that calls made through the FlightSound interface reach the FlightAudio behind
 * FlightAudioPort, with an offline output in place of a sound device.
 */
#include <gtest/gtest.h>

#include "audio/OfflineOutput.h"
#include "interface/FlightAudioPort.h"

namespace skerryvale {
namespace {

TEST(FlightAudioPort, PassesTheControllersCallsThrough) {
    audio::OfflineOutput output;
    audio::FlightAudio audio(output, output);
    FlightAudioPort port(audio);
    FlightSound& sound = port;
    EXPECT_FALSE(sound.running());
    sound.setMuted(true);
    EXPECT_TRUE(sound.muted());
    EXPECT_TRUE(audio.muted());
    sound.prepare();
    // prepare() creates the mixer but leaves the audio stopped; activate() is what sets it
    // running.
    EXPECT_NE(audio.mixer(), nullptr);
    EXPECT_FALSE(sound.running());
    sound.activate();
    EXPECT_TRUE(sound.running());
    EXPECT_EQ(sound.kick(), 0) << "muted";
    sound.suspend();
    EXPECT_FALSE(sound.running());
    EXPECT_EQ(sound.intensityValue(), 0);
    EXPECT_EQ(sound.tierValue(), 0);
}

}  // namespace
}  // namespace skerryvale
