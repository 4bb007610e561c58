#pragma once
#include <string>

namespace Engine {

// What the page does with runs: it keeps them in the browser's storage, plays a watched one, and
// shares, downloads and opens them.
namespace PageRuns {

// The folder the page keeps in the browser's storage (read back before the program starts), or
// "" when the browser gives none (a private window that refuses it).
std::string SaveFolder();

// A kept run was written in SaveFolder(): the page copies the folder to the browser's storage.
void Kept();

// The page plays the kept run of this level (0: endless) in place of the game.
void Watch(int level);

// The run given to watch cannot be played: the page says why, and the game starts instead.
void Refused(const std::string& why);

}  // namespace PageRuns

}  // namespace Engine
