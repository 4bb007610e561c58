#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/System.h"
#include "platform/core/World.h"

namespace Engine {

class SettingsStore;

// What the game asks of the device beyond the frame loop: the settings store, the platform
// it runs on, opening an address. Reached with Services::Of(world).
class Services : public System {
 public:
  Services(std::unique_ptr<SettingsStore> store, std::string platformName);
  ~Services() override;

  static Services& Of(World& world) { return *world.GetSystem<Services>(); }

  SettingsStore& Store() { return *store_; }
  void ReplaceStore(std::unique_ptr<SettingsStore> store);
  // "desktop" by default; "android", "ios" or "web" when the game is told to act as one.
  const std::string& PlatformName() const { return platformName_; }
  bool IsMobile() const { return platformName_ == "android" || platformName_ == "ios"; }
  // Opens an address in the device's browser; headless it is only logged.
  void OpenUrl(const std::string& address);
  void SetUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }
  const std::string& LastOpenedUrl() const { return lastUrl_; }
  // The best runs the program keeps (none headless or on the web): whether `level` (0: endless)
  // has one, and playing it for the player to watch, which returns once it is over: "" when it
  // played to its end, else what stopped it.
  void SetKeptRuns(std::function<bool(int)> has, std::function<std::string(int)> watch) {
    hasKeptRun_ = std::move(has);
    watchKeptRun_ = std::move(watch);
  }
  bool HasKeptRun(int level) const { return hasKeptRun_ && hasKeptRun_(level); }
  // Whether the session records its runs now, so that a new best's run is kept (it stops past
  // its memory bound).
  void SetKeepingRuns(bool keeping) { keepingRuns_ = keeping; }
  // Whether a best made now is kept and can be watched: runs are kept and shown.
  bool CanWatchNewBest() const { return keepingRuns_ && watchKeptRun_ != nullptr; }
  std::string WatchKeptRun(int level) const {
    return watchKeptRun_ ? watchKeptRun_(level) : std::string("no run is kept here");
  }
  // Options the player started the program with that the game reads ("ads" -> "on").
  void SetLaunchOption(const std::string& name, std::string value) {
    launchOptions_[name] = std::move(value);
  }
  std::string LaunchOption(const std::string& name, const std::string& fallback = {}) const {
    auto it = launchOptions_.find(name);
    return it == launchOptions_.end() ? fallback : it->second;
  }
  // Asks the program to end after this frame (the game's quit button, a test).
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  std::unique_ptr<SettingsStore> store_;
  std::string platformName_;
  std::function<void(const std::string&)> urlOpener_;
  std::string lastUrl_;
  std::function<bool(int)> hasKeptRun_;
  std::function<std::string(int)> watchKeptRun_;
  bool keepingRuns_ = false;
  std::map<std::string, std::string> launchOptions_;
  bool quitRequested_ = false;
};

}  // namespace Engine
