#!/usr/bin/python3
"""Subsets one of Debian's OFL fonts for the pages and writes its licence text.

  ui_fonts.py <font.otf> <copyright> <latin.woff2> <latin-ext.woff2> <OFL.txt>

The licence is the OFL-1.1 paragraph of the package's copyright file, with
the package's own copyright lines in front. A subset is a Modified Version, so
the build stops when the licence reserves a font name that the subset keeps.
"""
import re
import subprocess
import sys

LATIN = ("U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329,"
         "U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD")
LATIN_EXT = ("U+0100-02BA,U+02BD-02C5,U+02C7-02CC,U+02CE-02D7,U+02DD-02FF,U+0304,U+0308,U+0329,"
             "U+1D00-1DBF,U+1E00-1E9F,U+1EF2-1EFF,U+2020,U+20A0-20AB,U+20AD-20C0,U+2113,U+2C60-2C7F,U+A720-A7FF")


def licence_text(copyright_file):
    paragraphs = open(copyright_file, encoding="utf-8").read().split("\n\n")
    holders = []
    licence = None
    for paragraph in paragraphs:
        lines = paragraph.split("\n")
        files_all = "Files: *" in lines
        for i, line in enumerate(lines):
            if files_all and line.startswith("Copyright:"):
                holders.append(line[len("Copyright:"):].strip())
                for follow in lines[i + 1:]:
                    if not follow.startswith(" "):
                        break
                    holders.append(follow.strip())
            if line.strip() == "License: OFL-1.1" and len(lines) > i + 1:
                body = [("" if l.strip() == "." else l[1:]) for l in lines[i + 1:]]
                licence = "\n".join(body).strip("\n") + "\n"
    if not licence or "OPEN FONT LICENSE" not in licence.upper():
        sys.exit("ui_fonts.py: no OFL-1.1 text in " + copyright_file)
    if "SIL OPEN FONT LICENSE" not in licence:
        licence = "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n\n" + licence
    return "".join("Copyright " + h + "\n" for h in holders) + "\n" + licence


def main():
    font, copyright_file, latin, latin_ext, ofl = sys.argv[1:6]
    text = licence_text(copyright_file)
    reserved = re.findall(r'Reserved Font Names?\s+"([^"]+)"', text)
    family = subprocess.run(["/usr/bin/fc-query", "-f", "%{family}", font], capture_output=True, text=True).stdout
    for name in reserved:
        if name.lower() in family.lower():
            sys.exit(f'ui_fonts.py: {font} reserves the font name "{name}", which a subset would keep')
    for out, unicodes in ((latin, LATIN), (latin_ext, LATIN_EXT)):
        subprocess.run(["/usr/bin/pyftsubset", font, "--flavor=woff2", "--unicodes=" + unicodes,
                        "--layout-features=*", "--output-file=" + out], check=True)
    with open(ofl, "w", encoding="utf-8") as f:
        f.write(text)


main()
