/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, then checks
 * which options go together. For each argument Parse makes three small readers (value, number and
 * flag) tied to that option's name, and the chain of names picks the one that fits. The first
 * thing that goes wrong leaves its message in `error` and gives up the whole parse, so a caller
 * gets a complete set of options or none. GameSession.cpp reads the options stored in a recording
 * through the same Parse, so the same checks hold there.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "enemies/TypeBonus.h"
#include "gameplay/LevelRecords.h"
#include "gameplay/LevelStars.h"
#include "shell/StoreKeys.h"

namespace {

constexpr long long kMinWindow = 160;
constexpr long long kMaxWindow = 4096;

// The whole text must be one number: from_chars stops at the x of "12x", so ptr falls short of the
// end and the text is refused, as are an empty one and one too large for a long long. `out` may
// hold a number outside the range when this returns false, so it counts only when the result is
// true.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

// Keys come from four places: the fixed names, the type bonus names, one star key per level and
// the record names. A new store key must be reachable from one of them or --set refuses it, and
// the list in ParseSetting's message is written by hand and has to follow.
bool KnownStoreKey(std::string_view key) {
  for (std::string_view k :
       {StoreKeys::kCoin, StoreKeys::kPower, StoreKeys::kMaxPower, StoreKeys::kSound, StoreKeys::kMusic,
        StoreKeys::kLevel, StoreKeys::kMax, StoreKeys::kMap, StoreKeys::kHigh, StoreKeys::kUserConsent,
        StoreKeys::kShake, StoreKeys::kRelaxed, StoreKeys::kHint})
    if (k == key) return true;
  for (std::string_view k : Qelto::kTypeBonusNames)
    if (k == key) return true;
  for (int level = 1; level <= LevelStars::kLevels; ++level)
    if (LevelStars::Key(level) == key) return true;
  static const std::vector<std::string> records = LevelRecords::KeyNames();
  return std::find(records.begin(), records.end(), std::string(key)) != records.end();
}

// "KEY=VALUE" with a key of the game's settings store and a 32-bit value.
bool ParseSetting(const std::string& text, std::pair<std::string, int32_t>& out, std::string& error) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) {
    error = "option --set takes KEY=VALUE, not '" + text + "'";
    return false;
  }
  std::string key = text.substr(0, eq);
  if (!KnownStoreKey(key)) {
    error = "option --set: '" + key +
            "' is not a settings key of the game (coin, power, maxpower, sound, music, "
            "level, max, map, high, UserConsent, shake, relaxed, hint, stars1 to stars20, Bullet1, Bullet2, "
            "Bullet3, BulletAll, "
            "Upgrade, Bullet5, "
            "Bullet6, Bullet7, Rocket; the records: best1, time1, ..., endlessBest, endlessLevel, "
            "endlessDate, top1, topLevel1, topDate1 to top10, ..., dailyBest, dailyDate)";
    return false;
  }
  long long value = 0;
  // The bounds make the cast below lossless: 2147483647 passes, and 2147483648 is an error instead
  // of turning negative.
  if (!ParseInt(text.substr(eq + 1), INT32_MIN, INT32_MAX, value)) {
    error = "option --set: value of '" + key + "' must be a 32-bit whole number, not '" +
            text.substr(eq + 1) + "'";
    return false;
  }
  out = {key, static_cast<int32_t>(value)};
  return true;
}

}  // namespace

// `args` holds the options without the program's name, as reading starts at index 0. An option
// with a single value that is given twice keeps the last one, while --set adds to a list in the
// order given.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only a name that starts with two dashes is split, so a file called "a=b.nfrun" stays whole.
    // The first '=' is the one that counts: "--set=coin=5" becomes the name "--set" and the value
    // "coin=5".
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // An inline value wins; otherwise the next argument is consumed by advancing `i`, which makes
    // the loop skip it. It is taken as it stands, even when it begins with a dash, which is how
    // "--level -3" reaches the range check and gets its message.
    auto value = [&](std::string& out) {
      if (!inlineValue && i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      out = inlineValue ? *inlineValue : args[++i];
      // An empty text means "not given" in the fields of CommandLine, so "--record=" is an error
      // rather than an option silently lost.
      if (out.empty()) {
        error = "option " + name + " needs a non-empty value";
        return false;
      }
      return true;
    };
    auto number = [&](long long min, long long max, long long& out) {
      std::string text;
      if (!value(text)) return false;
      if (!ParseInt(text, min, max, out)) {
        error = "option " + name + " takes a whole number from " + std::to_string(min) + " to " +
                std::to_string(max) + ", not '" + text + "'";
        return false;
      }
      return true;
    };
    // A flag can only be switched on: "--headless=0" is an error, not a way to switch it off.
    auto flag = [&](bool& out) {
      if (inlineValue) {
        error = "option " + name + " takes no value";
        return false;
      }
      out = true;
      return true;
    };

    // Shared by the numeric options. In the chain, `number(...) && (field = ..., true)` stores the
    // field only after the range check, and the comma makes the result true whatever number was
    // stored.
    long long n = 0;
    bool ok = true;
    if (name == "--help" || name == "-h")
      ok = flag(cl.help);
    else if (name == "--version")
      ok = flag(cl.version);
    else if (name == "--headless")
      ok = flag(cl.headless);
    else if (name == "--frames")
      ok = number(1, 100000000, n) && (cl.frames = static_cast<int>(n), true);
    else if (name == "--date")
      ok = number(19700101, 99991231, n) && (cl.date = static_cast<int>(n), true);
    else if (name == "--fps")
      ok = number(10, 1000, n) && (cl.fps = static_cast<int>(n), true);
    else if (name == "--window") {
      std::string text;
      ok = value(text);
      // When value() failed, `text` is empty and `ok` already false; testing `ok` first below
      // keeps its message from being replaced. "540x960" gives the halves "540" and "960"; "540x"
      // and "540x960x2" fail in ParseInt, on an empty half and on the second x.
      const size_t x = text.find('x');
      long long w = 0, h = 0;
      if (ok && (x == std::string::npos || !ParseInt(text.substr(0, x), kMinWindow, kMaxWindow, w) ||
                 !ParseInt(text.substr(x + 1), kMinWindow, kMaxWindow, h))) {
        error = "option --window takes WIDTHxHEIGHT, each from " + std::to_string(kMinWindow) + " to " +
                std::to_string(kMaxWindow) + ", not '" + text + "'";
        ok = false;
      }
      if (ok) {
        cl.windowWidth = static_cast<int>(w);
        cl.windowHeight = static_cast<int>(h);
      }
    } else if (name == "--seed") {
      // seedGiven is what tells --seed 0 from no seed at all. The range ends at INT64_MAX because
      // the number is read as signed; GameSession::FreshSeed() keeps to the same range, so a drawn
      // seed can be given back here.
      ok = number(0, INT64_MAX, n);
      cl.seed = static_cast<uint64_t>(n);
      cl.seedGiven = ok;
    } else if (name == "--data-dir")
      ok = value(cl.dataDir);
    else if (name == "--save-dir")
      ok = value(cl.saveDir);
    else if (name == "--screenshot")
      ok = value(cl.screenshot);
    else if (name == "--platform") {
      ok = value(cl.platform);
      if (ok && cl.platform != "desktop" && cl.platform != "android" && cl.platform != "ios" &&
          cl.platform != "web") {
        error = "option --platform takes desktop, android, ios or web, not '" + cl.platform + "'";
        ok = false;
      }
    } else if (name == "--ads") {
      std::string v;
      ok = value(v);
      if (ok && v != "on" && v != "off") {
        error = "option --ads takes on or off, not '" + v + "'";
        ok = false;
      }
      cl.ads = v == "on";
    } else if (name == "--dev")
      ok = flag(cl.dev);
    else if (name == "--autoplay")
      ok = flag(cl.autoplay);
    else if (name == "--continues")
      ok = flag(cl.continues);
    else if (name == "--level")
      ok = number(1, 9999, n) && (cl.level = static_cast<int>(n), true);
    else if (name == "--endless")
      ok = flag(cl.endless);
    else if (name == "--set") {
      std::string text;
      std::pair<std::string, int32_t> setting;
      ok = value(text) && ParseSetting(text, setting, error);
      if (ok) cl.settings.push_back(setting);
    } else if (name == "--start") {
      ok = value(cl.start);
      if (ok && cl.start != "home" && cl.start != "map" && cl.start != "shop" && cl.start != "play") {
        error = "option --start takes home, map, shop or play, not '" + cl.start + "'";
        ok = false;
      }
    } else if (name == "--dump-state")
      ok = value(cl.dumpState);
    else if (name == "--dump-every")
      ok = number(1, 100000000, n) && (cl.dumpEvery = static_cast<int>(n), true);
    else if (name == "--record")
      ok = value(cl.record);
    else if (name == "--audio-out")
      ok = value(cl.audioOut);
    else if (name == "--replay")
      ok = value(cl.replay);
    else if (name.size() > 6 && name.rfind("--", 0) != 0 && name.ends_with(".nfrun") && cl.replay.empty())
      cl.replay = name;  // an exported run, opened as the program's one file: it is watched
    else {
      // args[i] is still the argument as typed, since no reader has advanced `i` on this path, so
      // the message shows it with its "=value".
      error = "unknown option '" + args[i] + "'";
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  // The checks on pairs wait until all arguments are read, so the order in which they were given
  // does not matter.
  if (cl.dumpEvery > 0 && cl.dumpState.empty()) {
    error = "option --dump-every needs --dump-state FILE";
    return std::nullopt;
  }
  if (!cl.audioOut.empty() && !cl.headless && cl.replay.empty()) {
    error = "option --audio-out writes the mix of a headless run: it goes with --headless or --replay";
    return std::nullopt;
  }
  if (cl.continues && !cl.autoplay) {
    error = "option --continues tells the autopilot to buy continues: it needs --autoplay";
    return std::nullopt;
  }
  // The game would keep its files at the top of the disk, beside the system's own.
  std::error_code ec;
  // The path is made absolute and then resolved, so ".." cannot hide the root: "/usr/.." comes out
  // as "/". weakly_canonical also takes a folder that does not exist yet, as at a first start.
  if (const std::filesystem::path dir = std::filesystem::absolute(cl.saveDir, ec);
      !cl.saveDir.empty() && !ec && std::filesystem::weakly_canonical(dir, ec) == dir.root_path()) {
    error = "option --save-dir: '" + cl.saveDir +
            "' is the root of the file system; give the game a folder of its own";
    return std::nullopt;
  }
  if (!cl.replay.empty() && (!cl.record.empty() || cl.autoplay)) {
    error = "option --replay plays recorded input: it goes with neither --record nor --autoplay";
    return std::nullopt;
  }
  return cl;
}

// The text is kept by hand: an option added to Parse, or a default changed in CommandLine
// (540x960, desktop, ads off), has to be changed here as well.
std::string CommandLine::Usage(const std::string& program) {
  return "Usage: " + program +
         " [OPTION]...\n"
         "Nebula Flock: drag your ship, let go for slow motion, clear the flock.\n\n"
         "  --headless          run without a window or sound device\n"
         "  --frames N          quit after N frames\n"
         "  --screenshot FILE   write the last frame as a PNG (works headless)\n"
         "  --seed N            seed of the game's random draws\n"
         "  --fps N             cap the frame rate (default: the display's refresh)\n"
         "  --window WxH        the window's size (default 540x960; headless: the screen's)\n"
         "  --data-dir DIR      game data (default: the data folder beside the program)\n"
         "  --save-dir DIR      where progress is saved (default: $XDG_DATA_HOME/nebula-flock)\n"
         "  --platform NAME     act as desktop, android, ios or web (default desktop)\n"
         "  --ads on|off        show the house ads (default off)\n"
         "\nScenarios and looking from outside:\n"
         "  --autoplay          the autopilot plays (drags, lets go, fires rockets)\n"
         "  --continues         with --autoplay: buy a continue after a loss while coins last\n"
         "  --level N           start at level N (goes straight into play)\n"
         "  --endless           endless mode: the levels chain without the map\n"
         "  --set KEY=VALUE     seed a settings key before start (repeatable)\n"
         "  --start SCREEN      open home, map, shop or play first\n"
         "  --dump-state FILE   write the game's state as JSON at exit\n"
         "  --dump-every N      ... and every N frames\n"
         "  --record FILE       record seed, options, input and per-frame hashes\n"
         "  --date YYYYMMDD     the day the game takes as today (the daily challenge's seed)\n"
         "  FILE.nfrun          watch an exported run (as --replay FILE.nfrun)\n"
         "  --replay FILE       play a recording back (in a window unless --headless) and check its hashes\n"
         "  --audio-out FILE    headless: write the game's sound mix as a WAV file\n"
         "\nFor development:\n"
         "  --dev               developer keys: C +50 coins, Up weapon level +1,\n"
         "                      1 laser, 2 Bullet4, 3 orb\n\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "\nHow to play: hold the ship and drag it; it fires on its own. Let go and the game\n"
         "slows down while you think, and the rocket and pause buttons appear: a rocket clears\n"
         "the enemy shots and hits every bird. Catch what the birds drop: weapons, mana, coins.\n"
         "\nIn the window: F11 fullscreen; Esc pauses a level and goes back in the menus (on the\n"
         "home screen it asks to quit); the mouse wheel and the arrow keys scroll the level map.\n";
}
