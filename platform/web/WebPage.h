#pragma once
#include <memory>
#include <string>

#include "platform/store/BrowserStore.h"

namespace Engine {

// What the game's page tells the program, and the settings store over its storage.
namespace WebPage {

// True when the page found another tab or window of the game already running (it asks
// before the program starts).
bool AnotherCopyRunning();

// The settings store in the page's local storage.
std::unique_ptr<SettingsStore> OpenStore();

// Shows a line to the player over the game (a bad option in the address).
void Notice(const std::string& text);

// Says why progress is not saved, and keeps a small marker on the page while it is not.
void NotSaving(const std::string& why);

}  // namespace WebPage

}  // namespace Engine
