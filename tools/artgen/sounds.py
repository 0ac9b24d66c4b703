"""Synthesised sounds and music, encoded to MP3 with lame.

changjing2.mp3     background music, 32 s at 120 bpm, seamless loop: every
                   note tail that runs past the end is wrapped to the start
music/pao1..6      gun shots, heavier guns lower and longer
music/zhongdan1..6 net bursts
niuniu.mp3         the giant bull's bellow and stomp
Effects are normalised to one loudness (RMS) and kept under 0.6 s.
"""
import os
import subprocess
import tempfile
import wave

import numpy as np

import gfx

RATE = 44100
EFFECT_RMS = 0.16


def write_mp3(samples, relpath, rate=RATE, stereo=False, kbps=96):
    path = os.path.join(gfx.ASSETS, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = np.clip(samples, -1, 1)
    pcm = (data * 32767).astype("<i2")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "x.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(2 if stereo else 1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(pcm.tobytes())
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", str(kbps), wav, path], check=True)
    return path


def t_axis(dur):
    return np.arange(int(dur * RATE)) / RATE


def env(n, attack, decay_rate):
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    return a * np.exp(-t * decay_rate)


def fade_tail(x, ms=15):
    k = int(RATE * ms / 1000)
    x[-k:] *= np.linspace(1, 0, k)
    return x


def lowpass(x, alpha):
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += alpha * (x[i] - acc)
        y[i] = acc
    return y


def normalise(x, rms=EFFECT_RMS):
    x = x - np.mean(x)
    cur = np.sqrt(np.mean(x * x)) + 1e-9
    x = x * (rms / cur)
    peak = np.max(np.abs(x))
    if peak > 0.95:
        x = np.tanh(x / peak * 1.6) / np.tanh(1.6) * 0.95
    return x


def shot(level):
    """Gun shot: a pitch-dropping thump with a noise crack; level 1..6."""
    rnd = np.random.RandomState(100 + level)
    dur = 0.22 + level * 0.045
    t = t_axis(dur)
    n = len(t)
    f0 = 420 - level * 45
    f = f0 * np.exp(-t * (14 - level))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    body = np.sin(phase) * env(n, 0.002, 9 - level * 0.6)
    sub = np.sin(phase * 0.5) * env(n, 0.004, 7 - level * 0.5) * (0.2 + level * 0.12)
    noise = rnd.uniform(-1, 1, n)
    crack = lowpass(noise, 0.5 - level * 0.05) * env(n, 0.0005, 38 - level * 3)
    whoosh = lowpass(noise, 0.08) * env(n, 0.01, 12) * 0.6
    x = body + sub + crack * 0.8 + whoosh
    return fade_tail(normalise(x))


def burst(level):
    """Net burst: a soft pop, a rope swish and a rising sparkle of bells."""
    rnd = np.random.RandomState(200 + level)
    dur = 0.42
    t = t_axis(dur)
    n = len(t)
    noise = rnd.uniform(-1, 1, n)
    pop = lowpass(noise, 0.25) * env(n, 0.001, 30)
    swish = (lowpass(noise, 0.6) - lowpass(noise, 0.1)) * env(n, 0.03, 9) * 0.6
    bells = np.zeros(n)
    base = 660 * (2 ** ((level - 1) * 2 / 12.0))
    for k, ratio in enumerate((1.0, 1.25, 1.5, 2.0)):
        start = int((0.03 + k * 0.045) * RATE)
        m = n - start
        tt = np.arange(m) / RATE
        tone = np.sin(2 * np.pi * base * ratio * tt) + 0.3 * np.sin(2 * np.pi * base * ratio * 2.01 * tt)
        bells[start:] += tone * env(m, 0.002, 14) * 0.35
    thump = np.sin(2 * np.pi * 150 * np.exp(-t * 10) * t) * env(n, 0.002, 20) * 0.7
    x = pop + swish + bells + thump
    return fade_tail(normalise(x))


def bellow():
    """The giant bull: a low vibrato 'moo' over two heavy stomps."""
    rnd = np.random.RandomState(300)
    dur = 0.58
    t = t_axis(dur)
    n = len(t)
    f = 110 + 25 * np.sin(np.pi * t / dur) + 4 * np.sin(2 * np.pi * 6 * t)
    ph = 2 * np.pi * np.cumsum(f) / RATE
    voice = sum(np.sin(ph * k) / k ** 1.2 for k in range(1, 8))
    shape = np.sin(np.pi * np.clip(t / dur, 0, 1)) ** 0.6
    voice = lowpass(voice * shape, 0.2)
    stomps = np.zeros(n)
    for st in (0.0, 0.28):
        s0 = int(st * RATE)
        m = n - s0
        tt = np.arange(m) / RATE
        stomps[s0:] += np.sin(2 * np.pi * 70 * np.exp(-tt * 8) * tt) * env(m, 0.002, 16)
        stomps[s0:] += lowpass(rnd.uniform(-1, 1, m), 0.1) * env(m, 0.001, 30) * 0.8
    x = voice * 0.8 + stomps
    return fade_tail(normalise(x))


# ------------------------------------------------------------------ music
BPM = 120
BEAT = 60.0 / BPM
BARS = 16
# D dorian, a friendly night-time tune: chord roots per bar (semitones from D)
PROG = [0, 0, 5, 5, 10, 10, 7, 7, 0, 0, 5, 5, 3, 10, 7, 7]
MELODY = [  # (beat within the 4-bar phrase, semitone above D4, length in beats)
    (0, 12, 1), (1, 14, 0.5), (1.5, 12, 0.5), (2, 9, 1), (3, 7, 1),
    (4, 9, 1.5), (5.5, 12, 0.5), (6, 14, 2),
    (8, 17, 1), (9, 15, 0.5), (9.5, 14, 0.5), (10, 12, 1), (11, 10, 1),
    (12, 9, 1), (13, 7, 1), (14, 9, 1.5),
]


DORIAN = [0, 2, 3, 5, 7, 9, 10]


def diatonic(semi, steps):
    """Move a note of the D dorian scale by whole scale steps (stays in key)."""
    octave, deg = divmod(semi, 12)
    idx = DORIAN.index(deg) + steps
    o2, i2 = divmod(idx, len(DORIAN))
    return (octave + o2) * 12 + DORIAN[i2]


def chord_of(root):
    """Triad on a root of the scale, built from scale notes only."""
    return [diatonic(root, 0), diatonic(root, 2), diatonic(root, 4)]


def midi_hz(semi_from_d4):
    return 293.66 * 2 ** (semi_from_d4 / 12.0)


def add_wrapped(buf, start, sig):
    n = len(buf)
    idx = (np.arange(len(sig)) + start) % n
    np.add.at(buf, idx, sig)


def pluck(freq, dur, bright=0.5):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    x = np.sin(2 * np.pi * freq * t) + bright * 0.5 * np.sin(4 * np.pi * freq * t) + bright * 0.2 * np.sin(6 * np.pi * freq * t)
    return x * env(n, 0.003, 4.5)


def bell(freq, dur):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    x = np.sin(2 * np.pi * freq * t) + 0.4 * np.sin(2 * np.pi * freq * 2.76 * t) * np.exp(-t * 6)
    return x * env(n, 0.002, 2.2)


def pad(freqs, dur):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    x = sum(np.sin(2 * np.pi * f * t + k) + 0.5 * np.sin(2 * np.pi * f * 1.003 * t) for k, f in enumerate(freqs))
    a = np.clip(t / 0.4, 0, 1) * np.clip((dur - t) / 0.6, 0, 1)
    return x * a


def music():
    total = int(BARS * 4 * BEAT * RATE)
    L = np.zeros(total)
    R = np.zeros(total)
    rnd = np.random.RandomState(400)
    for bar, root in enumerate(PROG):
        b0 = bar * 4 * BEAT
        chord = chord_of(root)
        p = pad([midi_hz(c - 12) for c in chord], 4 * BEAT + 0.8) * 0.05
        add_wrapped(L, int(b0 * RATE), p)
        add_wrapped(R, int(b0 * RATE), p)
        # bass on beats 1 and 3, a walking note on 4
        for beat, semi in ((0, root), (2, root), (3, diatonic(root, 4))):
            s = pluck(midi_hz(semi - 24), 0.9, 0.8) * 0.35
            add_wrapped(L, int((b0 + beat * BEAT) * RATE), s)
            add_wrapped(R, int((b0 + beat * BEAT) * RATE), s)
        # arpeggio in eighths, panned alternately
        for k in range(8):
            semi = chord[k % 3] + (12 if k % 4 == 3 else 0)
            s = pluck(midi_hz(semi), 0.5, 0.3) * 0.12
            pos = int((b0 + k * BEAT / 2) * RATE)
            add_wrapped(L, pos, s * (0.7 if k % 2 else 0.3))
            add_wrapped(R, pos, s * (0.3 if k % 2 else 0.7))
        # soft shaker on the off-beats and a light kick
        for k in range(8):
            n = int(0.05 * RATE)
            sh = rnd.uniform(-1, 1, n) * env(n, 0.002, 60) * (0.05 if k % 2 else 0.025)
            pos = int((b0 + k * BEAT / 2) * RATE)
            add_wrapped(L, pos, sh)
            add_wrapped(R, pos, sh * 0.8)
        for beat in (0, 2):
            n = int(0.2 * RATE)
            tt = np.arange(n) / RATE
            kick = np.sin(2 * np.pi * 90 * np.exp(-tt * 18) * tt) * env(n, 0.001, 16) * 0.3
            add_wrapped(L, int((b0 + beat * BEAT) * RATE), kick)
            add_wrapped(R, int((b0 + beat * BEAT) * RATE), kick)
    # the melody, twice per 8 bars; the second half an octave-bell variation
    for phrase in range(4):
        p0 = phrase * 16 * BEAT
        for beat, semi, ln in MELODY:
            f = midi_hz(semi if phrase % 2 == 0 or beat < 8 else diatonic(semi, -1))
            s = bell(f, ln * BEAT + 1.2) * 0.16 if phrase >= 2 else pluck(f, ln * BEAT + 0.6, 0.6) * 0.18
            pos = int((p0 + beat * BEAT) * RATE)
            add_wrapped(L, pos, s * 0.55)
            add_wrapped(R, pos, s * 0.45)
    # a simple echo, also wrapped, so the loop seam carries the echo tail too
    d = int(BEAT * 0.75 * RATE)
    L2 = L + 0.28 * np.roll(R, d)
    R2 = R + 0.28 * np.roll(L, d)
    st = np.stack([L2, R2], axis=1)
    st -= st.mean(axis=0)
    st *= 0.8 / np.max(np.abs(st))
    # a 5 ms raised-cosine edge at the seam: inaudible with a gapless decoder,
    # and no click where a decoder leaves its frame padding in the loop
    k = int(0.005 * RATE)
    ramp = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, k))
    st[:k] *= ramp[:, None]
    st[-k:] *= ramp[::-1][:, None]
    return st


def build():
    written = []
    for i in range(1, 7):
        written.append(write_mp3(shot(i), "music/pao%d.mp3" % i))
        written.append(write_mp3(burst(i), "music/zhongdan%d.mp3" % i))
    written.append(write_mp3(bellow(), "niuniu.mp3"))
    written.append(write_mp3(music(), "changjing2.mp3", stereo=True, kbps=128))
    return written
