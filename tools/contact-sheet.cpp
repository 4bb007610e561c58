// contact-sheet [DATA_DIR] [OUT.png]: every data/art/*.svg rasterised by SDL2_image (as the
// game draws it), in a grid with each file's name under its tile, on a mid-grey and dark
// checker so transparency shows. For reviewing the art at a glance.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kTile = 160;  // the art's longer side fits this
constexpr int kLabel = 22;  // the name's line under the tile
constexpr int kPad = 12;    // around and between cells
constexpr int kColumns = 6;
constexpr int kChecker = 16;  // checker square, pixels
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

void FillChecker(SDL_Surface* sheet, const SDL_Rect& area) {
  Uint32 grey = SDL_MapRGBA(sheet->format, 128, 128, 128, 255);
  Uint32 dark = SDL_MapRGBA(sheet->format, 40, 40, 48, 255);
  for (int y = area.y; y < area.y + area.h; y += kChecker)
    for (int x = area.x; x < area.x + area.w; x += kChecker) {
      SDL_Rect r{x, y, std::min(kChecker, area.x + area.w - x), std::min(kChecker, area.y + area.h - y)};
      bool odd = ((x - area.x) / kChecker + (y - area.y) / kChecker) % 2;
      SDL_FillRect(sheet, &r, odd ? dark : grey);
    }
}

// The art at its own aspect, its longer side kTile pixels; nullptr if it cannot be read.
SDL_Surface* Rasterise(const std::string& path) {
  SDL_Surface* natural = IMG_Load(path.c_str());
  if (!natural) return nullptr;
  float scale = static_cast<float>(kTile) / static_cast<float>(std::max(natural->w, natural->h));
  int w = std::max(1, static_cast<int>(std::lround(natural->w * scale)));
  int h = std::max(1, static_cast<int>(std::lround(natural->h * scale)));
  SDL_FreeSurface(natural);
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return sized;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir = argc > 1 ? argv[1] : "data";
  std::string out = argc > 2 ? argv[2] : "contact-sheet.png";
  std::filesystem::path artDir = std::filesystem::path(dataDir) / "art";
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(artDir, error))
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  if (error || files.empty()) {
    std::fprintf(stderr, "contact-sheet: no .svg files in %s\n", artDir.c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());

  if (TTF_Init() != 0) {
    std::fprintf(stderr, "contact-sheet: %s\n", TTF_GetError());
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(kFont, 13);
  if (!font) {
    std::fprintf(stderr, "contact-sheet: cannot open the font %s: %s\n", kFont, TTF_GetError());
    return 1;
  }

  int columns = std::min<int>(kColumns, static_cast<int>(files.size()));
  int rows = (static_cast<int>(files.size()) + columns - 1) / columns;
  int cellW = kTile + kPad, cellH = kTile + kLabel + kPad;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kPad + columns * cellW, kPad + rows * cellH, 32,
                                                      SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 20, 20, 24, 255));

  int failures = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    int x = kPad + static_cast<int>(i % columns) * cellW, y = kPad + static_cast<int>(i / columns) * cellH;
    SDL_Rect tile{x, y, kTile, kTile};
    FillChecker(sheet, tile);
    std::string name = files[i].stem().string();
    if (SDL_Surface* art = Rasterise(files[i].string())) {
      SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_BLEND);
      SDL_Rect at{x + (kTile - art->w) / 2, y + (kTile - art->h) / 2, art->w, art->h};
      SDL_BlitSurface(art, nullptr, sheet, &at);
      SDL_FreeSurface(art);
    } else {
      std::fprintf(stderr, "contact-sheet: cannot read %s: %s\n", files[i].c_str(), IMG_GetError());
      SDL_FillRect(sheet, &tile, SDL_MapRGBA(sheet->format, 255, 0, 255, 255));
      ++failures;
    }
    if (SDL_Surface* label = TTF_RenderUTF8_Blended(font, name.c_str(), SDL_Color{235, 235, 235, 255})) {
      // Long names are cut at the cell's width rather than spilling into the next one.
      SDL_Rect src{0, 0, std::min(label->w, kTile), label->h};
      SDL_Rect at{x + (kTile - src.w) / 2, y + kTile + (kLabel - label->h) / 2, src.w, src.h};
      SDL_BlitSurface(label, &src, sheet, &at);
      SDL_FreeSurface(label);
    }
  }

  int status = 0;
  if (IMG_SavePNG(sheet, out.c_str()) != 0) {
    std::fprintf(stderr, "contact-sheet: cannot write %s: %s\n", out.c_str(), IMG_GetError());
    status = 1;
  } else {
    std::printf("%zu sprites (%d unreadable) written to %s\n", files.size(), failures, out.c_str());
  }
  SDL_FreeSurface(sheet);
  TTF_CloseFont(font);
  TTF_Quit();
  return status != 0 ? status : (failures > 0 ? 2 : 0);
}
