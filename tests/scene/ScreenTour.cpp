// A tour of every screen and panel of scene "Game", each written as a PNG for a person to
// look at: the home screen and its settings, the map with its bonus shop, the shop, every
// in-level panel, the kept runs' and the records' screens at two phone sizes, each boss firing its pattern,
// each weapon at three levels, and every wave of the levels NF_TOUR_LEVELS lists (default "1"; for example
// "1,5,10,15,20") in the middle of its play, into the folder NF_SHOTS_DIR names. It checks only that each
// picture was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "enemies/LoadMap.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "menus/HomeManager.h"
#include "menus/ItemShop.h"
#include "menus/PanelMoreLive.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Services.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdl/NativeApp.h"
#include "scene/Scenes.h"
#include "shell/GameManager.h"
#include "shell/MessageNames.h"
#include "shell/TypeBullet.h"
#include "tests/scene/ShippedField.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

struct Tour : ::testing::Test {
  Tour() {
    const char* dir = std::getenv("NF_SHOTS_DIR");
    if (dir) shots = dir;
    shelltest::AddSilentClips(game.audio(), 100.0f);
    RegisterScenes(world);
  }

  void SetUp() override {
    ASSERT_FALSE(shots.empty()) << "set NF_SHOTS_DIR to the folder for the pictures";
    world.LoadScene("Game");
    world.RunFrames(2);
    manager = GameManager::Registered(world);
  }

  void Shot(const std::string& name, int width = 540, int height = 960) {
    EXPECT_TRUE(Engine::WriteScreenshot(world, std::getenv("NF_DATA_DIR"), shots + "/" + name + ".png", width,
                                        height))
        << name;
  }

  // The screens of the kept runs and the records on a phone's screen of this size: the home
  // screen's RECORDS and DAILY, the records panel, WATCH on the map's level panel and on the
  // level-complete panel after a new best, and the daily run under way.
  void RunsAndRecords(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    world.GetSystem<Engine::RenderSystem>()->GetCamera().SetWindowSize(width, height);
    Engine::Services& services = Engine::Services::Of(world);
    services.SetKeptRuns([](int) { return true; }, [](int) { return std::string(); });
    services.SetKeepingRuns(true);
    for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{
             {"best1", 4200},  {"time1", 95},          {"stars1", 3},          {"best2", 3800},
             {"time2", 131},   {"stars2", 2},          {"best12", 123456},     {"time12", 1234},
             {"stars12", 1},   {"endlessBest", 98765}, {"endlessLevel", 14},   {"endlessDate", 20270103},
             {"top1", 98765},  {"topLevel1", 14},      {"topDate1", 20270103}, {"top2", 5400},
             {"topLevel2", 3}, {"topDate2", 20261231}, {"dailyBest", 7600},    {"dailyDate", 20270104}})
      services.Store().SetInt(key, value);
    world.RunFrames(30);
    Shot("tour_runs_home_" + size, width, height);
    Show("Canvas/Home/PanelRecords");
    Shot("tour_runs_records_" + size, width, height);
    Show("Canvas/Home/PanelRecords", false);
    manager->level = 1;
    manager->ChangeState(Scene::SELECTLEVEL);
    world.RunFrames(60);
    Show("Canvas/SelectLevel/PanelShop");
    world.RunFrames(60);
    Shot("tour_runs_map_watch_" + size, width, height);
    Show("Canvas/SelectLevel/PanelShop", false);
    GamePlayManager& play = Play(1);
    play.score = 5000;
    Show("Canvas/GamePlay/PanelComplete");
    world.RunFrames(60);
    Shot("tour_runs_complete_watch_" + size, width, height);
    Show("Canvas/GamePlay/PanelComplete", false);
    manager->ChangeState(Scene::HOME);
    world.RunFrames(30);
    static_cast<HomeManager*>(manager->homeManager)->OnClickDaily();
    world.RunFrames(420);
    Shot("tour_runs_daily_" + size, width, height);
  }

  void Show(const char* path, bool on = true) {
    Engine::GameObject* object = world.Find(path);
    ASSERT_NE(object, nullptr) << path;
    object->SetActive(on);
    world.RunFrames(30);
  }

  // Into level `level`, past the loading screen, with the ship in play.
  GamePlayManager& Play(int level) {
    manager->level = level;
    manager->ChangeState(Scene::GAMEPLAY);
    world.RunFrames(300);
    return *static_cast<GamePlayManager*>(manager->gamePlayManager);
  }

  // Switches the level's loader and its enemies off, leaving the field to what comes next.
  void ClearField(GamePlayManager& play) {
    if (auto* loader = dynamic_cast<LoadMap*>(play.loadMap)) loader->SetEnabled(false);
    Engine::GameObject* container = world.Find("Canvas/GamePlay/PlayField/LevelContainer");
    for (size_t i = 0; i < container->ChildCount(); ++i) container->Child(i)->SetActive(false);
  }

  shelltest::Game game{{{"coin", 5000}, {"max", 8}}, "android"};
  Engine::World& world = game.world();
  GameManager* manager = nullptr;
  std::string shots;
};

TEST_F(Tour, MenusAndTheirPanels) {
  Shot("tour_home");
  Show("Canvas/Home/PanelSetting");
  Shot("tour_settings");
  Show("Canvas/Home/PanelSetting", false);
  Show("Canvas/Home/PanelQuit");
  Shot("tour_quit");
  Show("Canvas/Home/PanelQuit", false);
  manager->ChangeState(Scene::SELECTLEVEL);
  world.RunFrames(60);
  Shot("tour_map");
  Show("Canvas/SelectLevel/PanelShop");
  world.RunFrames(60);
  Shot("tour_bonus_shop");
  world.Find("Canvas/SelectLevel/PanelShop/Grid/ItemBullet5")->GetComponent<ItemShop>()->OnClick();
  world.RunFrames(30);
  Shot("tour_bonus_selected");
  manager->ChangeState(Scene::SHOP);
  world.RunFrames(60);
  Shot("tour_shop");
}

TEST_F(Tour, LevelPanels) {
  GamePlayManager& play = Play(1);
  Shot("tour_play");
  play.ChangeState(StateGame::PAUSE);
  world.RunFrames(30);
  Shot("tour_pause");
  play.ChangeState(StateGame::PLAY);
  world.RunFrames(60);
  play.ChangeState(StateGame::GAMEOVER);
  world.RunFrames(120);
  Shot("tour_game_over");
  Show("Canvas/GamePlay/PanelGameOver/PanelMoreLive");
  Shot("tour_continue");
  manager->ChangeCoin(120 - manager->coin);  // short of the price, and no video to watch
  world.Find("Canvas/GamePlay/PanelGameOver/PanelMoreLive")->GetComponent<PanelMoreLive>()->ShowPanel();
  world.RunFrames(2);
  Shot("tour_continue_short");
  Show("Canvas/GamePlay/PanelGameOver", false);
  Show("Canvas/GamePlay/PanelGameOver");  // the second loss in a row on the level
  Shot("tour_game_over_relaxed_offer");
  Show("Canvas/GamePlay/PanelGameOver", false);
  Show("Canvas/GamePlay/PanelComplete");
  Shot("tour_complete");
}

TEST_F(Tour, RunsAndRecordsAt360x560) { RunsAndRecords(360, 560); }
TEST_F(Tour, RunsAndRecordsAt390x844) { RunsAndRecords(390, 844); }

// A rocket's blast just after it goes off, a bird's burst, and the ship hit.
TEST_F(Tour, Feedback) {
  GamePlayManager& play = Play(1);
  world.RunFrames(240);  // the first wave is in
  PlayerController* ship = PlayerController::Instance(world);
  ASSERT_NE(ship, nullptr);
  ship->ClickRocket();
  world.RunFrames(22);  // the 0.3 s flight, then a few frames of the blast
  Shot("tour_rocket_blast");
  world.RunFrames(120);
  Shot("tour_after_blast");
  for (float x : {-1.5f, 1.5f}) {
    Engine::GameObject* bird =
        world.Instantiate("Enemy1", world.Find("Canvas/GamePlay/PlayField/LevelContainer"));
    bird->transform.SetPosition({x, 1.5f, 0.0f});
    bird->SendMessage(Qelto::Message::OnHit, 1000.0f);
  }
  world.RunFrames(20);
  Shot("tour_bird_burst");
  play.SetHealth(5);
  if (ship->goSafe) ship->goSafe->SetActive(false);
  ship->OnHit();
  world.RunFrames(6);
  Shot("tour_ship_hit");
}

TEST_F(Tour, EachBossFiring) {
  for (int boss = 1; boss <= 7; ++boss) {
    // A fresh level each time: a boss that downs the ship must not end the next one's picture.
    manager->ChangeState(Scene::HOME);
    world.RunFrames(2);
    GamePlayManager& play = Play(3);
    ClearField(play);
    Engine::GameObject* object = world.Instantiate("Boss" + std::to_string(boss),
                                                   world.Find("Canvas/GamePlay/PlayField/LevelContainer"));
    ASSERT_NE(object, nullptr) << boss;
    object->SendMessage(Qelto::Message::InitBoss);
    object->transform.SetPosition({0, 2.2f, 0});
    object->SendMessage(Qelto::Message::MoveDone);
    world.RunFrames(150);
    Shot("tour_boss" + std::to_string(boss));
    world.Destroy(object);
  }
}

TEST_F(Tour, EachWeaponAtThreeLevels) {
  GamePlayManager& play = Play(1);
  ClearField(play);
  for (TypeBullet type : {TypeBullet::Bullet1, TypeBullet::Bullet2, TypeBullet::Bullet3,
                          TypeBullet::BulletLaser, TypeBullet::Bullet4, TypeBullet::Bullet5})
    for (int level : {1, 6, 12}) {
      play.typeBullet = type;
      play.bullet = level;
      play.OnBullet(TypeBullet::None);
      world.RunFrames(90);
      Shot("tour_weapon" + std::to_string(static_cast<int>(type)) + "_" + std::to_string(level));
    }
}

// The levels to picture wave by wave, from NF_TOUR_LEVELS.
std::vector<int> TourLevels() {
  std::vector<int> levels;
  std::stringstream list(std::getenv("NF_TOUR_LEVELS") ? std::getenv("NF_TOUR_LEVELS") : "1");
  for (std::string item; std::getline(list, item, ',');)
    if (int n = std::atoi(item.c_str()); n >= 1 && n <= shippedfield::kLevels) levels.push_back(n);
  return levels;
}

// Game seconds from a wave's banner to the middle of its play: formations settled, path birds
// on their way, a stream of rocks crossing, the boss in its place.
float MidWave(const Qelto::InfoMap& wave, Qelto::WaveKind kind) {
  float lastDelay = 0.0f, entry = 0.0f;
  for (const Qelto::GroupEnemy& row : wave.Grid)
    for (const Qelto::InfoEnemy& cell : row.listEnemy) {
      lastDelay = std::max(lastDelay, cell.Delay);
      entry = std::max(entry, cell.Delay + 2.0f * wave.Time * cell.Speed);
    }
  switch (kind) {
    case Qelto::WaveKind::Formation:
      return LoadMap::kBannerTime + entry + 0.5f;
    case Qelto::WaveKind::Path:
      return LoadMap::kBannerTime + lastDelay / 2.0f + 3.0f;
    case Qelto::WaveKind::Meteor:
      return LoadMap::kBannerTime + lastDelay / 2.0f + 2.5f;
    case Qelto::WaveKind::Boss:
      return LoadMap::kBannerTime + LoadMap::kBossEntryTime + 2.0f;
  }
  return LoadMap::kBannerTime;
}

// Each wave played alone in the shipped scene, the ship in place but holding its fire and
// touching nothing, so that the picture shows every cell the wave brings.
TEST(WaveTour, EveryWaveOfTheListedLevelsInMidPlay) {
  const char* dir = std::getenv("NF_SHOTS_DIR");
  ASSERT_NE(dir, nullptr) << "set NF_SHOTS_DIR to the folder for the pictures";
  for (int level : TourLevels()) {
    const Qelto::MapData& map = shippedfield::Shipped()[static_cast<size_t>(level - 1)];
    for (int wave = 0; wave < map.WaveCount(); ++wave) {
      shippedfield::Field field(true);
      field.Play(level, wave);
      field.playerShip().SetDie(true);
      field.playerShip().collider->SetEnabled(false);
      field.world().RunForGameTime(MidWave(map.lsInfo[static_cast<size_t>(wave)], map.KindOfWave(wave)));
      const std::string name = std::string(dir) + "/tour_level" + std::to_string(level) + "_wave" +
                               std::to_string(wave + 1) + ".png";
      EXPECT_TRUE(Engine::WriteScreenshot(field.world(), field.dataDir.string(), name)) << name;
    }
  }
}

}  // namespace
