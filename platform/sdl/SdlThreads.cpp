/*
 * Makes SDL detect CPU features and choose converters by using both once.
 */
#include "platform/sdl/SdlThreads.h"

#include <SDL.h>

namespace Engine {

void PrepareSdlForThreads() {
  SDL_HasSSE2();
  SDL_AudioCVT converters;
  SDL_BuildAudioCVT(&converters, AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, 44100);
}

}  // namespace Engine
