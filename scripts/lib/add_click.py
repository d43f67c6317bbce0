#!/usr/bin/env python3
"""Copies a 16-bit stereo WAV file, the right channel at 60 %, with a click at a given second."""
import struct
import sys

source, target, at_seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
raw = open(source, "rb").read()
data_at = raw.index(b"data")
size = struct.unpack_from("<I", raw, data_at + 4)[0]
frames = bytearray(raw[data_at + 8:data_at + 8 + size])
for f in range(len(frames) // 4):
    right = struct.unpack_from("<h", frames, f * 4 + 2)[0]
    struct.pack_into("<h", frames, f * 4 + 2, int(right * 0.6))
click = int(at_seconds * 44100)
for k in range(6):
    struct.pack_into("<hh", frames, (click + k) * 4, *((32000, -28000) if k % 2 == 0 else (-32000, 28000)))
header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVEfmt " + \
    struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16) + b"data" + struct.pack("<I", len(frames))
open(target, "wb").write(header + frames)
