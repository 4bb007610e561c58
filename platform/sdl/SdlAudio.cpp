#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/sdl/SdlThreads.h"

namespace Engine {

std::unique_ptr<SdlAudio> SdlAudio::Open() {
  PrepareSdlForThreads();  // ClipConverter converts on the sound worker
  auto tryOpen = [] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  };
  if (!tryOpen()) {
    Log::Warning(std::string("no sound device (") + Mix_GetError() + "): playing silently");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!tryOpen()) return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  return std::unique_ptr<SdlAudio>(new SdlAudio(frequency, format, channels));
}

SdlAudio::SdlAudio(int frequency, Uint16 format, int channels)
    : frequency_(frequency), format_(format), deviceChannels_(channels) {
  channels_ = Mix_AllocateChannels(channels_);
  voices_.resize(static_cast<size_t>(channels_));
}

SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  for (auto& [clip, converted] : chunks_) Mix_FreeChunk(converted.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = chunks_.find(clip.get());
  if (it != chunks_.end()) return it->second.chunk;
  if (!clip->HasSamples()) return nullptr;
  SDL_AudioCVT cvt;
  int channels = clip->channels == 2 ? 2 : 1;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), clip->sampleRate, format_,
                        static_cast<Uint8>(deviceChannels_), frequency_) < 0) {
    Log::Error("sound '" + clip->name + "' cannot be converted: " + SDL_GetError());
    return nullptr;
  }
  Converted c;
  c.clip = clip;
  size_t inBytes = clip->samples->size() * sizeof(int16_t);
  if (!cvt.needed) {  // already the device's format (converted on the worker): played in place
    auto* data = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples->data()));
    c.chunk = Mix_QuickLoad_RAW(data, static_cast<Uint32>(inBytes));
    if (!c.chunk) return nullptr;
    Mix_Chunk* chunk = c.chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
  }
  c.bytes.resize(inBytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(c.bytes.data(), clip->samples->data(), inBytes);
  cvt.buf = c.bytes.data();
  cvt.len = static_cast<int>(inBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  c.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  c.bytes.shrink_to_fit();
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
  if (!c.chunk) return nullptr;
  Mix_Chunk* chunk = c.chunk;
  chunks_.emplace(clip.get(), std::move(c));
  return chunk;
}

AudioBackend::Converter SdlAudio::ClipConverter() const {
  if (format_ != AUDIO_S16SYS) return {};  // the clips' samples are 16-bit: converted when prepared
  return [channels = deviceChannels_, rate = frequency_](AudioClip& clip) {
    if (!clip.HasSamples()) return;
    SDL_AudioCVT cvt;
    const int from = clip.channels == 2 ? 2 : 1;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(from), clip.sampleRate, AUDIO_S16SYS,
                          static_cast<Uint8>(channels), rate) <= 0)
      return;  // nothing to do, or left for Prepare to report
    const size_t inBytes = clip.samples->size() * sizeof(int16_t);
    std::vector<int16_t> out(clip.samples->size() * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(out.data(), clip.samples->data(), inBytes);
    cvt.buf = reinterpret_cast<Uint8*>(out.data());
    cvt.len = static_cast<int>(inBytes);
    if (SDL_ConvertAudio(&cvt) != 0) return;
    // The room SDL asks for holds its float steps at the device's rate, several times what is
    // left: kept, it held about half the game's memory in a window.
    out.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
    out.shrink_to_fit();
    clip = AudioClip::FromSamples(std::move(clip.name), std::move(out), rate, channels);
  };
}

int SdlAudio::MixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

VoiceId SdlAudio::StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  if (!clip) return kNoVoice;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return kNoVoice;
  int channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
  if (channel < 0) {
    // Every channel is busy: grow first, as a channel beyond the count fails silently.
    channels_ = Mix_AllocateChannels(channels_ * 2);
    voices_.resize(static_cast<size_t>(channels_));
    channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
    if (channel < 0) return kNoVoice;
  }
  Voice& v = voices_[static_cast<size_t>(channel)];
  v = {nextVoice_++, params.volume, params.muted};
  Mix_Volume(channel, v.muted ? 0 : MixVolume(v.volume));
  return v.id;
}

int SdlAudio::ChannelOf(VoiceId voice) const {
  if (voice == kNoVoice) return -1;
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].id == voice) return static_cast<int>(i);
  return -1;
}

void SdlAudio::StopVoice(VoiceId voice) {
  int c = ChannelOf(voice);
  if (c < 0) return;
  Mix_HaltChannel(c);
  voices_[static_cast<size_t>(c)].id = kNoVoice;
}

void SdlAudio::SetVoiceVolume(VoiceId voice, float volume) {
  int c = ChannelOf(voice);
  if (c < 0) return;
  Voice& v = voices_[static_cast<size_t>(c)];
  v.volume = volume;
  Mix_Volume(c, v.muted ? 0 : MixVolume(volume));
}

void SdlAudio::SetVoiceMuted(VoiceId voice, bool muted) {
  int c = ChannelOf(voice);
  if (c < 0) return;
  Voice& v = voices_[static_cast<size_t>(c)];
  v.muted = muted;
  Mix_Volume(c, muted ? 0 : MixVolume(v.volume));
}

bool SdlAudio::IsVoicePlaying(VoiceId voice) const {
  int c = ChannelOf(voice);
  return c >= 0 && Mix_Playing(c) != 0;
}

}  // namespace Engine
