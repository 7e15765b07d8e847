#!/usr/bin/env python3
"""Writes content/scenes/KitRange.json: the first-person kit's test range.

A flat yard with the Player template: a wall to walk along, a ramp to climb
and jump from, a target and a few loose boxes to shoot, a pit of water to
fall into (a trigger tagged "Water"), the on-screen controls, and an agent
that walks round a low wall to a marked point over the yard's navigation
mesh. Open it with `reedwater --scene KitRange`; tests load it by name.

The output is committed; run this again after changing it
(python3 content/tools/make_kitrange.py).
"""
import os

from scene_data import HUNT_BUTTONS, canvas, comp, crosshair, obj, onscreen_controls, text, ui, write_scene

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "scenes", "KitRange.json")

PIT = (0.0, 11.0)      # the water pit's middle (x, z); 6 m across, 2 m deep
AGENT_START = [-12.0, 0.0, -22.0]
AGENT_GOAL = [-12.0, 0.0, -10.0]


def block(name, pos, size, color, rotation=(0, 0, 0), extra=(), **kw):
    """A static box: drawn and solid, scaled to `size`."""
    return obj(name, None, [comp("MeshRenderer", primitive="box", color=color), comp("BoxCollider")] + list(extra),
               transform={"position": list(pos), "rotation": list(rotation), "scale": list(size)}, **kw)


def world_objects():
    px, pz = PIT
    out = [obj("Range Sky", None, [comp("RenderSettings", skyHorizon="#ECE2C4", skyZenith="#5C96D6",
                                        skyGround="#505A46", sunColor="#FFF8DC", sunSize=1.6, sunGlow=0.5,
                                        skyExponent=0.55, ambientGround="#504E3C", fogMode=3, fogColor="#D2DCE1",
                                        fogDensity=0.008, fogStart=10)]),
           obj("Sun", None, [comp("Light", color="#FFF5DB", intensity=1.1, shadows=True, shadowStrength=0.6)],
               transform={"rotation": [-40, 210, 0]})]
    # The yard: four slabs round the pit, the pit's floor below them.
    grass = "#6E8F4E"
    out.append(block("Ground North", (0, -0.5, -11), (60, 1, 38), grass, tag="Terrain"))
    out.append(block("Ground South", (0, -0.5, 22), (60, 1, 16), grass, tag="Terrain"))
    out.append(block("Ground West", (-16.5, -0.5, pz), (27, 1, 6), grass, tag="Terrain"))
    out.append(block("Ground East", (16.5, -0.5, pz), (27, 1, 6), grass, tag="Terrain"))
    out.append(block("Pit Floor", (px, -2.5, pz), (6, 1, 6), "#5A4A36", tag="Terrain"))
    out.append(obj("Water Surface", None, [comp("MeshRenderer", primitive="box", color="#2E6A8A")],
                   transform={"position": [px, -0.45, pz], "scale": [6, 0.05, 6]}))
    out.append(obj("Water", None, [comp("BoxCollider", isTrigger=True)], tag="Water",
                   transform={"position": [px, -1.2, pz], "scale": [6, 1.6, 6]}))
    # To walk along, climb and jump from.
    out.append(block("Wall", (6, 1, -4), (0.4, 2, 10), "#B8A88A"))
    out.append(block("Ramp", (-5, 0.75, -4), (3, 0.3, 8), "#9A7B55", rotation=(12, 0, 0)))
    out.append(block("Ledge", (-5, 0.8, -9.6), (3, 1.6, 3), "#9A7B55"))
    # To shoot: a target that logs what strikes it, and loose boxes a shot pushes.
    out.append(block("Target", (0, 1.6, -16), (1.6, 1.6, 0.2), "#C0392B", extra=[comp("DetectBullet")]))
    out.append(obj("Target Eye", None, [comp("MeshRenderer", primitive="box", color="#F4F1E8")],
                   transform={"position": [0, 1.6, -15.88], "scale": [0.5, 0.5, 0.05]}))
    for i, (x, z) in enumerate([(2.5, -12), (3.6, -12.2), (3.0, -11.9)]):
        y = 0.3 if i < 2 else 0.9
        out.append(obj("Box %d" % (i + 1), None, [comp("MeshRenderer", primitive="box", color="#C9A15B"),
                                                   comp("BoxCollider"), comp("Rigidbody", mass=4)],
                       transform={"position": [x, y, z], "scale": [0.6, 0.6, 0.6]}))
    # The agent: from its start round the low wall to the goal.
    out.append(block("Agent Obstacle", (-12, 0.75, -16), (8, 1.5, 0.6), "#7F8C8D"))
    out.append(obj("Agent Goal", None, [comp("MeshRenderer", primitive="cylinder", color="#F1C40F")],
                   transform={"position": AGENT_GOAL, "scale": [0.6, 0.02, 0.6]}))
    out.append(obj("Agent", None, [comp("MeshRenderer", primitive="capsule", color="#2980B9"),
                                   comp("NavMeshAgent", speed=2.5, radius=0.4, height=1.8, stoppingDistance=0.2,
                                        target="Agent Goal")],
                   transform={"position": AGENT_START, "scale": [0.8, 0.9, 0.8]}))
    out.append(obj("Navigation", None, [comp("NavMeshSurface", agentRadius=0.4, agentHeight=1.8, cellSize=0.25,
                                             layerMask=1)]))
    return out


def hud_objects():
    out = [canvas()] + crosshair()
    out.append(ui("Range Title", "Canvas", (0.5, 0), (0.5, 0), (0, 40), (900, 70),
                  text("KIT RANGE", 44, "#FFE9A8", bold=True), pivot=(0.5, 0)))
    # The on-screen controls, laid out as in the hunt, with crouch and the leans.
    out += onscreen_controls(HUNT_BUTTONS + [
        ("Crouch Control", "C", (-620, -120), (110, 110), "Crouch"),
        ("Lean Left Control", "Q", (-760, -260), (100, 100), "Lean Left"),
        ("Lean Right Control", "E", (-640, -260), (100, 100), "Lean Right")])
    return out


def main():
    objects = world_objects()
    objects.append({"template": "Player", "name": "Player", "transform": {"position": [0, 0.1, 4]},
                    "components": [comp("FPSPlayer", CrosshairGuiTexture="Crosshair")]})
    objects += hud_objects()
    write_scene(OUT, objects)


if __name__ == "__main__":
    main()
