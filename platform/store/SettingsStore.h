#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Named 32-bit integers that outlive the game: scores, unlocks, options. Every SetInt is
// written through at once, so a crash or a killed app loses nothing.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  bool HasKey(std::string_view key) const { return Read(key).has_value(); }
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const { return Read(key).value_or(fallback); }
  virtual void SetInt(std::string_view key, int32_t value) = 0;

  // False when values only last until the game closes; SaveProblem() then says why, in
  // words the game can show to the player.
  virtual bool CanSave() const = 0;
  virtual std::string SaveProblem() const = 0;

 protected:
  virtual std::optional<int32_t> Read(std::string_view key) const = 0;
};

inline constexpr std::string_view kSettingsFileName = "settings.sqlite";

// Where saves live: `overrideDir` when given, else $XDG_DATA_HOME/nebula-flock, else
// $HOME/.local/share/nebula-flock. Empty when none of these is known (the caller then keeps
// an in-memory store).
std::filesystem::path SaveDirectory(const std::filesystem::path& overrideDir = {});

}  // namespace Engine
