/*
 * Converts between a run file's bytes and a replay's text, through zlib or, in the Emscripten
 * build, by passing plain text along. Reading tests the first two bytes, inflates chunk by chunk
 * under a size bound, and hands the text to the parser; a failure at either stage comes back as a
 * message. Writing deflates in one call and falls back to the plain text, which the reading side
 * accepts because it lacks the gzip mark.
 */
#include "platform/engine/RunFile.h"

#include <algorithm>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

namespace Engine {

bool IsCompressedRun(std::string_view bytes) {
  // The casts matter where char is signed: 0x8B would read as -117 and never equal 139.
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

#ifdef __EMSCRIPTEN__

RunText RunFileText(std::string bytes) {
  if (IsCompressedRun(bytes)) return {std::nullopt, "a compressed run reaches this build only inflated"};
  return {std::move(bytes), {}};
}

std::string RunFileBytes(std::string_view replayText) { return std::string(replayText); }

#else

namespace {

constexpr size_t kChunk = 64 << 10;

// A gzip stream of zlib's: windowBits 15 plus 16 reads and writes the gzip wrapper (its CRC-32
// and length are checked on reading).
constexpr int kGzipWindowBits = 15 + 16;

std::string ZlibProblem(const z_stream& stream, int code) {
  if (stream.msg) return stream.msg;
  return code == Z_MEM_ERROR ? "out of memory" : "zlib error " + std::to_string(code);
}

}  // namespace

RunText RunFileText(std::string bytes) {
  if (!IsCompressedRun(bytes)) return {std::move(bytes), {}};
  // This bound also keeps the size within zlib's 32-bit avail_in below.
  if (bytes.size() > kMaxReplayBytes) return {std::nullopt, "compressed run is larger than 64 MiB"};
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return {std::nullopt, "cannot start inflating the run"};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string text;
  std::string error;
  int code = Z_OK;
  while (code == Z_OK) {
    // One chunk more than the bound is room enough to tell that the text exceeds it.
    if (text.size() > kMaxReplayBytes) {
      error = "compressed run inflates to more than 64 MiB";
      break;
    }
    // Here had is at most kMaxReplayBytes, so the capped reserve still holds had + kChunk.
    // Capacity goes 64 KiB, 128 KiB, 256 KiB and so on.
    const size_t had = text.size();
    // Grown by doubling, but never past the bound and one chunk.
    if (text.capacity() < had + kChunk)
      text.reserve(std::min(std::max(2 * text.capacity(), had + kChunk), kMaxReplayBytes + kChunk));
    text.resize(had + kChunk);
    stream.next_out = reinterpret_cast<Bytef*>(text.data() + had);
    stream.avail_out = static_cast<uInt>(kChunk);
    code = inflate(&stream, Z_NO_FLUSH);
    text.resize(had + kChunk - stream.avail_out);
    // Input used up with output room left means inflate wanted more bytes. With a full chunk it
    // may still hold output, so the loop goes round again.
    if (code == Z_BUF_ERROR || (code == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)) {
      error = "compressed run is cut short";
      break;
    }
    if (code != Z_OK && code != Z_STREAM_END)
      error = "compressed run is damaged: " + ZlibProblem(stream, code);
  }
  // The last chunk can cross the bound and end the stream in one call, which skips the check at
  // the loop's top.
  if (error.empty() && text.size() > kMaxReplayBytes) error = "compressed run inflates to more than 64 MiB";
  // Inflating stops at the first member's end, so a second one appended to it is refused here.
  if (error.empty() && stream.avail_in != 0) error = "compressed run has bytes after its end";
  inflateEnd(&stream);
  if (!error.empty()) return {std::nullopt, error};
  return {std::move(text), {}};
}

std::string RunFileBytes(std::string_view replayText) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::string(replayText);
  // deflateBound, asked after the init so that it counts the gzip wrapper, gives room for a single
  // Z_FINISH call to complete.
  std::string out(deflateBound(&stream, static_cast<uLong>(replayText.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(replayText.data()));
  stream.avail_in = static_cast<uInt>(replayText.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int code = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Deflating in memory fails only for want of memory: the plain text is a run file too.
  return code == Z_STREAM_END ? out : std::string(replayText);
}

#endif

ReplayOrError ParseRunFile(std::string bytes) {
  RunText read = RunFileText(std::move(bytes));
  if (!read.text) return {std::nullopt, read.error};
  return ParseReplay(*read.text);
}

}  // namespace Engine
