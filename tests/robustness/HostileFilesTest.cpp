// Files in the save and data folders that are not what the game wrote or shipped: each kind
// ends in a message or in the file made again, never in an abort, a hang or a write
// elsewhere. Every case runs in a child with an alarm, so that a hang fails in seconds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/render/SvgHeader.h"
#include "platform/shots/ShotLibrary.h"
#include "shell/GameConfig.h"
#include "shell/LoadingManager.h"
#include "tests/robustness/ProcessSupport.h"

namespace Robustness {
namespace {

// A sanitized build on a busy machine renders slowly; a hang is for ever.
constexpr unsigned kSecondsAllowed = 240;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What can be found in a file's place. Each plants itself at `at`, with `outside` a path out
// of the folder that a link may lead to.
struct Kind {
  const char* what;
  std::function<void(const fs::path& at, const fs::path& outside)> plant;
};

void Bytes(const fs::path& at, const std::string& bytes) { std::ofstream(at, std::ios::binary) << bytes; }

std::string Count(uint64_t n) { return std::string(reinterpret_cast<const char*>(&n), sizeof n); }

void Pipe(const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at; }

void Folder(const fs::path& at) {
  fs::create_directories(at / "inside");
  std::ofstream(at / "inside" / "file") << "x";
}

// A device that plays samples, as a sound card does.
class SampleDevice : public Engine::HeadlessAudioBackend {
 public:
  bool NeedsSamples() const override { return true; }
};

// A start of the game's engine with a sound card, in a child: every shipped sound is read
// from the cache or rendered and kept, as a windowed start does.
ChildResult StartWithSound(const fs::path& sounds) {
  return RunChild([&] {
    alarm(kSecondsAllowed);
    Engine::Log::SetQuiet(true);
    Engine::RuntimeOptions options;
    options.dataDir = fs::path(NF_SOURCE_DIR) / "data";
    options.soundCache = sounds;
    Engine::Runtime runtime(std::move(options));
    Engine::AudioSystem* audio = runtime.GetWorld().GetSystem<Engine::AudioSystem>();
    audio->SetBackend(std::make_unique<SampleDevice>());
    audio->Clips().WaitForPrerender();
    std::vector<std::string> arrived;
    audio->Clips().Collect(arrived);
    audio->SetBackend(nullptr);
    return std::to_string(arrived.size()) + " sounds";
  });
}

// One start with every kind planted, each in the place of another sound's entry.
TEST(HostileFiles, EveryKindOfSoundCacheEntryIsRenderedAgainWithoutAbortHangOrOutsideWrite) {
  TempFolder folder("sound-cache");
  const fs::path sounds = folder.Path() / "sounds";
  ChildResult first = StartWithSound(sounds);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  std::vector<std::pair<fs::path, std::string>> kept;
  for (const auto& entry : fs::directory_iterator(sounds))
    kept.emplace_back(entry.path(), Contents(entry.path()));
  std::sort(kept.begin(), kept.end());

  struct CacheKind {
    const char* what;
    // Plants itself at `at`, the entry whose whole bytes are `own`; a link leads to `outside`.
    std::function<void(const fs::path& at, const std::string& own, const fs::path& outside)> plant;
  };
  const CacheKind kinds[] = {
      {"garbage", [](auto& at, auto&, auto&) { Bytes(at, "RIFF....WAVEfmt not a cache entry"); }},
      {"truncated", [](auto& at, auto& own, auto&) { Bytes(at, own.substr(0, own.size() / 2)); }},
      {"overflowing count, 16 bytes",
       [](auto& at, auto& own, auto&) { Bytes(at, own.substr(0, 8) + Count(1ull << 63)); }},
      {"overflowing count, 18 bytes",
       [](auto& at, auto& own, auto&) { Bytes(at, own.substr(0, 8) + Count((1ull << 63) + 1) + "xy"); }},
      {"old format with a wrapping count",
       [](auto& at, auto&, auto&) { Bytes(at, std::string("NFPCM1\0\0", 8) + Count(1ull << 63)); }},
      {"right size, damaged samples",
       [](auto& at, auto& own, auto&) {
         std::string damaged = own;
         damaged[damaged.size() / 2] ^= 0x55;
         Bytes(at, damaged);
       }},
      {"link to a file elsewhere",
       [](auto& at, auto&, auto& out) {
         Bytes(out, "keep me");
         fs::create_symlink(out, at);
       }},
      {"link where the entry used to be written",
       [](auto& at, auto&, auto& out) {
         Bytes(out, "keep me");
         fs::create_symlink(out, fs::path(at.string() + ".part"));
       }},
      {"pipe", [](auto& at, auto&, auto&) { Pipe(at); }},
      {"folder", [](auto& at, auto&, auto&) { Folder(at); }},
  };
  ASSERT_GE(kept.size(), std::size(kinds));
  auto outside = [&](size_t i) { return folder.Path() / ("precious-" + std::to_string(i)); };
  for (size_t i = 0; i < std::size(kinds); ++i) {
    fs::remove_all(kept[i].first);
    kinds[i].plant(kept[i].first, kept[i].second, outside(i));
  }
  ChildResult again = StartWithSound(sounds);
  EXPECT_EQ(again.exitCode, 0) << "aborted or hung: " << again.output;
  EXPECT_EQ(again.output, first.output);
  for (size_t i = 0; i < kept.size(); ++i) {
    const auto& [path, bytes] = kept[i];
    SCOPED_TRACE(i < std::size(kinds) ? kinds[i].what : "untouched");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path;
    EXPECT_EQ(Contents(path), bytes) << path << " is not rendered again whole";
    if (fs::exists(outside(i))) {
      EXPECT_EQ(Contents(outside(i)), "keep me") << "a file outside was written";
    }
  }
  const auto entries = std::distance(fs::directory_iterator(sounds), fs::directory_iterator());
  EXPECT_EQ(static_cast<size_t>(entries), kept.size() + 1) << "something left aside beside the planted link";
}

// Data files whose place holds a pipe, a folder or a link to a pipe: every reader says what it
// found, naming the file, and none waits for a writer that never comes.
TEST(HostileFiles, EveryDataReaderRefusesAPipeOrAFolderInAFilesPlaceAtOnce) {
  TempFolder folder("data-kinds");
  struct Reader {
    const char* file;  // in the data folder
    std::function<void(const fs::path& file)> read;
  };
  const Reader readers[] = {
      {"GameConfig.json", [](auto&) { GameConfig::Load("GameConfig"); }},
      {"Tut.txt", [](auto&) { LoadingManager::LoadTips("Tut"); }},
      {"shots/big.json", [](auto& file) { Engine::ShotLibrary().LoadFile(file); }},
      {"sounds/click.json", [](auto& file) { Engine::Synth::RenderFile(file.string()); }},
      {"art/background.svg",
       [](auto& file) {
         Engine::SvgHeader header = Engine::SvgHeader::Read(file);
         if (!header.error.empty()) Engine::Log::Error(header.error);
       }},
  };
  const fs::path outside = folder.Path() / "elsewhere";
  const Kind kinds[] = {
      {"pipe", [](auto& at, auto&) { Pipe(at); }},
      {"folder", [](auto& at, auto&) { Folder(at); }},
      {"link to a pipe",
       [](auto& at, auto& out) {
         Pipe(out);
         fs::create_symlink(out, at);
       }},
  };
  for (const Reader& reader : readers) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(reader.file) + ", " + kind.what);
      const fs::path data = folder.Path() / "data";
      const fs::path file = data / reader.file;
      fs::remove_all(data);
      fs::remove_all(outside);
      fs::create_directories(file.parent_path());
      kind.plant(file, outside);
      ChildResult child = RunChild([&] {
        alarm(kSecondsAllowed);
        std::string errors;
        Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view message) {
          if (level == Engine::LogLevel::Error) errors += std::string(message) + "\n";
        });
        Engine::Resources::SetDataDir(data);
        reader.read(file);
        return errors;
      });
      EXPECT_EQ(child.exitCode, 0) << "the reader hung or crashed";
      EXPECT_NE(child.output.find(file.filename().string()), std::string::npos) << child.output;
      const std::string said =
          std::string(kind.what) == "folder" ? "is a folder, not a file" : "is a pipe, not a file";
      EXPECT_NE(child.output.find(said), std::string::npos) << child.output;
    }
  }
}

}  // namespace
}  // namespace Robustness
