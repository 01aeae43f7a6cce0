#!/usr/bin/python3
"""Makes the radio's recorded clips and their manifest from clips.tsv.

  voice_clips.py clip <language> <text> <out.mp3>
  voice_clips.py manifest <clips.tsv> <manifest.json>

A clip: espeak-ng speaks the text, sox trims the voice's own trailing silence,
resamples to 44.1 kHz mono and appends 0.5 s of silence, lame writes MPEG-1
Layer III at a constant 128 kbit/s. lame reads the samples from a pipe so that
it does not know their length: then its ID3v2 tag holds the encoder frame
alone (it adds a length frame when it reads a file). Every step is
deterministic (sox without dither, in its repeatable mode), so a rebuild gives
the same bytes.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# One voice, speed and pitch per language; delivery names the voice as a
# 20-character id and the model as one word.
VOICES = {
    "en": {"voice": "en-us", "speed": "175", "pitch": "45", "id": "enus0000000000000000"},
    "pt-BR": {"voice": "pt-br", "speed": "190", "pitch": "45", "id": "ptbr0000000000000000"},
}
MODEL = "espeakng151"
PRIORITIES = ("urgent", "engineer", "info")
TRAILING_SILENCE_S = "0.5"


def fail(text):
    sys.exit("voice_clips.py: " + text)


def read_table(path):
    """The rows of clips.tsv as (key, language, priority, text), checked."""
    rows = []
    with open(path, encoding="utf-8", newline="\n") as table:
        lines = table.read().split("\n")
    if lines[0] != "key\tlanguage\tpriority\ttext":
        fail(path + ": the first line must name the columns key, language, priority, text")
    for number, line in enumerate(lines[1:], start=2):
        if not line:
            continue
        cells = line.split("\t")
        if len(cells) != 4:
            fail(f"{path}:{number}: four columns separated by tabs")
        key, language, priority, text = cells
        if language not in VOICES or priority not in PRIORITIES or not text:
            fail(f"{path}:{number}: unknown language or priority, or no text")
        if not re.fullmatch(r"[a-z0-9_]+", key):
            fail(f"{path}:{number}: the key is lower snake case")
        rows.append((key, language, priority, text))
    seen = set()
    for key, language, _, _ in rows:
        if (key, language) in seen:
            fail(f"{path}: {key} twice in {language}")
        seen.add((key, language))
    for language in VOICES:
        if {k for k, l, _, _ in rows if l == language} != {k for k, _, _, _ in rows}:
            fail(path + ": every key in every language")
    return rows


def manifest_text(rows):
    manifest = {language: {} for language in VOICES}
    for key, language, priority, text in rows:
        manifest[language][key] = {
            "delivery": "espeak-ng " + VOICES[language]["id"] + " " + MODEL,
            "file": key + ".mp3",
            "priority": priority,
            "provider": "backend",
            "text": text,
        }
    return json.dumps(manifest, indent=2, sort_keys=True, ensure_ascii=True) + "\n"


def write_atomically(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as out:
        out.write(data)
    os.replace(tmp, path)


def make_clip(language, text, out_path):
    voice = VOICES.get(language)
    if voice is None:
        fail("no voice for " + language)
    # espeak-ng starts its sound output's client even to write a file: with a
    # runtime folder of its own it leaves no folder in /tmp and no link in the
    # builder's ~/.config/pulse.
    runtime = tempfile.mkdtemp(prefix="wendivalo-voice-")
    speak = subprocess.Popen(
        ["espeak-ng", "-v", voice["voice"], "-s", voice["speed"], "-p", voice["pitch"], "-b", "1",
         "--stdout", "--stdin"],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
        env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
    # reverse/silence/reverse cuts the voice's own tail below 1 %, so that the
    # clip ends in the 0.5 s added here and no more.
    shape = subprocess.Popen(
        ["sox", "-R", "-D", "-V1", "-t", "wav", "-", "-t", "raw", "-e", "signed-integer", "-b", "16",
         "-L", "-c", "1", "-", "reverse", "silence", "1", "0.005", "1%", "reverse", "rate", "-v",
         "44100", "pad", "0", TRAILING_SILENCE_S],
        stdin=speak.stdout, stdout=subprocess.PIPE)
    speak.stdout.close()
    tmp = out_path + ".tmp"
    encode = subprocess.Popen(
        ["lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed", "--little-endian",
         "-m", "m", "-b", "128", "--cbr", "--id3v2-only", "-", tmp],
        stdin=shape.stdout, stderr=subprocess.PIPE)
    shape.stdout.close()
    speak.stdin.write(text.encode("utf-8") + b"\n")
    speak.stdin.close()
    _, lame_errors = encode.communicate()
    codes = (speak.wait(), shape.wait(), encode.returncode)
    shutil.rmtree(runtime, ignore_errors=True)
    if codes != (0, 0, 0):
        sys.stderr.write(lame_errors.decode("utf-8", "replace"))
        fail(f"{out_path}: espeak-ng, sox, lame ended with {codes}")
    os.replace(tmp, out_path)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "clip":
        make_clip(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 4 and sys.argv[1] == "manifest":
        write_atomically(sys.argv[3], manifest_text(read_table(sys.argv[2])).encode("ascii"))
    else:
        fail("usage: voice_clips.py clip <language> <text> <out.mp3> | manifest <clips.tsv> <out.json>")


if __name__ == "__main__":
    main()
