#!/usr/bin/env python3
"""Writes data/Maps/Map1.json .. Map20.json from the level plans below.

The JSON files are what ships and what a reviewer reads; this script only keeps the twenty
levels consistent (difficulty curve, cell numbering, bonus lists). Edit a plan, run
`python3 tools/make-levels.py`, then `validate-levels`.

Difficulty rises with the level number n: more rows and columns, tougher kinds, shorter delays
between cells, faster entry curves and paths, more and faster meteors, more missile birds. Bird
health grows about as fast as a player's weapon does over the levels (the shop's power line and
the weapon bonuses of a level), not faster, so a level stays a few minutes long. Each new threat
comes first in a wave of its own (dives from level 4, missile birds in level 5, the barrier in
level 7, each boss in its level) before later waves mix it with the others; `python3
tools/make-levels.py` then `build/tools/difficulty-report` shows the curve as the autopilot
plays it.
"""
import json
import os
import random
import sys

LINE_WIDTH = 110


def r(value, digits=3):
    return round(float(value), digits)


# Ordinary birds from weakest to toughest; the level picks its three from this ladder.
LADDER = ["Enemy4", "Enemy5", "Enemy6", "Enemy7", "Enemy8", "Enemy9", "Enemy10", "Enemy11",
          "Enemy13", "Enemy14", "Enemy15", "Enemy16", "Enemy17"]
COIN_KINDS = ["Enemy1", "Enemy2", "Enemy3"]  # drop coins when destroyed
MISSILE_KIND = "Enemy12"                     # fires homing missiles
BARRIER_KIND = "Enemy18"                     # the barrier template
METEORS = ["ThienThach1", "ThienThach2", "ThienThach3"]
BOSSES = {3: "Boss1", 6: "Boss2", 9: "Boss3", 12: "Boss4", 15: "Boss5", 18: "Boss6", 20: "Boss7"}

# The weapon kinds by their numbers in level files (TypeBullet).
WEAPON = {name: number for number, name in enumerate(
    ["Bullet1", "Bullet2", "Bullet3", "BulletAll", "Power", "BulletLaser", "Bullet4", "Bullet5"])}


def weapon_numbers(*names):
    return [WEAPON[name] for name in names]


# Weapon kinds carriers may drop, growing with the level.
WEAPONS_EARLY = weapon_numbers("Bullet1", "Bullet2", "Bullet3")
WEAPONS_MID = weapon_numbers("Bullet1", "Bullet2", "Bullet3", "BulletLaser", "Bullet4", "BulletAll")
WEAPONS_LATE = weapon_numbers("Bullet1", "Bullet2", "Bullet3", "BulletLaser", "Bullet4", "Bullet5",
                              "BulletAll", "Power")
WEAPON_STEPS = weapon_numbers("BulletAll", "Power")  # a level up, the maximum weapon for a while

# From this level on the weakest birds of every shape (its 'a' cells) are coin birds. Caught
# against the ship, gold and silver score 15 and 10 where food scores 3-5, so the last band pays
# the most a minute.
COIN_BIRDS_FROM = 16

# Formation shapes: one string per row, one character per column. a/b/c are the level's three
# bird kinds (weakest first), g a coin bird, m a missile bird, W a barrier, '.' no cell.
SHAPES = {
    "line5": ["aaaaa"],
    "block5": ["ggggg", "ggggg"],
    "pair7": ["aaaaaaa", "ggggggg"],
    "twin7": ["aaaaaaa", "aaaaaaa"],
    "vee7": ["a.....a", ".a...a.", "..a.a..", "...b..."],
    "block7": ["bbbbbbb", "aaaaaaa"],
    "chevron7": ["...b...", "..bab..", ".aa.aa.", "aa...aa"],
    "missiles3": ["m.m.m"],
    "mix7": ["bbbmbbb", "aaaaaaa", "ggggggg"],
    "diamond7": ["...c...", "..bbb..", ".aaaaa.", "..bbb..", "...c..."],
    "barrier5": ["WW.WW", "ggggg"],
    "barrier7": ["WWW.WWW", "aaaaaaa", "bbbbbbb"],
    "columns8": ["b.b.b.b.", "a.a.a.a.", ".a.a.a.a", ".b.b.b.b"],
    "block8": ["cccccccc", "bbbbbbbb", "aaaaaaaa"],
    "missile8": ["m......m", "bbbbbbbb", "aaaaaaaa", "gggggggg"],
    "missiles8": ["m.m..m.m", "bbbbbbbb", "aaaaaaaa", "gggggggg"],
    "barrier8": ["WW.WW.WW", "cccccccc", "bbbbbbbb", "aaaaaaaa"],
    "checker9": ["c.c.c.c.c", ".b.b.b.b.", "a.a.a.a.a", ".a.a.a.a.", "b.b.b.b.b"],
    "flock7": ["bbbbbbb", "ggggggg"],
    "wall9": ["ccccccccc", "bbmbbbmbb", "bbbbbbbbb", "ggggggggg"],
    "barrier9": ["WWW...WWW", "ccccccccc", "bbmbbbmbb", "aaaaaaaaa", "ggggggggg"],
    "fortress9": ["ccmcccmcc", "ccccccccc", "bbbbbbbbb", "aaaaaaaaa", "ggggggggg"],
}

# Distance per grid width keeps every slot within |x| <= 3 while the container sways.
SPACING = {5: 0.9, 7: 0.8, 8: 0.75, 9: 0.66}
# A grid's slots are centred on the container when its Width is one more than the shape's
# columns and the shape starts in column FIRST_COLUMN: the slot x is (dx - Width / 2) x
# Distance, so a shape of Width columns from column 0 would lean half a column left and its
# outer birds sway past the left edge.
FIRST_COLUMN = 1

# Where the scene puts things (world units; the field shows y from -6.4 to 6.4). The level
# container sits at the top edge, y 6.0, so that the boss's slide to 5 below it ends in the
# upper half. Formations start FIRST_ROW rows down from it, their top row between y 4.2 and 4.7,
# just under the top strip. Entry curves 1 and 2 start beside the top row, in container
# coordinates, and curve 0 from a world point at that height. Meteors start above the meteor
# container, which sits just above the top edge.
LEVEL_CONTAINER_Y = 6.0
FIRST_ROW = 2
CURVE_START = {0: [-5.0, 5.1], 1: [-5.0, r(5.1 - LEVEL_CONTAINER_Y)], 2: [-5.0, r(5.1 - LEVEL_CONTAINER_Y)],
               3: [-5.0, r(5.1 - LEVEL_CONTAINER_Y)]}
METEOR_CONTAINER_Y = 7.2
FIELD_TOP = 6.4
# A meteor from the side starts 12 units out from its column and falls 6.4 units for every 3
# it moves across, so every one of a wave flies the same slant and where it meets the top edge
# (or the side edge, high up) sets its whole path. Side waves are 12 columns wide and use their
# outermost column, only 6 units out, so that a rock is little time out of sight; each is
# raised to meet the edge at one of seven points between these x: from the right it crosses the
# field toward the lower left, from the left toward the lower right.
SIDE_WIDTH = 12
SIDE_ENTRY_X = (0.6, 5.0)


def side_meteor_start(direction, lane):
    """Cell (dx, dy) of a meteor from the right (direction 2) or the left (any other) that
    enters the field at the lane'th of seven points spread over SIDE_ENTRY_X (mirrored for the
    left)."""
    low, high = SIDE_ENTRY_X
    entry = low + (high - low) * lane / 6
    dx = 0
    if direction != 2:
        entry, dx = -entry, SIDE_WIDTH - 1
    start_x = (12 if direction == 2 else -12) + dx - SIDE_WIDTH // 2  # the loader's x for the cell
    fall = abs(start_x - entry) * 6.4 / 3  # from the start down to the top edge
    dy = round(FIELD_TOP + fall - METEOR_CONTAINER_Y)  # rows one unit apart
    return dx, max(0, min(15, dy))


class Level:
    def __init__(self, n):
        self.n = n
        self.d = (n - 1) / 19.0
        step = min(len(LADDER) - 3, (n - 1) * (len(LADDER) - 3) // 17)
        self.kinds = {"a": LADDER[step], "b": LADDER[step + 1], "c": LADDER[step + 2]}
        # The weapon's growth, and past level 8 a steeper climb that the shop's upgrades meet.
        base = 5 * (1 + 0.1 * (n - 1)) * (1 + 0.03 * max(0, n - 8))
        # The barrier is a few seconds of fire, and what it shields pays for it.
        self.health = {"a": base, "b": base * 1.3, "c": base * 1.6, "g": base * 0.8, "m": base * 1.2,
                       "W": base * 3}
        self.delay_step = 0.3 - 0.18 * self.d
        self.time = 1.1 - 0.45 * self.d
        self.cell_speed = 1.2 - 0.3 * self.d
        self.path_speed = 2.5 + 2.5 * self.d
        self.meteor_speed = 0.9 + 0.9 * self.d
        self.meteor_count = 6 + round(18 * self.d)
        self.rng = random.Random(1000 + n)
        self.waves = []
        self.coin_turn = 0

    def weapons(self):
        if self.n <= 5:
            return WEAPONS_EARLY
        return WEAPONS_MID if self.n <= 12 else WEAPONS_LATE

    def bonus(self):
        most = 2 if self.n <= 6 else 3
        fewest = 1 if self.n <= 12 else 2
        # A boss level hands out one more weapon bonus a wave: the fight is won with what the
        # waves before it gave.
        extra = 1 if self.n in BOSSES else 0
        weapons = self.weapons()
        if self.n in (12, 20):  # their bands' hardest fights: one more bonus a wave
            extra = 2
        if self.n == 3:  # the first boss, met with the first weapon: a wave may raise its level
            extra, weapons = 2, weapons + WEAPON_STEPS
        return [fewest + extra, most + extra] + weapons

    def kind_of(self, char):
        if char == "g":
            kind = COIN_KINDS[self.coin_turn % 3]
            self.coin_turn += 1
            return kind
        if char == "m":
            return MISSILE_KIND
        if char == "W":
            return BARRIER_KIND
        return self.kinds[char]

    def cells_of(self, shape, delay_from, speed=None):
        rows = []
        order = 0
        for dy, line in enumerate(SHAPES[shape]):
            cells = []
            for dx, char in enumerate(line):
                if char == ".":
                    continue
                if char == "a" and self.n >= COIN_BIRDS_FROM:
                    char = "g"
                cells.append({
                    "Type": self.kind_of(char),
                    "Health": int(round(self.health[char])),
                    "dx": FIRST_COLUMN + dx,
                    "dy": FIRST_ROW + dy,
                    "Delay": r(delay_from + order * self.delay_step, 2),
                    "Speed": r(self.cell_speed if speed is None else speed, 2),
                    # Alternate sides, so curves come in from both edges.
                    "Arrow": 1 if order % 2 == 0 else -1,
                })
                order += 1
            rows.append({"listEnemy": cells})
        return rows

    def named(self, text):
        # The banner shows every wave's name under it: a wave without one would leave it bare.
        if not text.strip():
            raise ValueError("level %d: wave %d has no name" % (self.n, len(self.waves) + 1))
        return text

    def wave(self, text, shape_width, rows, **fields):
        count = sum(len(row["listEnemy"]) for row in rows)
        wave = {
            "TextWave": self.named(text),
            "Width": shape_width + 2 * FIRST_COLUMN - 1,
            "row": len(rows),
            "column": shape_width,
            "idThienThach": -1,
            "posSafe": [],
            "posUnSafe": [],
            "TypeSort": 0,
            "Distance": SPACING.get(shape_width, 0.8),
            "Bonus": self.bonus(),
            "Time": r(self.time, 2),
            "Speed": 1.0,
            "namePath": [""],
            "posStart": [-5.0, 2.0],
            "rotation": False,
            "Count": count,
            "Loop": False,
            "isFreeStyle": False,
            "Grid": rows,
        }
        wave.update(fields)
        self.waves.append(wave)

    def formation(self, text, shape, curve, safe=(), danger=()):
        width = len(SHAPES[shape][0])
        # Curve 0 starts from a world point beside the field's top; the others from a point
        # beside the grid in container coordinates.
        self.wave(text, width, self.cells_of(shape, 0.0), TypeSort=curve, posStart=CURVE_START[curve],
                  posSafe=[list(p) for p in safe], posUnSafe=[list(p) for p in danger])

    def path(self, text, shape, path, alternative="", loop=False, rotation=False):
        width = len(SHAPES[shape][0])
        self.wave(text, width, self.cells_of(shape, 0.0, speed=1.0), namePath=[path, alternative],
                  Speed=r(self.path_speed, 2), Loop=loop, rotation=rotation, isFreeStyle=True)

    def meteors(self, text, direction, extra=0, safe=(), danger=()):
        count = self.meteor_count + extra
        kinds = METEORS[: 1 + min(2, (self.n - 1) // 5)]
        # A rock scores 14-16 whatever its health, so rocks toughen slowly and the late levels'
        # thicker showers pay for those levels.
        hp = {"ThienThach1": int(14 + 0.5 * self.n), "ThienThach2": int(20 + self.n),
              "ThienThach3": int(28 + 1.2 * self.n)}
        columns = list(range(7))
        cells = []
        for i in range(count):
            if i % 7 == 0:
                self.rng.shuffle(columns)
            kind = kinds[i % len(kinds)]
            dx, dy = columns[i % 7], 0
            if direction != 1:
                dx, dy = side_meteor_start(direction, columns[i % 7])
            cells.append({"Type": kind, "Health": hp[kind], "dx": dx, "dy": dy,
                          "Delay": r(i * (0.6 - 0.3 * self.d), 2), "Speed": 1.0, "Arrow": 1})
        self.wave(text, 7 if direction == 1 else SIDE_WIDTH, [{"listEnemy": cells}], idThienThach=direction,
                  Width=7 if direction == 1 else SIDE_WIDTH, Distance=1.0,
                  Speed=r(self.meteor_speed, 2), posStart=[0.0, 0.0], row=1,
                  posSafe=[list(p) for p in safe], posUnSafe=[list(p) for p in danger])

    def boss(self, text):
        self.waves.append({
            "TextWave": self.named(text), "Width": 7, "row": 0, "column": 0, "idThienThach": -1,
            "posSafe": [[0.0, -5.2, 0.0]], "posUnSafe": [], "TypeSort": 0, "Distance": 0.8,
            "Bonus": [0, 0], "Time": 1.0, "Speed": 1.0, "namePath": [""], "posStart": [0.0, 0.0],
            "rotation": False, "Count": 0, "Loop": False, "isFreeStyle": False, "Grid": [],
        })

    def document(self):
        boss = BOSSES.get(self.n)
        return {"haveBoss": boss is not None, "typeBoss": boss or "Boss1", "lsInfo": self.waves}


# Marker spots: the lower corners. Rocks from one side cross to the far lower corner, so the
# near one is where a ship can wait out the shower. They sit above the ROCKET button (world
# (2.4, -4.8)), which shows whenever the finger lifts, so that neither hides the other.
LEFT_LOW = (-2.6, -3.6, 0.0)
RIGHT_LOW = (2.6, -3.6, 0.0)
MIDDLE_LOW = (0.0, -3.6, 0.0)


def plan(n):
    L = Level(n)
    F, P, M = L.formation, L.path, L.meteors
    if n == 1:
        F("First flock", "twin7", 0)
        F("Straight in", "line5", 3)
        P("Swoopers", "line5", "SwoopLeft", "SwoopRight", rotation=True)
        F("Wave of wings", "twin7", 1)
        M("Falling rocks", 1, extra=-3)
        F("Vee", "vee7", 2)
        F("Wide line", "twin7", 3)
        F("Chevron", "chevron7", 1)
        F("Last flock", "block7", 2)
    elif n == 2:
        F("Side by side", "twin7", 2)
        P("Orbiters", "line5", "Orbit", loop=True, rotation=True)
        F("Block", "block7", 0, safe=[MIDDLE_LOW])
        M("Rocks from the right", 2, extra=-3, danger=[LEFT_LOW], safe=[RIGHT_LOW])
        F("Vee", "vee7", 3)
        F("Chevron", "chevron7", 1)
        P("Swoopers", "line5", "SwoopLeft", "SwoopRight", rotation=True)
        F("Wide line", "twin7", 2)
        F("Straight in", "block7", 0)
    elif n == 3:
        F("Chevron", "chevron7", 1)
        P("Divers", "line5", "DiveLeft")
        M("Rocks from the left", 3, danger=[RIGHT_LOW], safe=[LEFT_LOW])
        F("Coin flock", "block5", 0)
        F("Vee", "vee7", 2)
        F("Side by side", "twin7", 3)
        L.boss("Mother hen")
    elif n == 4:
        F("They dive now", "block7", 2)
        F("Wave of wings", "twin7", 0)
        P("Twin circles", "line5", "CircleLeft", "CircleRight", loop=True, rotation=True)
        M("Falling rocks", 1, extra=-3)
        F("Straight in", "block7", 3)
        F("Chevron", "chevron7", 1)
        F("Vee", "vee7", 0)
        F("Side by side", "twin7", 2)
    elif n == 5:
        F("Missile birds", "missiles3", 0)
        P("Sweepers", "vee7", "SweepLeft", "SweepRight", rotation=True)
        F("Vee", "vee7", 2)
        M("Rocks from the right", 2, extra=-3, danger=[LEFT_LOW], safe=[RIGHT_LOW])
        F("Missile birds", "mix7", 1)
        F("Straight in", "block7", 3)
        F("Chevron", "chevron7", 2)
        F("Wide line", "twin7", 0)
    elif n == 6:
        F("Chevron", "chevron7", 1)
        P("Figure eight", "line5", "FigureEight", loop=True)
        M("Rocks from the left", 3, danger=[RIGHT_LOW], safe=[LEFT_LOW])
        F("Coin flock", "pair7", 0)
        F("Missile birds", "mix7", 2)
        F("Vee", "vee7", 3)
        F("Side by side", "twin7", 2)
        L.boss("The gunner")
    elif n == 7:
        F("Barrier", "barrier5", 3)
        F("Diamond", "diamond7", 0)
        P("From below", "vee7", "RiseLeft", "RiseRight", rotation=True)
        M("Falling rocks", 1, extra=2)
        F("Block", "block7", 2)
        F("Chevron", "chevron7", 1)
        P("Divers", "vee7", "DiveLeft", "DiveRight")
        F("Vee", "vee7", 3)
    elif n == 8:
        F("Columns", "columns8", 0)
        P("Racetrack", "vee7", "Racetrack", loop=True, rotation=True)
        F("Missile birds", "missile8", 2)
        M("Rocks from the right", 2, extra=2, danger=[LEFT_LOW], safe=[RIGHT_LOW])
        F("Barrier", "barrier7", 3)
        F("Block", "block8", 1)
        P("Snake", "line5", "SnakeDown")
    elif n == 9:
        F("Columns", "columns8", 1)
        F("Block", "block8", 2)
        P("Spiral", "vee7", "Spiral", rotation=True)
        M("Rocks from the left", 3, extra=6, danger=[RIGHT_LOW], safe=[LEFT_LOW])
        F("Barrier", "barrier8", 0)
        F("Straight in", "block8", 3)
        L.boss("The spinner")
    elif n == 10:
        F("Block", "block8", 0)
        P("Twin circles", "vee7", "CircleLeft", "CircleRight", loop=True, rotation=True)
        F("Checker", "checker9", 2)
        M("Falling rocks", 1)
        F("Missile birds", "missile8", 1)
        F("Coin wall", "mix7", 3)
        M("Rocks from the right", 2, danger=[LEFT_LOW], safe=[RIGHT_LOW])
    elif n == 11:
        F("Checker", "checker9", 2)
        F("Barrier", "barrier8", 3)
        P("Divers", "vee7", "DiveLeft", "DiveRight")
        M("Rocks from the left", 3, extra=3, danger=[RIGHT_LOW], safe=[LEFT_LOW])
        F("Diamond", "diamond7", 0)
        F("Missile birds", "missile8", 1)
        P("Orbiters", "vee7", "Orbit", loop=True, rotation=True)
    elif n == 12:
        F("Wall", "wall9", 1)
        P("Sweepers", "block7", "SweepLeft", "SweepRight", rotation=True)
        F("Checker", "checker9", 0)
        M("Falling rocks", 1, extra=7)
        F("Barrier", "barrier8", 2)
        F("Straight in", "block8", 3)
        M("Rocks from the right", 2, extra=4, danger=[LEFT_LOW], safe=[RIGHT_LOW])
        L.boss("The twin cannons")
    elif n == 13:
        F("Block", "block8", 2)
        F("Missile wall", "wall9", 0)
        P("Figure eight", "vee7", "FigureEight", loop=True, rotation=True)
        M("Rocks from the left", 3, extra=3, danger=[RIGHT_LOW], safe=[LEFT_LOW])
        F("Checker", "checker9", 1)
        F("Straight in", "block8", 3)
        P("Zigzag", "block7", "ZigZag", rotation=True)
        F("Diamond", "diamond7", 2)
    elif n == 14:
        F("Straight in", "block8", 3)
        F("Columns", "columns8", 1)
        P("From below", "block7", "RiseLeft", "RiseRight", rotation=True)
        M("Rocks from the right", 2, danger=[LEFT_LOW], safe=[RIGHT_LOW])
        F("Barrier", "barrier9", 0)
        F("Checker", "checker9", 2)
        P("Racetrack", "block7", "Racetrack", loop=True)
        M("Falling rocks", 1)
    elif n == 15:
        F("Wall", "wall9", 0)
        F("Checker", "checker9", 2)
        P("Twin circles", "block7", "CircleLeft", "CircleRight", loop=True, rotation=True)
        M("Rocks from the left", 3, extra=4, danger=[RIGHT_LOW], safe=[LEFT_LOW])
        F("Barrier", "barrier9", 1)
        P("Spiral", "block7", "Spiral", rotation=True)
        L.boss("The fan")
    elif n == 16:
        P("Swoopers", "flock7", "SwoopLeft", "SwoopRight", rotation=True)
        F("Missile birds", "missiles8", 0)
        F("Fortress", "fortress9", 1)
        M("Falling rocks", 1, extra=6)
        F("Missile wall", "wall9", 2)
        F("Barrier", "barrier9", 3)
        M("Rocks from the right", 2, extra=6, danger=[LEFT_LOW], safe=[RIGHT_LOW])
        P("Orbiters", "flock7", "Orbit", loop=True, rotation=True)
    elif n == 17:
        P("Figure eight", "flock7", "FigureEight", loop=True)
        F("Wall", "wall9", 2)
        M("Rocks from the left", 3, extra=7, danger=[RIGHT_LOW], safe=[LEFT_LOW])
        F("Missile birds", "missiles8", 0)
        F("Checker", "checker9", 1)
        P("Divers", "flock7", "DiveLeft", "DiveRight", rotation=True)
        M("Falling rocks", 1, extra=7)
        F("Diamond", "diamond7", 2)
    elif n == 18:
        P("Sweepers", "flock7", "SweepLeft", "SweepRight", rotation=True)
        F("Checker", "checker9", 1)
        F("Fortress", "fortress9", 0)
        M("Rocks from the right", 2, extra=5, danger=[LEFT_LOW], safe=[RIGHT_LOW])
        F("Barrier", "barrier9", 2)
        F("Straight in", "wall9", 3)
        M("Rocks from the left", 3, extra=5, danger=[RIGHT_LOW], safe=[LEFT_LOW])
        L.boss("The ring master")
    elif n == 19:
        F("Checker", "checker9", 1)
        F("Fortress", "fortress9", 2)
        P("Twin circles", "flock7", "CircleLeft", "CircleRight", loop=True, rotation=True)
        M("Falling rocks", 1, extra=8)
        F("Coin wall", "mix7", 0)
        F("Barrier", "barrier9", 3)
        M("Rocks from the right", 2, extra=8, danger=[LEFT_LOW], safe=[RIGHT_LOW])
        F("Missile wall", "wall9", 1)
    elif n == 20:
        P("Spiral", "block7", "Spiral", rotation=True)
        F("Wall", "wall9", 0)
        F("Fortress", "fortress9", 2)
        M("Rocks from the left", 3, extra=10, danger=[RIGHT_LOW], safe=[LEFT_LOW])
        F("Barrier", "barrier9", 1)
        P("Figure eight", "flock7", "FigureEight", loop=True, rotation=True)
        M("Meteor storm", 1, extra=8)
        L.boss("The last nest")
    return L.document()


# Printing, the same layout as the game's level writer: a value that fits stays on one line.
def inline(value):
    if isinstance(value, dict):
        return "{" + ", ".join(json.dumps(k) + ": " + inline(v) for k, v in value.items()) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(inline(v) for v in value) + "]"
    return json.dumps(value, ensure_ascii=False)


def emit(value, indent, prefix, out):
    flat = inline(value)
    container = isinstance(value, (dict, list))
    if not container or not value or indent + prefix + len(flat) <= LINE_WIDTH:
        out.append(flat)
        return
    inner = " " * (indent + 2)
    out.append("{\n" if isinstance(value, dict) else "[\n")
    items = list(value.items()) if isinstance(value, dict) else [(None, v) for v in value]
    for i, (key, member) in enumerate(items):
        out.append(inner)
        key_length = 0
        if key is not None:
            name = json.dumps(key) + ": "
            out.append(name)
            key_length = len(name)
        emit(member, indent + 2, key_length, out)
        out.append(",\n" if i + 1 < len(items) else "\n")
    out.append(" " * indent + ("}" if isinstance(value, dict) else "]"))


FIELD_ORDER = ["haveBoss", "typeBoss", "lsInfo"]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Maps")
    os.makedirs(root, exist_ok=True)
    for n in range(1, 21):
        document = plan(n)
        document = {key: document[key] for key in FIELD_ORDER}
        out = []
        emit(document, 0, 0, out)
        with open(os.path.join(root, f"Map{n}.json"), "w", encoding="utf-8") as file:
            file.write("".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
