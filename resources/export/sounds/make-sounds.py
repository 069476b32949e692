#!/usr/bin/env python3
"""Writes the export notice sounds: a bright two-note chime when an export
completes and a short low double beep when one fails (16-bit mono WAV)."""

import math
import os
import struct
import wave

RATE = 22050


def write(name, samples):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def bell(frequency, start, length, total, gain):
    """A struck tone: a partial and a quieter inharmonic overtone, decaying."""
    out = [0.0] * total
    first = int(start * RATE)
    for i in range(int(length * RATE)):
        if first + i >= total:
            break
        t = i / RATE
        attack = min(1.0, t / 0.004)
        decay = math.exp(-t * 6.0)
        tone = math.sin(2 * math.pi * frequency * t) + 0.35 * math.sin(2 * math.pi * frequency * 2.76 * t) * math.exp(-t * 14.0)
        out[first + i] = gain * attack * decay * tone
    return out


def mix(*parts):
    return [sum(values) for values in zip(*parts)]


def complete():
    total = int(0.9 * RATE)
    return mix(bell(1318.5, 0.0, 0.9, total, 0.35), bell(1975.5, 0.09, 0.8, total, 0.3))


def failed():
    total = int(0.32 * RATE)
    out = [0.0] * total
    for start in (0.0, 0.17):
        first = int(start * RATE)
        for i in range(int(0.13 * RATE)):
            t = i / RATE
            envelope = min(1.0, t / 0.005) * min(1.0, (0.13 - t) / 0.02)
            out[first + i] += 0.4 * envelope * math.sin(2 * math.pi * 440 * t)
    return out


write("complete.wav", complete())
write("failed.wav", failed())
