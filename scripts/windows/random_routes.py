#!/usr/bin/env python3
"""Writes COUNT route files made from BASE by random changes, the same for the same SEED:
values replaced by numbers at and past their limits, reals in every accepted form, texts in mixed
scripts (かな, カナ, kanji, ASCII, half-width kana), empty values, and now and then a fault the
reader refuses (an unclosed quote, a byte that is no Shift-JIS character, a cut-off file, LF or CR
line ends). Used to compare the Windows and Linux builds of velmora-route byte for byte.

    random_routes.py BASE.csv OUTDIR COUNT SEED
"""
import random
import re
import sys

FIELD = re.compile(rb'"[^"\r\n]*"|[^,\r\n]*')
TEXTS = ["東線", "ひがしせん", "カタカナ", "ｶﾀｶﾅ", "ABC def", "駅前1", "島式ホーム2", "", "臨時　快速", "纊≒Ⅰⅰ", "～―－∥"]
NUMBERS = ["0", "1", "-1", "35", "36", "99", "100", "1200", "32767", "32768", "-32768", "2147483647",
           "2147483648", "-2147483649", "65535", "1.5", "2.5", ".5", "1E+20", "0.0000001", "abc", "１２", ""]


def fields_of(line):
    out, pos = [], 0
    while True:
        m = FIELD.match(line, pos)
        out.append(m.group(0))
        pos = m.end()
        if pos >= len(line) or line[pos:pos + 1] != b",":
            return out
        pos += 1


def mutate(lines, rnd):
    rows = [fields_of(l) for l in lines]
    for _ in range(rnd.randint(1, 40)):
        r = rnd.randrange(len(rows))
        f = rnd.randrange(len(rows[r]))
        if rows[r][f].startswith(b'"') or rnd.random() < 0.1:
            rows[r][f] = b'"' + rnd.choice(TEXTS).encode("cp932") + b'"'
        else:
            rows[r][f] = rnd.choice(NUMBERS).encode("cp932") if rnd.random() < 0.9 else rnd.choice(NUMBERS[:5]).encode()
    data = [b",".join(r) for r in rows]
    eol = b"\r\n"
    fault = rnd.random()
    if fault < 0.06:
        r = rnd.randrange(len(data)); data[r] = data[r] + b',"unclosed'
    elif fault < 0.12:
        r = rnd.randrange(len(data)); data[r] = data[r][:5] + b"\x80" + data[r][5:]
    elif fault < 0.18:
        data = data[: rnd.randrange(1, len(data))]
    elif fault < 0.24:
        eol = rnd.choice([b"\n", b"\r"])
    return eol.join(data) + eol


def main():
    base, outdir, count, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    lines = open(base, "rb").read().split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    rnd = random.Random(seed)
    for i in range(count):
        with open(f"{outdir}/random{i:02d}.csv", "wb") as f:
            f.write(mutate(lines, rnd))


main()
