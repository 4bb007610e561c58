#pragma once
#include <cstdint>

namespace Engine {

// The one seeded generator for game draws (xoshiro128**). Uniform draws are our own maths,
// not the standard distributions, so a seed gives the same game on every library.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1).
  float Value();

  uint64_t State() const;  // a digest of the state, for replay hashes

 private:
  uint32_t s_[4] = {};
};

}  // namespace Engine
