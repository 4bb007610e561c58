// How play feels in the shipped scene: relaxed play, the feedback of a hit, a rocket and a
// kill, and where bought bonuses fall.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "enemies/EnemyManager.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/LevelRun.h"
#include "gameplay/PlayFeedback.h"
#include "gameplay/PlayerController.h"
#include "menus/PanelGameOver.h"
#include "menus/PanelMoreLive.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "shell/LoadingManager.h"
#include "shell/MessageNames.h"
#include "shell/PlaySettings.h"
#include "tests/menus/MenusTestSupport.h"

namespace {

struct Play {
  explicit Play(const std::map<std::string, int>& saved = {}) : game(saved) {
    game.manager->level = 1;
    game.manager->ChangeState(Scene::GAMEPLAY);
    for (int i = 0; i < 3000 && (LevelRun::Of(world).state != StateGame::PLAY || Loading()); ++i)
      world.Frame();
    play = GamePlayManager::Instance(world);
    ship = PlayerController::Instance(world);
  }
  bool Loading() { return game.manager->loadManager->gameObject->ActiveSelf(); }
  // Past the spawn shield, then hit.
  void HitUnshielded() {
    for (int i = 0; i < 1200 && ship->goSafe->ActiveSelf(); ++i) world.Frame();
    ASSERT_FALSE(ship->goSafe->ActiveSelf());
    ship->gameObject->SendMessage(Qelto::Message::ShipHit);
  }
  Engine::Vector2 Camera() { return world.GetSystem<Engine::RenderSystem>()->GetCamera().position; }
  bool PanelShown(Engine::Component* panel) { return panel->gameObject->ActiveSelf(); }

  // Must stay above world: members are initialised in declaration order and world binds to
  // game.world.
  menutest::Game game;
  Engine::World& world = game.world;
  GamePlayManager* play = nullptr;
  PlayerController* ship = nullptr;
};

}  // namespace

// The HUD's hearts tell the truth: one-hit play shows its one life, relaxed play its own three;
// after the hit that ends one-hit play, a continue brings the heart back with the ship.
TEST(Hearts, OneInOneHitPlayThreeInRelaxedPlayAndAContinueBringsOneBack) {
  for (bool relaxed : {false, true}) {
    SCOPED_TRACE(relaxed ? "relaxed" : "one hit");
    Play p({{"relaxed", relaxed ? 1 : 0}, {"coin", 500}});
    const int hearts = relaxed ? PlaySettings::kRelaxedHearts : 1;
    EXPECT_EQ(p.play->health, hearts);
    EXPECT_EQ(p.play->txtHealth->Text(), std::to_string(hearts));
    if (relaxed) continue;
    p.HitUnshielded();
    p.world.RunForGameTime(PlayerController::kDeathTime + 0.1f);
    ASSERT_EQ(LevelRun::Of(p.world).state, StateGame::GAMEOVER);
    EXPECT_EQ(p.play->health, 0);
    dynamic_cast<PanelGameOver&>(*p.play->panelGameOver).moreLive->Continues();
    EXPECT_EQ(LevelRun::Of(p.world).state, StateGame::PLAY);
    EXPECT_EQ(p.play->health, 1);
    EXPECT_EQ(p.play->txtHealth->Text(), "1");
  }
}

TEST(RelaxedPlay, AHitCostsOneHeartAndTheShipComesBackShielded) {
  Play p({{"relaxed", 1}});
  const int hearts = p.play->health;
  ASSERT_GE(hearts, 2);
  p.HitUnshielded();
  EXPECT_EQ(p.play->health, hearts - 1);
  p.world.RunForGameTime(PlayerController::kDeathTime + 0.1f);
  EXPECT_EQ(LevelRun::Of(p.world).state, StateGame::PLAY);
  EXPECT_FALSE(p.PanelShown(p.play->panelGameOver));
  EXPECT_TRUE(p.ship->gameObject->ActiveSelf());
  EXPECT_FALSE(LevelRun::Of(p.world).isDie);
  EXPECT_TRUE(p.ship->goSafe->ActiveSelf());
  // Shielded: a hit at once costs nothing.
  p.ship->gameObject->SendMessage(Qelto::Message::ShipHit);
  EXPECT_EQ(p.play->health, hearts - 1);
}

TEST(RelaxedPlay, TheGameIsOverWhenTheHeartsAreGone) {
  Play p({{"relaxed", 1}});
  // Ends because each round costs a heart once the new shield has run out; the wait lets the ship
  // come back, or the game end, before the next hit.
  while (p.play->health > 0) {
    p.HitUnshielded();
    p.world.RunForGameTime(PlayerController::kDeathTime + 0.1f);
  }
  p.world.RunFrames(5);
  EXPECT_EQ(LevelRun::Of(p.world).state, StateGame::GAMEOVER);
  EXPECT_TRUE(p.PanelShown(p.play->panelGameOver));
}

// Without the relaxed value a single hit leads to game over, so there is no loop over the hearts.
TEST(RelaxedPlay, OffAHitEndsTheGameAsBefore) {
  Play p;
  const int hearts = p.play->health;
  p.HitUnshielded();
  EXPECT_EQ(p.play->health, hearts - 1);
  p.world.RunForGameTime(PlayerController::kDeathTime + 0.1f);
  EXPECT_EQ(LevelRun::Of(p.world).state, StateGame::GAMEOVER);
  EXPECT_TRUE(p.PanelShown(p.play->panelGameOver));
  EXPECT_FALSE(p.ship->gameObject->ActiveSelf());
}

TEST(PlayFeedback, AHitFlashesRingsAndShakesForAMoment) {
  Play p;
  PlayFeedback* feedback = PlayFeedback::Instance(p.world);
  ASSERT_NE(feedback, nullptr);
  p.HitUnshielded();
  p.world.Frame();
  EXPECT_TRUE(feedback->flash->gameObject->ActiveSelf());
  EXPECT_GE(feedback->RingsShown(), 1);
  EXPECT_TRUE(feedback->Shaking());
  p.world.RunFrames(60);  // a second of real time
  EXPECT_FALSE(feedback->flash->gameObject->ActiveSelf());
  EXPECT_FALSE(feedback->Shaking());
  // An exact match: the shake must put the camera back at the origin, not near it.
  EXPECT_EQ(p.Camera(), Engine::Vector2{});
}

TEST(PlayFeedback, ARocketBlastShakesOnlyWithTheSettingOn) {
  // The saved value is an off switch: 0 leaves shaking on, 1 stops it, while flash and ring come
  // either way.
  for (int shakeOff : {0, 1}) {
    Play p({{"shake", shakeOff}});
    PlayFeedback* feedback = PlayFeedback::Instance(p.world);
    ASSERT_GE(p.play->rocket, 1);
    p.ship->ClickRocket();
    bool shook = false;
    bool flashed = false;
    // At 60 frames a second the flight takes about 18 of the 40 frames, leaving 22 for the blast.
    for (int i = 0; i < 40; ++i) {  // the 0.3 s flight in real time, then the blast
      p.world.Frame();
      shook = shook || !(p.Camera() == Engine::Vector2{});
      flashed = flashed || feedback->flash->gameObject->ActiveSelf();
    }
    EXPECT_TRUE(flashed) << shakeOff;
    EXPECT_EQ(shook, shakeOff == 0);
    EXPECT_GE(feedback->RingsShown(), 1);
  }
}

// Its colour's ring round a quick white one: more than the flash of a hit.
TEST(PlayFeedback, AKilledBirdBurstsWithTwoRings) {
  Play p;
  PlayFeedback* feedback = PlayFeedback::Instance(p.world);
  Engine::GameObject* field = p.game.world.Find("Canvas/GamePlay/PlayField/LevelContainer");
  Engine::GameObject* bird = p.world.Instantiate("Enemy1", field);
  ASSERT_NE(bird, nullptr);
  bird->transform.SetPosition({1.0f, 2.0f, 0.0f});
  const int before = feedback->RingsShown();
  bird->SendMessage(Qelto::Message::OnHit, 1.0f);
  p.world.Frame();
  EXPECT_EQ(feedback->RingsShown(), before) << "a hit that leaves it alive only flashes it";
  bird->SendMessage(Qelto::Message::OnHit, 1000.0f);
  p.world.Frame();
  EXPECT_EQ(feedback->RingsShown(), before + 2);
}

// Each from its own point above the top edge, not in a column over the ship: a player goes
// after them.
TEST(BoughtBonuses, FallFromScatteredPointsAcrossTheField) {
  Play p({{"Bullet2", 4}, {"Upgrade", 4}});
  std::set<float> xs;
  int bonuses = 0;
  std::vector<Item*> items;
  EnemyManager::Instance(p.world)->gameObject->GetComponentsInChildren(items);
  for (Item* item : items) {
    if (item->typeItem != TypeItem::BonusBullet) continue;
    ++bonuses;
    const Engine::Vector3 at = item->transform->Position();
    EXPECT_GE(at.x, -3.2f);
    EXPECT_LE(at.x, 3.2f);
    xs.insert(at.x);
  }
  EXPECT_EQ(bonuses, 8);
  EXPECT_GE(xs.size(), 6u);
}
