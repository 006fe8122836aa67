#!/usr/bin/env python3
# Small templates: the mate, the baby, the egg and the quest collectibles.
from gen_world import obj, mesh

ORANGE = [0.93, 0.47, 0.14, 1]
MATE = [0.86, 0.52, 0.3, 1]
WHITE = [0.97, 0.95, 0.92, 1]
DARK = [0.16, 0.1, 0.08, 1]


def fox_model(name, body, s=1.0):
    """A fox of a handful of primitives, about 1.5 units long at s = 1, facing +z."""
    def p(x, y, z):
        return (x * s, y * s, z * s)

    def sc(x, y, z):
        return [round(x * s, 3), round(y * s, 3), round(z * s, 3)]
    kids = [
        obj("Body", p(0, 0.55, 0), [mesh("capsule", body, segments=8)], scale=sc(0.5, 0.5, 0.95),
            euler=[90, 0, 0]),
        obj("Chest", p(0, 0.5, 0.32), [mesh("sphere", WHITE, segments=7)], scale=sc(0.36, 0.36, 0.3)),
        obj("Head", p(0, 0.85, 0.52), [mesh("sphere", body, segments=8)], scale=sc(0.42, 0.38, 0.42)),
        obj("Snout", p(0, 0.8, 0.8), [mesh("cone", WHITE, segments=6)], scale=sc(0.2, 0.3, 0.2),
            euler=[90, 0, 0]),
        obj("Nose", p(0, 0.8, 0.95), [mesh("sphere", DARK, segments=5)], scale=sc(0.07, 0.07, 0.07)),
        obj("EarL", p(-0.13, 1.09, 0.5), [mesh("cone", body, segments=4)], scale=sc(0.14, 0.22, 0.1)),
        obj("EarR", p(0.13, 1.09, 0.5), [mesh("cone", body, segments=4)], scale=sc(0.14, 0.22, 0.1)),
        obj("Tail", p(0, 0.62, -0.62), [mesh("capsule", body, segments=6)], scale=sc(0.22, 0.55, 0.22),
            euler=[-55, 0, 0]),
        obj("TailTip", p(0, 0.82, -0.85), [mesh("sphere", WHITE, segments=6)], scale=sc(0.2, 0.22, 0.2)),
    ]
    for i, (x, z) in enumerate(((-0.15, 0.28), (0.15, 0.28), (-0.15, -0.28), (0.15, -0.28))):
        kids.append(obj("Leg%d" % i, p(x, 0.2, z), [mesh("cylinder", DARK, segments=5)],
                        scale=sc(0.1, 0.4, 0.1)))
    return obj(name, children=kids)


def mate():
    m = fox_model("Mate", MATE)
    m["children"].append(obj("Flower", (0.12, 1.12, 0.42), [mesh("sphere", [1, 0.45, 0.7, 1], segments=5)],
                             scale=0.12))
    # The mate's volume: standing in it enables the love button.
    m["children"].append(obj("LoveZone", (0, 0.8, 0), [{"type": "SphereCollider", "isTrigger": True,
                                                      "radius": 3.0}], tag="Woman"))
    # Its heart on the minimap.
    m["components"] = [{"type": "BinnacleTrackedObjectScript", "radarMarkerImage": {"template": "MarkerMate"}}]
    return m


def baby():
    return fox_model("Baby", ORANGE, 0.5)


def egg():
    return obj("Egg", children=[
        obj("Nest", (0, 0.08, 0), [mesh("cylinder", [0.55, 0.4, 0.22, 1], segments=9)], scale=[0.9, 0.16, 0.9]),
        obj("Shell", (0, 0.35, 0), [mesh("sphere", [0.97, 0.94, 0.86, 1], segments=8)], scale=[0.34, 0.46, 0.34]),
    ])
