# Pieces of a Canvas (rect transforms, images, texts, labels, buttons) for the
# generators that lay out screens: the splash, the menu and the menu pictures'
# scenes. The game's HUD itself, content/templates/GameHUD.json, is written by hand.
PANEL_DARK = [0.04, 0.05, 0.1, 0.82]
WHITE = [1, 1, 1, 1]
OUTLINE = [0.05, 0.05, 0.1, 0.85]


def rt(pos, size, amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def ui(name, rect, comps=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [rect] + list(comps)
    if children:
        o["children"] = list(children)
    return o


def image(color, sprite="rounded", raycast=False):
    return {"type": "Image", "color": color, "sprite": sprite, "raycastTarget": raycast}


def text(s, size=20, align="MiddleCenter", color=WHITE, bold=True, outline=True):
    # Small text keeps a thin edge, so the outline does not swallow the glyphs.
    d = 2 if size >= 20 else 1
    return {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color, "bold": bold,
            "outline": outline, "shadow": not outline, "effectColor": OUTLINE, "effectDistance": [d, -d]}


def label(name, rect, s, size=20, align="MiddleCenter", color=WHITE, active=True, bold=True):
    return ui(name, rect, [text(s, size, align, color, bold)], active=active)


def bind(op, component="GameUI", target="."):
    return {"target": target, "component": component, "op": op}


def button(name, rect, caption, color, press=(), release=(), click=(), interactable=True, size=24,
           children=()):
    b = {"type": "Button", "interactable": interactable}
    if press:
        b["onPress"] = [bind(*p) if isinstance(p, tuple) else bind(p) for p in press]
    if release:
        b["onRelease"] = [bind(*p) if isinstance(p, tuple) else bind(p) for p in release]
    if click:
        b["onClick"] = [bind(*p) if isinstance(p, tuple) else bind(p) for p in click]
    kids = [label("Label", rt((0, 0), (0, 0), (0, 0), (1, 1)), caption, size)] + list(children)
    return ui(name, rect, [image(color, "rounded", True), b], kids)
