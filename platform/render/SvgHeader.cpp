/*
 * Finds an SVG's root element by plain text search and works out its size in art units, refusing
 * files and sizes past the limits before any pixel is allocated. Reading a file ends in the same
 * parse as text already in memory, and a failure leaves a message in `error` and the size at zero.
 * Bands are cut later from the text a good parse keeps, by rewriting the root's attributes and
 * dropping shapes outside the rows wanted.
 */
#include "platform/render/SvgHeader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/core/CharConv.h"
#include "platform/core/InputFile.h"

namespace Engine {

namespace {

// The value of attribute `name` in the attribute text of one element, or nullopt.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
  // A hit inside a longer name is passed over: in ` stroke-width="3" width="20"` a search for
  // width first meets the tail of stroke-width, after a '-', and goes on to the second. A name at
  // index 0 does not count either.
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool startsWord =
        at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r');
    size_t eq = at + name.size();
    while (eq < tag.size() && tag[eq] == ' ') ++eq;
    if (!startsWord || eq >= tag.size() || tag[eq] != '=') continue;
    size_t quote = eq + 1;
    while (quote < tag.size() && tag[quote] == ' ') ++quote;
    if (quote >= tag.size() || (tag[quote] != '"' && tag[quote] != '\'')) return std::nullopt;
    const size_t end = tag.find(tag[quote], quote + 1);
    if (end == std::string_view::npos) return std::nullopt;
    // A view into `tag`, not a copy: AttributeSpan subtracts the two data pointers to get the
    // position.
    return tag.substr(quote + 1, end - quote - 1);
  }
  return std::nullopt;
}

// A length in art units (pixels), or nullopt when it has none of its own (percent, font
// units) or is not a number.
std::optional<float> Length(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  float value = 0.0f;
  const char* end = ParseFloatPrefix(text.data(), text.data() + text.size(), value);
  if (!end || !std::isfinite(value)) return std::nullopt;
  std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
  while (!unit.empty() && unit.back() == ' ') unit.remove_suffix(1);
  // At 96 pixels to the inch, so 72pt gives 72 * 96 / 72 = 96.
  constexpr std::pair<std::string_view, float> kUnits[] = {
      {"", 1.0f},         {"px", 1.0f},       {"pt", 96.0f / 72}, {"pc", 16.0f},
      {"mm", 96 / 25.4f}, {"cm", 96 / 2.54f}, {"in", 96.0f}};
  for (const auto& [name, scale] : kUnits)
    if (unit == name) return value * scale;
  // Units such as % or em end here, and Parse then turns to the viewBox for that side.
  return std::nullopt;
}

// The four numbers of a viewBox "x y w h".
std::optional<std::array<float, 4>> ViewBoxNumbers(std::string_view text) {
  std::array<float, 4> numbers = {};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (float& n : numbers) {
    while (at < end && (*at == ' ' || *at == ',')) ++at;
    const char* next = ParseFloatPrefix(at, end, n);
    if (!next || !std::isfinite(n)) return std::nullopt;
    at = next;
  }
  return numbers;
}

// The width and height of a viewBox "x y w h".
std::optional<std::pair<float, float>> ViewBox(std::string_view text) {
  const std::optional<std::array<float, 4>> numbers = ViewBoxNumbers(text);
  if (!numbers) return std::nullopt;
  return std::pair{(*numbers)[2], (*numbers)[3]};
}

// Where attribute `name` stands in the attribute text of one element, with the space before
// it: {start, length}, or nullopt.
std::optional<std::pair<size_t, size_t>> AttributeSpan(std::string_view tag, std::string_view name) {
  const std::optional<std::string_view> value = Attribute(tag, name);
  if (!value) return std::nullopt;
  // One past the closing quote. In ` width="20"` the value starts at 8, so the end is 8 + 2 + 1 =
  // 11; the name stands at 1 and its space moves the start to 0, giving {0, 11}.
  const size_t end = static_cast<size_t>(value->data() - tag.data()) + value->size() + 1;
  size_t start = tag.rfind(name, static_cast<size_t>(value->data() - tag.data()));
  while (start > 0 && (tag[start - 1] == ' ' || tag[start - 1] == '\n' || tag[start - 1] == '\t' ||
                       tag[start - 1] == '\r'))
    --start;
  return std::pair{start, end - start};
}

// The text without its circles and ellipses lying wholly above or below the art units from
// `top` to `bottom`: a band's rasterisation then flattens only the shapes it shows. Only in art
// with no transform and no reuse of elements, where a shape's own attributes say where it is.
std::string WithoutShapesOutside(std::string_view text, float top, float bottom) {
  // Either word anywhere in the text keeps all shapes: one too many costs time, one too few would
  // leave a hole in the picture.
  if (text.find("transform") != std::string_view::npos || text.find("<use") != std::string_view::npos)
    return std::string(text);
  std::string kept;
  kept.reserve(text.size());
  size_t at = 0;
  for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', at)) {
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos) break;
    const std::string_view tag = text.substr(open, close + 1 - open);
    const bool circle =
        tag.starts_with("<circle") && tag.size() > 7 && std::isspace(static_cast<unsigned char>(tag[7]));
    const bool ellipse =
        tag.starts_with("<ellipse") && tag.size() > 8 && std::isspace(static_cast<unsigned char>(tag[8]));
    // Self-closing shapes only: dropping the opening tag of one with children would leave its
    // closing tag behind.
    if ((circle || ellipse) && tag.ends_with("/>")) {
      std::optional<float> cy, radius, stroke = 0.0f;
      // A missing or unreadable cy or radius leaves its optional empty, and the shape is kept.
      if (auto v = Attribute(tag, "cy")) cy = Length(*v);
      if (auto v = Attribute(tag, circle ? "r" : "ry")) radius = Length(*v);
      if (auto v = Attribute(tag, "stroke-width")) stroke = Length(*v);
      // Two units more for the antialiased edge.
      if (cy && radius && stroke) {
        // With cy 100, r 10 and stroke 4 the reach is 10 + 2 + 2 = 14, so the circle covers 86 to
        // 114: a band from 0 to 80 drops it, one from 110 to 160 keeps it.
        const float reach = *radius + *stroke / 2 + 2.0f;
        if (*cy + reach < top || *cy - reach > bottom) {
          kept.append(text.substr(at, open - at));
          at = close + 1;
          continue;
        }
      }
    }
    kept.append(text.substr(at, close + 1 - at));
    at = close + 1;
  }
  kept.append(text.substr(at));
  return kept;
}

std::string TooLarge(std::string_view file) {
  return std::string(file) + ": larger than " + std::to_string(SvgHeader::kMaxBytes / 1024) +
         " KiB, more than any art needs";
}

}  // namespace

SvgHeader SvgHeader::Read(const std::filesystem::path& file) {
  InputFile::Result read = InputFile::Read(file, kMaxBytes);
  if (!read) {
    SvgHeader header;
    header.error =
        read.tooLarge ? TooLarge(file.string()) : file.string() + ": cannot be read (" + read.error + ")";
    return header;
  }
  return Parse(std::move(*read.bytes), file.string());
}

// The text moves into the result only after the checks have passed, when `tag`, a view into it, is
// no longer needed.
SvgHeader SvgHeader::Parse(std::string text, std::string_view file) {
  SvgHeader header;
  const std::string name(file);
  if (text.size() > kMaxBytes) {
    header.error = TooLarge(name);
    return header;
  }
  const size_t open = text.find("<svg");
  const size_t close = open == std::string::npos ? std::string::npos : text.find('>', open);
  if (close == std::string::npos) {
    header.error = name + ": not an SVG file (no <svg> element)";
    return header;
  }
  const std::string_view tag = std::string_view(text).substr(open + 4, close - open - 4);
  std::optional<float> width, height;
  if (auto w = Attribute(tag, "width")) width = Length(*w);
  if (auto h = Attribute(tag, "height")) height = Length(*h);
  // The viewBox counts only for a side the element does not give. With width 100 and viewBox "0 0
  // 200 50" the height is 100 * 50 / 200 = 25; with neither side given the size is 200 x 50.
  if (auto box = Attribute(tag, "viewBox"); box && (!width || !height)) {
    if (auto size = ViewBox(*box)) {
      // A missing side follows the viewBox's shape, as SVG readers do.
      if (!width && height && size->second > 0) width = *height * size->first / size->second;
      if (!height && width && size->first > 0) height = *width * size->second / size->first;
      if (!width) width = size->first;
      if (!height) height = size->second;
    }
  }
  if (!width || !height) {
    header.error = name + ": the <svg> element declares no size (width and height, or a viewBox)";
    return header;
  }
  // Written as the negation of what is allowed, so that a NaN, which fails these comparisons, is
  // refused too. The area limit bites before both sides reach theirs: 4096 x 1024 just passes,
  // 2048 x 2049 does not.
  if (!(*width >= 1.0f && *height >= 1.0f && *width <= kMaxSide && *height <= kMaxSide &&
        *width * *height <= kMaxArea)) {
    char size[64];
    std::snprintf(size, sizeof size, "%g x %g", static_cast<double>(*width), static_cast<double>(*height));
    header.error = name + ": declares a size of " + size + "; art must be 1 to " +
                   std::to_string(static_cast<int>(kMaxSide)) + " units on each side and at most " +
                   std::to_string(static_cast<int>(kMaxArea)) + " in area";
    return header;
  }
  // The rasteriser expands no entity and fetches no external one, which is right; art that
  // counts on them is drawn without them.
  if (text.find("<!ENTITY") != std::string::npos)
    header.warning = name + ": declares entities (<!ENTITY>); they are neither expanded nor fetched";
  header.width = *width;
  header.height = *height;
  header.text = std::move(text);
  return header;
}

// The viewBox check makes sure that one unit of the drawing is one art unit counted from 0 0, so
// `top` and `height` serve unchanged both in the new viewBox and against the shapes' own
// attributes.
std::string SvgHeader::Band(float top, float width, float height, int pixelWidth, int pixelHeight) const {
  const size_t open = text.find("<svg");
  const size_t close = open == std::string::npos ? std::string::npos : text.find('>', open);
  if (close == std::string::npos) return {};
  std::string tag = text.substr(open + 4, close - open - 4);
  if (auto box = Attribute(tag, "viewBox")) {
    const std::optional<std::array<float, 4>> parsed = ViewBoxNumbers(*box);
    if (!parsed) return {};
    const std::array<float, 4>& numbers = *parsed;
    // Allows a thousandth of the expected value, but at least 0.001: a height of 3190 may be 3.19
    // off, an origin of 0 only 0.001.
    const auto near = [](float a, float b) {
      return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b));
    };
    if (!near(numbers[0], 0) || !near(numbers[1], 0) || !near(numbers[2], this->width) ||
        !near(numbers[3], this->height))
      return {};
  }
  // The old attributes go first because the new ones have the same names, and XML does not allow
  // an attribute twice in one element.
  for (std::string_view name : {"width", "height", "viewBox", "preserveAspectRatio"})
    while (auto span = AttributeSpan(tag, name)) tag.erase(span->first, span->second);
  // The slash has to end the tag, so it comes off here and goes back after the new attributes.
  const bool selfClosing = !tag.empty() && tag.back() == '/';
  if (selfClosing) tag.pop_back();
  char attributes[160];
  // Nine significant digits carry a float exactly. For top 100 and 540 x 50 units the viewBox is
  // "0 100 540 50", and "none" stretches it over all the pixels even where rounding makes the
  // proportions differ.
  std::snprintf(attributes, sizeof attributes,
                " width=\"%d\" height=\"%d\" viewBox=\"0 %.9g %.9g %.9g\" preserveAspectRatio=\"none\"",
                pixelWidth, pixelHeight, static_cast<double>(top), static_cast<double>(width),
                static_cast<double>(height));
  tag += attributes;
  if (selfClosing) tag += '/';
  // `close` is the place of the '>' in the unedited text, so the tail begins with it and ends the
  // rewritten tag.
  return text.substr(0, open + 4) + tag +
         WithoutShapesOutside(std::string_view(text).substr(close), top, top + height);
}

}  // namespace Engine
