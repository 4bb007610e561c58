/*
 * Runs the game's shell from one component per world: saved coins and switches, store links and
 * the screen shown. Awake settles which manager the registry holds, and Start lets that one alone
 * run Init. Init reads the settings store into the fields, applies them to the audio systems, and
 * ends in ChangeState when a home screen is wired. After that the fields are the working copy: a
 * change goes to the field first, then to the store, then out to listeners or audio.
 */
#include "shell/GameManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/engine/Services.h"
#include "platform/input/InputSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UIImage.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/LevelLoader.h"
#include "shell/LoadingManager.h"
#include "shell/SoundManager.h"
#include "shell/StoreKeys.h"
#include "shell/TypeBullet.h"
#include "shell/WorldRegistry.h"

namespace {

constexpr int kDeveloperCoins = 50;
constexpr const char* kLinksResource = "Links";

// A web address of its own (https, no path) and a package identifier of letters, digits, dots and
// underscores: nothing that would change what the address opens.
bool IsStoreHost(const std::string& host) {
  static constexpr std::string_view kScheme = "https://";
  if (!host.starts_with(kScheme) || host.size() == kScheme.size()) return false;
  return std::all_of(host.begin() + kScheme.size(), host.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
}
bool IsApplicationId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(),
                                    [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

Engine::SettingsStore& Store(Engine::World& world) { return Engine::Services::Of(world).Store(); }

}  // namespace

GameManager::~GameManager() { Unregister(); }

GameManager& GameManager::Instance(Engine::World& world) {
  // A manager already marked for destruction counts as absent, so a caller late in its life gets a
  // fresh one instead of a dying one.
  if (GameManager* manager = Registered(world); manager && !manager->gameObject->IsPendingDestroy())
    return *manager;
  Engine::GameObject* object = world.CreateObject("GameManager");
  GameManager* manager = object->AddComponent<GameManager>();
  manager->Register();  // at once, even if the world wakes the object later
  return *manager;
}

GameManager* GameManager::Registered(Engine::World& world) {
  return Qelto::WorldRegistry::Find<GameManager>(world);
}

void GameManager::Awake() {
  GameManager* registered = Registered(GetWorld());
  // The first live manager wins: a later one destroys its whole object, not just this component.
  // One that is pending destruction is replaced instead.
  if (registered && registered != this && !registered->gameObject->IsPendingDestroy()) {
    GetWorld().Destroy(gameObject);
    return;
  }
  if (registered != this) Register();
}

void GameManager::Register() { Qelto::WorldRegistry::Of(GetWorld()).Register(this); }

void GameManager::OnDestroy() { Unregister(); }

void GameManager::Unregister() { Qelto::WorldRegistry::Leave(this); }

void GameManager::Start() {
  // A duplicate turned away in Awake must not reach Init, which would write the store and could
  // open the home screen a second time.
  if (Registered(GetWorld()) == this) Init();
}

void GameManager::Init() {
  Engine::SettingsStore& store = Store(GetWorld());
  if (!store.HasKey(StoreKeys::kPower)) store.SetInt(StoreKeys::kPower, 1);
  if (store.HasKey(StoreKeys::kCoin))
    coin = store.GetInt(StoreKeys::kCoin);
  else
    store.SetInt(StoreKeys::kCoin, 0);
  // The store holds these two switches inverted: 0 means on and 1 means off. Extensions::PlayAudio
  // relies on the same sense.
  sound = store.GetInt(StoreKeys::kSound) == 0;
  music = store.GetInt(StoreKeys::kMusic) == 0;
  ApplySound();
  ApplyMusic();
  // A zero change leaves the balance alone but posts Coin, so listeners already registered pick up
  // the loaded value.
  ChangeCoin(0);
  LoadLinks();
  // A bare manager (the start-up one, or the accessor's guard) has no screens to open and
  // must not start the music.
  if (homeManager) ChangeState(Scene::HOME);
}

void GameManager::LoadLinks() {
  Engine::Loaded<nlohmann::json> document = Engine::Resources::LoadJson(kLinksResource);
  if (!document) {
    Engine::Log::Warning(std::string(kLinksResource) + ": RATE and MORE GAMES open " + StoreUrl());
    return;
  }
  std::vector<std::string> errors;
  Engine::JsonReader root(*document, document.file, errors);
  root.Fields({"storeHost", "applicationId"});
  const std::string host = root.String("storeHost", storeHost);
  const std::string id = root.String("applicationId", applicationId);
  // The two fields are judged separately: a bad host keeps the current one while a good identifier
  // is still taken.
  if (IsStoreHost(host))
    storeHost = host;
  else
    root.FieldError("storeHost", "must be an https:// address of a host alone; keeping " + storeHost);
  if (IsApplicationId(id))
    applicationId = id;
  else
    root.FieldError("applicationId",
                    "must be letters, digits, dots and underscores; keeping " + applicationId);
  for (const std::string& error : errors) Engine::Log::Error(error);
}

void GameManager::ChangeCoin(int delta) {
  // The sum is made in 64 bits so it cannot wrap. With 30 coins a delta of -50 gives -20 and is
  // refused whole, not clamped to 0; a sum above INT32_MAX is refused too. Nothing tells the
  // caller, so a purchase must check the balance beforehand.
  long long result = static_cast<long long>(coin) + delta;
  if (result < 0 || result > INT32_MAX) return;
  coin = static_cast<int>(result);
  Store(GetWorld()).SetInt(StoreKeys::kCoin, coin);
  // Listeners run inside this call and get no payload, so the field and the store must both be
  // current by now.
  Qelto::EventDispatcher::Instance(GetWorld()).PostEvent(Qelto::EventID::Coin);
}

void GameManager::ChangeSound(Engine::UIImage* check) {
  sound = !sound;
  // The picture index and the stored number run opposite ways: switched on shows checks[1] and
  // stores 0.
  if (check) check->sprite = checks[sound ? 1 : 0];
  Store(GetWorld()).SetInt(StoreKeys::kSound, sound ? 0 : 1);
  ApplySound();
}

void GameManager::ChangeMusic(Engine::UIImage* check) {
  music = !music;
  if (check) check->sprite = checks[music ? 1 : 0];
  Store(GetWorld()).SetInt(StoreKeys::kMusic, music ? 0 : 1);
  ApplyMusic();
}

void GameManager::ApplySound() const {
  if (auto* audio = GetWorld().GetSystem<Engine::AudioSystem>())
    audio->SetListenerVolume(sound ? 1.0f : 0.0f);
}

void GameManager::ApplyMusic() const {
  // Init calls this before ChangeState asks for the home track, so a saved "off" is applied before
  // that music is requested.
  if (SoundManager* sounds = SoundManager::Instance(GetWorld()); sounds && sounds->SoundBG)
    sounds->SoundBG->SetMute(!music);
}

void GameManager::ChangeState(Scene next) {
  // This must come before `scene` is overwritten, since it tests the screen being left. Going from
  // GAMEPLAY to GAMEPLAY skips the reset here.
  if (scene == Scene::GAMEPLAY && next != Scene::GAMEPLAY && loadManager && loadManager->loadMap)
    loadManager->loadMap->ResetData();
  scene = next;
  // Hiding comes before showing because Hide sets the time scale to 1 and Show then sets its own.
  // The current screen is hidden as well, so choosing it again switches its object off and on.
  for (Engine::Component* screen : {homeManager, selectLevelManager, gamePlayManager, shopManager})
    if (screen) Qelto::Extensions::Hide(*screen);

  SoundManager* sounds = SoundManager::Instance(GetWorld());
  switch (next) {
    case Scene::GAMEPLAY:
      if (sounds) sounds->PlaySoundBg(Scene::GAMEPLAY);
      if (wavePresenter) Qelto::Extensions::Show(*wavePresenter, 1.0f);
      if (gamePlayManager) Qelto::Extensions::Show(*gamePlayManager, 1.0f);
      // The level loader starts last, once the presenter and the in-level screen have been
      // switched on.
      if (loadManager) loadManager->Init();
      return;
    case Scene::SHOP:
      // No track is requested for the shop, unlike the other three screens.
      if (shopManager) Qelto::Extensions::Show(*shopManager, 1.0f);
      return;
    case Scene::SELECTLEVEL:
      if (sounds) sounds->PlaySoundBg(Scene::SELECTLEVEL);
      if (selectLevelManager) Qelto::Extensions::Show(*selectLevelManager, 1.0f);
      return;
    case Scene::HOME:
      if (sounds) sounds->PlaySoundBg(Scene::HOME);
      if (homeManager) Qelto::Extensions::Show(*homeManager, 1.0f);
      return;
  }
}

bool GameManager::DevKeys(Engine::World& world) {
  auto* services = world.GetSystem<Engine::Services>();
  return services && services->LaunchOption(kDevOption) == "on";
}

void GameManager::Update() {
  auto* input = GetWorld().GetSystem<Engine::InputSystem>();
  if (!input || !DevKeys(GetWorld())) return;
  if (input->GetKeyDown(Engine::Key::C)) ChangeCoin(kDeveloperCoins);
  // The payload is boxed as a TypeBullet; a listener unpacks it with PayloadAs.
  if (input->GetKeyDown(Engine::Key::Up))
    Qelto::EventDispatcher::Instance(GetWorld()).PostEvent(Qelto::EventID::Bullet, TypeBullet::BulletAll);
}
