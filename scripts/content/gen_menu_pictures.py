#!/usr/bin/env python3
# Renders two of the menu's pictures from the game itself: the loading picture
# (content/textures/loading.png: the three animals on the menu's meadow under a
# dusk shade, the title and "Loading...") and the breeding page's picture
# (content/textures/howto_4.png: the fox, its mate and their baby). Each is a
# small scene written into a throw-away copy of content/, drawn with
# --screenshot and scaled with picture.py. The other how-to-play pictures are
# crops of the game's screenshots in docs/ (see README.md).
# Usage: scripts/content/gen_menu_pictures.py BUILD_DIR [CONTENT_DIR]   (the pictures go to
# CONTENT_DIR/textures, the repository's content/ by default)
import json, os, subprocess, sys, tempfile

import gen_menu
import picture
from ui_parts import image, label, rt, ui
from gen_world import dump

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")


def canvas(children):
    return {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                             "matchWidthOrHeight": 1}], "children": children}


def meadow(cam_pos, cam_euler):
    objs = gen_menu.world()
    for o in objs:
        if o.get("name") == "MainCamera":
            o["position"], o["euler"] = cam_pos, cam_euler
    return objs


SCENES = {
    "Loading": ({"name": "Loading", "objects": meadow([4.3, 1.3, -1.75], [9, -90, 0]) + [
        {"template": "Fox", "name": "Fox", "position": [0, 0, 0.9], "euler": [0, 140, 0]},
        {"template": "Deer", "name": "Deer", "position": [-0.8, 0, -1.0], "euler": [0, 120, 0]},
        {"template": "Goose", "name": "Goose", "position": [0.4, 0, -0.2], "euler": [0, 100, 0]},
        canvas([
            ui("Shade", rt((0, 0), (0, 0), (0, 0), (1, 1)), [image([0.05, 0.08, 0.16, 0.55], "white")]),
            label("Title", rt((0, 262), (1000, 120)), "WILDHOOD", 90, color=[1, 0.62, 0.2, 1]),
            label("Loading", rt((0, -200), (1000, 70)), "Loading...", 48),
            label("Hint", rt((0, -250), (1000, 40)), "Water and food drain with time: drink and eat often.", 24,
                  bold=False)])]}, "loading.png", (960, 540)),
    "Breed": ({"name": "Breed", "objects": meadow([3.6, 1.2, 0.2], [10, -90, 0]) + [
        {"template": "Fox", "name": "Fox", "position": [0, 0, 1.0], "euler": [0, 200, 0]},
        {"template": "Mate", "name": "Mate", "position": [0, 0, -0.6], "euler": [0, 20, 0]},
        {"template": "Baby", "name": "Baby", "position": [1.0, 0, 0.2], "euler": [0, 100, 0]},
        canvas([ui("Heart", rt((-8, 150), (60, 60)), [image([1, 0.45, 0.72, 1], "circle")])])]},
              "howto_4.png", (448, 252)),
}


def main(build, out_content=CONTENT):
    with tempfile.TemporaryDirectory() as tmp:
        content = os.path.join(tmp, "content")
        os.makedirs(os.path.join(content, "scenes"))
        for d in ("anim", "sounds", "templates", "textures", "icon"):
            if os.path.isdir(os.path.join(CONTENT, d)):
                os.symlink(os.path.abspath(os.path.join(CONTENT, d)), os.path.join(content, d))
        listing = []
        for name, (scene, _, _) in SCENES.items():
            dump(scene, os.path.join(content, "scenes", name + ".json"))
            listing.append({"name": name, "file": "scenes/%s.json" % name})
        with open(os.path.join(content, "scenes.json"), "w") as f:
            json.dump({"scenes": listing}, f, indent=2)
        for name, (_, out, (w, h)) in SCENES.items():
            shot = os.path.join(tmp, name + ".png")
            subprocess.run([os.path.join(build, "wildhood"), "--content", content, "--scene", name, "--frames", "10",
                            "--store", ":memory:", "--screenshot", shot, "--width", "1280", "--height", "720"],
                           check=True, env=dict(os.environ, ALSOFT_DRIVERS="null"))
            picture.main(["crop", shot, os.path.join(out_content, "textures", out), "0", "0", "1280", "720", str(w),
                          str(h)])


if __name__ == "__main__":
    main(*sys.argv[1:3])
