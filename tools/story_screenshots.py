#!/usr/bin/env python3
"""Writes the input scripts and progress files that take the story screenshots in docs/story/:
each level's title card and three shots of its consultation, and two outcome scenes. Then, from
the repository root, for each level N (0..4) and outcome:

    python3 tools/story_screenshots.py OUT
    SDL_VIDEODRIVER=offscreen build/peristalsis --offscreen --windowed 854x480 --scene level_intro_scene \
        --data-dir OUT/ddN --input-script OUT/docs_levelN.txt
    SDL_VIDEODRIVER=offscreen build/peristalsis --offscreen --windowed 854x480 --scene level_intro_outro_scene \
        --data-dir OUT/outcome_level_1_good --input-script OUT/outcome_level_1_good.txt

The scripts press continue 8.5 s in (the title card waits from 8 s) and then every 2.1 s, so
press k dismisses line k - 1 and starts the move of line k.
"""
import sys
import json
import os
OUT = sys.argv[1] if len(sys.argv) > 1 else '/tmp/story_shots'
os.makedirs(OUT, exist_ok=True)
shots = {0: [1, 22], 1: [13, 20], 2: [1, 15], 3: [4, 13], 4: [17, 20]}
names = ["old_lady", "pica", "fisherman", "tubby_man", "funny_man"]
for lv in range(5):
    lines = len(json.load(open(os.path.dirname(os.path.abspath(__file__)) + '/../resources/language/level_%d_intro_language_data.json' % (lv + 1)))['chinese_simplified'])
    ev = ["8.3 screenshot docs/story/level_%d_title_card.png" % (lv + 1)]
    for k in range(lines + 1):
        t = 8.5 + 2.1 * k
        ev.append("%.2f key space down" % t)
        ev.append("%.2f key space up" % (t + 0.05))
    ev.append("10.0 screenshot docs/story/level_%d_consultation_1.png" % (lv + 1))
    for n, line in enumerate(shots[lv]):
        t = 8.5 + 2.1 * line + 1.0
        ev.append("%.2f screenshot docs/story/level_%d_consultation_%d.png" % (t, lv + 1, n + 2))
    ev.append("%.2f quit" % (8.5 + 2.1 * (max(shots[lv]) + 1)))
    open(OUT + '/docs_level%d.txt' % lv, 'w').write("\n".join(sorted(ev, key=lambda s: float(s.split()[0]))) + "\n")
    # progress at the level's intro step
    d = OUT + '/dd%d' % lv
    os.makedirs(d, exist_ok=True)
    json.dump({'seq': 1 + 5 * lv, 'prog0': [0, 0], 'prog1': [0, 0], 'prog2': [0, 0], 'prog3': [0, 0], 'prog4': [0, 0], 'wh': [0] * 5, 'sa': [0] * 45}, open(d + '/pdata.colon', 'w'))
# outcome scenes: good after level 1, ultra-bad after level 2
for name, seq, rows in [("outcome_level_1_good", 5, [[20, 25], [0, 0]]), ("outcome_level_2_ultra_bad", 10, [[20, 25], [-1, 30]])]:
    d = OUT + '/' + name
    os.makedirs(d, exist_ok=True)
    p = {'seq': seq, 'wh': [0] * 5, 'sa': [0] * 45}
    for i in range(5): p['prog%d' % i] = rows[i] if i < len(rows) else [0, 0]
    json.dump(p, open(d + '/pdata.colon', 'w'))
    open(OUT + '/%s.txt' % name, 'w').write("2.5 screenshot docs/story/%s_1.png\n3.2 key space down\n3.25 key space up\n5.8 screenshot docs/story/%s_2.png\n6.0 quit\n" % (name, name))
print("ok")
