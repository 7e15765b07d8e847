"""Building blocks for the scene generators (make_gameplay.py, make_kitrange.py):
objects, components, widgets, the on-screen controls both scenes share, and
the writer that lays a scene file out one object per line, so diffs stay readable."""
import json

UI = 5  # the user interface layer


def obj(name, parent=None, components=None, **kw):
    o = {"name": name}
    if parent:
        o["parent"] = parent
    o.update(kw)
    if components:
        o["components"] = components
    return o


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def ui(name, parent, anchor_min, anchor_max, pos, size, *components, pivot=(0.5, 0.5), active=True):
    o = obj(name, parent, [comp("RectTransform", anchorMin=list(anchor_min), anchorMax=list(anchor_max),
                                pivot=list(pivot), anchoredPosition=list(pos), size=list(size))] + list(components),
            layer=UI)
    if not active:
        o["active"] = False
    return o


def text(value, size, color="#FFFFFF", align="MiddleCenter", bold=False):
    f = {"text": value, "fontSize": size, "color": color, "alignment": align}
    if bold:
        f["fontStyle"] = "Bold"
    return comp("Text", **f)


def canvas():
    return obj("Canvas", None, [comp("Canvas", screenMatchMode="Shrink", referenceResolution=[1920, 1080],
                                     matchWidthOrHeight=0.5)], layer=UI)


def crosshair():
    """The crosshair in the middle of the view, tinted by the weapon: on a canvas of
    its own over the whole window (the banner's strip too), so it marks the view's
    centre, where the shots go, and under the HUD's canvas, so panels cover it."""
    return [obj("View Canvas", None, [comp("Canvas", screenMatchMode="Shrink", referenceResolution=[1920, 1080],
                                           matchWidthOrHeight=0.5, sortOrder=-1, wholeScreen=True)], layer=UI),
            ui("Crosshair", "View Canvas", (0.5, 0.5), (0.5, 0.5), (0, 0), (56, 56),
               comp("Image", sprite="crosshair", color="#FFFFFF", raycastTarget=False))]


# The buttons of the on-screen controls: name, label, place from the bottom-right corner, size, input name.
HUNT_BUTTONS = [
    ("Fire Control", "FIRE", (-190, -210), (220, 220), "Fire"),
    ("Zoom Control", "ZOOM", (-430, -150), (150, 150), "Zoom"),
    ("Reload Control", "R", (-150, -470), (130, 130), "Reload"),
    ("Jump Control", "JUMP", (-400, -380), (130, 130), "Jump"),
    ("Camera Control", "CAM", (-290, -600), (110, 110), "Toggle Camera"),
]


def onscreen_controls(buttons=HUNT_BUTTONS):
    """A move stick on the left, a look pad on the right half, and round buttons bottom right."""
    out = [ui("Controls Panel", "Canvas", (0, 0), (1, 1), (0, 0), (0, 0), comp("TouchControlsPanel"))]
    out.append(ui("Look Pad", "Controls Panel", (0.5, 0), (1, 1), (0, 0), (0, 0),
                  comp("TouchLookPad", sensitivity=0.12), pivot=(0, 0)))
    out.append(ui("Move Stick", "Controls Panel", (0, 1), (0, 1), (230, -230), (300, 300),
                  comp("Image", sprite="circle", color="#FFFFFF33"), comp("TouchStick", knob="Move Stick Knob")))
    out.append(ui("Move Stick Knob", "Move Stick", (0.5, 0.5), (0.5, 0.5), (0, 0), (120, 120),
                  comp("Image", sprite="circle", color="#FFFFFF88", raycastTarget=False)))
    for name, label, pos, size, input_name in buttons:
        out.append(ui(name, "Controls Panel", (1, 1), (1, 1), pos, size,
                      comp("Image", sprite="circle", color="#FFFFFF40"), comp("TouchButton", buttonName=input_name)))
        out.append(ui(name + " Label", name, (0, 0), (1, 1), (0, 0), (0, 0), text(label, int(size[1] * 0.24), bold=True)))
    return out


def write_scene(path, objects):
    with open(path, "w") as f:
        f.write('{\n "objects": [\n')
        f.write(",\n".join("  " + json.dumps(o, separators=(", ", ": ")) for o in objects))
        f.write("\n ]\n}\n")
