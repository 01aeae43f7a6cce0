#!/usr/bin/env python3
"""Regenerates the tracks index from the track documents.

    tools/tracks_index.py [--check]

Reads engine/knowledge/data/tracks/documents/*.json in file-name order (the
order the engine loads them) and writes engine/knowledge/data/tracks/index.json:
one entry per document with its id, names and every alias of its "sims" object
("f1", "iracing", "lmu", each in document order). The alias key is the lookup
key of the alias name, except that letters the engine's key keeps (such as "å")
are folded to their base letter as well, so that a game reporting the name
without them still finds the track. With --check nothing is written and the
exit status tells whether the stored index is up to date.
"""

import json
import pathlib
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent
TRACKS = ROOT / "engine" / "knowledge" / "data" / "tracks"

# The Latin-1 letters the engine folds; everything else it keeps as written.
_FOLD = str.maketrans({**{c: "a" for c in "ÀÁÂÃÄàáâãä"}, "Ç": "c", "ç": "c",
                       **{c: "e" for c in "ÈÉÊËèéêë"}, **{c: "i" for c in "ÌÍÎÏìíîï"},
                       "Ñ": "n", "ñ": "n", **{c: "o" for c in "ÒÓÔÕÖòóôõö"},
                       **{c: "u" for c in "ÙÚÛÜùúûü"}})


def name_key(name: str, fold_all: bool = False) -> str:
    """The engine's lookup key; fold_all also strips every other accent."""
    text = name.translate(_FOLD)
    text = "".join(c.lower() if c.isascii() else c for c in text)
    if fold_all:
        text = "".join(c for c in unicodedata.normalize("NFKD", text)
                       if not unicodedata.combining(c))
    out, pending = [], False
    for c in text:
        if c.isalnum():
            if pending and out:
                out.append(" ")
            pending = False
            out.append(c.lower())
        else:
            pending = True
    return "".join(out).rstrip()


def entry(doc: dict) -> dict:
    aliases = []
    sims = doc.get("sims") or {}
    for sim in sorted(sims):
        for alias in sims[sim]:
            config = alias.get("config")
            aliases.append({
                "sim": sim,
                "key": name_key(alias["name"], fold_all=True),
                "config_key": name_key(config) if config else "",
                "name": alias["name"],
                "config": config,
                "layout": alias.get("layout", ""),
                "track_id": alias.get("track_id") if sim == "f1" else None,
                "conf": alias.get("conf", "U"),
            })
    return {"id": doc["id"], "name": doc.get("name", doc["id"]),
            "radio_name": doc.get("radio_name", doc.get("name", doc["id"])),
            "aliases": aliases}


def main() -> int:
    paths = sorted((TRACKS / "documents").glob("*.json"), key=lambda p: p.name.encode())
    index = [entry(json.loads(p.read_text(encoding="utf-8"))) for p in paths]
    text = json.dumps(index, indent=2, ensure_ascii=False) + "\n"
    target = TRACKS / "index.json"
    if "--check" in sys.argv[1:]:
        return 0 if target.read_text(encoding="utf-8") == text else 1
    target.write_text(text, encoding="utf-8")
    print(f"{len(index)} tracks, {sum(len(e['aliases']) for e in index)} aliases")
    return 0


if __name__ == "__main__":
    sys.exit(main())
