// The yardstick for the game's windowed CPU: a window the game's size that draws one
// full-window textured quad a frame, paced like the game's --fps, for a number of frames.
//   one-quad FRAMES FPS
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Fills one texture up front, so each pass of the loop costs only draining events, a clear, a copy
// and a present, then a sleep for the rest of the frame. Only the frame count ends the run; a quit
// event is discarded.
int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  const int fps = argc > 2 ? std::atoi(argv[2]) : 60;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "one-quad: %s\n", SDL_GetError());
    return 1;
  }
  // Set before the texture is created, since SDL reads the scale quality then.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window = SDL_CreateWindow("one quad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 540, 960)
               : nullptr;
  // A failed window or renderer also leaves the texture null, so one check covers all three.
  if (!texture) {
    std::fprintf(stderr, "one-quad: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::vector<Uint32> pixels(540 * 960);
  // The top byte keeps alpha at 255; i = 1 gives 0xff9e3779.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xff000000u | static_cast<Uint32>(i * 2654435761u >> 8);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), 540 * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  for (int frame = 0; frame < frames; ++frame) {
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    // At 60 fps, 4 ms spent leaves 12.67, cut to a 12 ms delay. An fps of 0 or less runs unpaced.
    if (fps > 0 && spent < 1.0 / fps) SDL_Delay(static_cast<Uint32>((1.0 / fps - spent) * 1000.0));
  }
  // The texture goes first, because destroying the renderer frees its textures.
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
