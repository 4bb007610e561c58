/*
 * Shows the result of a lost game and counts losses in a row on one level to decide whether to
 * offer relaxed play. OnEnable does all of this at each showing, so a second game over after a
 * continue counts as another loss. The count lives in the panel and ends when another level is
 * lost or PanelComplete calls ResetLosses.
 */
#include "menus/PanelGameOver.h"

#include <climits>
#include <string>

#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelRecords.h"
#include "gameplay/LevelRun.h"
#include "menus/PanelComplete.h"
#include "menus/PanelMoreLive.h"
#include "menus/PanelPause.h"
#include "menus/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/PlaySettings.h"
#include "shell/StoreKeys.h"

void PanelGameOver::OnEnable() {
  // A continue panel left open when this one closed must not come back with it.
  if (moreLive) moreLive->gameObject->SetActive(false);
  if (btnMoreLive) btnMoreLive->gameObject->SetActive(!GameManager::Instance(GetWorld()).isEndless);
  GamePlayManager* play = GamePlayManager::Instance(GetWorld());
  if (txtScore && play && play->txtScore) txtScore->SetText(play->txtScore->Text());
  const int high = ReadStoredInt(GetWorld(), StoreKeys::kHigh, 0, INT_MAX, 0);
  // Reusing the member keeps its reserved room: the 12 characters of the title and at most 10
  // digits fit well within 64.
  highText_.assign(PanelComplete::TEXT_HIGH);
  highText_.append(std::to_string(high));
  if (txtHighScore) txtHighScore->SetText(highText_);
  const int level = LevelRun::Of(GetWorld()).idMap;
  if (GameManager::Instance(GetWorld()).isEndless && play)
    LevelRecords::KeepEndless(GetWorld(), {play->score, level, LevelRecords::Today(GetWorld())},
                              GameManager::Instance(GetWorld()).isDaily);
  // Losing level 3 twice gives 1, then 2, which brings the offer; losing level 4 next starts again
  // at 1.
  lossesInRow_ = level == lossLevel_ ? lossesInRow_ + 1 : 1;
  lossLevel_ = level;
  ShowOffer(lossesInRow_ >= kLossesBeforeOffer && !PlaySettings::Relaxed(GetWorld()));
}

void PanelGameOver::ShowOffer(bool offered) {
  if (txtRelaxed) {
    txtRelaxed->gameObject->SetActive(offered);
    // The text is set at every showing because ClickRelaxed replaces it with the confirmation.
    txtRelaxed->SetText(kRelaxedOffer);
  }
  if (btnRelaxed) btnRelaxed->gameObject->SetActive(offered);
}

void PanelGameOver::ClickRelaxed(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] {
    PlaySettings::SetRelaxed(GetWorld(), true);
    // Only the button goes; the line stays to confirm the switch. At the next game over relaxed
    // play is on, so ShowOffer hides both.
    if (btnRelaxed) btnRelaxed->gameObject->SetActive(false);
    if (txtRelaxed) txtRelaxed->SetText(kRelaxedOn);
  });
}

void PanelGameOver::ClickHome(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { PanelPause::LeaveToHome(*this); });
}

void PanelGameOver::ClickContinues(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] {
    if (moreLive) moreLive->ShowPanel();
  });
}

void PanelGameOver::ClickRestart(Engine::UIButton& pressed) {
  Qelto::Extensions::Click(pressed, [this] { PanelPause::RestartLevel(*this); });
}
