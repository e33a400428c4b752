// The player: the sound it makes as a driver asks for it, mute and solo per track, playing from a
// tick and where it is; and without an audio device, a clear refusal and nothing else broken.

#include "tests/playback/playedscore.h"
#include "tests/support/audiomeasure.h"
#include "tests/support/fixtures.h"

#include "playback/performance.h"
#include "playback/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using tvxplayback::BuildPerformance;
using tvxplayback::Player;
using tvxplayback::PlayerOptions;
using tvxtest::Played;
using tvxtest::Sound;

constexpr double kRate = 44100;

// What a driver would get from the player in `seconds`, asked for up to 512 frames at a time.
Sound Drive(Player& player, double seconds) {
    std::vector<float> left, right;
    const int total = int(seconds * kRate);
    for (int done = 0; done < total; done += 512) {
        const int frames = std::min(512, total - done);
        std::vector<float> l(size_t(frames), 0.0f), r(size_t(frames), 0.0f);
        player.Process(frames, l.data(), r.data());
        left.insert(left.end(), l.begin(), l.end());
        right.insert(right.end(), r.begin(), r.end());
    }
    return tvxtest::SoundOf(left, right, kRate);
}

class PlayerTest : public tvxtest::HostTest {
protected:
    /// Two staves at 120 a minute: staff 1 sounds for the first half second, staff 2 from 1.0 to
    /// 1.5 s. The player holds it.
    void LoadTwoStaves() {
        tvxhost::Document& document = NewDocument();
        tvxtest::AddStaves(document, 2, 1);
        tvxtest::AddPlayed(document, Played{});
        Played second;
        second.staff = 2;
        second.pos = 2048;
        second.key = 67;
        tvxtest::AddPlayed(document, second);
        std::string error;
        ASSERT_TRUE(player_.Load(BuildPerformance(document), &error)) << error;
    }
    static bool Heard(const Sound& sound, double from) { return sound.Rms(from + 0.05, from + 0.45) > 1e-3; }

    Player player_;
};

struct MixRow {
    const char* name;
    std::set<size_t> muted, soloed;
    bool first, second; ///< which staves are heard
};

void PrintTo(const MixRow& row, std::ostream* out) {
    *out << row.name;
}

const MixRow kMixRows[] = {
    {"EverythingSounds", {}, {}, true, true},      {"MutedStaffIsSilent", {0}, {}, false, true},
    {"SoloStaffAlone", {}, {0}, true, false},      {"SoloedStavesTogether", {}, {0, 1}, true, true},
    {"MuteOutweighsSolo", {0}, {0}, false, false}, {"SoloAndMuteOthers", {1}, {0}, true, false},
};

class PlayerMix : public PlayerTest, public ::testing::WithParamInterface<MixRow> {};

TEST_P(PlayerMix, MuteAndSoloDecideWhatIsHeard) {
    LoadTwoStaves();
    const MixRow& row = GetParam();
    for (size_t track : row.muted) {
        player_.SetMuted(track, true);
    }
    for (size_t track : row.soloed) {
        player_.SetSoloed(track, true);
    }
    EXPECT_EQ(player_.IsAudible(0), row.first);
    EXPECT_EQ(player_.IsAudible(1), row.second);
    player_.Start(0);
    const Sound sound = Drive(player_, 1.5);
    EXPECT_EQ(Heard(sound, 0.0), row.first);
    EXPECT_EQ(Heard(sound, 1.0), row.second);
}

INSTANTIATE_TEST_SUITE_P(Playback, PlayerMix, ::testing::ValuesIn(kMixRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The position follows the frames made; playing from a tick skips the notes before it.
TEST_F(PlayerTest, PlaysFromATickAndKnowsWhereItIs) {
    LoadTwoStaves();
    player_.Start(0);
    Drive(player_, 1.0);
    EXPECT_NEAR(double(player_.Position()), 2048.0, 1.0);

    player_.Start(2048);
    EXPECT_EQ(player_.Position(), 2048);
    const Sound later = Drive(player_, 0.5);
    EXPECT_TRUE(Heard(later, 0.0)) << "staff 2's note, which starts at tick 2048";
    EXPECT_EQ(later.Onsets().size(), 1u) << "staff 1's note, before the start, is not heard";
}

// Muting a staff while it sounds silences it at once; what it rang into the reverb fades.
TEST_F(PlayerTest, MutingWhilePlayingSilencesTheStaff) {
    LoadTwoStaves();
    player_.Start(0);
    const Sound before = Drive(player_, 0.2);
    player_.SetMuted(0, true);
    const Sound after = Drive(player_, 0.2);
    EXPECT_LT(after.Rms(0.1, 0.2), before.Rms(0.1, 0.2) * 0.1);
    player_.SetMuted(0, false);
    EXPECT_TRUE(player_.IsAudible(0));
}

// Without a device (here: a driver that does not exist) Play says so and the player stays usable;
// nothing loaded, or a SoundFont that is not there, are refused as clearly.
TEST_F(PlayerTest, WithoutADeviceSaysSoAndStaysStopped) {
    PlayerOptions options;
    options.drivers = {"tvx-no-such-driver"};
    Player player(options);
    std::string error;
    EXPECT_FALSE(player.Play(0, &error));
    EXPECT_EQ(error, "nothing to play: no score is loaded");

    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 1, 1);
    tvxtest::AddPlayed(document, Played{});
    ASSERT_TRUE(player.Load(BuildPerformance(document), &error)) << error;
    error.clear();
    EXPECT_FALSE(player.Play(0, &error));
    EXPECT_EQ(error.rfind("no audio device: tvx-no-such-driver", 0), 0u) << error;
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Driver(), "");
    player.Stop();
    player.SetSoloed(0, true);
    EXPECT_TRUE(player.IsAudible(0));

    PlayerOptions missing;
    missing.soundFont = "/nonexistent/font.sf2";
    Player silent(missing);
    EXPECT_FALSE(silent.Load(BuildPerformance(document), &error));
    EXPECT_EQ(error, "/nonexistent/font.sf2: cannot open the SoundFont: No such file or directory");
    EXPECT_FALSE(silent.IsLoaded());
}

} // namespace
