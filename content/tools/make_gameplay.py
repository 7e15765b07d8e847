#!/usr/bin/env python3
"""Writes content/scenes/Gameplay.json: the hunt's three marshes, fifteen
levels each, the player, the dog of the third marsh and the level HUD.

The output is committed; run this again after changing a marsh or the level
table below (python3 content/tools/make_gameplay.py). Everything is seeded, so
the same table always gives the same file.

A level is a root object under its marsh with the ducks, protected herons and
the player's start point; the level set-up (LevelsData) shows the chosen one.
Difficulty grows along a marsh and from one marsh to the next: more ducks to
bring down, fewer spare bullets, less spare time, faster and higher flyers,
and from level 4 herons that must not be shot. Every level leaves a good
player spare bullets (at least two) and time (about three seconds a duck).
"""
import math
import os
import random

from scene_data import UI, canvas, comp, crosshair, obj, onscreen_controls, text, ui, write_scene

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "scenes", "Gameplay.json")

WATER = 4     # the water surface (never reflected)
DOG_GROUND = 10  # the dog's marsh ground and its swimming floor: what its navigation mesh is baked from
DOG_SWIM_Y = -0.25  # the top of the dog's swimming floor, just under the ducks on the water
SHORE_PROPS = 11  # reeds, rocks and lily pads: small, many triangles, not mirrored (see below)
REFLECTED = ~((1 << WATER) | (1 << UI) | (1 << SHORE_PROPS))  # the layers the water mirrors
LAKE_RADIUS = 26.0   # swimmers keep within this of the lake's middle
WATER_BOX = 19.0     # half the side of each turned water box: their corners stay inside the shore
SHORE = 37.5         # where the player stands, on the grass beyond the reeds (the rim is at 34)
# Reed clumps beyond this (metres from the camera) take their coarsest model: some 15 pixels tall
# there, where the far clump's extra blades no longer show. Trees take theirs (a few low lumps) in
# the water's reflection alone, where they stand 10-25 pixels tall, blurred by the ripples: in
# the view itself a tree across the lake is 30-60 pixels tall and its far model's rounder crowns show.
REEDS_DISTANT = 45.0


def hexrgb(r, g, b):
    return "#%02X%02X%02X" % (r, g, b)


# The marshes: their sky, light, trees and where the level screen's picture of each is taken.
MARSHES = [
    {"name": "Willow Fen", "seed": 11,
     "sky": {"skyHorizon": hexrgb(236, 226, 196), "skyZenith": hexrgb(92, 150, 214), "skyGround": hexrgb(80, 90, 70),
             "sunColor": hexrgb(255, 248, 220), "sunSize": 1.6, "sunGlow": 0.5, "skyExponent": 0.55,
             "ambientGround": hexrgb(80, 78, 60), "fogMode": 3, "fogColor": hexrgb(210, 220, 225),
             "fogDensity": 0.008, "fogStart": 10, "waterColor": hexrgb(22, 48, 58),
             "waterHorizon": hexrgb(225, 228, 214), "waterZenith": hexrgb(110, 160, 210)},
     "ambient": [150 / 255, 170 / 255, 200 / 255, 1], "light": {"color": "#FFF5DB", "intensity": 1.1},
     "lightRotation": [-33, 213, 0], "pines": 0.2, "trees": 34,
     "picture": {"position": [18, 1.5, 31], "rotation": [-4, 75, 0]}},
    {"name": "Sunset Reeds", "seed": 23,
     "sky": {"skyHorizon": hexrgb(250, 158, 97), "skyZenith": hexrgb(54, 68, 128), "skyGround": hexrgb(76, 56, 50),
             "sunColor": hexrgb(255, 200, 115), "sunSize": 2.4, "sunGlow": 0.9, "skyExponent": 0.45,
             "ambientGround": hexrgb(64, 51, 43), "fogMode": 3, "fogColor": hexrgb(219, 153, 117),
             "fogDensity": 0.012, "fogStart": 8, "waterColor": hexrgb(15, 25, 33),
             "waterHorizon": hexrgb(242, 160, 110), "waterZenith": hexrgb(60, 72, 130)},
     "ambient": [107 / 255, 107 / 255, 143 / 255, 1], "light": {"color": "#FFB87A", "intensity": 1.15},
     "lightRotation": [-8, 190, 0], "pines": 0.5, "trees": 40,
     "picture": {"position": [-31, 1.5, 6], "rotation": [-3, 4, 0]}},
    {"name": "Misty Moor", "seed": 37,
     "sky": {"skyHorizon": hexrgb(184, 192, 194), "skyZenith": hexrgb(98, 112, 128), "skyGround": hexrgb(70, 72, 68),
             "sunColor": hexrgb(230, 232, 225), "sunSize": 0.5, "sunGlow": 0.15, "skyExponent": 0.7,
             "ambientGround": hexrgb(70, 70, 64), "fogMode": 3, "fogColor": hexrgb(176, 184, 188),
             "fogDensity": 0.02, "fogStart": 6, "waterColor": hexrgb(30, 40, 44),
             "waterHorizon": hexrgb(180, 188, 190), "waterZenith": hexrgb(100, 112, 126)},
     "ambient": [150 / 255, 158 / 255, 168 / 255, 1], "light": {"color": "#D1D6DB", "intensity": 0.8},
     "lightRotation": [-37, 40, 0], "pines": 0.8, "trees": 38,
     "picture": {"position": [18, 1.5, 31], "rotation": [-4, 75, 0]}},
]


def level_figures(m, l):
    """The record of level l (1..15) of marsh m (1..3)."""
    target = 2 + l // 2 + (m - 1)
    flyers = 0 if l < 3 else min(target, (l - 1) // 3 + (m - 1))
    swimmers = target - flyers + 1 + l // 5          # a few more than needed, so a miss is not the end
    herons = 0 if l < 4 else 1 + (l - 4) // 4 + (m - 1) // 2
    spare = max(2, 9 - l // 2 - (m - 1))
    bullets = target + spare
    timer = round(25 + 3.2 * target + 2.0 * spare + 0.8 * flyers, 0)
    return target, swimmers, flyers, herons, bullets, float(timer)


def loop_points(cx, cz, rx, rz, y, n, phase, wobble, rng):
    pts = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        r = 1 + rng.uniform(-wobble, wobble)
        pts.append([round(cx + rx * r * math.cos(a), 2), round(y + rng.uniform(-0.3, 0.3) * (y > 1), 2),
                    round(cz + rz * r * math.sin(a), 2)])
    return pts


def marsh_objects(m, marsh):
    root = "Map %d" % m
    out = [obj(root, active=(m == 1))]
    if m == 3:
        out.append(obj(root + " Dog Place", root, transform={"position": [1, 0.3, SHORE + 5]}))
        # The dog's ground: baked from this marsh's ground alone (its own layer), so the mesh is
        # the same whichever level is played and is read from content/navmesh, never baked in play.
        out.append(obj(root + " Navigation", root, [comp("NavMeshSurface", agentRadius=0.35, agentHeight=0.8,
                                                           agentMaxClimb=0.4, cellSize=0.4, cellHeight=0.1,
                                                           layerMask=1 << DOG_GROUND)]))
        # The dog swims: an unseen floor just under the surface, so its mesh crosses the lake at
        # the ducks' height (a duck is picked up within a unit, the lake bed lies too deep for that).
        out.append(obj(root + " Dog Swimming Floor", root, [comp("BoxCollider", size=[64, 0.2, 64])],
                       layer=DOG_GROUND, transform={"position": [0, DOG_SWIM_Y - 0.1, 0]}))
    out.append(obj(root + " Sun", root, [comp("Light", color=marsh["light"]["color"],
                                                   intensity=marsh["light"]["intensity"], shadows=True,
                                                   shadowStrength=0.7)],
                   transform={"rotation": marsh["lightRotation"]}))
    out.append(obj(root + " Ground", root, [
        comp("Terrain", size=[220, 220], chunks=8, chunkCells=10, seed=marsh["seed"], hillHeight=0.8, hillScale=22,
             slope=0.04, basinRadius=34, basinDepth=1.6, shoreWidth=10, shoreWobble=2.5,
             # The bed under the lake's opaque water (at 0) is seen only by a player fallen in.
             unseenBelow=-0.2),
        comp("HeightfieldCollider", cells=96)], tag="Terrain", **({"layer": DOG_GROUND} if m == 3 else {})))
    # The marsh mirrored in the water: every layer but the water and the interface.
    out.append(obj(root + " Water", root, [comp("MeshRenderer", model="water", castShadows=False),
                                          comp("MirrorReflection", m_ReflectLayers=REFLECTED)],
                   layer=WATER, transform={"scale": [220, 1, 220]}))
    # The water volume: four turned boxes make a sixteen-sided pool within the shore.
    for k in range(4):
        out.append(obj(root + " Water Volume %d" % (k + 1), root,
                       [comp("BoxCollider", isTrigger=True, size=[2 * WATER_BOX, 2.0, 2 * WATER_BOX])],
                       tag="Water", transform={"position": [0, -1.0, 0], "rotation": [0, 22.5 * k, 0]}))
    # Where the level screen's picture of this marsh is taken from (game/progression/tools/
    # render_store_pictures): the player stood here as at a level's start, looking along the
    # rotation (pitch, yaw). An empty object: nothing of it is drawn or run in play.
    out.append(obj(root + " Picture", root, transform=marsh["picture"]))
    ground = root + " Ground"
    trees = marsh["trees"]
    pines = int(round(trees * marsh["pines"]))
    out.append(obj(root + " Pines", root, [comp("MeshScatter", model="tree_pine", count=pines, seed=marsh["seed"] + 1,
                                                  innerRadius=42, outerRadius=80, scaleRange=[0.8, 1.5],
                                                  ground=ground, distantModel="tree_pine_distant")]))
    out.append(obj(root + " Broadleaves", root, [comp("MeshScatter", model="tree_broadleaf", farModel="tree_broadleaf_far", count=trees - pines,
                                                        seed=marsh["seed"] + 2, innerRadius=42, outerRadius=76,
                                                        scaleRange=[0.8, 1.4], ground=ground, heightOffset=-0.1,
                                                        distantModel="tree_broadleaf_distant")]))
    out.append(obj(root + " Shore Reeds", root, [comp("MeshScatter", model="reeds", farModel="reeds_far", count=40, seed=marsh["seed"] + 3,
                                                        innerRadius=27.5, outerRadius=30.5, scaleRange=[0.8, 1.3],
                                                        ground=ground, heightOffset=0.05, distantModel="reeds_distant",
                                                        distantDistance=REEDS_DISTANT)], layer=SHORE_PROPS))
    out.append(obj(root + " Lily Pads", root, [comp("MeshScatter", model="lily_pads", farModel="lily_pads_far", count=8, seed=marsh["seed"] + 4,
                                                      innerRadius=6, outerRadius=22, castShadows=False)], layer=SHORE_PROPS))
    out.append(obj(root + " Rocks", root, [comp("MeshScatter", model="rock", count=12, seed=marsh["seed"] + 5,
                                                  innerRadius=31, outerRadius=38, scaleRange=[0.7, 1.6],
                                                  ground=ground, heightOffset=-0.1)], layer=SHORE_PROPS))
    records = []
    rng = random.Random(1000 * m)
    for l in range(1, 16):
        level = "%s Level %d" % (root, l)
        target, swimmers, flyers, herons, bullets, timer = level_figures(m, l)
        out.append(obj(level, root, active=(l == 1)))
        # The start: on the shore, facing the middle of the lake.
        angle = math.radians(((l * 37) % 70) - 35)
        sx, sz = SHORE * math.sin(angle), SHORE * math.cos(angle)
        start = level + " Start"
        start_pose = {"position": [round(sx, 2), 1.5, round(sz, 2)], "rotation": [0, round(math.degrees(angle), 1), 0]}
        out.append(obj(start, level, transform=start_pose))
        out.append(level_intro(level + " Intro", level, start_pose))
        # Swimmers: small loops on the water, nearer the shooter early on.
        for k in range(swimmers):
            a = angle + rng.uniform(-0.8, 0.8)
            dist = rng.uniform(14, 20 + l)
            cx, cz = sx - dist * math.sin(a), sz - dist * math.cos(a)
            if math.hypot(cx, cz) > LAKE_RADIUS - 5:
                f = (LAKE_RADIUS - 5) / math.hypot(cx, cz)
                cx, cz = cx * f, cz * f
            r = rng.uniform(1.5, 3.5)
            name = "%s Duck %d" % (level, k + 1)
            out.append(placed("Duck", name, level,
                              loop_points(cx, cz, r, r * rng.uniform(0.6, 1.0), -0.02, 6, rng.uniform(0, 6.28), 0.15, rng),
                              round(0.7 + 0.06 * l + 0.2 * m + rng.uniform(0, 0.3), 2)))
        # Flyers: wide loops over the lake, faster and higher later on.
        for k in range(flyers):
            name = "%s Flyer %d" % (level, k + 1)
            h = rng.uniform(5, 7 + 0.3 * l)
            rx, rz = rng.uniform(12, 22), rng.uniform(8, 16)
            cz = rng.uniform(-8, 6)
            out.append(placed("FlyingDuck", name, level, loop_points(0, cz, rx, rz, h, 8, rng.uniform(0, 6.28), 0.1, rng),
                              round(3.0 + 0.2 * l + 0.5 * m + rng.uniform(0, 1), 2)))
        for k in range(herons):
            name = "%s Heron %d" % (level, k + 1)
            h = rng.uniform(4, 8)
            rx, rz = rng.uniform(10, 20), rng.uniform(8, 14)
            cz = rng.uniform(-6, 6)
            out.append(placed("Heron", name, level, loop_points(0, cz, rx, rz, h, 8, rng.uniform(0, 6.28), 0.1, rng),
                              round(2.5 + 0.1 * l + rng.uniform(0, 0.8), 2)))
        records.append({"level": level, "playerStartPosition": start, "ducksTarget": target,
                        "levelTimer": timer, "totalBullets": bullets})
    return out, records


def level_intro(name, level, start_pose):
    """The level's opening, played as the level appears, in the player's start space (facing the
    lake's middle, 37.5 ahead, the water 1.5 below): a fly-over from high on the right sweeping
    down across the lake (the player out of its view), handing the screen to the player after
    four seconds or at the first input; two splashes out on the water as it passes."""
    water = -1.5
    effects = [
        {"m_fTimeSec": 0, "m_goEffect": "FlyOver", "m_goPos": [18, 9, 4], "m_goRotation": [-14, 23.5, 0]},
        {"m_fTimeSec": 0.9, "m_goEffect": "Splash", "m_goPos": [3, water, -22]},
        {"m_fTimeSec": 1.7, "m_goEffect": "Splash", "m_goPos": [-5, water, -29]},
    ]
    return obj(name, level, [comp("EffectSequencer", effects=effects)], transform=start_pose)


def placed(template, name, parent, points, speed, start=0.0):
    """A template placed on a path: its follower's points and speed set on the entry."""
    return {"template": template, "name": name, "parent": parent,
            "transform": {"position": points[0]},
            "components": [comp("PathFollower", points=points, speed=speed, startDistance=start)]}


def button(name, parent, pos, size, label, method, color="#3A6B8C", anchor=(0.5, 0.5), icon=None):
    call = {"object": "GUI Manager", "component": "GUIManager", "method": method}
    out = [ui(name, parent, anchor, anchor, pos, size, comp("Image", sprite="button", type="Sliced", color=color),
              comp("Button", onClick=[call]))]
    if icon:
        out.append(ui(name + " Icon", name, (0.5, 0.5), (0.5, 0.5), (0, 0), (size[1] * 0.6, size[1] * 0.6),
                      comp("Image", sprite=icon, color="#FFFFFF", raycastTarget=False)))
    if label:
        out.append(ui(name + " Label", name, (0, 0), (1, 1), (0, 0), (0, 0), text(label, int(size[1] * 0.42), bold=True)))
    return out


def hud_objects():
    out = [canvas()] + crosshair()
    # In play: the counters along the top left (the banner sits top right while playing).
    out.append(ui("Gameplay Panel", "Canvas", (0, 0), (1, 1), (0, 0), (0, 0)))
    top = [("Ducks Box", "icon_duck", "Ducks Text", "0/0", 40), ("Bullets Box", "icon_bullet", "Bullets Text", "0/0", 130),
           ("Coins Box", "icon_coin", "Coins Text", "0", 220)]
    for box, icon, txt, value, y in top:
        out.append(ui(box, "Gameplay Panel", (0, 0), (0, 0), (30, y), (300, 80),
                      comp("Image", sprite="button_pill", type="Sliced", color="#0B1A22CC", raycastTarget=False),
                      pivot=(0, 0)))
        out.append(ui(box + " Icon", box, (0, 0.5), (0, 0.5), (14, 0), (56, 56),
                      comp("Image", sprite=icon, color="#F2C94C", raycastTarget=False), pivot=(0, 0.5)))
        out.append(ui(txt, box, (0, 0), (1, 1), (36, 0), (-90, 0), text(value, 46, "#FFFFFF", bold=True)))
    out.append(ui("Timer Box", "Gameplay Panel", (0.5, 0), (0.5, 0), (0, 30), (240, 90),
                  comp("Image", sprite="button_pill", type="Sliced", color="#0B1A22CC", raycastTarget=False),
                  pivot=(0.5, 0)))
    out.append(ui("Timer Text", "Timer Box", (0, 0), (1, 1), (0, 0), (0, 0), text("00:00", 56, "#FFE9A8", bold=True)))
    out += button("Pause Button", "Gameplay Panel", (-60, 70), (100, 100), None, "OnPauseClick", anchor=(1, 0),
                  icon="icon_pause")
    out += onscreen_controls()

    def end_panel(name, title, title_color, buttons):
        res = [ui(name, "Canvas", (0, 0), (1, 1), (0, 0), (0, 0), comp("Image", sprite="white", color="#061015B0"),
                  active=False)]
        res.append(ui(name + " Card", name, (0.5, 0.5), (0.5, 0.5), (0, 0), (900, 560),
                      comp("Image", sprite="panel", type="Sliced", color="#1F4652")))
        res.append(ui(name + " Title", name + " Card", (0.5, 0), (0.5, 0), (0, 110), (800, 120),
                      text(title, 84, title_color, bold=True)))
        for bname, label, method, x, color in buttons:
            res += button(bname, name + " Card", (x, 170), (260, 110), label, method, color=color)
        return res

    out += end_panel("Pause Panel", "PAUSED", "#F3E3B5",
                     [("Resume Button", "RESUME", "OnResumeClick", -290, "#3E8C5A"),
                      ("Pause Restart Button", "RESTART", "OnRestartClick", 0, "#3A6B8C"),
                      ("Pause Menu Button", "MENU", "OnMenuClick", 290, "#8C5A3A")])
    out += end_panel("Level Complete Panel", "LEVEL COMPLETE", "#FFE28A",
                     [("Complete Menu Button", "MENU", "OnMenuClick", -290, "#8C5A3A"),
                      ("Complete Restart Button", "RESTART", "OnRestartClick", 0, "#3A6B8C"),
                      ("Next Button", "NEXT", "OnNextLevelClick", 290, "#3E8C5A")])
    out += end_panel("Level Fail Panel", "LEVEL FAILED", "#FF9A8A",
                     [("Fail Menu Button", "MENU", "OnMenuClick", -150, "#8C5A3A"),
                      ("Fail Restart Button", "RESTART", "OnRestartClick", 150, "#3A6B8C")])
    for panel, y in [("Level Complete Panel Card", 20), ("Level Fail Panel Card", 20)]:
        out.append(ui(panel + " Coins", panel, (0.5, 0.5), (0.5, 0.5), (0, y), (860, 80),
                      text("No coins from this hunt", 40, "#E8D9B0")))  # the outcome writes what it paid
    out.append(ui("Level Fail Panel Card Reason", "Level Fail Panel Card", (0.5, 0.5), (0.5, 0.5), (0, -62), (860, 70),
                  text("", 44, "#FFD2C8", bold=True)))  # why the level was lost, written by the fail
    # Loading, as every screen leaves.
    out.append(ui("Loading Panel", "Canvas", (0, 0), (1, 1), (0, 0), (0, 0),
                  comp("Image", sprite="white", color="#0B1A22F2"), active=False))
    out.append(ui("Loading Text", "Loading Panel", (0.5, 0.5), (0.5, 0.5), (0, -60), (800, 80),
                  text("Loading...", 48, "#E8D9B0")))
    out.append(ui("Loading Bar Back", "Loading Panel", (0.5, 0.5), (0.5, 0.5), (0, 40), (900, 36),
                  comp("Image", sprite="button_pill", color="#1E3440", type="Sliced")))
    out.append(ui("Loading Bar", "Loading Bar Back", (0, 0), (1, 1), (0, 0), (-20, -16),
                  comp("Image", sprite="white", color="#E8C170", type="Filled", fillAmount=0, raycastTarget=False)))
    out.append(obj("GUI Manager", None, [comp("GUIManager", controlsPanel="Controls Panel",
                                              gameplayPanel="Gameplay Panel", pausePanel="Pause Panel",
                                              levelCompletePanel="Level Complete Panel", nextBtn="Next Button",
                                              levelFailPanel="Level Fail Panel", loadingPanel="Loading Panel",
                                              loadingBar="Loading Bar", ducksTargetText="Ducks Text",
                                              bulletsLeftText="Bullets Text", timerText="Timer Text",
                                              coinsText="Coins Text",
                                              completeCoinsText="Level Complete Panel Card Coins",
                                              failCoinsText="Level Fail Panel Card Coins",
                                              failReasonText="Level Fail Panel Card Reason")]))
    return out


def main():
    objects = [obj("Game Manager", None, [comp("GameManager")])]
    skies = []
    records = []
    maps = []
    for m, marsh in enumerate(MARSHES, start=1):
        sky = "Map %d Sky" % m
        objects.append(obj(sky, None, [{"type": "RenderSettings", "enabled": False, "fields": marsh["sky"]}]))
        skies.append(sky)
    for m, marsh in enumerate(MARSHES, start=1):
        part, recs = marsh_objects(m, marsh)
        objects += part
        maps.append("Map %d" % m)
        records.append({"skybox": "Map %d Sky" % m, "skyboxColor": marsh["ambient"], "mapLevels": recs})
    objects.append({"template": "Player", "name": "Player", "transform": {"position": [0, 0.6, SHORE]},
                    "components": [comp("FPSPlayer", CrosshairGuiTexture="Crosshair")]})
    objects.append({"template": "Dog", "name": "Dog", "parent": "Map 3",
                    "transform": {"position": [1, 0.3, SHORE + 5]},
                    "components": [comp("DogController", playerPos="Map 3 Dog Place")]})
    objects += hud_objects()
    # The frame rate in the corner, turned on and off with F3.
    objects.append(obj("Frame Rate", None, [comp("FPS", shown=False, corner=[0.012, 0.30])]))
    # The water and reflection panel, turned on and off with F4.
    objects.append(obj("Water Panel", None, [comp("FrameCount", shown=False, corner=[0.008, 0.34])]))
    # The settings panel's switches for the two, read as the hunt loads.
    objects.append(obj("Display Switches", None, [comp("DisplaySwitches", frameRate="Frame Rate",
                                                       waterPanel="Water Panel")]))
    objects.append(obj("Level Setup", None, [comp("LevelsData", player="Player", gun="Player/Weapons", maps=maps,
                                                  levels=records)]))
    write_scene(OUT, objects)


if __name__ == "__main__":
    main()
