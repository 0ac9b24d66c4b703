#!/usr/bin/env python3
"""The monkey: a seeded random player that drives the headless game through the scripted
driver and checks the game's invariants as it goes.

Each seed starts a fresh install and plays random touches (anywhere, or on a node that the
running scene shows), drags, waits, background and foreground, sleeps and clock jumps, and
optionally keys; a quarter of the seeds start with every balance near the largest int. After
every few events it reads `stat` and the saved balances and checks: gold and experience are
never negative, no ammunition count is below -1, the mode word is one the game knows, the bet
multiplier is 1..6; and at the end the game exits with status 0 and no
sanitizer report (a crash, undefined behaviour or a leak under the test build).

A failing seed is shrunk to a short driver script that fails the same way, written to
--out (default: a temporary folder) and printed with the command that replays it.

    monkey.py --torqal build/test/torqal --seeds 1,2,3 --events 300
    monkey.py --torqal build/test/torqal --seeds 1-2000 --events 2000    # a long run
    monkey.py --torqal build/test/torqal --seeds 7 --keys                # with `key NAME`

Key events (`key NAME`) are off unless --keys is given (or MONKEY_KEYS=1 is set): turn them
on once the driver has the `key` command.
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import threading
import time

START_CLOCK = 1767225600  # 2026-01-01 00:00:00 UTC, as the driver scripts use
KNOWN_MODES = {
    "startLayer", "Gameing", "pause", "jixu", "backChooseMap", "shengji", "shengli", "TimeOver",
    "BuyButtle", "BuyMeney", "ChaoZhiLibao", "buyskill", "qiandao",
}
BALANCES = ["Meney", "jingyan", "Level", "gunButtle1", "gunButtle2", "gunButtle3", "gunButtle4",
            "gunButtle5", "skill1num", "skill2num", "skill3num"]
CHECKS = ["stat"] + ["get " + key for key in BALANCES]
KEY_NAMES = ["Escape", "P", "Space", "M", "1", "2", "3", "4", "5", "6", "B", "Q", "W", "E", "G", "F3",
             "WheelUp", "Left", "Right", "Up", "Down", "Return", "Tab", "Backspace"]
PAD_BUTTONS = ["a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "dpup", "dpdown",
               "dpleft", "dpright"]
SANITIZER_MARKS = ("runtime error:", "AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer")
SYNC = "@@monkey-sync"
HANG_SECONDS = 300  # a seed or a replay that runs longer than this is stopped as a hang
RICH_SHARE = 0.25  # seeds that start with every balance near the largest int


class Failure:
    """What went wrong; `kind` is what a shrunk script must still show."""

    def __init__(self, kind, detail):
        self.kind = kind
        self.detail = detail

    def __str__(self):
        return f"{self.kind}: {self.detail}"


def lowest(key):
    return -1 if key.startswith("gunButtle") else 0


def check_line(line):
    """The invariant a line of driver output breaks, or None."""
    if line.startswith('{"scene"'):
        try:
            state = json.loads(line)
        except ValueError:
            return Failure("stat", f"not JSON: {line}")
        if state.get("GameStat") not in KNOWN_MODES:
            return Failure("mode", f"unknown mode word {state.get('GameStat')!r}")
        if not 1 <= state.get("BeiShu", 0) <= 6:
            return Failure("bet", f"bet multiplier {state.get('BeiShu')}")
        return None
    key, _, value = line.partition(" ")
    if key in BALANCES:
        try:
            number = int(value)
        except ValueError:
            return Failure("get", f"not a number: {line}")
        if number < lowest(key):
            return Failure("negative " + key, line)
    return None


def check_output(lines):
    for line in lines:
        failure = check_line(line)
        if failure:
            return failure
    return None


def check_exit(status, stderr):
    for mark in SANITIZER_MARKS:
        if mark in stderr:
            at = stderr.index(mark)
            return Failure("sanitizer " + mark.rstrip(":"), stderr[max(0, at - 200):at + 400].strip())
    if status != 0:
        tail = stderr.strip().splitlines()[-3:]
        return Failure(f"exit {status}", " | ".join(tail))
    return None


def game_command(torqal, data_dir, script):
    return [torqal, "--headless", "--script", script, "--data-dir", data_dir, "--clock", str(START_CLOCK)]


def game_env():
    env = dict(os.environ, TZ="UTC", SDL_AUDIODRIVER="dummy")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    return env


class Session:
    """One game process driven line by line through its standard input."""

    def __init__(self, torqal, data_dir):
        self.err = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen(game_command(torqal, data_dir, "-"), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=self.err, text=True, env=game_env(),
                                     bufsize=1)
        self.syncs = 0
        self.alive = True
        self.hung = False
        self.watchdog = threading.Timer(HANG_SECONDS, self.stop)
        self.watchdog.start()

    def stop(self):
        self.hung = True
        self.proc.kill()

    def send(self, commands):
        """Runs commands; returns the lines they printed (fewer if the game ended)."""
        if not self.alive:
            return []
        self.syncs += 1
        mark = f"{SYNC} {self.syncs}"
        try:
            self.proc.stdin.write("\n".join(commands + ["echo " + mark]) + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            self.alive = False
            return []
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                self.alive = False
                return lines
            line = line.rstrip("\n")
            if line == mark:
                return lines
            lines.append(line)

    def finish(self):
        """Ends the script; returns (status, stderr, remaining output lines)."""
        rest = []
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        for line in self.proc.stdout:
            rest.append(line.rstrip("\n"))
        status = self.proc.wait()
        self.watchdog.cancel()
        self.err.seek(0)
        stderr = self.err.read()
        self.err.close()
        return status, stderr, rest


def visible_targets(tree_lines):
    """Points worth touching: the anchor of every visible node with an area, in design space."""
    targets, shown = [], {}
    for line in tree_lines:
        if not line.startswith('{"depth"'):
            continue
        node = json.loads(line)
        depth = node["depth"]
        visible = node.get("visible", True) and node.get("opacity", 255) > 0 and shown.get(depth - 1, True)
        shown[depth] = visible
        small = 0 < node.get("w", 0) < 1000 and 0 < node.get("h", 0) < 600  # not a backdrop
        if visible and depth > 1 and small:
            x, y = node["wx"], node["wy"]
            if 0 <= x <= 1136 and 0 <= y <= 640:
                targets.append((x, y))
    return targets


class Player:
    """Chooses the next few commands from the seed and what the screen shows."""

    def __init__(self, rng, keys):
        self.rng = rng
        self.keys = keys
        self.targets = []
        self.clock = START_CLOCK
        self.background = False

    def point(self):
        r = self.rng
        if self.targets and r.random() < 0.75:
            x, y = r.choice(self.targets)
            return x + r.uniform(-6, 6), y + r.uniform(-6, 6)
        return r.uniform(-20, 1156), r.uniform(-20, 660)

    def events(self):
        r = self.rng
        roll = r.random()
        if self.background:
            if roll < 0.5:
                self.background = False
                return ["foreground", f"frames {r.randint(1, 30)}"]
            return [r.choice([f"sleep {r.randint(0, 900)}", f"frames {r.randint(1, 30)}",
                              self.tap(), "stat"])]
        if roll < 0.45:
            return [self.tap(), f"frames {r.randint(0, 20)}"]
        if roll < 0.55:
            return self.drag()
        if roll < 0.70:
            return [f"frames {r.randint(1, 240)}"]
        if roll < 0.75:
            return [f"seconds {r.choice([0.25, 1, 5, 30, 90])}"]
        if roll < 0.80:
            self.background = True
            return ["background"]
        if roll < 0.85:
            return [f"sleep {r.choice([1, 59, 301, 3600, 86400, 2 * 86400])}", "frames 1"]
        if roll < 0.88:
            jump = r.choice([-86400 * 3, -3600, -1, 3600, 86400, 86400 * 8])
            return [f"clock {self.clock + jump}", "frames 1"]
        if roll < 0.92 and self.keys:
            pick = r.random()
            if pick < 0.7:
                command = f"key {r.choice(KEY_NAMES)}"
            elif pick < 0.9:
                command = f"pad {r.choice(PAD_BUTTONS)}"
            else:
                command = r.choice(["focus lost", "focus gained"])
            return [command, f"frames {r.randint(0, 10)}"]
        return [self.tap(), self.tap(), "frames 2"]

    def tap(self):
        x, y = self.point()
        return f"tap {x:.1f} {y:.1f}"

    def drag(self):
        r = self.rng
        x, y = self.point()
        commands = [f"down {x:.1f} {y:.1f}"]
        for _ in range(r.randint(1, 6)):
            x += r.uniform(-120, 120)
            y += r.uniform(-80, 80)
            commands += [f"move {x:.1f} {y:.1f}", f"frames {r.randint(0, 3)}"]
        return commands + [f"up {x:.1f} {y:.1f}", "frames 1"]

    def saw(self, lines):
        for line in lines:
            if line.startswith('{"scene"'):
                self.clock = int(float(json.loads(line)["clock"]))


def play(torqal, seed, events, keys):
    """Plays one seed; returns (the commands sent, a Failure or None, events played)."""
    rng = random.Random(seed)
    player = Player(rng, keys)
    sent = []
    with tempfile.TemporaryDirectory(prefix="torqal-monkey-") as data:
        session = Session(torqal, data)
        played = 0
        failure = None
        if rng.random() < RICH_SHARE:
            # A player at the top of every balance: what is added must stop there, not wrap.
            rich = [f"set {key} {2147483647 - rng.randint(0, 5000)}" for key in BALANCES if key != "Level"]
            sent += rich
            session.send(rich)
        for played in range(1, events + 1):
            batch = player.events()
            if played % 4 == 0:
                batch = batch + CHECKS
            if played % 2 == 1:
                batch = batch + ["tree"]
            sent += batch
            lines = session.send(batch)
            if "tree" in batch:
                player.targets = visible_targets(lines)
            player.saw(lines)
            failure = check_output(lines)
            if failure or not session.alive:
                break
        if not failure and session.alive:
            sent += CHECKS
            failure = check_output(session.send(CHECKS))
        status, stderr, rest = session.finish()
        if session.hung:
            failure = failure or Failure("hang", f"no end after {HANG_SECONDS} s")
        failure = failure or check_output(rest) or check_exit(status, stderr)
    return sent, failure, played


def run_script(torqal, commands):
    """Runs a script as a file; the Failure it shows, or None."""
    with tempfile.TemporaryDirectory(prefix="torqal-monkey-") as data:
        path = os.path.join(data, "replay.script")
        with open(path, "w") as f:
            f.write("\n".join(commands + CHECKS) + "\n")
        try:
            proc = subprocess.run(game_command(torqal, os.path.join(data, "save"), path), capture_output=True,
                                  text=True, env=game_env(), timeout=HANG_SECONDS)
        except subprocess.TimeoutExpired:
            return Failure("hang", f"no end after {HANG_SECONDS} s")
        return check_output(proc.stdout.splitlines()) or check_exit(proc.returncode, proc.stderr)


def shrink(torqal, commands, kind, budget):
    """Delta debugging: the shortest list of commands found that still fails with `kind`."""
    runs = 0
    n = 2
    while len(commands) >= 2 and runs < budget:
        size = max(1, len(commands) // n)
        reduced = False
        for start in range(0, len(commands), size):
            candidate = commands[:start] + commands[start + size:]
            runs += 1
            failure = run_script(torqal, candidate)
            if failure and failure.kind == kind:
                commands = candidate
                n = max(n - 1, 2)
                reduced = True
                break
            if runs >= budget:
                break
        if not reduced:
            if size == 1:
                break
            n = min(len(commands), n * 2)
    return commands, runs


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        low, dash, high = part.partition("-")
        try:
            if dash:
                seeds.extend(range(int(low), int(high) + 1))
            else:
                seeds.append(int(low))
        except ValueError:
            raise argparse.ArgumentTypeError(f"not a seed or a range of seeds: {part!r}")
    if not seeds:
        raise argparse.ArgumentTypeError("no seeds given")
    return seeds


def positive(text):
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a whole number: {text!r}")
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be at least 1: {text}")
    return value


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--torqal", required=True, help="the game binary (a sanitizer build finds the most)")
    parser.add_argument("--seeds", type=parse_seeds, default=[1], help="e.g. 1,2,3 or 1-500")
    parser.add_argument("--events", type=positive, default=300, help="events a seed plays")
    parser.add_argument("--keys", action="store_true", default=os.environ.get("MONKEY_KEYS") == "1",
                        help="also press keys and controller buttons and lose and regain the focus")
    parser.add_argument("--out", help="folder for shrunk failing scripts")
    parser.add_argument("--shrink-runs", type=positive, default=400, help="most replays spent shrinking a failure")
    parser.add_argument("--minutes", type=float, help="stop starting seeds after this long")
    args = parser.parse_args()

    torqal = os.path.realpath(args.torqal)
    if not os.access(torqal, os.X_OK):
        parser.error(f"not an executable game: {args.torqal}")
    out = args.out  # (a folder of its own is made at the first failure, not before)
    began = time.monotonic()
    total_events = failures = seeds_run = 0
    for seed in args.seeds:
        if args.minutes is not None and time.monotonic() - began > args.minutes * 60:
            break
        commands, failure, played = play(torqal, seed, args.events, args.keys)
        seeds_run += 1
        total_events += played
        if not failure:
            continue
        failures += 1
        print(f"seed {seed}: {failure}", flush=True)
        short, runs = shrink(torqal, commands, failure.kind, args.shrink_runs)
        if out is None:
            out = tempfile.mkdtemp(prefix="torqal-monkey-failures-")
        os.makedirs(out, exist_ok=True)
        path = os.path.join(out, f"seed-{seed}.script")
        with open(path, "w") as f:
            f.write(f"# monkey seed {seed}: {failure.kind}; shrunk from {len(commands)} to {len(short)} "
                    f"commands in {runs} replays\n")
            f.write(f"# replay: TZ=UTC {torqal} --headless --script {path} --data-dir EMPTY_DIR "
                    f"--clock {START_CLOCK}\n")
            f.write("\n".join(short + CHECKS) + "\n")
        print(f"seed {seed}: shrunk to {len(short)} commands: {path}", flush=True)
    print(f"monkey: {seeds_run} seeds, {total_events} events, {failures} failing"
          f"{'' if args.keys else ' (keys off)'}", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
