"""The interface's own sounds, under assets/ui/, synthesised like the battle's.

ui/click.mp3    a soft wooden tick for a pressed button (short and quiet: it is heard often)
ui/coin.mp3     a two-note chime as a coin lands in the gold box
ui/win.mp3      a short rising tune for the level-won dialog
ui/lose.mp3     a short falling sting for the level-lost dialog
ui/levelup.mp3  a brassy fanfare under the level-up banner
ui/reward.mp3   a sparkle and a bright chord when the sign-in pays

The tunes stay in the key of the music (notes counted in semitones from D4)
and are normalised like the effects, the click and the chime a little softer.
"""
import numpy as np

import sounds
from sounds import RATE, env, fade_tail, lowpass, normalise, midi_hz, t_axis

CLICK_RMS = 0.07
CHIME_RMS = 0.12
TUNE_RMS = 0.15


def place(buf, at_seconds, sig):
    """Add sig into buf from at_seconds on (cut at the end of buf)."""
    start = int(at_seconds * RATE)
    end = min(len(buf), start + len(sig))
    if end > start:
        buf[start:end] += sig[:end - start]


def chime(freq, dur, decay=5.0):
    """A bright bell: the fundamental with a glassy partial that dies sooner."""
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    x = np.sin(2 * np.pi * freq * t) + 0.35 * np.sin(2 * np.pi * freq * 3.01 * t) * np.exp(-t * 9)
    return x * env(n, 0.002, decay)


def brass(freq, dur, bright=0.6):
    """A soft brass note: a few harmonics that open up after the attack, with a little vibrato."""
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.15, 0, 1)
    ph = 2 * np.pi * freq * np.cumsum(vib) / RATE
    opening = np.clip(t / 0.05, 0, 1)
    x = sum(np.sin(ph * k) * (bright * opening) ** (k - 1) / k for k in range(1, 7))
    shape = np.clip(t / 0.02, 0, 1) * np.clip((dur - t) / 0.08, 0, 1) * (0.85 + 0.15 * np.exp(-t * 6))
    return x * shape


def click():
    rnd = np.random.RandomState(500)
    t = t_axis(0.07)
    n = len(t)
    tick = lowpass(rnd.uniform(-1, 1, n), 0.35) * env(n, 0.0005, 90)
    knock = np.sin(2 * np.pi * 1250 * t) * env(n, 0.001, 70) * 0.6
    body = np.sin(2 * np.pi * 420 * t) * env(n, 0.002, 55) * 0.4
    return fade_tail(normalise(tick + knock + body, CLICK_RMS), ms=10)


def coin():
    buf = np.zeros(int(0.42 * RATE))
    place(buf, 0.0, chime(midi_hz(23), 0.12, 12) * 0.7)   # C#6, cut short
    place(buf, 0.07, chime(midi_hz(28), 0.35, 8))          # F#6, left to ring
    return fade_tail(normalise(buf, CHIME_RMS))


def win():
    buf = np.zeros(int(1.5 * RATE))
    # D major arpeggio up to the octave, then the tonic chord with a shimmer on top
    for k, semi in enumerate((0, 4, 7, 12)):
        place(buf, k * 0.12, sounds.pluck(midi_hz(semi), 0.5, 0.7) * 0.5)
        place(buf, k * 0.12, chime(midi_hz(semi + 12), 0.4, 7) * 0.25)
    for semi in (0, 4, 7, 12):
        place(buf, 0.5, sounds.pluck(midi_hz(semi), 1.0, 0.5) * 0.3)
    place(buf, 0.5, sounds.bell(midi_hz(16), 1.0) * 0.35)
    place(buf, 0.5, sounds.pluck(midi_hz(-12), 1.0, 0.8) * 0.4)
    return fade_tail(normalise(buf, TUNE_RMS), ms=60)


def lose():
    buf = np.zeros(int(1.2 * RATE))
    # three falling notes, the last one sagging in pitch over a low thud
    for k, semi in enumerate((7, 5, 1)):
        place(buf, k * 0.2, brass(midi_hz(semi - 12), 0.24, 0.45) * 0.5)
    t = t_axis(0.65)
    sag = midi_hz(-12) * (1 - 0.06 * np.clip(t / 0.6, 0, 1))
    tail = np.sin(2 * np.pi * np.cumsum(sag) / RATE) + 0.3 * np.sin(4 * np.pi * np.cumsum(sag) / RATE)
    place(buf, 0.55, tail * env(len(t), 0.02, 3.0) * 0.6)
    n = int(0.3 * RATE)
    tt = np.arange(n) / RATE
    place(buf, 0.55, np.sin(2 * np.pi * 60 * np.exp(-tt * 6) * tt) * env(n, 0.002, 12) * 0.5)
    return fade_tail(normalise(buf, TUNE_RMS), ms=60)


def levelup():
    buf = np.zeros(int(1.3 * RATE))
    # A - D - F# - A in brass, the last held over a D major chord and a cymbal-like shimmer
    rnd = np.random.RandomState(501)
    for k, (semi, ln) in enumerate(((-5, 0.13), (0, 0.13), (4, 0.13), (7, 0.75))):
        place(buf, k * 0.14, brass(midi_hz(semi), ln + 0.05) * 0.5)
    for semi in (-12, -5, 0, 4):
        place(buf, 0.42, brass(midi_hz(semi), 0.8, 0.4) * 0.22)
    n = int(0.8 * RATE)
    hiss = lowpass(rnd.uniform(-1, 1, n), 0.9) - lowpass(rnd.uniform(-1, 1, n), 0.2)
    place(buf, 0.42, hiss * env(n, 0.003, 5) * 0.12)
    return fade_tail(normalise(buf, TUNE_RMS), ms=60)


def reward():
    buf = np.zeros(int(0.9 * RATE))
    # a quick sparkle of high chimes, then a bright chord
    for k, semi in enumerate((19, 24, 28, 31, 36)):
        place(buf, k * 0.045, chime(midi_hz(semi), 0.3, 10) * 0.35)
    for semi in (12, 16, 19):
        place(buf, 0.25, chime(midi_hz(semi), 0.65, 4.5) * 0.4)
    place(buf, 0.25, sounds.pluck(midi_hz(0), 0.65, 0.6) * 0.35)
    return fade_tail(normalise(buf, TUNE_RMS), ms=50)


SOUNDS = [
    ("ui/click.mp3", click),
    ("ui/coin.mp3", coin),
    ("ui/win.mp3", win),
    ("ui/lose.mp3", lose),
    ("ui/levelup.mp3", levelup),
    ("ui/reward.mp3", reward),
]


def build():
    return [sounds.write_mp3(make(), name) for name, make in SOUNDS]
