#!/usr/bin/env python3
"""The share of the title and closing screens' words that the Tesseract OCR engine reads.

    python3 bench/ocr_words.py [build dir]

A reader's check, not a test: OCR figures swing with how a picture is prepared, so the script
prints one row per preparation. Each screen is shot by korvel-headless on a fixed clock; the
text (the black pixels) is kept as black on white and everything else goes white; the picture is
cropped to the inside of the screen's groove and enlarged by whole factors with no smoothing,
either square (each pixel N x N) or at the window's 4:3 shape (each pixel N wide and N x 480/350
high, as the screen shows it). Tesseract (English, one block of text) reads it; a word counts when
it comes out exactly, punctuation included, in its place in the text ("exact"), or when its
letters do, whatever their case ("letters").

Needs tesseract-ocr, tesseract-ocr-eng and ImageMagick (scripts/deps.sh installs them).
"""
import difflib
import os
import subprocess
import sys
import tempfile

TITLE_WORDS = """KORVEL Version 4.0
This program simulates the four main satellites of
Jupiter, by providing a graphic representation and
numeric data on their positions relative to Jupiter.
The program also displays both transits and
occultations of the satellites. It does not, however,
provide predictions of shadow transits and eclipses
caused by Jupiter's shadow. The program is also
capable of calculating and displaying satellite tracks
for a specified number of days.
Press any key...""".split()

CLOSING_WORDS = """KORVEL 4.0 - the moons of Jupiter
I hope this program has been of use to you in your investigations of the
Jovian system.""".split()

CLOCK = "15/06/1995 21:30:00"
# Screen, keys that leave it on show, the inside of its groove (x, y, width, height), its words.
SCREENS = [
    ("title", "SHOT:{shot} SPACE ALT-X ENTER", (10, 10, 620, 330), TITLE_WORDS),
    ("closing", "SPACE ALT-X SHOT:{shot} ENTER", (60, 60, 521, 231), CLOSING_WORDS),
]
PREPARATIONS = [("square", n) for n in (2, 3, 4)] + [("4:3", n) for n in (2, 3, 4)]


def shoot(build, keys, shot):
    subprocess.run([os.path.join(build, "korvel-headless"), "--data", os.path.join(build, "korvel.dta"),
                    "--clock", CLOCK, "--keys", keys.format(shot=shot)],
                   check=True, stdout=subprocess.DEVNULL)


def prepare(shot, box, shape, n, out):
    x, y, w, h = box
    height = h * n * 480 // 350 if shape == "4:3" else h * n
    subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                    "-fill", "white", "+opaque", "black", "-filter", "point",
                    "-resize", f"{w * n}x{height}!", "-threshold", "50%", out], check=True)


def read_words(picture):
    text = subprocess.run(["tesseract", picture, "-", "--psm", "6", "-l", "eng"], check=True,
                          capture_output=True, text=True).stdout
    for typographic, plain in (("\u2019", "'"), ("\u2018", "'"), ("\u201c", '"'), ("\u201d", '"')):
        text = text.replace(typographic, plain)
    return text.split()


def matched(expected, got):
    blocks = difflib.SequenceMatcher(None, expected, got, autojunk=False).get_matching_blocks()
    return sum(b.size for b in blocks)


def letters(words):
    kept = ["".join(c for c in w.lower() if c.isalnum()) for w in words]
    return [w for w in kept if w]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    with tempfile.TemporaryDirectory() as tmp:
        print(f"{'screen':8} {'enlarged':10} {'exact':>12} {'letters':>12}")
        for name, keys, box, words in SCREENS:
            shot = os.path.join(tmp, name + ".png")
            shoot(build, keys, shot)
            for shape, n in PREPARATIONS:
                picture = os.path.join(tmp, f"{name}-{shape.replace(':', '')}-{n}.png")
                prepare(shot, box, shape, n, picture)
                read = read_words(picture)
                exact, plain = matched(words, read), matched(letters(words), letters(read))
                print(f"{name:8} {f'{n}x {shape}':10} {f'{exact}/{len(words)}':>6} {100 * exact / len(words):4.0f}%"
                      f" {f'{plain}/{len(letters(words))}':>6} {100 * plain / len(letters(words)):4.0f}%")


if __name__ == "__main__":
    main()
