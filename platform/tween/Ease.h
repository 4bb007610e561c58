#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace Engine {

// Easing curves: progress in [0, 1] -> eased progress, with f(0) = 0 and f(1) = 1.
// Back and Elastic overshoot in between.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InBounce,
  OutBounce,
};

inline constexpr std::array kAllEases = {
    Ease::Linear,    Ease::InQuad,     Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic,
    Ease::OutCubic,  Ease::InOutCubic, Ease::InSine,   Ease::OutSine,   Ease::InOutSine,
    Ease::InExpo,    Ease::OutExpo,    Ease::InBack,   Ease::OutBack,   Ease::InOutBack,
    Ease::InElastic, Ease::OutElastic, Ease::InBounce, Ease::OutBounce,
};

// The eased value of `t` (clamped to [0, 1]).
float EaseValue(Ease ease, float t);

// The ease's name as written in data files ("OutQuad"), and back; nullopt for an unknown name.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace Engine
