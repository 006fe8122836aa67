#!/usr/bin/env python3
# Writes the world's templates into content/:
#   templates/GameWorld.json, GameCollectibles.json, Mate.json, Baby.json, Egg.json
# The quest items' own templates (templates/Collectible*.json) are written by hand.
# The game scenes of the animals come from gen_game_scenes.py.
# Usage: scripts/content/gen_scene.py content
import json
import sys

import gen_props
import gen_world
from gen_world import dump, ground

# Where the quest items lie, around the start at the origin (the animal
# starts facing north, +z: the lake lies ahead, the berry meadow behind it).
# Enough of each for its quest's target (water 5, straw 8, mushrooms 6,
# cows 4) on the path the tutorial suggests, and a few more further away.
WATER_DROPS = [(0, 5), (0, 8.5), (0, 12), (0, 15.5), (0, 19), (-9, 25), (9, 25), (22, 47), (-21, 40)]
STRAW = [(0, -8), (0, -10.5), (0, -13), (0, -15.5), (0, -18), (0, -20.5), (0, -23), (0, -25.5),
         (-30, 8), (-38, 16), (28, -12), (34, -20)]
# A third figure is the height, where the item was set down by hand: Mushroom6
# sits just out from under the crown of Tree0.
MUSHROOMS = [(0, -40), (0, -43), (0, -46), (0, -49), (0, -52), (0, -55), (-22.2, -13.6, 3.225), (-52, -56),
             (10, -41)]
CALVES = [(36, -4), (44, -10), (46, 4), (-44, 36), (30, 62), (-58, -30)]


def on_ground(x, z, dy=0.0):
    return [x, round(ground(x, z) + dy, 3), z]


def collectibles_group():
    """The quest items of the game scenes, on the ground along the tutorial's path."""
    items = []
    for tname, places, label in (("CollectibleWater", WATER_DROPS, "WaterDrop"),
                                 ("CollectibleStraw", STRAW, "Straw"),
                                 ("CollectibleMushroom", MUSHROOMS, "Mushroom"),
                                 ("CollectibleCow", CALVES, "Calf")):
        for i, place in enumerate(places):
            x, z = place[:2]
            at = [x, place[2], z] if len(place) > 2 else on_ground(x, z)
            items.append({"template": tname, "name": "%s%d" % (label, i), "position": at})
    return {"name": "GameCollectibles", "children": items}


def main(content):
    dump(gen_world.world(), content + "/templates/GameWorld.json")
    with open(content + "/templates/GameCollectibles.json", "w") as f:
        json.dump(collectibles_group(), f, indent=2)
        f.write("\n")
    dump(gen_props.mate(), content + "/templates/Mate.json")
    dump(gen_props.baby(), content + "/templates/Baby.json")
    dump(gen_props.egg(), content + "/templates/Egg.json")


if __name__ == "__main__":
    main(sys.argv[1])
