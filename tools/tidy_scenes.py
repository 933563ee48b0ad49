#!/usr/bin/env python3
"""Rewrites the scene files in their short form, changing nothing the game reads from them.

    cmake --build build --target scene_defaults && python3 tools/tidy_scenes.py build/scene_defaults

A folder holding scenes/ may follow (the repository's own by default).

Run it again at will: it first reads every file back to its explicit form (styles, the
"anchor" shorthand and layer names expanded), then writes that form short again, so a tidied
file comes out the same. The short form:
  - fields equal to the component's default (as build/scene_defaults prints them) are left out,
    as are an object's default active, position, depth, angle and scale;
  - a rect whose two anchor corners are one point says "anchor";
  - a component holding every field of a style in scenes/styles.json takes "style" instead;
  - collision categories and masks are layer names from scenes/build.json;
  - numbers are the shortest text that reads back as the same float;
  - short objects and lists stay on one line.
"""
import json
import math
import pathlib
import struct
import subprocess
import sys

WIDTH = 100
ROOT = pathlib.Path(__file__).resolve().parent.parent
# Not scenes: the build list and the services' settings.
SKIP = {"build.json", "settings.json", "styles.json"}
LAYER_FIELDS = ("category", "mask")


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def short_number(x):
    """The shortest decimal text that the loader reads back as the same float."""
    if isinstance(x, bool) or isinstance(x, int):
        return x
    target = f32(x)
    if target == int(target) and abs(target) < 1e15:
        return int(target)
    for digits in range(1, 18):
        text = "%.*g" % (digits, target)
        if f32(float(text)) == target:
            return float(text)
    return x


def numbers(v):
    if isinstance(v, dict):
        return {k: numbers(x) for k, x in v.items()}
    if isinstance(v, list):
        return [numbers(x) for x in v]
    if isinstance(v, float):
        return short_number(v)
    return v


def color_floats(v):
    if isinstance(v, str) and v.startswith("#") and len(v) in (7, 9):
        ch = [int(v[i:i + 2], 16) / 255.0 for i in range(1, len(v), 2)]
        return [f32(c) for c in ch] + ([1.0] if len(ch) == 3 else [])
    if isinstance(v, list) and len(v) == 3:
        return [f32(c) for c in v] + [1.0]
    return None


def same_value(a, default):
    """Whether the file's value reads as the default does."""
    if isinstance(a, bool) or isinstance(default, bool):
        return type(a) is type(default) and a == default
    if isinstance(a, (int, float)) and isinstance(default, (int, float)):
        return f32(a) == f32(default)
    if isinstance(default, list) and len(default) == 4 and color_floats(a) is not None:
        return all(f32(x) == f32(y) for x, y in zip(color_floats(a), default))
    if isinstance(a, list) and isinstance(default, list):
        return len(a) == len(default) and all(same_value(x, y) for x, y in zip(a, default))
    return a == default


class Tidy:
    def __init__(self, defaults, scenes):
        self.defaults = defaults
        build = json.loads((scenes / "build.json").read_text())
        self.layers = build.get("layers", [])
        path = scenes / "styles.json"
        self.styles = json.loads(path.read_text()) if path.exists() else {}

    # ---- back to the explicit form
    def layer_bits(self, v):
        if isinstance(v, str):
            v = [v]
        if isinstance(v, list):
            return sum(1 << self.layers.index(n) for n in v)
        return v

    def expand_component(self, c):
        out = {"type": c["type"]}
        if "style" in c:
            out.update({k: x for k, x in self.styles[c["style"]].items() if k != "type"})
        for k, x in c.items():
            if k == "style":
                continue
            if c["type"] == "rect" and k == "anchor":
                out["anchor_min"] = out["anchor_max"] = x
            elif c["type"] == "collider" and k in LAYER_FIELDS:
                out[k] = self.layer_bits(x)
            else:
                out[k] = x
        return out

    # ---- and short again
    def layer_names(self, bits, single):
        names = [n for i, n in enumerate(self.layers) if bits & (1 << i)]
        if sum(1 << self.layers.index(n) for n in names) != bits or not names:
            return bits  # bits no layer names: keep the number
        return names[0] if single and len(names) == 1 else names

    def shorten_component(self, c):
        t = c["type"]
        defaults = self.defaults.get(t, {})
        out = {}
        for k, x in c.items():
            if k in defaults and k not in LAYER_FIELDS and same_value(x, defaults[k]):
                continue
            out[k] = x
        if t == "rect" and "anchor_min" in out and out.get("anchor_max") == out["anchor_min"]:
            out = {("anchor" if k == "anchor_min" else k): x for k, x in out.items()
                   if k != "anchor_max"}
        if t == "collider":
            for k in LAYER_FIELDS:
                if k in out:
                    out[k] = self.layer_names(out[k], k == "category")
        best = None
        for name, style in self.styles.items():
            fields = {k: x for k, x in style.items() if k != "type"}
            if style.get("type") == t and fields and all(
                    k in out and out[k] == x for k, x in fields.items()):
                if best is None or len(fields) > len(best[1]):
                    best = (name, fields)
        if best:
            rest = {k: x for k, x in out.items() if k not in best[1] and k != "type"}
            out = {"type": t, "style": best[0], **rest}
        return out

    OBJECT_DEFAULTS = {"active": True, "position": [0, 0], "depth": 0, "angle": 0,
                       "scale": [1, 1], "rotation": [0, 0, 0, 1]}

    def obj(self, o):
        out = {}
        for k, x in o.items():
            if k in self.OBJECT_DEFAULTS and same_value(x, self.OBJECT_DEFAULTS[k]):
                continue
            if k == "scale" and isinstance(x, (int, float)) and f32(x) == 1:
                continue
            if k == "components":
                x = [self.shorten_component(self.expand_component(numbers(c))) for c in x]
            elif k == "children":
                x = [self.obj(ch) for ch in x]
            else:
                x = numbers(x)
            out[k] = x
        return out

    def file(self, doc):
        if "objects" in doc:
            return {k: ([self.obj(o) for o in x] if k == "objects" else x) for k, x in doc.items()}
        return self.obj(doc)


def dump(v, indent=0, prefix=""):
    one = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(one) + indent + len(prefix) <= WIDTH or not isinstance(v, (dict, list)) or not v:
        return [" " * indent + prefix + one]
    opening, closing = ("{", "}") if isinstance(v, dict) else ("[", "]")
    items = list(v.items()) if isinstance(v, dict) else [(None, x) for x in v]
    lines = [" " * indent + prefix + opening]
    for i, (k, x) in enumerate(items):
        part = dump(x, indent + 2, "" if k is None else json.dumps(k) + ": ")
        if i < len(items) - 1:
            part[-1] += ","
        lines += part
    return lines + [" " * indent + closing]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    defaults = json.loads(subprocess.run([sys.argv[1]], check=True, capture_output=True,
                                         text=True).stdout)
    scenes = pathlib.Path(sys.argv[2] if len(sys.argv) == 3 else ROOT) / "scenes"
    tidy = Tidy(defaults, scenes)
    files = sorted(scenes.glob("*.json")) + sorted((scenes / "templates").glob("*.json"))
    for path in files:
        if path.name in SKIP and path.parent == scenes:
            continue
        doc = json.loads(path.read_text())
        text = "\n".join(dump(tidy.file(doc))) + "\n"
        if text != path.read_text():
            path.write_text(text)
            print("tidied", path.relative_to(scenes.parent))


if __name__ == "__main__":
    main()
