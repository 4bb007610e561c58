/*
 * Turns JSON text into a document and reads typed values out of it, collecting faults as messages
 * that say where they lie instead of throwing. ParseJson drives a builder through the library's
 * event parser; the builder keeps a stack of open containers, from which it derives the path of a
 * fault. A JsonReader then pairs a node of that document with a chain of shared steps back to the
 * root. Reads go through a short-lived Value, which checks kind and range, reports through its
 * owner to the shared sink and otherwise yields nothing, so the caller's fallback is used. Readers
 * hold pointers into the document and the error list, so both must outlive them and the document
 * must not change meanwhile.
 */
#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <utility>

#include "platform/core/Log.h"

namespace Engine {

using nlohmann::json;

namespace {

// What a node holds, for "expected X, found Y": short values as written, containers by kind.
std::string Found(const json& node) {
  if (node.is_object()) return "an object";
  if (node.is_array()) return "an array";
  // Invalid UTF-8 in a string is shown replaced, never thrown.
  std::string text = node.dump(-1, ' ', false, json::error_handler_t::replace);
  constexpr size_t kLongest = 40;
  // A value whose text takes 50 bytes shows its first 40 and then "...", so one long string cannot
  // swamp a message.
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// A bound as messages show it.
std::string Shown(double value) {
  char text[32];
  // Six significant digits, so 0.5 stays "0.5" and the largest float reads "3.40282e+38"; the
  // buffer holds the longest such text with room to spare.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
// Integer bounds need their own overload: through %g, 2147483647 would read "2.14748e+09". Float
// bounds go to the double version by promotion.
std::string Shown(int32_t value) { return std::to_string(value); }

// "a, b or c"; a long table by its ends. The indices too when they may be written instead.
std::string Choices(std::span<const std::string_view> names, JsonReader::Indices indices) {
  constexpr size_t kListed = 8;
  std::string text;
  if (names.size() > kListed) {
    text = "one of " + std::string(names.front()) + " ... " + std::string(names.back()) + " (" +
           std::to_string(names.size()) + " names)";
  } else {
    for (size_t i = 0; i < names.size(); ++i) {
      // With three names, i = 1 adds ", " and i = 2, the last, adds " or ", giving "a, b or c".
      if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
      text += names[i];
    }
  }
  // An empty table is left out because size() - 1 would wrap round to a huge index.
  if (indices == JsonReader::Indices::Accepted && !names.empty())
    text += ", or an index in 0.." + std::to_string(names.size() - 1);
  return text;
}

// The library's words without its "[json.exception.x.n] " tag and "parse error at ...: " lead.
std::string LibraryWords(std::string message) {
  // The tag is cut first, as the "parse error" test below looks at the start of what remains. A
  // message without either lead passes through whole.
  if (auto end = message.find("] "); message.starts_with("[json.exception.") && end != std::string::npos)
    message.erase(0, end + 2);
  if (message.starts_with("parse error")) {
    if (auto colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
  }
  // The library quotes the input it stopped at, which may hold control characters or broken UTF-8,
  // so the words are escaped.
  return Printable(message);
}

// Builds the document while remembering where it is. The stack is explicit, so deep nesting
// cannot exhaust the call stack.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::string_view text) : text_(text) {}

  // Set by Fail and empty until then. ParseJson reads it to tell a located fault from a plain
  // refusal by the parser.
  std::optional<std::pair<JsonPath, std::string>> failure;

  // The parser calls these handlers in document order; returning true lets it go on, and false
  // stops it.
  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(json::number_integer_t value) { return Put(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Put(value); }
  bool string(json::string_t& value) { return Put(std::move(value)); }
  bool binary(json::binary_t&) { return Fail("binary values are not allowed"); }
  bool start_object(std::size_t) { return Open(json::value_t::object); }
  bool key(json::string_t& name) {
    // The member is made at once, its value null until it is read, so the name is looked up once.
    Frame& top = frames_.back();
    // The object is a map whose entries stay where they are when others are added, so pointers to
    // this name and value remain usable while the rest of the object is read.
    auto [member, added] = top.node->get_ref<json::object_t&>().try_emplace(name);
    // Set before the duplicate check, so that Fail can name the repeated member. As `member` stays
    // null in that case, the first value is kept: {"a":1,"a":2} fails at "a" and leaves a = 1.
    top.key = &member->first;
    if (!added) return Fail("appears twice");
    top.member = &member->second;
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(json::value_t::array); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    std::string words = LibraryWords(error.what());
    // The reader counts the byte it stopped at; past the last byte, the fault is the end.
    const size_t at = words.find("unexpected end of input") != std::string::npos ? text_.size()
                      : position > 0                                             ? position - 1
                                                                                 : 0;
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < at && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return Fail("line " + std::to_string(line) + ", column " + std::to_string(column) +
                ": malformed JSON: " + words);
  }

  // The document as far as it was read: a member whose value was never begun is left out.
  json TakeRoot() {
    // A frame is still open only when parsing stopped early. Just the innermost one can have an
    // unbegun member, since opening a container takes up its parent's. Text ending after
    // {"a":1,"b": therefore leaves {"a":1}, not a null b that looks as if it had been written. The
    // root is moved out, so this is called once, at the end.
    if (!frames_.empty() && frames_.back().member) frames_.back().node->erase(*frames_.back().key);
    return std::move(root_);
  }

 private:
  struct Frame {
    // Points into the parent container. An array may move its elements when it grows, but a parent
    // gets no new element until this frame is closed, so the pointer holds for the frame's life.
    json* node;
    const std::string* key = nullptr;  // the member being read, in an object
    json* member = nullptr;            // its value, until that is begun
  };

  // Where the next value goes: the member just named, or a new last element.
  json* Slot() {
    // With no container open, the value is the document itself.
    if (frames_.empty()) return &root_;
    Frame& top = frames_.back();
    // Taking the pointer marks the value as begun, which keeps TakeRoot from erasing it. `key`
    // stays set, because a fault inside a nested container still lies under this member.
    if (json* member = std::exchange(top.member, nullptr)) return member;
    top.node->push_back(nullptr);
    return &top.node->back();
  }
  template <class Value>
  bool Put(Value&& value) {
    *Slot() = std::forward<Value>(value);
    // Once a member's value is complete, a later fault no longer lies in that member.
    if (!frames_.empty()) frames_.back().key = nullptr;
    return true;
  }
  bool Open(json::value_t kind) {
    // Tested before Slot, so a refused container leaves no node behind. With 32 containers open,
    // the 33rd is refused and reported at the place it would have taken.
    if (frames_.size() >= ParsedJson::kMaxDepth) return Fail("nested too deeply");
    json* slot = Slot();
    *slot = kind;
    frames_.push_back({slot});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    // The closed container was the parent's current value, now complete, so the parent's name is
    // dropped just as Put does for a plain value.
    if (!frames_.empty()) frames_.back().key = nullptr;
    return true;
  }
  // Builds the path from the outermost frame inwards. For {"a":[0,{"b": followed by a fault, the
  // root gives "a", the array already holds two elements and gives index 1, and the inner object
  // gives "b": a[1].b.
  bool Fail(std::string problem) {
    JsonPath path;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& frame = frames_[i];
      const bool top = i + 1 == frames_.size();
      if (frame.node->is_object()) {
        // Between members there is no current key, so the path ends at the object itself.
        if (frame.key && !frame.key->empty()) path.push_back({*frame.key, -1});
      } else {
        // The element being read is the next one for the innermost array, the last one otherwise.
        const long size = static_cast<long>(frame.node->size());
        // Open has already added the container of the next frame as the last element, hence size -
        // 1 for outer arrays. In the innermost one, [1, 2, and then a fault, nothing was added
        // yet, so the index is the size, 2.
        path.push_back({{}, top ? size : size - 1});
      }
    }
    failure = {std::move(path), std::move(problem)};
    // Handlers return this result directly, which is what halts the parser.
    return false;
  }

  std::string_view text_;
  json root_;
  std::vector<Frame> frames_;
};

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up compare and shift as 128..255 rather than as negative
  // numbers. Byte 0xE9 gives the digits 14 and 9, written \xE9.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string JsonPathText(JsonPath::const_iterator begin, JsonPath::const_iterator end) {
  std::string text;
  for (auto it = begin; it != end; ++it) {
    if (it->index >= 0) {
      text += "[" + std::to_string(it->index) + "]";
    } else {
      // A dot goes before a name but not before a bracket, and not at the start: the steps waves,
      // 2, cells become "waves[2].cells".
      if (!text.empty()) text += ".";
      text += Printable(it->key);
    }
  }
  return text;
}

std::string JsonProblem::Text() const {
  const std::string where = JsonPathText(path);
  return file + ": " + (where.empty() ? "" : where + ": ") + message;
}

void JsonReport::Log() const {
  // Errors come first whatever order the problems were found in, since the two lists keep no
  // common order.
  for (const JsonProblem& error : errors) Log::Error(error.Text());
  for (const JsonProblem& warning : warnings) Log::Warning(warning.Text());
}

ParsedJson ParseJson(std::string_view text, std::string file) {
  ParsedJson parsed;
  DocumentBuilder builder(text);
  try {
    // The two flags make text after the document an error and let comments be skipped. A fault in
    // trailing text is found with no container open, so it has no path but still its line and
    // column.
    const bool read = json::sax_parse(text, &builder, json::input_format_t::json, true, true);
    // Looked at before `read`, because a failure noted by the builder carries the place and the
    // reason, while `read` says just that parsing stopped.
    if (builder.failure) {
      parsed.problem =
          JsonProblem{std::move(file), std::move(builder.failure->first), std::move(builder.failure->second)};
    } else if (!read) {
      parsed.problem = JsonProblem{std::move(file), {}, "malformed JSON: not a JSON document"};
    }
  } catch (const std::exception& error) {
    parsed.problem = JsonProblem{std::move(file), {}, "malformed JSON: " + LibraryWords(error.what())};
  }
  // Done on failure too, so the caller gets the part read before the fault and must test `problem`
  // to know whether it is whole.
  parsed.document = builder.TakeRoot();
  return parsed;
}

// One step of a reader's place, linked to the step above it, so that a reader made for a part
// shares its parent's steps instead of copying them, and outlives the parent if need be.
struct JsonReader::Step {
  enum class Kind { Document, Member, Element, Label };

  std::shared_ptr<const Step> up;  // null for the document itself
  Kind kind = Kind::Document;
  long index = -1;                   // an element's index
  const std::string* key = nullptr;  // a member's name held by the document, which outlives readers
  std::string name;                  // otherwise the name itself: a missing member's, a label

  // A found member borrows its name from the document; a missing one or a label has its own copy.
  std::string_view Key() const { return key ? std::string_view(*key) : std::string_view(name); }
};

// The document's own step: what every reader made from one reader shares.
struct JsonReader::Top : Step {
  std::string file;
  Sink sink;
};

// A node being read, and where a fault in it is reported: the owner's place, then the member
// `name` when `member` is set, then the element `index` when it is not -1. Values of fields are
// read this way, without a reader of their own, so no place is made unless a fault is reported.
struct JsonReader::Value {
  // Not owned: a Value serves within a single read and must not outlive its reader, nor `name` the
  // caller's string.
  const JsonReader* owner;
  const json* node = nullptr;
  bool member = false;
  std::string_view name = {};
  const std::string* key = nullptr;  // the member's name as the document holds it, when found
  long index = -1;

  // An element of this value, whose own place ends in no index.
  Value Element(size_t at) const {
    // An index past the end, or a node that is not an array, gives an absent value, which reads as
    // nothing without an error.
    const bool inside = node && node->is_array() && at < node->size();
    return {.owner = owner,
            .node = inside ? &(*node)[at] : nullptr,
            .member = member,
            .name = name,
            .index = static_cast<long>(at)};
  }

  void Report(Severity severity, std::string_view message) const {
    // The path is put together here, on a fault, so a read that succeeds costs no strings or
    // vectors.
    JsonPath path = owner->Path();
    if (member) path.push_back({std::string(name), -1});
    if (index >= 0) path.push_back({{}, index});
    owner->Report(severity, std::move(path), message);
  }
  void Error(std::string_view message) const { Report(Severity::Error, message); }

  // Whether the node is of `kind`; of another kind, an error.
  bool Is(json::value_t kind, std::string_view expected) const {
    // Silent, because an absent node was either allowed to be missing or reported when it was
    // looked up. The typed reads below follow the same rule. A JSON null is not absent: it is a
    // node, and of the wrong kind for them.
    if (!node) return false;
    if (node->type() == kind) return true;
    Error("expected " + std::string(expected) + ", found " + Found(*node));
    return false;
  }
  bool IsArrayOf(size_t count) const {
    if (!Is(json::value_t::array, "an array of " + std::to_string(count) + " elements")) return false;
    if (node->size() == count) return true;
    Error("expected " + std::to_string(count) + " elements, found " + std::to_string(node->size()));
    return false;
  }

  // The node's value, or nothing when it is absent or (reported) of the wrong kind or range.
  std::optional<int32_t> Int() const {
    if (!node) return std::nullopt;
    // The test is on how the number was written: 3 passes, 3.0 does not. Whole accepts both.
    if (!node->is_number_integer()) {
      Error("expected an integer, found " + Found(*node));
      return std::nullopt;
    }
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Unsigned numbers are compared as unsigned, since one above the signed 64-bit maximum would
    // turn negative if read as int64_t and could seem to fit. 3000000000 is above 2147483647 and
    // is refused.
    bool fits = node->is_number_unsigned() ? node->get<uint64_t>() <= static_cast<uint64_t>(kMax)
                                           : node->get<int64_t>() >= kMin && node->get<int64_t>() <= kMax;
    if (!fits) {
      Error("expected a 32-bit integer, found " + Found(*node));
      return std::nullopt;
    }
    return static_cast<int32_t>(node->get<int64_t>());
  }

  std::optional<double> Double() const {
    if (!node) return std::nullopt;
    // Integers are accepted as well, so 3 reads as 3.0.
    if (!node->is_number()) {
      Error("expected a number, found " + Found(*node));
      return std::nullopt;
    }
    double value = node->get<double>();
    if (!std::isfinite(value)) {
      Error("number out of range: " + Found(*node));
      return std::nullopt;
    }
    return value;
  }

  std::optional<float> Float() const {
    std::optional<double> value = Double();
    if (!value) return std::nullopt;
    // Checked before the cast, whose result is undefined for a value beyond float's range: 1e39 is
    // a fine double but no float.
    if (std::fabs(*value) > std::numeric_limits<float>::max()) {
      Error("number out of range: " + Found(*node));
      return std::nullopt;
    }
    return static_cast<float>(*value);
  }

  std::optional<int32_t> Whole(int32_t min, int32_t max) const {
    if (!node) return std::nullopt;
    // 3.0 equals its floor and passes; 3.5 has floor 3 and is reported as no integer.
    const bool whole = node->is_number_integer() ||
                       (node->is_number_float() && std::floor(node->get<double>()) == node->get<double>());
    if (!whole) {
      Error("expected an integer, found " + Found(*node));
      return std::nullopt;
    }
    // Compared before narrowing, so a value beyond 32 bits is reported as out of the range.
    int64_t value = 0;
    bool within = false;
    if (node->is_number_unsigned()) {
      const uint64_t number = node->get<uint64_t>();
      // Capped so the conversion to signed cannot wrap. The cap is far above any int32_t maximum,
      // so such a number still fails the range test.
      value = static_cast<int64_t>(std::min<uint64_t>(number, std::numeric_limits<int64_t>::max()));
      within = value >= min && value <= max;
    } else if (node->is_number_integer()) {
      value = node->get<int64_t>();
      within = value >= min && value <= max;
    } else {
      const double real = node->get<double>();
      within = real >= min && real <= max;
      // Converted just when within the bounds, as casting a double too large for int64_t is
      // undefined.
      if (within) value = static_cast<int64_t>(real);
    }
    if (!within) {
      Error("expected an integer in " + Shown(min) + ".." + Shown(max) + ", found " + Found(*node));
      return std::nullopt;
    }
    return static_cast<int32_t>(value);
  }

  template <class T>
  std::optional<T> Within(std::optional<T> value, T min, T max, const char* expected) const {
    // Both ends are included. An empty value passes through untouched: its fault, if there was
    // one, is already reported, so no second message follows. A value that is there implies a
    // node, which the message below relies on.
    if (!value || (*value >= min && *value <= max)) return value;
    Error(std::string("expected ") + expected + " in " + Shown(min) + ".." + Shown(max) + ", found " +
          Found(*node));
    return std::nullopt;
  }

  enum class Order { Any, Ascending };
  std::optional<Vector2> Pair(float min, float max, Order order) const {
    if (!IsArrayOf(2)) return std::nullopt;
    const Value x = Element(0);
    const Value y = Element(1);
    // Both elements are read before either result is tested, so ["a", "b"] gives two errors, at
    // [0] and at [1].
    const std::optional<float> first = x.Within(x.Float(), min, max, "a number");
    const std::optional<float> second = y.Within(y.Float(), min, max, "a number");
    if (!first || !second) return std::nullopt;
    // Equal ends pass, so [1, 1] is a valid range while [2, 1] is an error at the pair as a whole,
    // not at one element.
    if (order == Order::Ascending && *first > *second) {
      Error("expected [low, high] with low not above high, found [" + Shown(*first) + ", " + Shown(*second) +
            "]");
      return std::nullopt;
    }
    return Vector2{*first, *second};
  }

  bool Bool(bool fallback) const {
    if (!node) return fallback;
    // Numbers are not taken for truth values: 0 or 1 is an error and gives the fallback.
    if (!node->is_boolean()) {
      Error("expected true or false, found " + Found(*node));
      return fallback;
    }
    return node->get<bool>();
  }

  std::string String(std::string fallback) const {
    if (!node) return fallback;
    if (!node->is_string()) {
      Error("expected a string, found " + Found(*node));
      return fallback;
    }
    return node->get<std::string>();
  }

  // The fallback is handed back unchecked, so a caller may pass a value outside the table to
  // recognise a failed read.
  size_t OneOf(std::span<const std::string_view> names, size_t fallback, Indices indices) const {
    if (!node) return fallback;
    if (node->is_string()) {
      // The match is exact, case included. A string not in the table falls through to the error,
      // even one of digits such as "2" when indices are accepted.
      auto found = std::find(names.begin(), names.end(), node->get_ref<const std::string&>());
      if (found != names.end()) return static_cast<size_t>(found - names.begin());
    } else if (indices == Indices::Accepted && node->is_number()) {
      const double at = node->get<double>();
      // Compared as a double, so negative or huge numbers are turned away before the cast. With
      // three names, 2 and 2.0 give index 2, while 3, -1 and 1.5 are errors.
      if (std::floor(at) == at && at >= 0 && at < static_cast<double>(names.size()))
        return static_cast<size_t>(at);
    }
    Error("expected " + Choices(names, indices) + ", found " + Found(*node));
    return fallback;
  }
};

JsonReader::JsonReader(const json& document, std::string file, std::vector<std::string>& errors)
    : JsonReader(document, std::move(file), Sink{&errors, nullptr}) {}

JsonReader::JsonReader(const json& document, std::string file, JsonReport& report)
    : JsonReader(document, std::move(file), Sink{nullptr, &report}) {}

// The document is kept by address, not copied, so a temporary must not be passed.
JsonReader::JsonReader(const json& document, std::string file, Sink sink) : node_(&document) {
  auto top = std::make_shared<Top>();
  top->file = std::move(file);
  top->sink = sink;
  // Taken before the move below empties `top`. The raw pointer stays good because every reader
  // made from this one holds a step whose `up` links lead to the same Top.
  top_ = top.get();
  step_ = std::move(top);
}

JsonReader::JsonReader(const json* node, std::shared_ptr<const Step> step, const Top* top)
    : node_(node), step_(std::move(step)), top_(top) {}

JsonPath JsonReader::Path() const {
  JsonPath path;
  // Walks from this place up to the document's step, so the steps come out innermost first and are
  // reversed at the end. A label ends the walk early: under Labelled("paths[\"Swoop\"]"), a field
  // speed is shown as paths["Swoop"].speed, and nothing above the label appears.
  for (const Step* step = step_.get(); step->kind != Step::Kind::Document; step = step->up.get()) {
    if (step->kind == Step::Kind::Element)
      path.push_back({{}, step->index});
    else
      path.push_back({std::string(step->Key()), -1});
    // A label names the whole place.
    if (step->kind == Step::Kind::Label) break;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

const std::string& JsonReader::File() const { return top_->file; }

JsonReader::Value JsonReader::Self() const { return {.owner = this, .node = node_}; }

bool JsonReader::Has(std::string_view name) const {
  // Reports nothing, and is true for a member whose value is null.
  return node_ && node_->is_object() && node_->find(name) != node_->end();
}

void JsonReader::Report(Severity severity, JsonPath path, std::string_view message) const {
  JsonProblem problem{top_->file, std::move(path), std::string(message)};
  // The public constructors set exactly one of the two pointers, so without a report `texts` is
  // there to take the error.
  const Sink& sink = top_->sink;
  if (severity == Severity::Warning) {
    if (sink.report)
      sink.report->warnings.push_back(std::move(problem));
    else
      Log::Warning(problem.Text());
  } else if (sink.report) {
    sink.report->errors.push_back(std::move(problem));
  } else {
    sink.texts->push_back(problem.Text());
  }
}

void JsonReader::Error(std::string_view message) const { Report(Severity::Error, Path(), message); }

void JsonReader::Warning(std::string_view message) const { Report(Severity::Warning, Path(), message); }

size_t JsonReader::ErrorCount() const {
  // Counts all that the caller's list holds, including errors put there before or by other
  // readers. To learn whether one part read cleanly, compare the count before and after it.
  return top_->sink.report ? top_->sink.report->errors.size() : top_->sink.texts->size();
}

void JsonReader::FieldError(std::string_view name, std::string_view message) const {
  // The member is not looked up, so this also works for a field that is missing.
  Value{.owner = this, .member = true, .name = name}.Error(message);
}

void JsonReader::Fields(const std::vector<std::string_view>& known) const {
  // Another kind is passed over without a message here.
  if (!node_ || !node_->is_object()) return;
  for (const auto& [name, value] : node_->get_ref<const json::object_t&>())
    if (std::find(known.begin(), known.end(), name) == known.end())
      Value{.owner = this, .member = true, .name = name}.Report(Severity::Warning, "unknown field, ignored");
}

std::vector<std::string> JsonReader::Keys() const {
  std::vector<std::string> keys;
  if (node_ && node_->is_object())
    for (const auto& [name, value] : node_->get_ref<const json::object_t&>()) keys.push_back(name);
  return keys;
}

JsonReader::Value JsonReader::FieldValue(std::string_view name, Need need) const {
  Value value{this, nullptr, true, name};
  if (!node_) return value;
  if (!node_->is_object()) {
    // Reported at this reader's own place, not at the field. Going through Object or AsObject
    // first reports a wrong kind once and then reads as empty.
    Error("expected an object, found " + Found(*node_));
    return value;
  }
  auto it = node_->find(name);
  if (it == node_->end()) {
    // The single point where required and optional fields differ; a wrong type or range is an
    // error for both.
    if (need == Need::Required) value.Error("missing");
    return value;
  }
  value.node = &*it;
  // Lets Field refer to the name in the document instead of copying it.
  value.key = &it.key();
  return value;
}

JsonReader JsonReader::Field(std::string_view name, Need need) const {
  const Value value = FieldValue(name, need);
  // A step is made even for a missing field, so the absent reader still knows its place and Error
  // on it names the right path.
  auto step = std::make_shared<Step>();
  step->up = step_;
  step->kind = Step::Kind::Member;
  step->key = value.key;
  // The caller's name may not outlive the call; the document's does.
  if (!value.key) step->name = name;
  return JsonReader(value.node, std::move(step), top_);
}

JsonReader JsonReader::Part(std::string_view name, Need need, json::value_t kind,
                            const char* expected) const {
  return Field(name, need).AsKind(kind, expected);
}

JsonReader JsonReader::AsKind(json::value_t kind, const std::string& expected) const {
  // An absent node returns this reader at once, so a missing part is not reported again for its
  // kind. On a wrong kind, Is reports and the result keeps the place but has no node.
  return !node_ || Self().Is(kind, expected) ? *this : Absent();
}

JsonReader JsonReader::AsObject() const { return AsKind(json::value_t::object, "an object"); }

JsonReader JsonReader::AsArray(size_t count) const {
  return !node_ || Self().IsArrayOf(count) ? *this : Absent();
}

JsonReader JsonReader::Object(std::string_view name) const {
  return Part(name, Need::Required, json::value_t::object, "an object");
}
JsonReader JsonReader::Array(std::string_view name) const {
  return Part(name, Need::Required, json::value_t::array, "an array");
}
JsonReader JsonReader::OptionalObject(std::string_view name) const {
  return Part(name, Need::Optional, json::value_t::object, "an object");
}
JsonReader JsonReader::OptionalArray(std::string_view name) const {
  return Part(name, Need::Optional, json::value_t::array, "an array");
}

// Zero for an absent part, so a loop up to Size() runs no rounds and needs no check first.
size_t JsonReader::Size() const { return node_ && node_->is_array() ? node_->size() : 0; }

// The kind is not checked here; the caller picks the read that fits, or narrows with AsObject or
// AsArray.
JsonReader JsonReader::Member(std::string_view name) const { return Field(name, Need::Required); }
JsonReader JsonReader::OptionalMember(std::string_view name) const { return Field(name, Need::Optional); }

JsonReader JsonReader::operator[](size_t index) const {
  auto step = std::make_shared<Step>();
  step->up = step_;
  step->kind = Step::Kind::Element;
  step->index = static_cast<long>(index);
  // Past the end the result is an absent reader, without an error, so callers should stay below
  // Size() or test IsPresent().
  return JsonReader(Self().Element(index).node, std::move(step), top_);
}

JsonReader JsonReader::Labelled(std::string path) const {
  auto step = std::make_shared<Step>();
  step->up = step_;
  step->kind = Step::Kind::Label;
  // The text replaces the path from the root, so it must name the whole place, not just the last
  // step.
  step->name = std::move(path);
  return JsonReader(node_, std::move(step), top_);
}

int32_t JsonReader::AsInt(int32_t fallback) const { return Self().Int().value_or(fallback); }
float JsonReader::AsFloat(float fallback) const { return Self().Float().value_or(fallback); }

float JsonReader::AsFloatIn(float min, float max, float fallback) const {
  const Value value = Self();
  // The value is named because Within needs the same node and place for its message as the read
  // before it. The fallback itself is not held to min..max.
  return value.Within(value.Float(), min, max, "a number").value_or(fallback);
}

double JsonReader::AsDoubleIn(double min, double max, double fallback) const {
  const Value value = Self();
  return value.Within(value.Double(), min, max, "a number").value_or(fallback);
}

int32_t JsonReader::AsWholeIn(int32_t min, int32_t max, int32_t fallback) const {
  return Self().Whole(min, max).value_or(fallback);
}

Vector2 JsonReader::AsPair(Vector2 fallback, float min, float max) const {
  return Self().Pair(min, max, Value::Order::Any).value_or(fallback);
}

bool JsonReader::AsBool(bool fallback) const { return Self().Bool(fallback); }

std::string JsonReader::AsString(std::string fallback) const { return Self().String(std::move(fallback)); }

size_t JsonReader::AsOneOf(std::span<const std::string_view> names, size_t fallback, Indices indices) const {
  return Self().OneOf(names, fallback, indices);
}

int32_t JsonReader::Int(std::string_view name, int32_t fallback) const {
  // FieldValue reports a missing field, Int a wrong type or size; either leaves nothing, and
  // value_or turns that into the fallback.
  return FieldValue(name, Need::Required).Int().value_or(fallback);
}

int32_t JsonReader::IntIn(std::string_view name, int32_t min, int32_t max, int32_t fallback) const {
  const Value field = FieldValue(name, Need::Required);
  // Int runs first, so 3.0 is refused here, and 5000000000 is reported as no 32-bit integer rather
  // than as outside min..max. WholeIn accepts the former and names the range for the latter.
  return field.Within(field.Int(), min, max, "an integer").value_or(fallback);
}

float JsonReader::Float(std::string_view name, float fallback) const {
  return FieldValue(name, Need::Required).Float().value_or(fallback);
}

float JsonReader::FloatIn(std::string_view name, float min, float max, float fallback) const {
  const Value field = FieldValue(name, Need::Required);
  return field.Within(field.Float(), min, max, "a number").value_or(fallback);
}

double JsonReader::DoubleIn(std::string_view name, double min, double max, double fallback) const {
  const Value field = FieldValue(name, Need::Required);
  return field.Within(field.Double(), min, max, "a number").value_or(fallback);
}

int32_t JsonReader::WholeIn(std::string_view name, int32_t min, int32_t max, int32_t fallback) const {
  return FieldValue(name, Need::Required).Whole(min, max).value_or(fallback);
}

size_t JsonReader::OneOf(std::string_view name, std::span<const std::string_view> names, size_t fallback,
                         Indices indices) const {
  return FieldValue(name, Need::Required).OneOf(names, fallback, indices);
}

bool JsonReader::Bool(std::string_view name, bool fallback) const {
  return FieldValue(name, Need::Required).Bool(fallback);
}

std::string JsonReader::String(std::string_view name, std::string fallback) const {
  return FieldValue(name, Need::Required).String(std::move(fallback));
}

int32_t JsonReader::OptionalInt(std::string_view name, int32_t defaultValue) const {
  // The default therefore covers two cases, a field left out and one that was reported as wrong;
  // ErrorCount tells them apart.
  return FieldValue(name, Need::Optional).Int().value_or(defaultValue);
}
float JsonReader::OptionalFloat(std::string_view name, float defaultValue) const {
  return FieldValue(name, Need::Optional).Float().value_or(defaultValue);
}
double JsonReader::OptionalDoubleIn(std::string_view name, double min, double max,
                                    double defaultValue) const {
  const Value field = FieldValue(name, Need::Optional);
  return field.Within(field.Double(), min, max, "a number").value_or(defaultValue);
}
int32_t JsonReader::OptionalIntIn(std::string_view name, int32_t min, int32_t max,
                                  int32_t defaultValue) const {
  const Value field = FieldValue(name, Need::Optional);
  return field.Within(field.Int(), min, max, "an integer").value_or(defaultValue);
}
float JsonReader::OptionalFloatIn(std::string_view name, float min, float max, float defaultValue) const {
  const Value field = FieldValue(name, Need::Optional);
  return field.Within(field.Float(), min, max, "a number").value_or(defaultValue);
}
Vector2 JsonReader::OptionalPair(std::string_view name, Vector2 defaultValue, float min, float max) const {
  return FieldValue(name, Need::Optional).Pair(min, max, Value::Order::Any).value_or(defaultValue);
}
Vector2 JsonReader::OptionalRange(std::string_view name, Vector2 defaultValue, float min, float max) const {
  // Differs from OptionalPair in the order check alone: for [5, 2] that one returns the pair, this
  // one reports it and gives the default.
  return FieldValue(name, Need::Optional).Pair(min, max, Value::Order::Ascending).value_or(defaultValue);
}
bool JsonReader::OptionalBool(std::string_view name, bool defaultValue) const {
  return FieldValue(name, Need::Optional).Bool(defaultValue);
}
std::string JsonReader::OptionalString(std::string_view name, std::string defaultValue) const {
  return FieldValue(name, Need::Optional).String(std::move(defaultValue));
}

}  // namespace Engine
