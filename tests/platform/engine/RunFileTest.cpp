// Run files: the replay text gzip-compressed, a plain text read as well, and hostile files
// (cut, damaged, padded, a gzip bomb) refused with a message before they cost more than the
// replay bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/RunFile.h"

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

namespace {

// Builds a run whose text repeats heavily: 2000 Move events with x cycling through 100 to 149 and
// y fixed. The tests that demand strong compression depend on that repetition.
std::string SampleText() {
  Engine::Replay replay;
  replay.seed = 42;
  replay.arguments = {"--level", "1"};
  replay.store = {{"high", 10}};
  for (uint32_t frame = 0; frame < 2000; ++frame)
    replay.events.push_back({frame, Engine::ReplayEvent::Kind::Move, 0, {100.0f + frame % 50, 400.0f}});
  replay.hashNames = {"clock"};
  // One value per entry in hashNames, for the first and the last of the 2000 frames.
  replay.hashes = {{0, {1}}, {1999, {2}}};
  replay.frames = 2000;
  return Engine::FormatReplay(replay);
}

}  // namespace

#ifndef __EMSCRIPTEN__

namespace {

// A gzip member of `size` zero bytes, deflated a chunk at a time (never held whole).
std::string GzipOfZeros(size_t size) {
  z_stream stream{};
  // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own
  // wrapper.
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  size_t left = size;
  // The body runs at least once, so a size of zero still yields a finished, empty member. A size
  // of 1048577 takes two passes: a full chunk, then one byte with Z_FINISH.
  do {
    const size_t take = std::min(left, zeros.size());
    // zlib's input pointer is not const by default, though deflate only reads from it, so the
    // shared block of zeros can be fed again on each pass.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(take);
    left -= take;
    // A completely filled buffer may mean more output is pending, so deflate is called again until
    // it leaves room to spare.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
  } while (left > 0);
  deflateEnd(&stream);
  return out;
}

}  // namespace

TEST(RunFile, ACompressedRunReadsBackToItsTextAndAPlainOneIsReadAsItIs) {
  const std::string text = SampleText();
  const std::string file = Engine::RunFileBytes(text);
  EXPECT_TRUE(Engine::IsCompressedRun(file));
  EXPECT_LT(file.size() * 5, text.size());
  EXPECT_EQ(Engine::RunFileBytes(text), file);  // the same run, the same bytes
  EXPECT_EQ(Engine::RunFileText(file).text, text);
  EXPECT_EQ(Engine::RunFileText(text).text, text);
  Engine::ReplayOrError compressed = Engine::ParseRunFile(file);
  ASSERT_TRUE(compressed.replay) << compressed.error;
  EXPECT_EQ(Engine::FormatReplay(*compressed.replay), text);
  Engine::ReplayOrError plain = Engine::ParseRunFile(text);
  ASSERT_TRUE(plain.replay) << plain.error;
  EXPECT_EQ(Engine::FormatReplay(*plain.replay), text);
}

TEST(RunFile, HostileCompressedRunsAreRefusedWithAMessage) {
  const std::string file = Engine::RunFileBytes(SampleText());
  std::string damaged = file;
  // The XOR flips four bits, so the byte is sure to differ whatever it held.
  damaged[file.size() / 2] = static_cast<char>(damaged[file.size() / 2] ^ 0x55);
  std::string badCrc = file;
  // A gzip member ends with a four-byte CRC and a four-byte length, so this spoils the checksum
  // and leaves the compressed data intact.
  badCrc[file.size() - 8] = static_cast<char>(badCrc[file.size() - 8] ^ 1);
  // One byte over the bound, the smallest size that must be refused.
  const std::string bomb = GzipOfZeros(Engine::kMaxReplayBytes + 1);
  EXPECT_LT(bomb.size(), 200u << 10);
  const struct {
    const char* what;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"cut in the middle", file.substr(0, file.size() / 2), "cut short"},
      {"no more than the magic", file.substr(0, 2), "cut short"},
      {"without its trailer", file.substr(0, file.size() - 8), "cut short"},
      {"a byte changed", damaged, "damaged"},
      {"a wrong checksum", badCrc, "damaged"},
      {"bytes after its end", file + "more", "bytes after its end"},
      {"inflating past the bound", bomb, "inflates to more than 64 MiB"},
      {"inflating to zeros within the bound", GzipOfZeros(1000), "not a replay"},
  };
  for (const auto& c : cases) {
    Engine::ReplayOrError read = Engine::ParseRunFile(c.bytes);
    EXPECT_FALSE(read.replay) << c.what;
    EXPECT_NE(read.error.find(c.said), std::string::npos) << c.what << ": " << read.error;
  }
}

#else

TEST(RunFile, ThePageHandsOverThePlainTextAndACompressedRunIsRefused) {
  const std::string text = SampleText();
  EXPECT_EQ(Engine::RunFileText(text).text, text);
  // The explicit length keeps the zero byte, at which a plain C string would end after three.
  const Engine::ReplayOrError read = Engine::ParseRunFile(std::string("\x1f\x8b\x08\x00", 4));
  EXPECT_FALSE(read.replay);
  EXPECT_NE(read.error.find("only inflated"), std::string::npos) << read.error;
}

#endif
