#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace Engine {

class AudioSystem;

// Plays a clip through the world's AudioSystem (without one it stays silent). The clip is
// found by name in the system's library when it is played. Switching the object off stops
// it, as does destroying it.
class AudioSource : public Component {
 public:
  // Room for a clip name of kNameRoom characters, so that changing clips allocates nothing.
  static constexpr size_t kNameRoom = 32;
  AudioSource() { clipName_.reserve(kNameRoom); }
  explicit AudioSource(std::string clipName, float volume = 1.0f, bool loop = false)
      : clipName_(std::move(clipName)), volume_(volume), loop_(loop) {}
  ~AudioSource() override;

  // Plays the clip each time the object becomes active (music, ambience).
  bool playOnEnable = false;

  void SetClip(std::string_view name);
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const std::string& ClipName() const { return clipName_; }

  float Volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1; applies at once to what is playing
  bool Mute() const { return mute_; }
  void SetMute(bool mute);  // a muted source keeps playing, silently
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }  // from the next Play
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch) { pitch_ = pitch > 0.0f ? pitch : 1.0f; }  // from the next Play

  // Starts the clip from its beginning (restarting it if it plays).
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Whether the clip started by Play still sounds (one-shots do not count). A clip still being
  // rendered ahead of time starts when it is ready; until then it does not sound.
  bool IsPlaying() const;
  // Plays a clip once over whatever plays, at volumeScale times the source's volume.
  void PlayOneShot(std::string_view clipName, float volumeScale = 1.0f);
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

  VoiceId CurrentVoice() const { return voice_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* System();
  void StartOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale);
  void ApplyVolume();
  void ForgetVoices();

  std::string clipName_;
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  float pitch_ = 1.0f;
  VoiceId voice_ = kNoVoice;
  std::vector<std::pair<VoiceId, float>> oneShots_;  // voice, volume scale
  bool waiting_ = false;  // Play found the clip still being rendered: it starts when it arrives
  AudioSystem* system_ = nullptr;
};

}  // namespace Engine
