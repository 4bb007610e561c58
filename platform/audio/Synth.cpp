#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/audio/TruePeakLimiter.h"
#include "platform/core/InputFile.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace Engine {

namespace {

using nlohmann::json;

constexpr double kSampleRate = Synth::kSampleRate;
constexpr double kPi = 3.14159265358979323846;
constexpr double kSilenceSeconds = 0.05;
// Shortest attack and release: anything faster is heard as a click.
constexpr double kMinAttack = 0.001;
constexpr double kMinRelease = 0.003;
constexpr double kEffectFadeOut = 0.003;
// Full scale is never reached: the hard cap stays one step inside it.
constexpr int kSampleCap = 32766;
// Bounds on what a recipe may ask for, so a broken one cannot hold up the start: the shipped
// recipes are a few kB (Synth::kMaxRecipeBytes), with at most 9 voices, 5 tracks and loops of
// about 16 s.
constexpr size_t kMaxVoices = 64;
constexpr size_t kMaxTracks = 16;
constexpr double kMaxSeconds = 600.0;

enum class Wave { Square, Saw, Triangle, Sine, Noise };

struct Voice {
  Wave wave = Wave::Square;
  double duty = 0.5;
  double freq = 440.0;
  double freqEnd = 440.0;
  double vibratoRate = 0.0;
  double vibratoDepth = 0.0;  // semitones
  double attack = 0.005;
  double decay = 0.0;
  double sustain = 1.0;
  double release = 0.05;
  double volume = 1.0;
  double lowpass = 0.0;  // Hz; 0 leaves the voice unfiltered
  double lowpassEnd = 0.0;
  double lowpassTrack = 0.0;  // > 0: the cut-off is this many times the note's frequency (at most lowpass)
  int poles = 2;              // of the low-pass: 2 (12 dB an octave) or 4 (24)
  double start = 0.0;
  double length = 0.0;  // how long the note is held; the release follows
  double gate = 1.0;    // instruments: the share of the written note that is held
  uint32_t seed = 1;
};

// One token of a pattern: a step of a track.
struct Step {
  // Hit plays the instrument at its own frequency, Note at that of midi, and Hold lengthens the
  // sounding step before it.
  enum class Kind { Rest, Hold, Hit, Note } kind = Kind::Rest;
  int midi = 0;
  bool accent = true;
};

// The oscillators by the names recipes give them, in the order of Wave.
constexpr std::string_view kWaveNames[] = {"square", "saw", "triangle", "sine", "noise"};

Voice ReadVoice(const JsonReader& node, bool instrument) {
  Voice v;
  const JsonReader r = node.AsObject();
  if (!r.IsPresent()) return v;
  if (instrument) {
    r.Fields({"wave", "duty", "freq", "freqEnd", "vibrato", "attack", "decay", "sustain", "release", "volume",
              "lowpass", "lowpassEnd", "lowpassTrack", "poles", "gate"});
  } else {
    r.Fields({"wave", "duty", "freq", "freqEnd", "vibrato", "attack", "decay", "sustain", "release", "volume",
              "lowpass", "lowpassEnd", "lowpassTrack", "poles", "start", "length", "seed"});
  }
  v.wave = static_cast<Wave>(r.OneOf("wave", kWaveNames));
  v.duty = r.OptionalDoubleIn("duty", 0.01, 0.99, 0.5);
  v.freq =
      instrument ? r.OptionalDoubleIn("freq", 1.0, 100000.0, 440.0) : r.DoubleIn("freq", 1.0, 100000.0, 1.0);
  v.freqEnd = r.OptionalDoubleIn("freqEnd", 1.0, 100000.0, v.freq);
  if (const JsonReader vibrato = r.OptionalObject("vibrato"); vibrato.IsPresent()) {
    vibrato.Fields({"rate", "depth"});
    v.vibratoRate = vibrato.DoubleIn("rate", 0.0, 100.0);
    v.vibratoDepth = vibrato.DoubleIn("depth", 0.0, 24.0);
  }
  v.attack = r.OptionalDoubleIn("attack", 0.0, 60.0, 0.005);
  v.decay = r.OptionalDoubleIn("decay", 0.0, 60.0, 0.0);
  v.sustain = r.OptionalDoubleIn("sustain", 0.0, 1.0, 1.0);
  v.release = r.OptionalDoubleIn("release", 0.0, 60.0, 0.05);
  v.volume = r.OptionalDoubleIn("volume", 0.0, 10.0, 1.0);
  v.lowpass = r.OptionalDoubleIn("lowpass", 0.0, 100000.0, 0.0);
  v.lowpassEnd = r.OptionalDoubleIn("lowpassEnd", v.lowpass > 0 ? 1.0 : 0.0, 100000.0, v.lowpass);
  v.lowpassTrack = r.OptionalDoubleIn("lowpassTrack", 0.0, 64.0, 0.0);
  v.poles = r.OptionalDoubleIn("poles", 2.0, 4.0, 2.0) > 3.0 ? 4 : 2;
  if (instrument) {
    v.gate = r.OptionalDoubleIn("gate", 0.01, 16.0, 1.0);
  } else {
    v.start = r.OptionalDoubleIn("start", 0.0, 600.0, 0.0);
    v.length = r.DoubleIn("length", 0.0, 600.0);
    v.seed = static_cast<uint32_t>(r.OptionalDoubleIn("seed", 0.0, 1e6, 0.0));  // 0: by its place
  }
  return v;
}

// Removes the step of a square or saw edge that would otherwise alias (polynomial band-limited step).
double Blep(double phase, double dt) {
  // Phase runs from 0 to 1 and dt is its step per sample, so only samples within one step of the
  // edge change. The result climbs from 0 to 1 before the edge and from -1 to 0 after it. A rising
  // square that reads 1 at phase 0 thus becomes 0, the middle of its jump.
  if (phase < dt) {
    const double t = phase / dt;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - dt) {
    const double t = (phase - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The same for the corner of a triangle (its slope jumps): the integral of the step's correction.
double Blamp(double phase, double dt) {
  if (phase < dt) {
    const double t = 1.0 - phase / dt;
    return t * t * t / 3.0;
  }
  if (phase > 1.0 - dt) {
    const double t = (phase - 1.0) / dt + 1.0;
    return t * t * t / 3.0;
  }
  return 0.0;
}

// A xorshift generator: the state must not be zero, or it would stay zero.
uint32_t NextNoise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Attack rises linearly; decay and release fall along a curve, which sounds less mechanical.
double Envelope(const Voice& v, double t) {
  // The minimums also keep the divisions below from dividing by zero.
  const double attack = std::max(v.attack, kMinAttack);
  const double release = std::max(v.release, kMinRelease);
  // The level while the note is held. With attack 0.1, decay 0.2 and sustain 0.5, time 0.2 is
  // halfway down the decay: x is 0.5 and the level 0.5 + 0.5 * 0.25 = 0.625.
  auto held = [&](double time) {
    if (time < attack) return time / attack;
    if (v.decay > 0.0 && time < attack + v.decay) {
      const double x = 1.0 - (time - attack) / v.decay;
      return v.sustain + (1.0 - v.sustain) * x * x;
    }
    return v.sustain;
  };
  if (t < v.length) return held(t);
  const double x = std::max(0.0, 1.0 - (t - v.length) / release);
  // The release starts from the level reached when the note is let go, so a note cut off during
  // its attack does not jump up to the sustain level. Halfway through the release a quarter of
  // that level is left.
  return held(v.length) * x * x;
}

// Adds one voice into out. With wrap, samples past the end are added at the start, so a note
// that rings over a loop's end is heard at its beginning.
void RenderVoice(const Voice& v, std::vector<float>& out, bool wrap) {
  if (out.empty()) return;
  const size_t first = static_cast<size_t>(std::llround(v.start * kSampleRate));
  const double total = v.length + std::max(v.release, kMinRelease);
  const size_t count = static_cast<size_t>(std::ceil(total * kSampleRate));
  const bool slides = v.freqEnd != v.freq;
  const bool filtered = v.lowpass > 0.0 || v.lowpassTrack > 0.0;
  const bool sweeps = v.lowpassTrack > 0.0 || (v.lowpass > 0.0 && v.lowpassEnd != v.lowpass);
  double lowpassCoeff = v.lowpass > 0.0 ? 1.0 - std::exp(-2.0 * kPi * v.lowpass / kSampleRate) : 1.0;
  double phase = 0.0;
  double low[4] = {0.0, 0.0, 0.0, 0.0};
  uint32_t noiseState = v.seed * 2654435761u + 1u;
  double noise = 0.0;
  for (size_t i = 0; i < count; ++i) {
    size_t index = first + i;
    if (wrap) {
      index %= out.size();
    } else if (index >= out.size()) {
      break;
    }
    const double t = static_cast<double>(i) / kSampleRate;
    const double progress = v.length > 0.0 ? std::min(t / v.length, 1.0) : 1.0;
    double freq = slides ? v.freq * std::pow(v.freqEnd / v.freq, progress) : v.freq;
    if (v.vibratoDepth > 0.0)
      freq *= std::exp2(v.vibratoDepth / 12.0 * std::sin(2.0 * kPi * v.vibratoRate * t));
    const double dt = std::min(freq / kSampleRate, 1.0);
    double sample = 0.0;
    switch (v.wave) {
      case Wave::Square:
        sample =
            (phase < v.duty ? 1.0 : -1.0) + Blep(phase, dt) - Blep(std::fmod(phase + 1.0 - v.duty, 1.0), dt);
        break;
      case Wave::Saw:
        sample = 2.0 * phase - 1.0 - Blep(phase, dt);
        break;
      case Wave::Triangle:
        // Its slope jumps by 8 a cycle at each corner: 8 dt a sample.
        sample = 4.0 * std::abs(phase - 0.5) - 1.0 - 4.0 * dt * Blamp(phase, dt) +
                 4.0 * dt * Blamp(std::fmod(phase + 0.5, 1.0), dt);
        break;
      case Wave::Sine:
        sample = std::sin(2.0 * kPi * phase);
        break;
      case Wave::Noise:
        if (i == 0 || phase + dt >= 1.0)
          noise = static_cast<double>(NextNoise(noiseState)) / 2147483647.5 - 1.0;
        sample = noise;
        break;
    }
    phase += dt;
    phase -= std::floor(phase);
    double value = sample * Envelope(v, t) * v.volume;
    if (filtered) {
      if (sweeps) {
        double cutoff =
            v.lowpass > 0.0 ? v.lowpass * std::pow(v.lowpassEnd / v.lowpass, progress) : kSampleRate;
        if (v.lowpassTrack > 0.0) cutoff = std::min(cutoff, freq * v.lowpassTrack);
        lowpassCoeff = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
      }
      for (int pole = 0; pole < v.poles; ++pole) {
        low[pole] += lowpassCoeff * (value - low[pole]);
        value = low[pole];
      }
    }
    out[index] += static_cast<float>(value);
  }
}

// Two one-pole stages (12 dB per octave). A loop is filtered twice round so the filter's state
// at the start is the one it has at the end.
void LowPass(std::vector<float>& buffer, double cutoff, bool circular) {
  if (cutoff <= 0.0 || buffer.empty()) return;
  const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
  double low1 = 0.0;
  double low2 = 0.0;
  auto pass = [&](bool write) {
    for (float& sample : buffer) {
      low1 += a * (sample - low1);
      low2 += a * (low1 - low2);
      if (write) sample = static_cast<float>(low2);
    }
  };
  if (circular) pass(false);
  pass(true);
}

// Measuring and rendering both round here, so a clip lasts equally long with and without its
// samples.
size_t SampleCount(double seconds) { return static_cast<size_t>(std::llround(seconds * kSampleRate)); }

// A 20 Hz high-pass (a loop filtered round, so its start follows on from its end), then what is
// left of the mean taken out: for a loop as a constant, for an effect under a raised cosine that is
// zero at both ends, so neither end moves.
void RemoveDc(std::vector<float>& buffer, bool loop) {
  if (buffer.empty()) return;
  const double r = std::exp(-2.0 * kPi * 20.0 / kSampleRate);
  double x1 = 0.0;
  double y1 = 0.0;
  auto pass = [&](bool write) {
    for (float& sample : buffer) {
      const double y = sample - x1 + r * y1;
      x1 = sample;
      y1 = y;
      if (write) sample = static_cast<float>(y);
    }
  };
  if (loop) pass(false);
  pass(true);
  if (!loop) {
    const size_t fade = std::min(buffer.size(), static_cast<size_t>(kEffectFadeOut * kSampleRate));
    for (size_t i = 0; i < fade; ++i)
      buffer[buffer.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  double sum = 0.0;
  for (float sample : buffer) sum += sample;
  const double mean = sum / static_cast<double>(buffer.size());
  const double n = static_cast<double>(buffer.size());
  for (size_t i = 0; i < buffer.size(); ++i) {
    const double shape = loop ? 1.0 : 1.0 - std::cos(2.0 * kPi * static_cast<double>(i) / n);  // mean 1
    buffer[i] -= static_cast<float>(mean * shape);
  }
}

// One biquad section (transposed direct form II).
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0.0, z2 = 0.0;
  double Run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// Loudness as BS.1770 measures it, in LUFS: the K-weighting (a high shelf, then a high-pass,
// at this rate), mean squares over 400 ms blocks every 100 ms. An effect's is its loudest block,
// silence after it; a loop's is the gated mean of its blocks round the loop.
double Loudness(const std::vector<float>& buffer, bool loop) {
  const double k1 = std::tan(kPi * 1681.974450955533 / kSampleRate);
  const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double q1 = 0.7071752369554196;
  const double d1 = 1.0 + k1 / q1 + k1 * k1;
  Biquad shelf{(vh + vb * k1 / q1 + k1 * k1) / d1, 2.0 * (k1 * k1 - vh) / d1,
               (vh - vb * k1 / q1 + k1 * k1) / d1, 2.0 * (k1 * k1 - 1.0) / d1,
               (1.0 - k1 / q1 + k1 * k1) / d1};
  const double k2 = std::tan(kPi * 38.13547087602444 / kSampleRate);
  const double q2 = 0.5003270373238773;
  const double d2 = 1.0 + k2 / q2 + k2 * k2;
  Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k2 * k2 - 1.0) / d2, (1.0 - k2 / q2 + k2 * k2) / d2};
  const size_t block = SampleCount(0.4);
  const size_t hop = SampleCount(0.1);
  if (loop)
    for (float sample : buffer) highPass.Run(shelf.Run(sample));  // settle round the loop
  // Prefix sums of the weighted squares; an effect is followed by a block of silence, and a
  // loop's blocks run on past its end into its start. Only the sums a block starts or ends on
  // are kept (every hop: a block is four), and the first block's, which a loop's last blocks
  // add again: a minute of music would otherwise hold 25 MB of them.
  const size_t n = buffer.size() + (loop ? 0 : block);
  const size_t count = n + (loop ? block : 0) + 1;  // prefix sums in all
  std::vector<double> first(std::min(count, block + 1), 0.0);
  std::vector<double> atHops(count / hop + 1, 0.0);
  double sum = 0.0;
  for (size_t i = 0; i + 1 < count; ++i) {
    if (i <= block) first[i] = sum;
    if (i % hop == 0) atHops[i / hop] = sum;
    const double w = i < n ? highPass.Run(shelf.Run(i < buffer.size() ? buffer[i] : 0.0f)) : 0.0;
    const double square = i < n ? w * w : (first[i - n + 1] - first[i - n]);
    sum += square;
  }
  if ((count - 1) % hop == 0) atHops[(count - 1) / hop] = sum;
  std::vector<double> blocks;
  const size_t last = loop ? n - 1 : n - block;
  for (size_t at = 0; at <= last && at + block < count; at += hop)
    blocks.push_back((atHops[(at + block) / hop] - atHops[at / hop]) / static_cast<double>(block));
  auto lufs = [](double meanSquare) {
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : -INFINITY;
  };
  if (blocks.empty()) return -INFINITY;
  if (!loop) return lufs(*std::max_element(blocks.begin(), blocks.end()));
  auto gatedMean = [&](double gate) {
    double sum = 0.0;
    size_t count = 0;
    for (double b : blocks)
      if (lufs(b) > gate) {
        sum += b;
        ++count;
      }
    return count ? sum / static_cast<double>(count) : 0.0;
  };
  return lufs(gatedMean(std::max(-70.0, lufs(gatedMean(-70.0)) - 10.0)));
}

std::vector<int16_t> Normalise(std::vector<float> buffer, bool loop, double targetLufs) {
  RemoveDc(buffer, loop);
  const double loudness = Loudness(buffer, loop);
  double scale = std::isfinite(loudness) ? std::pow(10.0, (targetLufs - loudness) / 20.0) : 0.0;
  const double ceiling = std::pow(10.0, Synth::kTruePeakDbtp / 20.0);
  const double peak = TruePeakLimiter::PeakOf(buffer, loop) * scale;
  if (peak > ceiling) scale *= ceiling / peak;
  std::vector<int16_t> samples(buffer.size());
  for (size_t i = 0; i < buffer.size(); ++i) {
    const long value = std::lround(buffer[i] * scale * 32768.0);
    samples[i] = static_cast<int16_t>(std::clamp<long>(value, -kSampleCap, kSampleCap));
  }
  return samples;
}

// Logs the fault and returns zeros instead of failing. The message in error is what tells this
// clip from a real sound.
SoundClip Silence(const std::string& error) {
  Log::Error(error);
  SoundClip clip;
  clip.samples.assign(SampleCount(kSilenceSeconds), 0);
  clip.seconds = kSilenceSeconds;
  clip.error = error;
  return clip;
}

SoundClip Finish(std::vector<float> buffer, bool loop, double targetLufs) {
  SoundClip clip;
  clip.samples = Normalise(std::move(buffer), loop, targetLufs);
  clip.seconds = static_cast<double>(clip.samples.size()) / kSampleRate;
  clip.loop = loop;
  return clip;
}

// The clip's length and loop flag without its samples: what a device without sound needs.
SoundClip Measured(size_t samples, bool loop) {
  SoundClip clip;
  clip.seconds = static_cast<double>(samples) / kSampleRate;
  clip.loop = loop;
  return clip;
}

SoundClip RenderEffect(const JsonReader& recipe, const std::vector<std::string>& errors, bool render) {
  recipe.Fields({"voices", "length", "lowpass", "loudness"});
  const JsonReader list = recipe.Array("voices");
  if (list.IsPresent() && list.Size() == 0) list.Error("needs at least one voice");
  if (list.Size() > kMaxVoices)
    list.Error("has " + std::to_string(list.Size()) + "; a sound has at most " + std::to_string(kMaxVoices));
  std::vector<Voice> voices;
  double end = 0.0;
  for (size_t i = 0; i < list.Size(); ++i) {
    Voice v = ReadVoice(list[i], false);
    if (v.seed == 0) v.seed = static_cast<uint32_t>(i + 1);
    end = std::max(end, v.start + v.length + std::max(v.release, kMinRelease));
    voices.push_back(v);
  }
  const double length = recipe.OptionalDoubleIn("length", 0.01, 600.0, end);
  const double lowpass = recipe.OptionalDoubleIn("lowpass", 0.0, 100000.0, 0.0);
  const double loudness = recipe.OptionalDoubleIn("loudness", -60.0, -6.0, Synth::kEffectLufs);
  if (!errors.empty()) return Silence(errors.front());

  if (!render) return Measured(SampleCount(length), false);
  std::vector<float> buffer(SampleCount(length), 0.0f);
  for (const Voice& v : voices) RenderVoice(v, buffer, false);
  LowPass(buffer, lowpass, false);
  // An explicit length may cut a voice short: fade the last few milliseconds to zero.
  const size_t fade = std::min(buffer.size(), SampleCount(kEffectFadeOut));
  for (size_t i = 0; i < fade; ++i)
    buffer[buffer.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  return Finish(std::move(buffer), false, loudness);
}

// Note names are scientific pitch: C4 is middle C (MIDI 60), A4 is 440 Hz.
std::optional<int> ParseNote(const std::string& token) {
  // Semitones above C, because octave numbers change at C and not at A.
  static const int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return std::nullopt;
  int semitone = kOffsets[token[0] - 'A'];
  size_t pos = 1;
  if (token[pos] == '#') {
    ++semitone;
    ++pos;
  } else if (token[pos] == 'b') {
    --semitone;
    ++pos;
  }
  // Exactly one digit from 0 to 8 must be left, so "C#" and "C10" are both refused.
  if (pos + 1 != token.size() || token[pos] < '0' || token[pos] > '8') return std::nullopt;
  // F#5 gives (5 + 1) * 12 + 6 = 78.
  return (token[pos] - '0' + 1) * 12 + semitone;
}

// Splits the text at white space into steps. An unknown token reports an error and drops the whole
// pattern, so the caller must check the errors before it renders.
std::vector<Step> ReadPattern(const JsonReader& pattern) {
  const json& value = *pattern.Node();
  std::string text;
  if (value.is_string()) {
    text = value.get<std::string>();
  } else if (value.is_array() &&
             std::all_of(value.begin(), value.end(), [](const json& j) { return j.is_string(); })) {
    // The added space keeps the last step of one line apart from the first of the next.
    for (const json& line : value) text += line.get<std::string>() + " ";
  } else {
    pattern.Error("must be a string of steps or a list of such strings");
    return {};
  }
  std::vector<Step> steps;
  std::istringstream stream(text);
  std::string token;
  while (stream >> token) {
    if (token == "|") continue;  // bar line, for the reader's eye
    Step step;
    if (token == ".") {
      step.kind = Step::Kind::Rest;
    } else if (token == "-") {
      step.kind = Step::Kind::Hold;
    } else if (token == "x" || token == "X") {
      step.kind = Step::Kind::Hit;
      step.accent = token == "X";
    } else if (auto midi = ParseNote(token)) {
      step.kind = Step::Kind::Note;
      step.midi = *midi;
    } else {
      pattern[steps.size()].Error("unknown step '" + token +
                                  "' (a note like C4 or F#5, x/X hit, - hold, . rest)");
      return {};
    }
    steps.push_back(step);
  }
  if (steps.empty()) pattern.Error("has no steps");
  return steps;
}

// An instrument with the steps of all the track's patterns joined in playing order. Transpose is
// in semitones and moves notes, but not hits.
struct Track {
  Voice instrument;
  double volume = 1.0;
  int transpose = 0;
  std::vector<Step> steps;
};

SoundClip RenderLoop(const JsonReader& recipe, const std::vector<std::string>& errors, bool render) {
  recipe.Fields({"tempo", "stepsPerBeat", "lowpass", "loudness", "instruments", "patterns", "tracks"});
  const double tempo = recipe.DoubleIn("tempo", 10.0, 1000.0, 10.0);
  const double stepsPerBeat = recipe.OptionalDoubleIn("stepsPerBeat", 1.0, 32.0, 4.0);
  const double lowpass = recipe.OptionalDoubleIn("lowpass", 0.0, 100000.0, 0.0);
  const double loudness = recipe.OptionalDoubleIn("loudness", -60.0, -6.0, Synth::kMusicLufs);
  const JsonReader instrumentsJson = recipe.Object("instruments");
  const JsonReader patternsJson = recipe.Object("patterns");
  const JsonReader tracksJson = recipe.Array("tracks");
  if (!errors.empty()) return Silence(errors.front());

  std::map<std::string, Voice> instruments;
  for (const std::string& name : instrumentsJson.Keys())
    instruments[name] = ReadVoice(instrumentsJson.OptionalMember(name), true);
  std::map<std::string, std::vector<Step>> patterns;
  for (const std::string& name : patternsJson.Keys())
    patterns[name] = ReadPattern(patternsJson.OptionalMember(name));
  std::vector<Track> tracks;
  for (size_t i = 0; i < tracksJson.Size(); ++i) {
    const JsonReader t = tracksJson[i].AsObject();
    if (!t.IsPresent()) break;
    t.Fields({"instrument", "patterns", "volume", "transpose"});
    Track track;
    const size_t before = errors.size();
    const std::string name = t.String("instrument");
    if (errors.size() != before) break;
    auto inst = instruments.find(name);
    if (inst == instruments.end()) {
      t.FieldError("instrument", "no instrument named '" + name + "'");
      break;
    }
    track.instrument = inst->second;
    track.volume = t.OptionalDoubleIn("volume", 0.0, 10.0, 1.0);
    track.transpose = static_cast<int>(t.OptionalDoubleIn("transpose", -48.0, 48.0, 0.0));
    const JsonReader sequence = t.Array("patterns");
    if (!sequence.IsPresent()) break;
    for (size_t j = 0; j < sequence.Size(); ++j) {
      const size_t errorsBefore = errors.size();
      const std::string pattern = sequence[j].AsString();
      auto found = patterns.find(pattern);
      if (found == patterns.end()) {
        if (errors.size() == errorsBefore)
          sequence[j].Error("no pattern named \"" + Printable(pattern) + "\"");
        break;
      }
      track.steps.insert(track.steps.end(), found->second.begin(), found->second.end());
    }
    if (track.steps.empty()) sequence.Error("needs at least one pattern");
    tracks.push_back(track);
  }
  if (tracks.empty()) tracksJson.Error("needs at least one track");
  if (tracks.size() > kMaxTracks)
    tracksJson.Error("has " + std::to_string(tracks.size()) + "; a loop has at most " +
                     std::to_string(kMaxTracks));
  size_t loopSteps = 0;
  for (const Track& track : tracks) loopSteps = std::max(loopSteps, track.steps.size());
  const double stepSeconds = 60.0 / (tempo * stepsPerBeat);
  if (static_cast<double>(loopSteps) * stepSeconds > kMaxSeconds)
    tracksJson.Error("the loop lasts " +
                     std::to_string(static_cast<long long>(static_cast<double>(loopSteps) * stepSeconds)) +
                     " s; at most " + std::to_string(static_cast<int>(kMaxSeconds)));
  if (!errors.empty()) return Silence(errors.front());
  if (!render) return Measured(SampleCount(static_cast<double>(loopSteps) * stepSeconds), true);
  std::vector<float> buffer(SampleCount(static_cast<double>(loopSteps) * stepSeconds), 0.0f);
  uint32_t seed = 1;
  for (const Track& track : tracks) {
    // A shorter track repeats until the longest one ends.
    auto stepAt = [&](size_t s) { return track.steps[s % track.steps.size()]; };
    for (size_t s = 0; s < loopSteps; ++s) {
      const Step step = stepAt(s);
      if (step.kind != Step::Kind::Hit && step.kind != Step::Kind::Note) continue;
      size_t held = 1;
      while (s + held < loopSteps && stepAt(s + held).kind == Step::Kind::Hold) ++held;
      Voice v = track.instrument;
      v.start = static_cast<double>(s) * stepSeconds;
      v.length = static_cast<double>(held) * stepSeconds * v.gate;
      v.volume *= track.volume * (step.accent ? 1.0 : 0.6);
      v.seed = seed++;
      const double ratio = v.freqEnd / v.freq;
      const int midi = step.midi + track.transpose;
      if (step.kind == Step::Kind::Note) v.freq = 440.0 * std::exp2((midi - 69) / 12.0);
      v.freqEnd = v.freq * ratio;
      RenderVoice(v, buffer, true);
    }
  }
  LowPass(buffer, lowpass, true);
  return Finish(std::move(buffer), true, loudness);
}

}  // namespace

namespace {

SoundClip Read(std::string_view jsonText, std::string_view source, bool render) {
  ParsedJson parsed = ParseJson(jsonText, std::string(source));
  if (!parsed) return Silence(parsed.problem->Text());
  // A recipe's first fault is its message: the ones after it often follow from it.
  std::vector<std::string> errors;
  const JsonReader recipe = JsonReader(parsed.document, std::string(source), errors).AsObject();
  if (!recipe.IsPresent()) return Silence(errors.front());
  return recipe.Has("tracks") ? RenderLoop(recipe, errors, render) : RenderEffect(recipe, errors, render);
}

SoundClip ReadFile(const std::string& path, bool render) {
  InputFile::Result file = InputFile::Read(path, Synth::kMaxRecipeBytes);
  if (file.tooLarge)
    return Silence(path + ": larger than " + std::to_string(Synth::kMaxRecipeBytes / 1024) +
                   " KiB, more than any recipe needs");
  if (!file) return Silence(path + ": cannot open the sound recipe (" + file.error + ")");
  return Read(*file.bytes, path, render);
}

}  // namespace

SoundClip Synth::RenderText(std::string_view jsonText, std::string_view source) {
  return Read(jsonText, source, true);
}

SoundClip Synth::RenderFile(const std::string& path) { return ReadFile(path, true); }

// Reads and checks the recipe as RenderText does, so the same faults come up, but mixes nothing.
SoundClip Synth::MeasureText(std::string_view jsonText, std::string_view source) {
  return Read(jsonText, source, false);
}

SoundClip Synth::MeasureFile(const std::string& path) { return ReadFile(path, false); }

}  // namespace Engine
