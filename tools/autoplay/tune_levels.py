#!/usr/bin/env python3
"""Tunes the move limits and star thresholds of levels against planned greedy win rates.

    tune_levels.py --want 13=88,14=85 [--apply] [--plays 500] [--seed 1] [--jobs 6]

The bot's moves do not depend on the move limit (nothing in a play looks at the moves left until
the level is won), so each level is played once with the limit at 127: the win rate at a limit of
M is the share of plays that needed M moves or fewer. The script prints, per level, the limit
closest to the planned rate and the rates around it. With --apply it writes that limit into the
level's source, plays the level again at it and sets the stars: one at the 3rd percentile of the
winning scores, two at the median, three at the 80th percentile (internal points, rounded to 50).
Drafts are compiled into a temporary folder and played with --stages; only --apply touches levels/.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def source_path(levels_dir, n):
    return os.path.join(levels_dir, 'level_%03d.txt' % n)


def with_line(text, key, value):
    return re.sub(r'^%s .*$' % key, '%s %s' % (key, value), text, count=1, flags=re.M)


def play(args, texts, tmp):
    """Compiles the given level texts into tmp and plays them; returns the plays per level."""
    stages = os.path.join(tmp, 'stages')
    os.makedirs(stages, exist_ok=True)
    for n, text in texts.items():
        src = os.path.join(tmp, 'level_%d.txt' % n)
        with open(src, 'w') as f:
            f.write(text)
        subprocess.run([args.levelc, src, '-o', os.path.join(stages, 'stage_%d' % n)], check=True)
    plays = {}
    out = os.path.join(tmp, 'plays.txt')
    for n in sorted(texts):
        subprocess.run([args.bot, '--levels', str(n), '--plays', str(args.plays), '--seed', str(args.seed),
                        '--policy', 'greedy', '--jobs', str(args.jobs), '--stages', stages, '--plays-out', out],
                       check=True, stdout=subprocess.DEVNULL)
        with open(out) as f:
            lines = f.read().split('\n')
        header = lines[0].split()
        plays[n] = [dict(zip(header, line.split())) for line in lines[1:] if line.strip()]
    return plays


def rate(needs, m):
    return sum(1 for x in needs if x is not None and x <= m) / len(needs)


def percentile(xs, q):
    xs = sorted(xs)
    k = (len(xs) - 1) * q
    lo, hi = math.floor(k), math.ceil(k)
    return xs[lo] + (xs[hi] - xs[lo]) * (k - lo)


def stars_for(rows):
    wins = [float(r['score']) * 10 for r in rows if r['won'] == '1']
    if len(wins) < 5:
        return None
    one = max(50, int(percentile(wins, 0.03) // 50 * 50))
    two = max(one + 50, int(round(percentile(wins, 0.5) / 50) * 50))
    three = max(two + 50, int(round(percentile(wins, 0.8) / 50) * 50))
    return one, two, three


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--want', required=True, help='LEVEL=PERCENT,... the planned greedy win rates')
    ap.add_argument('--apply', action='store_true', help='write the moves and stars into the sources')
    ap.add_argument('--levels-dir', default=os.path.join(ROOT, 'levels'))
    ap.add_argument('--bot', default=os.path.join(ROOT, 'build/release/bin/glim-autoplay'))
    ap.add_argument('--levelc', default=os.path.join(ROOT, 'build/release/bin/levelc'))
    ap.add_argument('--plays', type=int, default=500)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    args = ap.parse_args()
    want = {int(k): float(v) / 100 for k, v in (item.split('=') for item in args.want.split(','))}

    texts = {}
    for n in want:
        with open(source_path(args.levels_dir, n)) as f:
            texts[n] = f.read()
    with tempfile.TemporaryDirectory() as tmp:
        measured = play(args, {n: with_line(t, 'moves', '127') for n, t in texts.items()}, tmp)
        chosen = {}
        for n in sorted(want):
            needs = [127 - int(r['movesLeft']) if r['won'] == '1' else None for r in measured[n]]
            m = min(range(1, 128), key=lambda k: (abs(rate(needs, k) - want[n]), k))
            chosen[n] = m
            around = '  '.join('%d:%.1f' % (k, 100 * rate(needs, k)) for k in range(max(1, m - 2), min(127, m + 2) + 1))
            print('level %3d  plan %5.1f %%  moves %3d -> %5.1f %%   (%s; at 127: %.1f %%)' % (
                n, 100 * want[n], m, 100 * rate(needs, m), around, 100 * rate(needs, 127)))
        if not args.apply:
            return 0
        final = {n: with_line(texts[n], 'moves', str(chosen[n])) for n in want}
        replayed = play(args, final, tmp)
        for n in sorted(want):
            stars = stars_for(replayed[n])
            text = final[n] if stars is None else with_line(final[n], 'stars', '%d %d %d' % stars)
            with open(source_path(args.levels_dir, n), 'w') as f:
                f.write(text)
            wins = sum(1 for r in replayed[n] if r['won'] == '1')
            print('level %3d  moves %3d  stars %s  win %.1f %%' % (n, chosen[n], stars, 100 * wins / len(replayed[n])))
    return 0


if __name__ == '__main__':
    sys.exit(main())
