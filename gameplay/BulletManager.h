#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "shell/TypeBullet.h"
#include "shell/WorldRegistry.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

class Bullet;
class Bullet4;

// Fires the ship's volleys. The ordinary shots are pooled as this object's children, the
// Bullet4 shots under trnBullet4Manager; each pool keeps its switched-off shots first.
class BulletManager : public Engine::Component {
 public:
  std::vector<std::string> prbBullet;  // element 0: template of the ordinary shot
  Engine::Transform* trnBullet4Manager = nullptr;
  std::string prbBullet4;  // template of the Bullet4 shot

  // This world's one BulletManager, or nullptr.
  static BulletManager* Instance(Engine::World& world) {
    return Qelto::WorldRegistry::Find<BulletManager>(world);
  }

  // Shots each pool holds from the start: the most in flight at once over every level and ten
  // minutes of endless play under the autopilot was 147 and 32; a pool still grows past its
  // size if play ever needs more.
  static constexpr int kShotPool = 160;
  static constexpr int kShot4Pool = 40;
  // Fills both pools towards their sizes (at a level's start), making at most `most` shots;
  // returns how many it made.
  int FillPools(int most);

  // One volley of the current weapon at its level (or the strongest while the ship's
  // maximum-weapon mode is on); only in PLAY.
  void AddBullet();
  // The ordinary-shot pattern of the current weapon with these shots; only in PLAY.
  void IntanceBullet(std::span<Bullet* const> prArrBullet);
  void Fire0(std::span<Bullet* const> x);
  void Fire1(std::span<Bullet* const> x);
  void Fire2(std::span<Bullet* const> x);
  void Fire3(std::span<Bullet4* const> x);

  // n shots of a pool: its switched-off children from the front (the first taken fills the
  // last slot), then new copies of the template for the slots still empty.
  std::vector<Bullet*> GatherBullets(int n);
  std::vector<Bullet4*> GatherBullets4(int n);

 private:
  void GatherInto(int n, std::vector<Bullet*>& out);
  void GatherInto(int n, std::vector<Bullet4*>& out);
  std::vector<Bullet*> volley_;  // kept from volley to volley
  std::vector<Bullet4*> volley4_;

 protected:
  void Awake() override;
  void OnDestroy() override;
};
