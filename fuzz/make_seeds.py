#!/usr/bin/env python3
"""Writes the seed corpora: the key scripts of the tests in the key stream fuzzer's encoding
(seven bytes of start instant, then one byte per token of key_tokens.h), the shipped menu
picture file with a few damaged variants, and korvel-positions command lines (arguments
separated by '|' on the first line, standard input after it). Run from anywhere: make_seeds.py BUILD_DIR."""
import pathlib
import re
import sys

here = pathlib.Path(__file__).resolve().parent
table = re.search(r"kKeyTokens\[\] = \{(.*?)\};", (here / "key_tokens.h").read_text(), re.S).group(1)
tokens = re.findall(r'"([^"]*)"', table)

# (day, month, year, hour, minute, second, script) from the test suite's sessions.
sessions = [
    (21, 12, 1995, 20, 0, 0, "SPACE RIGHT RIGHT RIGHT"),
    (21, 12, 1995, 20, 0, 0, "SPACE RIGHT ENTER 8 8 4 DOWN DOWN ENTER"),
    (21, 12, 1995, 20, 0, 0, "SPACE RIGHT ENTER 5xDOWN UP ENTER T 6 T ALT-X ENTER"),
    (1, 1, 2000, 0, 0, 0, "SPACE ENTER 0 1 0 1 2 0 0 0 ENTER 0 6 3 0 1 5 ENTER"),
    (1, 1, 2000, 0, 0, 0, "SPACE ENTER 3 1 0 4 1 9 9 5 ENTER 3 0 ENTER ENTER"),
    (1, 1, 2000, 0, 0, 0, "SPACE ENTER 1 ALT-X UP 0 DOWN 1 2 2 0 0 0 ENTER ALT-X ENTER"),
    (21, 12, 1995, 20, 0, 0, "SPACE 3xRIGHT ENTER 0 0 1 0 0 0 ENTER WAIT:1 ESC ENTER 5 ESC"),
    (21, 12, 1995, 20, 0, 0, "SPACE 3xRIGHT ENTER 2 3 5 9 5 9 ENTER WAIT:3 T WAIT:1 RIGHT"),
    (21, 12, 1995, 20, 0, 0, "SPACE RIGHT RIGHT ENTER 9 ENTER SPACE RIGHT RIGHT ENTER 3 2 ENTER ESC"),
    (31, 12, 1999, 23, 59, 58, "SPACE LEFT ENTER WAIT:3 WAIT:1 ALT-X ENTER"),
    (21, 12, 1995, 20, 0, 0, "SPACE LEFT ENTER WAIT:2 ENTER WAIT:3 ESC"),
    (21, 12, 1995, 20, 0, 0, "SPACE 50x4 22x6 17x8 2 50x4 17x2 2"),
    (28, 2, 2100, 23, 59, 59, "SPACE ENTER 2 9 0 2 2 1 0 0 ENTER ESC 3xRIGHT ENTER 2 4 0 0 0 0 ENTER"),
]


def encode(day, month, year, hour, minute, second, script):
    # The fuzzer takes day 1 + b0 % days in month, month 1 + b1 % 12, year (b2 | b3 << 8).
    head = bytes([day - 1, month - 1, year & 255, year >> 8, hour, minute, second])
    return head + bytes(tokens.index(word) for word in script.split())


def write(folder, name, data):
    folder.mkdir(exist_ok=True)
    (folder / name).write_bytes(data)


keys = here / "corpus_key_stream"
for i, session in enumerate(sessions):
    write(keys, f"session_{i:02d}", encode(*session))

pictures = here / "corpus_picture_file"
shipped = (pathlib.Path(sys.argv[1]) / "korvel.dta").read_bytes()
write(pictures, "shipped", shipped)
write(pictures, "words_only", shipped[:108])
write(pictures, "one_record_short", shipped[:len(shipped) - 128])
damaged = bytearray(shipped)
damaged[2 * 19 + 0] ^= 0x40  # View block: the picture offset
write(pictures, "view_offset_moved", bytes(damaged))


def with_words(name, words):
    """The shipped file with layout words (numbered from 1) set: files the loader takes, whose
    text style, line counts and item positions are odd."""
    data = bytearray(shipped)
    for number, value in words.items():
        data[2 * number - 2:2 * number] = (value & 0xFFFF).to_bytes(2, "little")
    write(pictures, name, bytes(data))


with_words("view_many_items", {20: 1000})
with_words("text_shift_extremes", {1: 30000, 24: -30000, 13: 32767, 27: -32768})
with_words("triplex_font_stretched", {2: 1, 3: 100, 4: 1, 5: 100, 6: 1})
with_words("small_font_shrunk", {2: 2, 3: 1, 4: 100, 5: -7, 6: 0})


positions = here / "corpus_positions"
command_lines = [
    "--csv|--from|01/01/0000|--to|02/01/0000|--step|06:00:00",
    "--csv|--digits|17|--from|29/02/0000 23:00:00|--to|01/03/0000 01:00:00|--step|01:00:00",
    "--json|--iso|--from|9999-12-31T22:00Z|--to|9999-12-31T23:59:59Z|--step|00:17:00",
    "--utc-offset|-05:00|--csv|--from|2027-01-01|--to|2027-01-02 03:00|--step|01:30:00",
    "--events|--from|2027-01-02",
    "--events|--csv|--iso|--utc-offset|+02:00|--moon|io|--moon|Callisto|--from|2027-01-02|--to|2027-01-09",
    "--events|--json|--from|13/04/6966 00:00|--to|13/04/6966 18:00",
    "--events|--csv|--from|9999-12-28",
    "--csv|-\n15/06/1995 21:30:00\n2027-01-02T04:00:00+02:00\n  01/03/2000\t12:00\r\nnow\n",
    "--json|--utc-offset|+14:00|-\n31/12/9999 09:59:59\n01/01/0000 14:00\n",
    "-\n15/06/1995\x0021:30:00\n",
    "--iso|--digits|3|15/06/1995|21:30",
    "--utc-offset|+05:45|2027-01-02T04:00Z",
    "02/01/27",
    "--csv|--json|now",
    "--precise|--csv|--from|2026-01-01T15:00|--to|2026-01-01T19:00|--step|00:07:00",
    "--precise|--events|--json|--iso|--from|2026-01-01|--to|2026-01-09",
    "--precise|--tt|--vectors|--csv|--iso|-\n2027-01-02T04:00:00 TT\n02/01/2027 05:00\n",
    "--precise|--tt|--iso|--events|--moon|Callisto|--from|2031-10-04T11:00 TT|--to|2031-10-04T13:00",
    "--precise|--vectors|--json|--utc-offset|+05:45|2762-09-27T14:34:31Z",
    "--precise|1130-04-04T12:15:03Z",
    "--events|--visible|--place|52.52N,13.40E|--jupiter-above|15|--from|2027-01-02|--to|2027-01-09",
    "--ics|--place|52.52,13.4,34|--from|2027-01-02",
    "--place|78.2,15.6|--night|2027-06-21",
    "--place|-33.9,18.4,20|--night|2027-01-02|--step|00:30|--csv",
    "--local|--csv|--place|52.5,13.4|-\n2027-03-28 02:30\n2027-07-01 12:00\n",
    "--jupiter|--csv|--from|2027-01-09T18:00|--to|2027-01-10T06:00|--step|00:45",
    "--jupiter|--json|--place|52.52N,13.40E|-\n2027-01-10T00:30+01:00\n10/01/2027\n",
    "--events|--csv|--grs|60@2027-01-01,1.2|--from|2027-01-02|--to|2027-01-05",
    "--ics|--visible|--place|52.52,13.4|--grs|294|--from|2019-01-17",
    "--place|69.65,18.96|--night|2027-04-24|--nights|6|--moon|io",
    "--ics|--visible|--place|33.87S,151.21E|--night|2027-01-04|--nights|3",
    "--place|52,13|--night|9000-01-01|--step|01:00|--json",
    "--chart|-|--from|2027-01-30|--to|2027-02-01|--view|astro|--place|52.5,13.4|--sun-below|12",
    "--sky|-|--size|300|--view|other|--moon|io|2027-01-02T04:30",
    "--events|--contacts|--csv|--from|2026-01-01T15:00|--to|2026-01-01T19:00",
    "--ics|--contacts|--moon|callisto|--from|2025-05-20",
    "--mutual|--csv|--iso|--moon|Europa|--from|2026-09-01|--to|2026-09-20",
    "--mutual|--ics|--all-depths|--visible|--place|52.52N,13.40E|--from|2027-01-02",
]
for i, line in enumerate(command_lines):
    write(positions, f"command_{i:02d}", line.encode("latin-1"))
