/*
 * Turns a recorded run into text and back, passes input to the running world while optionally
 * logging it, and hashes the world's state for comparison. ParseReplay checks the first line,
 * hands each later one to Reader::Line, which fills a Replay or stops with an error, and then
 * checks what only the whole text can show. FormatReplay writes lines in an order that Line
 * accepts, so a new kind of event needs a branch in both, and in InputFeed::Feed. Feed is the one
 * way in for input: it records the event, stamped with the world's frame, then delivers it to the
 * input or render system.
 */
#include "platform/engine/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/core/CharConv.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/engine/EventLog.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Key.h"
#include "platform/render/RenderSystem.h"

namespace Engine {

namespace {

constexpr std::string_view kMagic = "nebula-flock-replay";
constexpr size_t kMaxHashNames = 64;
constexpr size_t kMaxNameLength = 64;
constexpr float kMaxCoordinate = 1.0e6f;
constexpr int32_t kMaxWindowPixels = 16384;

// Arguments may hold any byte; the line form may not hold line breaks.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The percent sign is escaped too, or an argument that already holds "%0A" would come back as
    // a line break. "50%" becomes "50%25".
    if (c == '%' || c == '\n' || c == '\r') {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", static_cast<unsigned char>(c));
      out += buffer;
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes Escape, but accepts any byte written as % and two hex digits, in either case. Gives
// nullopt for an escape that is cut short or not hexadecimal.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" fails here since 0 + 2 reaches its size of 2,
    // while "%41" passes.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = HexDigit(text[i + 1]);
    int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// A piece of untrusted text as a message may quote it: short, control bytes shown as '?'.
std::string Shown(std::string_view text) {
  constexpr size_t kLongest = 32;
  // Cut before the replacement, which keeps one character per byte, so a quote is at most 32
  // characters plus the dots.
  const std::string out = PrintableReplayText(text.substr(0, kLongest));
  return text.size() > kLongest ? out + "..." : out;
}

// The words are views into the line and live only as long as its text. Runs of spaces count as one
// gap and give no empty words; a tab is no separator and stays inside its word.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole text must be the number: "12x" fails because parsing stops before its end, and a value
// too large for T fails as out of range. The base applies to integers only.
template <class T>
bool Number(std::string_view text, T& out, int base = 10) {
  if (text.empty()) return false;
  if constexpr (std::is_same_v<T, float>) {
    return ParseFloat(text, out);
  } else {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out, base);
    return r.ec == std::errc() && r.ptr == end;
  }
}

bool Coordinate(std::string_view text, float& out) {
  return Number(text, out) && std::isfinite(out) && std::fabs(out) <= kMaxCoordinate;
}

// Accepts 1 to 64 bytes of visible ASCII. With no space allowed, a name stays one word in Split,
// which lets FormatReplay write names and store keys unescaped.
bool Name(std::string_view text) {
  if (text.empty() || text.size() > kMaxNameLength) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

// The state of one parse. ParseReplay counts the lines for the messages; the saw flags record
// which required lines have come, and enforce their order.
struct Reader {
  Replay replay;
  std::string error;
  size_t lineNumber = 0;
  bool sawSeed = false;
  bool sawHashNames = false;
  bool sawEnd = false;

  bool Fail(const std::string& what) {
    error = "replay line " + std::to_string(lineNumber) + ": " + what;
    return false;
  }

  // The back of each list is its latest entry, because Frame refuses to go back in time. With both
  // lists empty this is 0, so a first entry may have any frame within the limit.
  uint64_t LastFrame() const {
    uint64_t last = 0;
    if (!replay.events.empty()) last = replay.events.back().frame;
    if (!replay.hashes.empty()) last = std::max(last, replay.hashes.back().frame);
    return last;
  }

  // Reads the frame as 64 bits and checks its range before narrowing it to T, so a huge number is
  // refused and can't wrap into a valid one. Several events may share a frame, but a hash line
  // closes its frame: after hashes at 10, the next event or hash line must be at 11 or later.
  template <class T>
  bool Frame(std::string_view text, T& out, bool strictlyAfterHashes) {
    uint64_t frame = 0;
    if (!Number(text, frame)) return Fail("frame '" + Shown(text) + "' is not a whole number");
    if (frame > kMaxReplayFrames)
      return Fail("frame " + std::to_string(frame) + " is beyond the longest replay (" +
                  std::to_string(kMaxReplayFrames) + " frames)");
    if (frame < LastFrame()) return Fail("frame " + std::to_string(frame) + " goes back in time");
    if (strictlyAfterHashes && !replay.hashes.empty() && frame <= replay.hashes.back().frame)
      return Fail("frame " + std::to_string(frame) + " already has hashes");
    out = static_cast<T>(frame);
    return true;
  }

  bool Line(std::string_view line) {
    // Tested ahead of everything else, so even an extra blank line fails here. The line break that
    // ends the frames line starts no further line.
    if (sawEnd) return Fail("text after the frames line");
    // Handled before the line is split, since an argument may hold spaces that Split would drop.
    // Both "arg " and a bare "arg" mean an empty argument.
    if (line.rfind("arg ", 0) == 0 || line == "arg") {
      auto value = Unescape(line.size() > 4 ? line.substr(4) : std::string_view{});
      if (!value) return Fail("argument has a broken % escape");
      // The limit counts the bytes after unescaping, so "%25" is one byte.
      if (value->size() > kMaxReplayArgumentBytes)
        return Fail("argument '" + Shown(*value) + "' is " + std::to_string(value->size()) +
                    " bytes long; at most " + std::to_string(kMaxReplayArgumentBytes));
      replay.arguments.push_back(*value);
      return true;
    }
    std::vector<std::string_view> w = Split(line);
    if (w.empty()) return true;
    std::string_view tag = w[0];
    if (tag == "seed") {
      if (w.size() != 2 || !Number(w[1], replay.seed)) return Fail("seed needs one whole number");
      sawSeed = true;
      return true;
    }
    if (tag == "start") {
      // Whether the start lies within the run can't be known yet, as the frames line comes last;
      // ParseReplay tests that at the end.
      if (w.size() != 2 || !Number(w[1], replay.shownFrom) || replay.shownFrom > kMaxReplayFrames)
        return Fail("start needs the frame a viewer starts showing the run at");
      return true;
    }
    if (tag == "store") {
      if (w.size() != 3 || !Name(w[1])) return Fail("store needs a key and a value");
      int32_t value = 0;
      if (!Number(w[2], value)) return Fail("store value of '" + Shown(w[1]) + "' is not a 32-bit integer");
      replay.store.emplace_back(std::string(w[1]), value);
      return true;
    }
    if (tag == "hashes") {
      // A second list would change how many values a hash line needs after some had been read.
      if (sawHashNames) return Fail("hashes named twice");
      if (w.size() < 2 || w.size() - 1 > kMaxHashNames) return Fail("hashes needs 1 to 64 names");
      for (size_t i = 1; i < w.size(); ++i) {
        if (!Name(w[i])) return Fail("hash name is not a plain word");
        replay.hashNames.emplace_back(w[i]);
      }
      sawHashNames = true;
      return true;
    }
    if (tag == "p" || tag == "r" || tag == "m") {
      ReplayEvent e;
      e.kind = tag == "p"   ? ReplayEvent::Kind::Press
               : tag == "r" ? ReplayEvent::Kind::Release
                            : ReplayEvent::Kind::Move;
      if (w.size() != 4) return Fail("pointer event needs a frame, x and y");
      if (!Frame(w[1], e.frame, true)) return false;
      if (!Coordinate(w[2], e.screen.x) || !Coordinate(w[3], e.screen.y))
        return Fail("pointer position is not a finite number of pixels");
      replay.events.push_back(e);
      return true;
    }
    if (tag == "kd" || tag == "ku") {
      ReplayEvent e;
      e.kind = tag == "kd" ? ReplayEvent::Kind::KeyDown : ReplayEvent::Kind::KeyUp;
      if (w.size() != 3) return Fail("key event needs a frame and a key");
      if (!Frame(w[1], e.frame, true)) return false;
      if (!Number(w[2], e.key) || e.key < 0 || e.key >= static_cast<int>(Key::Count))
        return Fail("key '" + Shown(w[2]) + "' is not a known key number");
      replay.events.push_back(e);
      return true;
    }
    if (tag == "f" || tag == "w") {
      ReplayEvent e;
      e.kind = tag == "f" ? ReplayEvent::Kind::Focus : ReplayEvent::Kind::Wheel;
      if (w.size() != 3) return Fail("focus or wheel event needs a frame and a value");
      if (!Frame(w[1], e.frame, true)) return false;
      // The conditional splits the whole test: focus is read into the key field and must be 0 or
      // 1, a wheel turn is read into screen.x under the limits of a coordinate.
      if (tag == "f" ? !Number(w[2], e.key) || (e.key != 0 && e.key != 1) : !Coordinate(w[2], e.screen.x))
        return Fail("focus is 0 or 1, a wheel turn a finite number: not '" + Shown(w[2]) + "'");
      replay.events.push_back(e);
      return true;
    }
    if (tag == "ws") {
      ReplayEvent e;
      e.kind = ReplayEvent::Kind::Resize;
      if (w.size() != 5) return Fail("window size needs a frame, a width, a height and a density");
      if (!Frame(w[1], e.frame, true)) return false;
      int32_t width = 0, height = 0;
      // Width and height are whole numbers up to 16384, which a float holds exactly, so
      // FormatReplay can cast them back without loss. The density is in thousandths, 2000 for a
      // density of 2, and anything beyond 16 bits already fails in Number.
      if (!Number(w[2], width) || !Number(w[3], height) || !Number(w[4], e.key) || width < 1 || height < 1 ||
          width > kMaxWindowPixels || height > kMaxWindowPixels || e.key < 1)
        return Fail("window size is not a size in pixels and a density in thousandths");
      e.screen = {static_cast<float>(width), static_cast<float>(height)};
      replay.events.push_back(e);
      return true;
    }
    if (tag == "h") {
      // The names must come first because their number decides how many values a hash line has:
      // three names make five words, with the tag and the frame.
      if (!sawHashNames) return Fail("hashes before the hashes line names them");
      if (w.size() != replay.hashNames.size() + 2)
        return Fail("hash line needs a frame and " + std::to_string(replay.hashNames.size()) + " values");
      Replay::FrameHashes h;
      if (!Frame(w[1], h.frame, true)) return false;
      for (size_t i = 2; i < w.size(); ++i) {
        uint64_t v = 0;
        // Sixteen hex digits fill 64 bits; a longer word is refused even if it only has leading
        // zeros.
        if (w[i].size() > 16 || !Number(w[i], v, 16)) return Fail("hash value is not hexadecimal");
        h.values.push_back(v);
      }
      replay.hashes.push_back(std::move(h));
      return true;
    }
    if (tag == "frames") {
      if (w.size() != 2 || !Number(w[1], replay.frames)) return Fail("frames needs one whole number");
      if (replay.frames > kMaxReplayFrames)
        return Fail("frames " + std::to_string(replay.frames) + " is beyond the longest replay (" +
                    std::to_string(kMaxReplayFrames) + ")");
      // This must come before the next test, whose unsigned subtraction would wrap to a huge
      // number if frames were smaller than the last frame.
      if (replay.frames < LastFrame()) return Fail("frames is less than the last frame recorded");
      if (replay.frames - LastFrame() > kMaxReplayTrailingFrames)
        return Fail("frames " + std::to_string(replay.frames) + " runs " +
                    std::to_string(replay.frames - LastFrame()) +
                    " frames past the last event or hash line; a recording ends within " +
                    std::to_string(kMaxReplayTrailingFrames));
      sawEnd = true;
      return true;
    }
    return Fail("unknown line '" + Shown(tag) + "'");
  }
};

// Room for every event and hash line at once, so that the lists never grow by doubling.
void Reserve(std::string_view text, Replay& replay) {
  size_t events = 0, hashes = 0;
  for (size_t start = 0; start < text.size();) {
    // Without a further line break, find returns the largest size_t, so the minimum picks the end
    // of the text for the last line.
    const size_t end = std::min(text.find('\n', start), text.size());
    // Three characters hold the longest tag counted here, a two-letter one with its space. The
    // space keeps "hashes" from counting as an "h" line.
    const std::string_view tag = text.substr(start, std::min<size_t>(end - start, 3));
    if (tag.starts_with("h ")) ++hashes;
    if (tag.starts_with("p ") || tag.starts_with("r ") || tag.starts_with("m ") || tag.starts_with("kd ") ||
        tag.starts_with("ku "))
      ++events;
    start = end + 1;
  }
  replay.events.reserve(events);
  // Hash lines need strictly rising frames, so no valid replay has more than one for each frame
  // from 0 to the maximum. The cap stops a text full of "h" lines from claiming more memory than
  // that before any line is checked.
  replay.hashes.reserve(std::min<size_t>(hashes, kMaxReplayFrames + 1));
}

}  // namespace

// Works byte by byte, so a character of two UTF-8 bytes becomes two question marks.
std::string PrintableReplayText(std::string_view text) {
  std::string out;
  for (unsigned char c : text) out += c < ' ' || c >= 0x7F ? '?' : static_cast<char>(c);
  return out;
}

// Gives either a replay or a message, never both, and stops at the first line that fails. The size
// is tested before the text is scanned or memory reserved for it.
ReplayOrError ParseReplay(std::string_view text) {
  if (text.size() > kMaxReplayBytes) return {std::nullopt, "replay is larger than 64 MiB"};
  Reader reader;
  Reserve(text, reader.replay);
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Accepts Windows line ends. An argument that really ends in a carriage return is not harmed,
    // since Escape writes it as %0D.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // For a last line without a line break this goes one past the size, which ends the loop.
    start = end + 1;
    ++reader.lineNumber;
    if (first) {
      first = false;
      std::vector<std::string_view> w = Split(line);
      int version = 0;
      if (w.size() != 2 || w[0] != kMagic)
        return {std::nullopt, "not a replay (first line must be 'nebula-flock-replay 1')"};
      if (!Number(w[1], version) || version != Replay::kVersion)
        return {std::nullopt, "replay version '" + Shown(w[1]) + "' is not 1"};
      continue;
    }
    if (!reader.Line(line)) return {std::nullopt, reader.error};
  }
  // Still set only if the text had no line at all. The tests from here on need the whole text: a
  // missing line shows only at the end, and so does a start beyond the final frame.
  if (first) return {std::nullopt, "replay is empty"};
  if (!reader.sawSeed) return {std::nullopt, "replay has no seed line"};
  if (!reader.sawHashNames) return {std::nullopt, "replay has no hashes line"};
  if (!reader.sawEnd) return {std::nullopt, "replay ends without its frames line (cut short?)"};
  if (reader.replay.hashes.empty())
    return {std::nullopt, "replay holds no state hashes: it would check nothing"};
  if (reader.replay.shownFrom > reader.replay.frames)
    return {std::nullopt,
            "replay starts showing at frame " + std::to_string(reader.replay.shownFrom) + ", past its end"};
  return {std::move(reader.replay), {}};
}

// Writes the hash names before any hash line and the frame count last, as Line demands. Events and
// hashes must each be in frame order already, and names and store keys must pass Name, or
// ParseReplay will refuse the result.
std::string FormatReplay(const Replay& replay) {
  std::string out = std::string(kMagic) + " " + std::to_string(Replay::kVersion) + "\n";
  out += "seed " + std::to_string(replay.seed) + "\n";
  for (const std::string& a : replay.arguments) out += "arg " + Escape(a) + "\n";
  for (const auto& [key, value] : replay.store) out += "store " + key + " " + std::to_string(value) + "\n";
  if (replay.shownFrom > 0) out += "start " + std::to_string(replay.shownFrom) + "\n";
  out += "hashes";
  for (const std::string& n : replay.hashNames) out += " " + n;
  out += "\n";
  char buffer[96];
  auto event = [&](const ReplayEvent& e) {
    switch (e.kind) {
      case ReplayEvent::Kind::Press:
      case ReplayEvent::Kind::Release:
      case ReplayEvent::Kind::Move: {
        const char* tag = e.kind == ReplayEvent::Kind::Press     ? "p"
                          : e.kind == ReplayEvent::Kind::Release ? "r"
                                                                 : "m";
        // Nine significant digits are enough to bring back any finite float exactly, so a replayed
        // pointer lands on the very same position.
        std::snprintf(buffer, sizeof buffer, "%s %llu %.9g %.9g\n", tag,
                      static_cast<unsigned long long>(e.frame), static_cast<double>(e.screen.x),
                      static_cast<double>(e.screen.y));
        break;
      }
      case ReplayEvent::Kind::KeyDown:
      case ReplayEvent::Kind::KeyUp:
        std::snprintf(buffer, sizeof buffer, "%s %llu %d\n",
                      e.kind == ReplayEvent::Kind::KeyDown ? "kd" : "ku",
                      static_cast<unsigned long long>(e.frame), static_cast<int>(e.key));
        break;
      case ReplayEvent::Kind::Focus:
        std::snprintf(buffer, sizeof buffer, "f %llu %d\n", static_cast<unsigned long long>(e.frame),
                      static_cast<int>(e.key));
        break;
      case ReplayEvent::Kind::Wheel:
        std::snprintf(buffer, sizeof buffer, "w %llu %.9g\n", static_cast<unsigned long long>(e.frame),
                      static_cast<double>(e.screen.x));
        break;
      case ReplayEvent::Kind::Resize:
        std::snprintf(buffer, sizeof buffer, "ws %llu %d %d %d\n", static_cast<unsigned long long>(e.frame),
                      static_cast<int>(e.screen.x), static_cast<int>(e.screen.y), static_cast<int>(e.key));
        break;
    }
    out += buffer;
  };
  // In frame order: a frame's events, then the hashes taken after it.
  size_t h = 0;
  // Merges the two lists. Events at 3 and 5 with hashes at 3 and 4 come out as event 3, hashes 3,
  // hashes 4, event 5. The strict comparison holds back the hashes of frame 3 until its events are
  // out; with <= they would come first and Frame would refuse the event.
  for (const ReplayEvent& e : replay.events) {
    while (h < replay.hashes.size() && replay.hashes[h].frame < e.frame) {
      out += "h " + std::to_string(replay.hashes[h].frame);
      for (uint64_t v : replay.hashes[h].values) {
        // Padded to 16 digits, exactly the longest value the reader takes.
        std::snprintf(buffer, sizeof buffer, " %016llx", static_cast<unsigned long long>(v));
        out += buffer;
      }
      out += "\n";
      ++h;
    }
    event(e);
  }
  // Hashes from the last event's frame onwards have no later event to push them out.
  for (; h < replay.hashes.size(); ++h) {
    out += "h " + std::to_string(replay.hashes[h].frame);
    for (uint64_t v : replay.hashes[h].values) {
      std::snprintf(buffer, sizeof buffer, " %016llx", static_cast<unsigned long long>(v));
      out += buffer;
    }
    out += "\n";
  }
  out += "frames " + std::to_string(replay.frames) + "\n";
  return out;
}

InputFeed::InputFeed(World& world) : world_(world) {}

// Does nothing without a sink. The event is a copy, so stamping it with the world's current frame
// leaves the caller's unchanged, and any frame the caller had set is not what gets logged.
void InputFeed::Record(ReplayEvent event) {
  if (!sink_) return;
  event.frame = static_cast<uint32_t>(world_.FrameCount());
  sink_->Add(event);
}

// These wrappers leave the frame unset, since Record fills it in, and reuse the event's two data
// fields for every kind: the key also carries focus and density, screen also carries wheel turns
// and window sizes.
void InputFeed::Press(Vector2 screen) { Feed({.kind = ReplayEvent::Kind::Press, .screen = screen}); }
void InputFeed::Release(Vector2 screen) { Feed({.kind = ReplayEvent::Kind::Release, .screen = screen}); }
void InputFeed::Move(Vector2 screen) { Feed({.kind = ReplayEvent::Kind::Move, .screen = screen}); }
void InputFeed::Key(int key, bool down) {
  ReplayEvent e;
  e.kind = down ? ReplayEvent::Kind::KeyDown : ReplayEvent::Kind::KeyUp;
  e.key = static_cast<int16_t>(key);
  Feed(e);
}
void InputFeed::Focus(bool focused) {
  Feed({.kind = ReplayEvent::Kind::Focus, .key = int16_t{focused}, .screen = {}});
}
void InputFeed::Wheel(float notches) {
  Feed({.kind = ReplayEvent::Kind::Wheel, .key = 0, .screen = {notches, 0.0f}});
}
void InputFeed::Resize(int widthPixels, int heightPixels, float pixelDensity) {
  // Stores the density as a rounded whole number, 1.5 as 1500. The clamp keeps it inside int16_t
  // and at 1 or more, because the reader refuses 0.
  const auto thousandths = static_cast<int16_t>(std::clamp(std::lround(pixelDensity * 1000.0f), 1L, 32767L));
  Feed({.kind = ReplayEvent::Kind::Resize,
        .key = thousandths,
        .screen = {static_cast<float>(widthPixels), static_cast<float>(heightPixels)}});
}

// Without an input system nothing is recorded or delivered, not even a resize, which goes to the
// render system.
void InputFeed::Feed(const ReplayEvent& event) {
  auto* input = world_.GetSystem<InputSystem>();
  if (!input) return;
  Record(event);
  switch (event.kind) {
    case ReplayEvent::Kind::Press:
      input->FeedMouseButton(MouseButton::Left, true, event.screen);
      break;
    case ReplayEvent::Kind::Release:
      input->FeedMouseButton(MouseButton::Left, false, event.screen);
      break;
    case ReplayEvent::Kind::Move:
      input->FeedMouseMotion(event.screen);
      break;
    case ReplayEvent::Kind::KeyDown:
    case ReplayEvent::Kind::KeyUp:
      // Key takes any int, so the range is tested before the cast to the enum. The enum needs its
      // namespace here because the method Key hides it.
      if (event.key >= 0 && event.key < static_cast<int>(Engine::Key::Count))
        input->FeedKey(static_cast<Engine::Key>(event.key), event.kind == ReplayEvent::Kind::KeyDown);
      break;
    case ReplayEvent::Kind::Focus:
      input->FeedFocus(event.key != 0);
      break;
    case ReplayEvent::Kind::Wheel:
      input->FeedMouseWheel(event.screen.x);
      break;
    case ReplayEvent::Kind::Resize:
      // A world may run without a render system; the resize then changes nothing. The division
      // undoes the scaling in Resize, 1500 giving 1.5.
      if (auto* render = world_.GetSystem<RenderSystem>())
        render->GetCamera().SetWindowSize(static_cast<int>(event.screen.x), static_cast<int>(event.screen.y),
                                          static_cast<float>(event.key) / 1000.0f);
      break;
  }
}

namespace {

// Hashes an object and then its children, depth first, passing the running hasher along so that
// each value depends on all before it. Changing the fields or their order changes every result,
// and hashes recorded earlier no longer match.
StateHasher HashTree(StateHasher h, const GameObject& o) {
  h.Text(o.name);
  h.Int(o.ActiveSelf() ? 1 : 0);
  const Transform& t = o.transform;
  h.Float(t.localPosition.x);
  h.Float(t.localPosition.y);
  h.Float(t.localPosition.z);
  h.Float(t.localRotation);
  h.Float(t.localScale.x);
  h.Float(t.localScale.y);
  // The number of children goes in before them so that the shape counts: A holding B which holds C
  // gives the counts 1, 1, 0, while A holding both B and C gives 2, 0, 0. Children outside the
  // replay state are left out of both the count and the walk.
  int64_t children = 0;
  for (size_t i = 0; i < o.ChildCount(); ++i) children += o.Child(i)->inReplayState ? 1 : 0;
  h.Int(children);
  for (size_t i = 0; i < o.ChildCount(); ++i)
    if (o.Child(i)->inReplayState) h = HashTree(h, *o.Child(i));
  return h;
}

}  // namespace

uint64_t HashObjectTree(const GameObject& root) { return HashTree(StateHasher{}, root).Value(); }

// Covers what no object shows: a different random state or time scale is caught here even while
// the object trees still agree.
uint64_t HashClock(World& world) {
  StateHasher h;
  h.Int(static_cast<int64_t>(world.FrameCount()));
  h.Double(world.Time());
  h.Double(world.UnscaledTime());
  h.Float(world.TimeScale());
  h.Int(static_cast<int64_t>(world.Rng().State()));
  return h.Value();
}

}  // namespace Engine
