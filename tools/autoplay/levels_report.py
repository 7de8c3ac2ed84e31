#!/usr/bin/env python3
"""The difficulty report of the shipped levels.

Plays every level with the greedy bot and with the casual one (glim-autoplay, on several worker
processes) at several seeds and writes docs/levels.md: one row per level with its board,
mechanics, targets and moves and what the bots made of it on the pooled plays (the greedy win rate
with its 95 % interval and its range over the seeds, stars, moves left at a win, reshuffles; the
casual win rate and the attempts a casual player expects to need), the checks of the difficulty
curve, a digest of the stage files it was made from, and a plot of both win rates against the
level drawn with gnuplot.

    levels_report.py --bot BIN --levelc BIN --stages DIR --out docs/levels.md --plot docs/levels-winrate.png
    levels_report.py --check docs/levels.md --stages DIR     # does the report match these stage files?

The bot's results do not depend on the number of worker processes, so the same stage files, seed
and plays give the same report on any machine.
"""
import argparse
import hashlib
import math
import os
import subprocess
import sys
import tempfile

LEVELS = range(1, 101)
WORLDS = [(1, 20, 'ocean'), (21, 40, 'grassland'), (41, 60, 'spring'), (61, 80, 'desert'), (81, 100, 'paradise')]
COLOURS = {1: 'light pink', 2: 'green', 3: 'yellow', 4: 'orange', 5: 'pink', 6: 'red', 7: 'blue', 8: 'purple',
           9: 'grey', 10: 'blue-purple', 16: 'anchor', 17: 'poison', 19: 'balloon'}
SEEDS = (1, 7, 23, 101)
# The curve's checks, on the greedy bot's pooled plays: kept clear of what the design notes ask for
# so that a level does not pass at one seed and fail at the next.
FIRST_TEN_AT_LEAST = 92
NONE_BELOW = 15
LARGEST_JUMP = 22
DIGEST_LABEL = 'Stage-file digest (SHA-256 of stage_1 ... stage_100, each as its name, a newline and its bytes):'


def stage_digest(stages):
    h = hashlib.sha256()
    for n in LEVELS:
        name = 'stage_%d' % n
        with open(os.path.join(stages, name), 'rb') as f:
            data = f.read()
        h.update(name.encode() + b'\n' + data)
    return h.hexdigest()


def read_digest(report):
    with open(report, encoding='utf-8') as f:
        lines = f.read().split('\n')
    for i, line in enumerate(lines):
        if line.startswith(DIGEST_LABEL) and i + 1 < len(lines):
            return lines[i + 1].strip().strip('`')
    return None


class Level:
    """What the report says about one stage file, read from its decompiled text."""

    def __init__(self, text):
        self.moves = 0
        self.targets = []
        self.spawn = []
        self.seeds = 0
        self.grid = []
        in_grid = False
        for raw in text.split('\n'):
            line = raw.split('#', 1)[0].strip() if not in_grid else raw.strip()
            if not line:
                continue
            words = line.split()
            if in_grid:
                if words == ['end']:
                    in_grid = False
                else:
                    self.grid.append(words)
                continue
            key, rest = words[0], words[1:]
            if key == 'moves':
                self.moves = int(rest[0])
            elif key == 'target':
                self.targets.append(rest)
            elif key == 'spawn':
                self.spawn += [(rest[i], int(rest[i + 1])) for i in range(0, len(rest) - 1, 2)]
            elif key == 'seed':
                self.seeds += 1
            elif key == 'grid':
                in_grid = True

    def size(self):
        return '%d x %d' % (len(self.grid[0]) if self.grid else 0, len(self.grid))

    def mechanics(self):
        cells = [c for row in self.grid for c in row]
        has = lambda pred: any(pred(c) for c in cells)
        found = []
        spawn_names = [name for name, weight in self.spawn if weight > 0]
        colours = [name for name in spawn_names if name != 'anchor']
        found.append('%d colours' % len(colours))
        if has(lambda c: '~' in c):
            found.append('ice')
        if has(lambda c: c == 'H'):
            found.append('holes')
        if has(lambda c: c == 'h'):
            found.append('hidden holes')
        if has(lambda c: c == '#'):
            found.append('outside cells')
        if has(lambda c: c in ('\\', '/')):
            found.append('slopes')
        if has(lambda c: c.startswith('A')) or self.seeds or 'anchor' in spawn_names:
            found.append('anchors')
        if has(lambda c: c.startswith('X')):
            found.append('poison')
        if has(lambda c: c.startswith('@')):
            found.append('balloons')
        if has(lambda c: c.endswith('!')):
            found.append('pinned cells')
        elif has(lambda c: c[0] in 'LGYOPRBUEV'):
            found.append('fixed colours')
        return ', '.join(found)

    def target_text(self):
        out = []
        for t in self.targets:
            if t[0] == 'raw':
                out.append('raw %s' % ' '.join(t[1:]))
            else:
                out.append('%s %s' % (t[1], t[0]))
        return ', '.join(out)


def wilson(wins, n, z=1.96):
    if n == 0:
        return 0.0, 0.0
    p = wins / n
    d = 1 + z * z / n
    centre = (p + z * z / (2 * n)) / d
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return max(0.0, centre - half), min(1.0, centre + half)


def play(bot, stages, plays, seed, jobs, first, last, policy):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'plays.txt')
        cmd = [bot, '--levels', '%d-%d' % (first, last), '--plays', str(plays), '--seed', str(seed), '--policy',
               policy, '--jobs', str(jobs), '--stages', stages, '--plays-out', out]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        with open(out) as f:
            lines = f.read().split('\n')
    header = lines[0].split()
    plays_by_level = {}
    for line in lines[1:]:
        if line.strip():
            row = dict(zip(header, line.split()))
            plays_by_level.setdefault(int(row['level']), []).append(row)
    return plays_by_level


def play_seeds(bot, stages, plays, seeds, jobs, policy):
    """Each level's plays at every seed, pooled, and its win rate at each seed."""
    pooled, per_seed = {}, {}
    for seed in seeds:
        by_level = play(bot, stages, plays, seed, jobs, LEVELS[0], LEVELS[-1], policy)
        for n in LEVELS:
            rows = by_level.get(n, [])
            pooled.setdefault(n, []).extend(rows)
            per_seed.setdefault(n, []).append(sum(1 for r in rows if r['won'] == '1') / len(rows) if rows else 0)
    return pooled, per_seed


def stats(rows):
    n = len(rows)
    won = [r for r in rows if r['won'] == '1']
    w = len(won)
    lo, hi = wilson(w, n)
    return {
        'plays': n,
        'win': w / n if n else 0,
        'lo': lo,
        'hi': hi,
        'stars': sum(int(r['stars']) for r in rows) / n if n else 0,
        'left': sum(int(r['movesLeft']) for r in won) / w if w else 0,
        'reshuffles': sum(int(r['reshuffles']) for r in rows) / n if n else 0,
        'star1': sum(1 for r in won if int(r['stars']) >= 1) / w if w else 0,
        'star3': sum(1 for r in won if int(r['stars']) >= 3) / w if w else 0,
        'stuck': sum(int(r['stuck']) for r in rows),
    }


def world_of(n):
    for a, b, name in WORLDS:
        if a <= n <= b:
            return name
    return ''


def curve_checks(s):
    win = {n: 100 * s[n]['win'] for n in s}
    first10 = min(win[n] for n in range(1, 11))
    first10_level = min(range(1, 11), key=lambda n: win[n])
    lowest = min(win.values())
    lowest_level = min(win, key=lambda n: win[n])
    jumps = [(abs(win[n + 1] - win[n]), n) for n in range(1, 100)]
    jump, at = max(jumps)
    star1 = 100 * sum(s[n]['star1'] * s[n]['win'] for n in s) / max(1e-9, sum(s[n]['win'] for n in s))
    star3 = 100 * sum(s[n]['star3'] * s[n]['win'] for n in s) / max(1e-9, sum(s[n]['win'] for n in s))
    ends = ', '.join('%d: %.1f %% (level %d before it: %.1f %%)' % (b, win[b], b - 1, win[b - 1]) for a, b, _ in WORLDS)
    rows = [
        ('levels 1-10 win %d %% or more' % FIRST_TEN_AT_LEAST, 'lowest %.1f %% (level %d)' % (first10, first10_level),
         first10 >= FIRST_TEN_AT_LEAST),
        ('no level below %d %%' % NONE_BELOW, 'lowest %.1f %% (level %d)' % (lowest, lowest_level), lowest >= NONE_BELOW),
        ('no jump above %d points between neighbours' % LARGEST_JUMP,
         'largest %.1f points (levels %d-%d)' % (jump, at, at + 1), jump <= LARGEST_JUMP),
        ('one star with almost every win', '%.1f %% of wins' % star1, star1 >= 95),
        ('three stars with about the best fifth of wins', '%.1f %% of wins' % star3, 12 <= star3 <= 28),
    ]
    return rows, ends


def expected_attempts(st):
    """Attempts a player with this win rate needs on average to pass (a geometric count: 1 / p)."""
    if st['win'] <= 0:
        return 'more than %d' % st['plays']
    return '%.1f' % (1 / st['win'])


def write_plot(path, s, casual, gnuplot):
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, 'win.dat')
        with open(data, 'w') as f:
            for n in sorted(s):
                c = casual[n]
                f.write('%d %.2f %.2f %.2f %.2f %.2f %.2f\n' % (n, 100 * s[n]['win'], 100 * s[n]['lo'], 100 * s[n]['hi'],
                                                              100 * c['win'], 100 * c['lo'], 100 * c['hi']))
        bounds = ''.join('set arrow from %.1f,0 to %.1f,100 nohead dashtype 3 lc rgb "#999999"\n' % (b + 0.5, b + 0.5)
                         for _, b, _ in WORLDS[:-1])
        labels = ''.join('set label "%s" at %.1f,102 center tc rgb "#555555"\n' % (name, (a + b) / 2)
                         for a, b, name in WORLDS)
        script = (
            'set terminal pngcairo size 1200,600 font "Sans,11"\n'
            'set output "%s"\n'
            'set title "Win rate per level, greedy and casual bots (pooled seeds, 95 %% interval)"\n'
            'set xlabel "level"\nset ylabel "win rate (%%)"\n'
            'set xrange [0.5:100.5]\nset yrange [0:105]\nset xtics 10\nset ytics 0,10,100\nset grid ytics\n'
            'set key right center box opaque\n'
            '%s%s'
            'plot %d title "%d %%" dashtype 2 lc rgb "#2e8b57", %d title "%d %%" dashtype 2 lc rgb "#b22222", '
            '"%s" using 1:2:3:4 with yerrorbars pt 7 ps 0.6 lc rgb "#1f5fa8" title "greedy", '
            '"" using 1:2 with lines lc rgb "#1f5fa8" notitle, '
            '"" using 1:5:6:7 with yerrorbars pt 5 ps 0.5 lc rgb "#d2691e" title "casual", '
            '"" using 1:5 with lines lc rgb "#d2691e" notitle\n'
        ) % (path, bounds, labels, FIRST_TEN_AT_LEAST, FIRST_TEN_AT_LEAST, NONE_BELOW, NONE_BELOW, data)
        subprocess.run([gnuplot], input=script.encode(), check=True)


def write_report(out, plot, s, per_seed, casual, levels, digest, plays, seeds, jobs):
    checks, ends = curve_checks(s)
    seed_text = ', '.join(str(x) for x in seeds)
    lines = []
    lines.append('# Level difficulty report')
    lines.append('')
    lines.append('Made by `./glim levels-report`: every level played %d times at each of the seeds %s (%d plays a '
                 'level) by the greedy bot (`glim-autoplay --policy greedy`) and by the casual one (`--policy '
                 'casual`), the five-moves offer always declined; this run used %d worker processes. The bots\' '
                 'results do not depend on the number of worker processes, so the same stage files give the same '
                 'report. Do not edit by hand.' % (plays, seed_text, plays * len(seeds), jobs))
    lines.append('')
    lines.append(DIGEST_LABEL)
    lines.append('`%s`' % digest)
    lines.append('')
    lines.append('![win rate against level](%s)' % os.path.basename(plot))
    lines.append('')
    lines.append('## The curve')
    lines.append('')
    lines.append('Checked on the greedy bot\'s plays of all seeds pooled, with a margin over the design notes '
                 '(levels 1-10 at 90 %, jumps of 25 points) so that the curve holds at any seed.')
    lines.append('')
    lines.append('| check | figure | met |')
    lines.append('|---|---|---|')
    for name, figure, ok in checks:
        lines.append('| %s | %s | %s |' % (name, figure, 'yes' if ok else '**no**'))
    lines.append('')
    lines.append('Each world ends on a harder level: %s.' % ends)
    lines.append('')
    lines.append('## Levels')
    lines.append('')
    lines.append('Greedy: win % is the share of the pooled plays won, with its 95 % (Wilson) interval and the '
                 'lowest and highest win rate of a single seed; stars are the mean over all plays (0 for a loss); '
                 'moves left are the mean at a win, before the payout; reshuffles are per play; then the share of '
                 'wins that reached one star and three stars. Casual: its win % with its interval, and the attempts '
                 'a casual player expects to need to pass the level (1 / win rate).')
    lines.append('')
    lines.append('| level | world | board | mechanics | targets | moves | win % | 95 % interval | seeds | stars '
                 '| moves left | reshuffles | wins with 1+ star | wins with 3 stars | casual win % | casual 95 % '
                 '| casual attempts |')
    lines.append('|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|')
    for n in sorted(s):
        lv, st, c = levels[n], s[n], casual[n]
        stuck = ' (%d stuck)' % st['stuck'] if st['stuck'] else ''
        lines.append('| %d | %s | %s | %s | %s | %d | %.1f%s | %.1f-%.1f | %.1f-%.1f | %.2f | %.2f | %.2f | %.0f %% '
                     '| %.0f %% | %.1f | %.1f-%.1f | %s |' % (
                         n, world_of(n), lv.size(), lv.mechanics(), lv.target_text(), lv.moves, 100 * st['win'], stuck,
                         100 * st['lo'], 100 * st['hi'], 100 * min(per_seed[n]), 100 * max(per_seed[n]), st['stars'],
                         st['left'], st['reshuffles'], 100 * st['star1'], 100 * st['star3'], 100 * c['win'],
                         100 * c['lo'], 100 * c['hi'], expected_attempts(c)))
    lines.append('')
    with open(out, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--bot')
    ap.add_argument('--levelc')
    ap.add_argument('--gnuplot', default='gnuplot')
    ap.add_argument('--stages', required=True, help='folder of the built stage files')
    ap.add_argument('--out', default='docs/levels.md')
    ap.add_argument('--plot', default='docs/levels-winrate.png')
    ap.add_argument('--plays', type=int, default=200, help='plays of each level at each seed')
    ap.add_argument('--seeds', default=','.join(str(x) for x in SEEDS), help='comma-separated base seeds')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    ap.add_argument('--check', metavar='REPORT', help='only compare the digest in REPORT with the stage files')
    args = ap.parse_args()

    digest = stage_digest(args.stages)
    if args.check:
        found = read_digest(args.check)
        if found != digest:
            print('%s was made from other stage files (its digest %s, the stage files %s); run ./glim levels-report'
                  % (args.check, found, digest), file=sys.stderr)
            return 1
        return 0

    if not args.bot or not args.levelc:
        ap.error('--bot and --levelc are needed to make the report')
    levels = {}
    for n in LEVELS:
        text = subprocess.run([args.levelc, '--decompile', os.path.join(args.stages, 'stage_%d' % n)], check=True,
                              capture_output=True, text=True).stdout
        levels[n] = Level(text)
    seeds = [int(x) for x in args.seeds.split(',') if x.strip()]
    greedy, per_seed = play_seeds(args.bot, args.stages, args.plays, seeds, args.jobs, 'greedy')
    casual, _ = play_seeds(args.bot, args.stages, args.plays, seeds, args.jobs, 'casual')
    s = {n: stats(greedy[n]) for n in LEVELS}
    c = {n: stats(casual[n]) for n in LEVELS}
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    write_plot(args.plot, s, c, args.gnuplot)
    write_report(args.out, args.plot, s, per_seed, c, levels, digest, args.plays, seeds, args.jobs)
    for name, figure, ok in curve_checks(s)[0]:
        print('%-48s %-40s %s' % (name, figure, 'ok' if ok else 'NOT MET'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
