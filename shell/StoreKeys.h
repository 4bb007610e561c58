#pragma once
#include <string_view>

// Every key the game keeps in the settings store. Each owner reads and writes its own keys
// directly, at the moment the value changes.
namespace StoreKeys {

inline constexpr std::string_view kCoin = "coin";          // balance, never below 0
inline constexpr std::string_view kPower = "power";        // weapon-power upgrade level, from 1
inline constexpr std::string_view kMaxPower = "maxpower";  // second upgrade level, from 0
inline constexpr std::string_view kSound = "sound";        // 0 on, 1 off
inline constexpr std::string_view kMusic = "music";        // 0 on, 1 off
inline constexpr std::string_view kLevel = "level";        // level last chosen on the map
inline constexpr std::string_view kMax = "max";            // highest unlocked level
inline constexpr std::string_view kMap = "map";            // always 1 once a level was loaded
inline constexpr std::string_view kHigh = "high";          // best score
inline constexpr std::string_view kUserConsent = "UserConsent";
inline constexpr std::string_view kShake = "shake";      // screen shake: 0 on, 1 off
inline constexpr std::string_view kRelaxed = "relaxed";  // relaxed play: 1 on, 0 off
inline constexpr std::string_view kHint = "hint";        // 1 once the first level's hint was dismissed
inline constexpr std::string_view kStars = "stars";      // + a level: the best stars won there, 1 to 3

// Pre-level bonuses bought in the shop: one count per bonus kind, under the kind's name
// (Qelto::kTypeBonusNames).

}  // namespace StoreKeys
