#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Replay.h"

namespace Engine {

// A run file (".nfrun", what EXPORT writes and a share link carries): the replay's text form,
// gzip-compressed (one gzip member, RFC 1952). A plain replay text is read as well, as older
// exports were. Both sides are bounded as ParseReplay bounds a replay: at most kMaxReplayBytes
// of file, and a compressed file is refused as soon as it inflates past kMaxReplayBytes, before
// the rest is inflated (a gzip bomb costs at most that much memory and one message).
struct RunText {
  std::optional<std::string> text;
  std::string error;  // empty on success
};

// Whether the bytes begin as a gzip member does.
bool IsCompressedRun(std::string_view bytes);
// The replay text the file carries: inflated when compressed, else the bytes as they are.
// The browser build has no inflater: its page inflates a compressed run itself, with the same
// bound, and hands over the text; given compressed bytes it says so.
RunText RunFileText(std::string bytes);
// The file's replay: RunFileText, then ParseReplay.
ReplayOrError ParseRunFile(std::string bytes);
// The file form of a replay's text: compressed where the build has a deflater (not the browser's:
// the page compresses the text itself), else the text as it is, which every reader takes.
std::string RunFileBytes(std::string_view replayText);

}  // namespace Engine
