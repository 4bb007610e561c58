#pragma once
#include "gameplay/MapData.h"
#include "gameplay/StateGame.h"
#include "platform/core/World.h"
#include "shell/WorldRegistry.h"

// The level being played in one world: the level state machine's state, the ship's death, and
// where the loader stands in the level's waves. Every part of the level reads the same one;
// another world has its own. Reached with LevelRun::Of(world).
struct LevelRun {
  StateGame state = StateGame::LOADING;
  bool isDie = false;  // the ship is dead (or not yet handed the level)

  int idMap = 0;           // the level's number
  int idBoss = -1;         // the level's boss kind; -1: none
  int countWave = 0;       // waves in the level, the boss wave included
  int currentWave = 0;     // 1-based; past countWave once the last wave is over
  bool isDone = false;     // the current wave has sent in a cell (or its boss is beaten)
  Qelto::InfoMap infoMap;  // the current wave
  float distance = 0.8f;   // the current wave's grid spacing, world units
  int width = 7;           // the current wave's grid size
  int height = 6;

  static LevelRun& Of(Engine::World& world) { return Qelto::WorldRegistry::Of(world).State<LevelRun>(); }
  // The boss wave is the one being played.
  bool isWaveBoss() const { return currentWave == countWave && idBoss != -1; }
};
