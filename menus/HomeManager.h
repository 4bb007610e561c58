#pragma once
#include "platform/core/Component.h"

namespace Engine {
class Transform;
class UIText;
}  // namespace Engine

class PanelRecords;
class PanelSetting;

// The home screen: the coin balance, the way into the story levels, endless mode and the
// shop, the settings panel and the store page. Its buttons run these actions after the
// shared press animation (see Qelto::Extensions::BindClick).
class HomeManager : public Engine::Component {
 public:
  PanelSetting* panelSetting = nullptr;
  PanelRecords* panelRecords = nullptr;
  Engine::Transform* trnLogo = nullptr;
  Engine::UIText* txtCoin = nullptr;

  void OnClickStart();
  void OnClickEndless();
  void OnClickShop();
  void OnClickDaily();
  void OnClickRecords();
  void OnClickSetting();
  void OnClickRate();
  void OnClickMoreGame();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void PlayEndless(bool daily);
};
