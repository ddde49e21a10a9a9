#!/usr/bin/env python3
"""Generates the code page 932 (Windows-31J) tables of the route file layer.

Output
  src/routefile/cp932_table.inc  the decoding table used by src/routefile/cp932.cpp
  (tests/test_routefile.cpp checks the table in both directions against the C library's iconv at test time)

Source: Python's "cp932" codec, which is Microsoft's CP932 table (JIS X 0201 and X 0208, NEC row 13,
NEC-selected IBM extensions, IBM extensions) plus the user-defined area F040-F9FC <-> U+E000-U+E757.
Left out on purpose: the single bytes 0x80, 0xA0 and 0xFD-0xFF, which Python and Windows map to
U+0080 and private-use characters although they are no characters of Shift-JIS.

Encoding a character that has several codes follows Windows (WideCharToMultiByte): a code of JIS X 0208
first, then NEC row 13 (0x8740-0x879C), then the IBM extensions (0xFA40-0xFC4B), never the NEC-selected
IBM extensions (0xED40-0xEEFC). Seven characters that input methods outside Windows type for JIS symbols
are encoded as Windows encodes them, one way only (ONE_WAY below; they decode to the Windows characters).
When glibc's iconv is present, the script checks both directions against its CP932 converter and stops
on any difference.
"""
import ctypes
import ctypes.util
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))


# Encoded only: the character typed, the code written (which decodes to another character).
ONE_WAY = {0x301C: 0x8160, 0x2014: 0x815C, 0x2212: 0x817C, 0x2016: 0x8161, 0x00A2: 0x8191, 0x00A3: 0x8192,
           0x00AC: 0x81CA}


def priority(code):
    if 0x8740 <= code <= 0x879C:
        return 1
    if 0xFA40 <= code <= 0xFC4B:
        return 2
    if 0xED40 <= code <= 0xEEFC:
        return 3
    return 0


def glibc_converter():
    name = ctypes.util.find_library("c")
    if not name:
        return None
    libc = ctypes.CDLL(name)
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    libc.iconv.restype = ctypes.c_size_t
    libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                           ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
    libc.iconv_close.argtypes = [ctypes.c_void_p]

    def conv(data, frm, to):
        cd = libc.iconv_open(to.encode(), frm.encode())
        if cd in (None, ctypes.c_void_p(-1).value):
            return None
        try:
            inbuf = ctypes.create_string_buffer(data, len(data))
            outbuf = ctypes.create_string_buffer(64)
            inp = ctypes.c_char_p(ctypes.addressof(inbuf))
            inl = ctypes.c_size_t(len(data))
            outp = ctypes.c_char_p(ctypes.addressof(outbuf))
            outl = ctypes.c_size_t(64)
            r = libc.iconv(cd, ctypes.byref(inp), ctypes.byref(inl), ctypes.byref(outp), ctypes.byref(outl))
            if r == ctypes.c_size_t(-1).value or inl.value != 0:
                return None
            return outbuf.raw[:64 - outl.value]
        finally:
            libc.iconv_close(cd)

    if conv(b"A", "CP932", "UTF-16BE") != b"\x00A":
        return None
    return conv


def main():
    single = {}
    for b in list(range(0x00, 0x80)) + list(range(0xA1, 0xE0)):
        single[b] = ord(bytes([b]).decode("cp932"))
    double = {}
    for lead in LEADS:
        for trail in TRAILS:
            try:
                s = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            assert len(s) == 1
            double[(lead << 8) | trail] = ord(s)

    by_char = {}
    for code, u in list(single.items()) + list(double.items()):
        by_char.setdefault(u, []).append(code)
    preferred = {u: min(codes, key=lambda c: (priority(c), c)) for u, codes in by_char.items() if len(codes) > 1}

    conv = glibc_converter()
    if conv:
        for code, u in list(single.items()) + list(double.items()):
            raw = bytes([code]) if code < 0x100 else bytes([code >> 8, code & 0xFF])
            got = conv(raw, "CP932", "UTF-16BE")
            if got != chr(u).encode("utf-16-be"):
                sys.exit("glibc decodes %04X differently" % code)
        for u, codes in by_char.items():
            want = preferred.get(u, codes[0])
            raw = bytes([want]) if want < 0x100 else bytes([want >> 8, want & 0xFF])
            if conv(chr(u).encode("utf-16-be"), "UTF-16BE", "CP932") != raw:
                sys.exit("glibc encodes U+%04X differently" % u)
        for u, code in ONE_WAY.items():
            if conv(chr(u).encode("utf-16-be"), "UTF-16BE", "CP932") != bytes([code >> 8, code & 0xFF]):
                sys.exit("glibc encodes U+%04X differently" % u)
        print("checked against glibc iconv CP932")
    else:
        print("glibc iconv not found: no cross-check")

    values = [double.get((lead << 8) | trail, 0) for lead in LEADS for trail in TRAILS]
    with open(os.path.join(ROOT, "src/routefile/cp932_table.inc"), "w", newline="\n") as f:
        f.write("// Generated by scripts/gen_cp932.py: do not edit.\n")
        f.write("// UTF-16 code unit of each double-byte code of code page 932, 0 where the code is no character.\n")
        f.write("// Index: lead index * 188 + trail index; leads 0x81-0x9F, 0xE0-0xFC; trails 0x40-0x7E, 0x80-0xFC.\n")
        for i in range(0, len(values), 16):
            f.write(",".join("0x%04X" % v for v in values[i:i + 16]) + ",\n")
    for u in ONE_WAY:
        assert u not in by_char
    print("%d single-byte, %d double-byte codes, %d characters with several codes"
          % (len(single), len(double), len(preferred)))


if __name__ == "__main__":
    main()
