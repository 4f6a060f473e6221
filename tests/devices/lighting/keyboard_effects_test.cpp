// The keyboard's light modes stepped frame by frame: intervals, priming, the reactive modes,
// the audio visualisers with their beat detection, and hostile input (modes, positions,
// levels) that must never reach outside the frame.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "devices/lighting/effect_sequence.h"
#include "devices/lighting/keyboard_effects.h"

using namespace lumvey::lighting;

namespace {

LightInfoRecord Light(uint8_t mode, uint8_t speed = 4, uint8_t multi = 0) {
  LightInfoRecord s{};
  s.SelectItem = mode;
  s.Light = 4;
  s.Speed = speed;
  s.Fx = 1;
  s.MultiColor = multi;
  s.Red = 200;
  s.Green = 100;
  s.Blue = 50;
  return s;
}

KeyboardEffects Primed(const LightInfoRecord& s, const AudioLightRecord& audio = {}) {
  KeyboardEffects e(7);
  e.SetSettings(s);
  e.SetAudioLight(audio);
  e.ResetEffectState();
  e.Prime(s.SelectItem);
  return e;
}

std::vector<int32_t> Levels(int32_t value) { return std::vector<int32_t>(25, value); }

}  // namespace

TEST(KeyboardEffects, IntervalTicksPerModeAndSpeed) {
  struct Case {
    int mode, speed, ticks;
  };
  const Case cases[] = {{1, 4, 1},   {1, 0, 5},  {3, 2, 3},   {16, 0, 4}, {18, 4, 4},
                        {29, 0, 2},  {29, 4, 2}, {26, 1, 4},  {27, 3, 2}, {5, 9, 1},
                        {1, -3, 5}, {200, 4, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(KeyboardEffects::IntervalTicks(c.mode, c.speed), c.ticks) << c.mode << "/" << c.speed;
}

TEST(KeyboardEffects, PrimingSpacesColourIndicesBy33) {
  KeyboardEffects e = Primed(Light(11, 4, 1));
  const int expected[] = {0, 33, 66, 99, 132, 165, 6, 39};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e.ColourIndex(i), expected[i]) << i;
  // Mode 11 then walks every key's own index.
  Frame f{};
  e.DrawFrame(f, 0);
  EXPECT_EQ(f[1], WithAlpha(Wheel(34), 255));
  EXPECT_EQ(f[6], WithAlpha(Wheel(7), 255));
}

TEST(KeyboardEffects, CustomColoursShowFromPrimingOn) {
  std::array<Rgb, kFrameSize> colours{};
  colours[3] = Rgb{1, 2, 3};
  colours[169] = Rgb{9, 8, 7};
  KeyboardEffects e(1);
  e.SetCustomColours(colours);
  e.SetCustomColour(170, Rgb{5, 5, 5});  // outside: ignored
  e.SetCustomColour(-1, Rgb{5, 5, 5});
  LightInfoRecord s = Light(kModeCustomColours);
  s.Light = 2;
  e.SetSettings(s);
  e.ResetEffectState();
  e.Prime(kModeCustomColours);
  EXPECT_EQ(e.CurrentFrame()[3], (Rgba{1, 2, 3, 135}));
  e.SetCustomColour(4, Rgb{4, 4, 4});
  Frame f{};
  e.DrawFrame(f, 0);
  EXPECT_EQ(f[4], (Rgba{4, 4, 4, 135}));
  EXPECT_EQ(f[169], (Rgba{9, 8, 7, 135}));
  EXPECT_EQ(e.CustomColour(170), Rgb{});
}

TEST(KeyboardEffects, ReactiveKeyRisesWhileHeldAndFallsAfterRelease) {
  KeyboardEffects e = Primed(Light(7));
  Frame f{};
  e.OnKeyEvent(30, kKeyPressed);
  e.DrawFrame(f, 0);
  EXPECT_EQ(e.Fade().levels[30], 255);
  EXPECT_EQ(f[30], (Rgba{200, 100, 50, 254}));
  e.OnKeyEvent(30, kKeyReleased);
  std::vector<int> levels;
  for (int i = 0; i < 3; ++i) {
    e.DrawFrame(f, 0);
    levels.push_back(e.Fade().levels[30]);
  }
  EXPECT_EQ(levels, (std::vector<int>{235, 215, 195}));
  EXPECT_EQ(e.Fade().levels[31], 0);  // mode 7 lights only the key itself
}

TEST(KeyboardEffects, Mode25AlsoLightsTheColumnNeighbours) {
  KeyboardEffects e = Primed(Light(25));
  e.OnKeyEvent(50, kKeyPressed);  // column 9, row 2
  Frame f{};
  e.DrawFrame(f, 0);
  for (uint8_t p : {50, 49, 51, 29, 71}) EXPECT_EQ(e.Fade().levels[p], 255) << int(p);
  EXPECT_EQ(e.Fade().levels[28], 0);  // a diagonal neighbour stays dark
}

TEST(KeyboardEffects, RippleSpreadsFromThePressedKeyAndFades) {
  KeyboardEffects e = Primed(Light(8));
  e.OnKeyEvent(50, kKeyPressed);  // column 9, row 2
  Frame f{};
  e.DrawFrame(f, 0);
  EXPECT_EQ(e.Fade().levels[50], 255);
  EXPECT_EQ(e.Fade().levels[51], 0);
  e.DrawFrame(f, 0);  // one cell further in every direction, including the corners
  for (uint8_t p : {49, 51, 29, 71, 28, 72}) EXPECT_EQ(e.Fade().levels[p], 255) << int(p);
  EXPECT_LT(e.Fade().levels[50], 255);
  for (int i = 0; i < 30; ++i) e.DrawFrame(f, 0);
  EXPECT_TRUE(e.MasksEmpty());  // the ripple leaves the board
}

TEST(KeyboardEffects, Mode9LightsPressedKeysOnceThenFades) {
  KeyboardEffects e = Primed(Light(9));
  e.OnKeyEvent(65, kKeyPressed);
  e.OnKeyEvent(66, kKeyReleased);  // only presses light
  Frame f{};
  e.DrawFrame(f, 0);
  EXPECT_EQ(e.Fade().levels[65], 255);
  EXPECT_EQ(e.Fade().levels[66], 0);
  EXPECT_TRUE(e.MasksEmpty());
  e.DrawFrame(f, 0);
  EXPECT_EQ(e.Fade().levels[65], FadeKeyLevel(255, 9));
}

TEST(KeyboardEffects, KeyEventsOutsideTheFrameOrOfOtherModesAreIgnored) {
  for (int mode : {7, 8, 9, 25, 1}) {
    KeyboardEffects e = Primed(Light(static_cast<uint8_t>(mode)));
    for (int position : {-1, 170, 1000, INT_MIN, INT_MAX})
      for (int event : {0, 1, 2, 3}) e.OnKeyEvent(position, event);
    e.OnKeyEvent(40, 3);  // unknown event
    EXPECT_TRUE(e.MasksEmpty()) << mode;
    for (size_t i = 0; i < kFrameSize; ++i) EXPECT_EQ(e.Fade().levels[i], 0) << mode << " " << i;
  }
}

TEST(KeyboardEffects, FedColourIsClampedToBytes) {
  KeyboardEffects e = Primed(Light(kModeFedColour));
  const int32_t values[] = {300, -5, 77};
  e.FeedColour(values);  // fewer than six values: the rest count as 0
  Frame f{};
  e.DrawFrame(f, 0);
  EXPECT_EQ(f[0], (Rgba{255, 0, 77, 255}));
  EXPECT_EQ(f[169], (Rgba{255, 0, 77, 255}));
}

TEST(KeyboardEffects, WithoutASequenceTheSequenceModesAreDark) {
  for (uint8_t mode : {0, 19, 31, 255}) {
    KeyboardEffects e = Primed(Light(6));
    Frame f{};
    e.DrawFrame(f, 0);
    ASSERT_EQ(f[10].a, 255);
    e.SetSettings(Light(mode));
    e.DrawFrame(f, 0);
    for (const Rgba& px : f) EXPECT_EQ(px, Rgba{}) << int(mode);
  }
}

// ---- audio --------------------------------------------------------------------------------

TEST(KeyboardEffects, BeatDetectionCountsLoudBlocks) {
  struct Case {
    int32_t level;
    int blocks;
    std::vector<int> totals;      // after each block
    std::vector<bool> rippled;    // a ripple started at that block
  };
  const Case cases[] = {
      {0, 4, {0, 0, 0, 0}, {false, false, false, false}},             // silence never ripples
      {2000, 6, {25, 50, 0, 25, 50, 0}, {false, false, true, false, false, true}},
      {2500, 3, {5, 10, 15}, {false, false, false}},                  // above 2000: only 5
      {-100000, 3, {0, 0, 0}, {false, false, false}},                 // negative: silence
  };
  AudioLightRecord audio{};
  audio.AudioMode = 2;
  for (const Case& c : cases) {
    KeyboardEffects e = Primed(Light(kModeAudio), audio);
    std::vector<int> totals;
    std::vector<bool> rippled;
    for (int b = 0; b < c.blocks; ++b) {
      e.FeedAudioLevels(Levels(c.level));
      totals.push_back(e.BeatTotal());
      rippled.push_back(!e.MasksEmpty());
      Frame f{};
      for (int i = 0; i < 30; ++i) e.DrawFrame(f, 0);  // the ripple runs off the board
    }
    EXPECT_EQ(totals, c.totals) << c.level;
    EXPECT_EQ(rippled, c.rippled) << c.level;
  }
  // Fifteen blocks above 2000 reach 75: one ripple.
  KeyboardEffects e = Primed(Light(kModeAudio), audio);
  for (int b = 0; b < 14; ++b) e.FeedAudioLevels(Levels(2500));
  EXPECT_EQ(e.BeatTotal(), 70);
  EXPECT_TRUE(e.MasksEmpty());
  e.FeedAudioLevels(Levels(2500));
  EXPECT_EQ(e.BeatTotal(), 0);
  EXPECT_FALSE(e.MasksEmpty());
}

TEST(KeyboardEffects, BeatDetectionOnlyInAudioStyle2) {
  AudioLightRecord audio{};
  audio.AudioMode = 0;
  KeyboardEffects e = Primed(Light(kModeAudio), audio);
  for (int b = 0; b < 5; ++b) e.FeedAudioLevels(Levels(2000));
  EXPECT_EQ(e.BeatTotal(), 0);
  audio.AudioMode = 2;
  KeyboardEffects other = Primed(Light(1), audio);  // style 2 but another mode
  for (int b = 0; b < 5; ++b) other.FeedAudioLevels(Levels(2000));
  EXPECT_EQ(other.BeatTotal(), 0);
}

TEST(KeyboardEffects, ColumnBarsLightTheLoudColumnThenFadeToBackground) {
  AudioLightRecord audio{};
  audio.AudioMode = 0;
  audio.FgColorR = 255;
  audio.BkColorB = 90;
  KeyboardEffects e = Primed(Light(kModeAudio), audio);
  std::vector<int32_t> levels(25, 0);
  levels[3] = 2000;  // column 3 at full loudness, the others silent
  e.FeedAudioLevels(levels);
  Frame f{};
  e.DrawFrame(f, 0);
  EXPECT_EQ(f[1], (Rgba{0, 0, 90, 255})) << "the top row of column 3 stays background";
  for (uint8_t p : {23, 44, 65, 85, 20}) EXPECT_EQ(f[p], (Rgba{255, 0, 0, 255})) << int(p);
  EXPECT_EQ(f[24], (Rgba{0, 0, 90, 255}));  // column 4, silent
  // The block is used up: the bar fades with the audio decay, keeping its colour above 9.
  e.DrawFrame(f, 0);
  EXPECT_EQ(e.Fade().levels[23], 210);
  EXPECT_EQ(f[23], (Rgba{255, 0, 0, 209}));
  for (int i = 0; i < 40; ++i) e.DrawFrame(f, 0);
  EXPECT_EQ(f[23], (Rgba{0, 0, 90, 255}));
}

TEST(KeyboardEffects, RowBarsGrowWithLoudness) {
  AudioLightRecord audio{};
  audio.AudioMode = 5;
  audio.FgColorG = 200;
  KeyboardEffects e = Primed(Light(kModeAudio), audio);
  // The first group (2 levels) drives the bottom row: 2 × 3000 / 3 = 2000, full loudness:
  // columns 0..20 lit.
  std::vector<int32_t> levels(25, 0);
  levels[0] = levels[1] = 3000;
  e.FeedAudioLevels(levels);
  Frame f{};
  e.DrawFrame(f, 0);
  EXPECT_EQ(f[kColumnTable[20][5]].g, 200);
  EXPECT_EQ(f[kColumnTable[21][5]].g, 0);
  EXPECT_EQ(f[kColumnTable[0][4]].g, 0);  // row 4's group is silent
}

// Every mode number a profile or a device could hold, with extreme settings, key events and
// audio input, draws inside the frame (the sanitizer builds check the memory) and shows nothing
// at brightness level 0.
TEST(KeyboardEffects, EveryModeNumberDrawsSafely) {
  EffectSequence sequence;
  CustomLightStep step{};
  step.LEDREGMode = 4;
  step.LEDBrightness = 0;
  step.Time = 3;
  sequence.Load({step, CustomLightStep{}});
  const int32_t extremes[] = {INT_MIN, -1, 0, 2000, 2001, INT_MAX};
  std::vector<int32_t> longFeed(40, INT_MAX);
  for (int mode = 0; mode <= 255; ++mode) {
    for (uint8_t audioMode : {0, 1, 2, 3, 4, 5, 6, 7, 255}) {
      if (mode != kModeAudio && audioMode != 0) continue;
      LightInfoRecord s{};
      s.SelectItem = static_cast<uint8_t>(mode);
      s.Light = 0;
      s.Speed = 255;
      s.Fx = 255;
      s.MultiColor = 255;
      AudioLightRecord audio{};
      audio.AudioMode = audioMode;
      audio.SevenColorFlags = 1;
      KeyboardEffects e = Primed(s, audio);
      e.SetSequence(&sequence);
      Frame f{};
      for (int i = 0; i < 300; ++i) {
        e.OnKeyEvent(i % 172 - 1, 1 + i % 2);
        if (i % 7 == 0) e.FeedAudioLevels(std::span(extremes, 6));
        if (i % 11 == 0) e.FeedAudioLevels(longFeed);
        e.FeedColour(std::span(extremes, 3));
        e.DrawFrame(f, static_cast<uint64_t>(i) * 3);
      }
      for (size_t i = 0; i < kFrameSize; ++i) ASSERT_EQ(f[i].a, 0) << "mode " << mode << " pos " << i;
    }
  }
}
