#!/usr/bin/env python3
"""Rewrites a 16-bit PCM WAV file as IMA ADPCM, a quarter of its size, for the browser's data
package: the sounds are most of what is left to download once the rest is compressed, and PCM
samples hardly compress. SDL reads the form as it reads PCM.

    tools/adpcm_wav.py IN.wav OUT.wav
"""
import struct
import sys

STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
    73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408,
    449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066,
    2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794,
    32767,
]
INDEX_STEP = [-1, -1, -1, -1, 2, 4, 6, 8]
BLOCK_ALIGN = 256  # bytes per block of one channel: a 4-byte header, then two samples a byte
SAMPLES_PER_BLOCK = (BLOCK_ALIGN - 4) * 2 + 1


def chunks(data):
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    at = 12
    while at + 8 <= len(data):
        tag, size = struct.unpack_from("<4sI", data, at)
        yield tag, data[at + 8 : at + 8 + size]
        at += 8 + size + (size & 1)


def encode_block(samples, index):
    """One block: its first sample whole, the rest as 4-bit steps; the step index after it."""
    predicted = samples[0]
    out = bytearray(struct.pack("<hBB", predicted, index, 0))
    nibbles = []
    for s in samples[1:]:
        step = STEPS[index]
        diff = s - predicted
        code = 8 if diff < 0 else 0
        diff = abs(diff)
        moved = step >> 3
        for bit in (4, 2, 1):
            if diff >= step:
                code |= bit
                diff -= step
                moved += step
            step >>= 1
        predicted += -moved if code & 8 else moved
        predicted = max(-32768, min(32767, predicted))
        index = max(0, min(88, index + INDEX_STEP[code & 7]))
        nibbles.append(code)
    for i in range(0, len(nibbles), 2):
        out.append(nibbles[i] | nibbles[i + 1] << 4)
    return bytes(out), index


def convert(data):
    fmt = pcm = None
    for tag, body in chunks(data):
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif tag == b"data":
            pcm = body
    if fmt is None or pcm is None:
        raise ValueError("no fmt or data chunk")
    kind, channels, rate, _, _, bits = fmt
    if kind != 1 or channels != 1 or bits != 16:
        raise ValueError("only 16-bit mono PCM is rewritten")
    samples = list(struct.unpack(f"<{len(pcm) // 2}h", pcm[: len(pcm) // 2 * 2]))
    # The last block is filled out with silence.
    samples += [0] * (-len(samples) % SAMPLES_PER_BLOCK)
    blocks, index = bytearray(), 0
    for at in range(0, len(samples), SAMPLES_PER_BLOCK):
        block, index = encode_block(samples[at : at + SAMPLES_PER_BLOCK], index)
        blocks += block
    byte_rate = rate * BLOCK_ALIGN // SAMPLES_PER_BLOCK
    fmt_body = struct.pack("<HHIIHHHH", 0x11, 1, rate, byte_rate, BLOCK_ALIGN, 4, 2, SAMPLES_PER_BLOCK)
    fact = struct.pack("<I", len(samples))
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_body)) + fmt_body + b"fact" +
            struct.pack("<I", len(fact)) + fact + b"data" + struct.pack("<I", len(blocks)) + bytes(blocks))
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], "rb") as f:
            out = convert(f.read())
    except (OSError, ValueError, struct.error) as e:
        print(f"{sys.argv[1]}: {e}", file=sys.stderr)
        return 1
    with open(sys.argv[2], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
