#!/usr/bin/env python3
"""The game's headline figures from one run: the bot's speed on one core and on every core, the
levels report's wall time, the CPU of a board and of the map left alone, and the map's draw calls,
frame time and memory (as a player first reaches it, and as they come back to it from a board).
Prints a table and, with --out, writes it into that file between the lines <!-- figures --> and
<!-- /figures -->.

Each figure comes from a benchmark or a program that a developer can run alone; this only runs them
one after another and reads their output, so that the figures side by side were taken together.
"""
import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile
import time


def load():
    with open('/proc/loadavg') as f:
        return float(f.read().split()[0])


def benchmark(binary, filt, display):
    """A Google Benchmark binary's runs (name -> run) in JSON."""
    with tempfile.NamedTemporaryFile(suffix='.json') as out:
        # Into a file: a benchmark may print its own lines (a budget it went over) as well.
        cmd = display + [binary, '--benchmark_out_format=json', '--benchmark_out=' + out.name,
                         '--benchmark_filter=' + filt]
        printed = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
        for line in printed.splitlines():
            if 'OVER BUDGET' in line:
                print(line, file=sys.stderr)
        with open(out.name, encoding='utf-8') as f:
            return {b['name']: b for b in json.load(f)['benchmarks']}


def per_second(run):
    scale = {'ns': 1e9, 'us': 1e6, 'ms': 1e3, 's': 1}[run['time_unit']]
    return scale / run['real_time']


def bot_wall(bot, jobs, plays_per_worker):
    """Plays a second of the greedy bot over levels 1-100 on `jobs` workers (wall time)."""
    plays = plays_per_worker * jobs
    start = time.monotonic()
    subprocess.run([bot, '--levels', '1-100', '--plays', str(plays // 100), '--policy', 'greedy', '--jobs',
                    str(jobs)], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return plays / (time.monotonic() - start)


def write_between(path, table):
    begin, end = '<!-- figures -->\n', '<!-- /figures -->'
    with open(path, encoding='utf-8') as f:
        text = f.read()
    a, b = text.find(begin), text.find(end)
    if a < 0 or b < a:
        sys.exit('%s has no <!-- figures --> lines' % path)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text[:a + len(begin)] + table + text[b:])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--build', required=True, help='the release build folder')
    ap.add_argument('--root', required=True, help='the source tree')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1, help='workers for the all-cores figures')
    ap.add_argument('--out', help='writes the table into this file between the markers')
    args = ap.parse_args()
    # The window's benchmarks need a display: a virtual one when there is none.
    display = [] if os.environ.get('DISPLAY') else ['xvfb-run', '-a', '-s', '-screen 0 1280x1024x24']
    bench = os.path.join(args.build, 'bench')
    bot = os.path.join(args.build, 'bin', 'glim-autoplay')
    started, load_before = datetime.datetime.now(datetime.timezone.utc), load()
    rows = []

    def row(what, figure, goal=''):
        print('%-60s %s' % (what, figure), file=sys.stderr)
        rows.append('| %s | %s | %s |' % (what, figure, goal))

    runs = benchmark(os.path.join(bench, 'autoplay_bench'), 'BM_GreedyPlay/', [])
    row('greedy bot on one core, a 20-move 7 × 7 level (`autoplay_bench`)',
        '%.0f plays a second' % per_second(next(iter(runs.values()))), '≥ 1,000')

    one = max(bot_wall(bot, 1, 2000) for _ in range(2))
    many = max(bot_wall(bot, args.jobs, 2000) for _ in range(2))
    row('greedy bot over levels 1-100, one worker (`glim-autoplay --jobs 1`, 2,000 plays, wall time)',
        '%.0f plays a second' % one)
    row('the same on %d workers (2,000 plays each)' % args.jobs,
        '%.0f plays a second, %.0f a worker: %.0f %% of linear' % (many, many / args.jobs,
                                                                  100 * many / (one * args.jobs)),
        '≥ 80 % of linear')

    with tempfile.TemporaryDirectory(prefix='glim-figures-') as tmp:
        start = time.monotonic()
        report = subprocess.run(
            ['python3', os.path.join(args.root, 'tools', 'autoplay', 'levels_report.py'), '--bot', bot, '--levelc',
             os.path.join(args.build, 'bin', 'levelc'), '--stages', os.path.join(args.build, 'resources',
                                                                                 'stagedata'),
             '--out', os.path.join(tmp, 'levels.md'), '--plot', os.path.join(tmp, 'levels.png'), '--jobs',
             str(args.jobs)], check=True, capture_output=True, text=True)
        seconds = time.monotonic() - start
    unmet = [line for line in report.stdout.splitlines() if line.endswith('NOT MET')]
    row('`./glim levels-report` (100 levels × 200 plays × 4 seeds × 2 policies)',
        '%.1f s on %d workers; curve checks %s' % (seconds, args.jobs, 'met' if not unmet else 'NOT MET'),
        '≤ 20 s on 15')

    idle = benchmark(os.path.join(bench, 'idle_frame_bench'), '.', display)
    cpu = {name.split('/')[1]: run['cpu_percent'] for name, run in idle.items()}

    def idle_figure(screen):
        every = next(v for k, v in cpu.items() if k.startswith(screen) and 'every' in k)
        changed = next(v for k, v in cpu.items() if k.startswith(screen) and 'changed' in k)
        return 'drawing every frame %.0f %%, only frames that differ %.1f %%' % (every, changed)

    row('level 2\'s board at rest after its opening drop, CPU of the window\'s process (`idle_frame_bench`)',
        idle_figure('board'))
    row('the map left alone (its decorations rest after 30 s without a touch; the benchmark shortens the wait)',
        idle_figure('map'), 'next to nothing')

    # Each in a process of its own: the memory is the map's as a player reaches it (or comes back
    # to it), not after the frame benchmark's thousands of frames or the other case's board.
    map_bench = os.path.join(bench, 'map_bench')
    frame = next(iter(benchmark(map_bench, 'MapFrame', display).values()))
    resident = next(iter(benchmark(map_bench, 'MapResident_AfterTheLoadingScreen', display).values()))
    back = next(iter(benchmark(map_bench, 'MapResident_AfterABoard', display).values()))
    unit = {'ns': 1e-6, 'us': 1e-3, 'ms': 1, 's': 1e3}[frame['time_unit']]
    row('the map scrolled to its middle, everything moving, through OpenGL at 540 × 960 (`map_bench`)',
        '%.2f ms CPU a frame, %d draw calls' % (frame['cpu_time'] * unit, frame['draw_calls']),
        '≤ 2 ms, ≤ 20 draw calls')
    row('the map as a player reaches it, after the loading screen (`map_bench`, resident memory)',
        '%.1f MB, of which textures %.1f MB' % (resident['resident_mb'], resident['texture_mb']), '≤ 120 MB')
    row('the map after a board, level 2 played to its win and Back to the map (`map_bench`, resident memory)',
        '%.1f MB, of which textures %.1f MB' % (back['resident_mb'], back['texture_mb']), '≤ 120 MB')

    table = '| figure | measured | goal |\n|---|---|---|\n' + '\n'.join(rows) + '\n\n'
    table += ('Measured %s UTC by `./glim figures` on %d cores (load average %.1f before, %.1f after).\n'
              % (started.strftime('%Y-%m-%d %H:%M'), os.cpu_count() or 0, load_before, load()))
    print(table)
    if args.out:
        write_between(args.out, table)
    return 0


if __name__ == '__main__':
    sys.exit(main())
