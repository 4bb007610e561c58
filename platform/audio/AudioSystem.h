#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/System.h"

namespace Engine {

class AudioSource;

// The listener and the sound device. Every source's voices play at source volume times the
// listener volume (the master volume). Without a back end given, it runs the headless one.
class AudioSystem : public System {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem() override;

  ClipLibrary& Clips() { return clips_; }

  float ListenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);  // clamped to 0..1, applies at once

  AudioBackend& Backend() { return *backend_; }
  // Stops every source on the old device, then uses the new one (nullptr: headless).
  void SetBackend(std::unique_ptr<AudioBackend> backend);

  // Advances the device by the frame's real time.
  void OnDraw() override;

 private:
  static constexpr size_t kSourceRoom = 128;
  friend class AudioSource;
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);

  ClipLibrary clips_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  std::vector<std::string> arrived_;
  float listenerVolume_ = 1.0f;
};

}  // namespace Engine
