/*
 * Recomputes the height on each update from the one Awake saved, so the lift never adds up and
 * ends with the banner.
 */
#include "ads/BannerClearance.h"

#include "ads/AdsPackage.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

void BannerClearance::Awake() { baseY_ = transform->localPosition.y; }

void BannerClearance::Update() {
  const AdsPackage* ads = AdsPackage::Of(GetWorld());
  const bool banner = ads && ads->BannerShowing();
  transform->localPosition.y = baseY_ + (banner ? AdsPackage::kSmartBannerHeight * unitsPerCanvas : 0.0f);
}
