/*
 * Connects the program to the page through small JavaScript functions and keeps settings in the
 * browser's localStorage. OpenStore wraps a LocalStorageArea in a BrowserStore; reads come back as
 * one JSON text and writes go out one key at a time. Text returned from JavaScript is allocated on
 * the program's heap and has to pass through Take, which frees it. A refused write is both
 * returned to the caller and shown on the page.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

namespace {

// clang-format off
// Each returns null on success or a malloc'd text: the stored entries as JSON, or "!" and
// the browser's reason.
EM_JS(char*, nf_page_storage_read, (const char* prefix), {
  var text;
  try {
    var p = UTF8ToString(prefix);
    var out = {};
    for (var i = 0; i < localStorage.length; ++i) {
      var k = localStorage.key(i);
      // Keys come back without the prefix: with prefix "ab.", the stored key "ab.volume" is
      // returned as "volume". Other keys of the same origin are left out.
      if (k && k.startsWith(p)) out[k.substring(p.length)] = localStorage.getItem(k);
    }
    text = JSON.stringify(out);
  } catch (e) {
    // Stored entries always begin with "{", so a leading "!" cannot be mistaken for them.
    text = "!" + (e && e.name ? e.name : String(e));
  }
  var n = lengthBytesUTF8(text) + 1;
  var ptr = _malloc(n);
  stringToUTF8(text, ptr, n);
  return ptr;
});

EM_JS(char*, nf_page_storage_write, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 0;
  } catch (e) {
    var text = e && e.name ? e.name : String(e);
    // lengthBytesUTF8 leaves out the terminating zero, hence the extra byte.
    var n = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(n);
    stringToUTF8(text, ptr, n);
    return ptr;
  }
});

EM_JS(int, nf_page_another_copy, (), { return Module['nfAnotherCopy'] ? 1 : 0; });

EM_JS(void, nf_page_notice, (const char* text), {
  if (Module['nfNotice']) Module['nfNotice'](UTF8ToString(text));
});

EM_JS(void, nf_page_not_saving, (const char* why), {
  if (Module['nfUnsaved']) Module['nfUnsaved'](UTF8ToString(why));
});

// The first save kept: the page asks the browser to keep its storage.
EM_JS(void, nf_page_saved, (), {
  if (Module['nfSaved']) Module['nfSaved']();
});

// clang-format on

std::string Take(char* text) {
  // Takes ownership of a malloc'd text: it is copied first, then freed. Null gives an empty
  // string.
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

class LocalStorageArea : public KeyValueArea {
 public:
  // Adds to out without clearing it, and sets problem only when it returns false.
  bool ReadAll(const std::string& prefix, std::map<std::string, std::string>& out,
               std::string& problem) const override {
    std::string text = Take(nf_page_storage_read(prefix.c_str()));
    if (text.rfind('!', 0) == 0) {
      problem = text.substr(1);
      return false;
    }
    // With exceptions off, bad JSON gives a discarded value, which fails the object check below.
    nlohmann::json entries = nlohmann::json::parse(text, nullptr, false);
    if (!entries.is_object()) {
      problem = "its entries do not read back";
      return false;
    }
    for (auto& [key, value] : entries.items())
      if (value.is_string()) out[key] = value.get<std::string>();
    return true;
  }

  // The key is stored exactly as given, so unlike the keys from ReadAll it must already carry any
  // prefix.
  bool Write(const std::string& key, const std::string& value, std::string& problem) override {
    char* refused = nf_page_storage_write(key.c_str(), value.c_str());
    if (!refused) {
      if (!saved_) nf_page_saved();
      saved_ = true;
      return true;
    }
    problem = Take(refused);
    // The store keeps the rest in memory from now on.
    WebPage::NotSaving("Progress cannot be saved: the browser refused to store it (" + problem + ").");
    return false;
  }

 private:
  bool saved_ = false;
};

}  // namespace

void WebPage::Notice(const std::string& text) { nf_page_notice(text.c_str()); }

void WebPage::NotSaving(const std::string& why) { nf_page_not_saving(why.c_str()); }

bool WebPage::AnotherCopyRunning() { return nf_page_another_copy() != 0; }

std::unique_ptr<SettingsStore> WebPage::OpenStore() {
  // The other-copy flag is read once here; a later change on the page does not reach the store.
  return std::make_unique<BrowserStore>(std::make_unique<LocalStorageArea>(), AnotherCopyRunning());
}

}  // namespace Engine
