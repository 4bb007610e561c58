/*
 * Forwards the press position and the release to the ship, if one is set.
 */
#include "gameplay/ShipPressArea.h"

#include "gameplay/PlayerController.h"

void ShipPressArea::OnPointerDown(const Engine::PointerEvent& event) {
  if (ship) ship->FingerPressed(event.world);
}

void ShipPressArea::OnPointerUp(const Engine::PointerEvent&) {
  if (ship) ship->FingerUp();
}
