#!/usr/bin/env python3
"""Writes the platform's shared sound folders: music, effects, announcements,
seat lines and the quick-phrase voices, with a whole and a partial dialect.

    python3 make.py OUT [--phrases chat.ini] [--jobs N]

Tones come from sox, spoken lines from espeak-ng (Mandarin, and Cantonese
for one dialect). Every file is mono 16-bit PCM WAV at 8000 Hz. The tree is
built beside OUT and renamed over it, so OUT is never half written. Nothing
here needs a display or a sound card.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

RATE = 8000
MANDARIN = "cmn-latn-pinyin"   # the one Debian voice that reads Chinese characters as Mandarin
CANTONESE = "yue"

# Voice set ("1" to "3") and sex byte (0 woman, 1 man) -> espeak variant,
# words per minute, pitch.
VOICES = {
    ("1", 1): ("m1", 165, 45), ("2", 1): ("m3", 180, 55), ("3", 1): ("m7", 150, 35),
    ("1", 0): ("f1", 165, 55), ("2", 0): ("f2", 180, 65), ("3", 0): ("f4", 150, 50),
}
SETS = ("1", "2", "3")
SEXES = (0, 1)

# Dialect folders, named by their four-digit voice code: 0027 speaks every
# phrase (Cantonese), 0031 only the first list, so the rest falls back to pk.
WHOLE_DIALECT = ("0027", CANTONESE, 0, 0)
PARTIAL_DIALECT = ("0031", MANDARIN, -25, -15)   # slower and lower

# The phrase lists when no chat.ini is given.
DEFAULT_PHRASES = {
    1: ["大家好！", "请快一点出牌。", "这手牌打得漂亮！", "别着急，慢慢来。",
        "今天手气不错。", "合作愉快！", "我先走一步，再见。", "再来一局吧！"],
    2: ["好险！", "哎呀，失误了。", "谢谢！", "不好意思。", "佩服佩服。", "加油！"],
}

ANNOUNCEMENTS = {
    "shunzi": "顺子", "liandui": "连对", "sandai": "三带一", "feiji": "飞机",
    "sidai": "四带二", "zhadan": "炸弹", "huojian": "火箭",
}
RESULTS = {
    "dizhuwin1": "赢了！", "dizhuwin2": "太棒了，我赢了！",
    "dizhufail1": "输了。", "dizhufail2": "唉，下次再来。",
}
SEAT_LINES = {("05", 1): "看我的炸弹！", ("05", 2): "炸！",
              ("06", 1): "我只剩几张牌了！", ("06", 2): "小心，我快出完了！"}


def pluck_melody(notes, length):
    chains = []
    for n in notes:
        chains += ["synth", str(length), "pluck", n, ":"]
    return chains[:-1]


# File -> sox arguments after "-n OUT". ':' starts the next piece of the sound.
TONES = {
    "music/majiang.wav": pluck_melody(
        ["C4", "E4", "G4", "A4", "G4", "E4", "D4", "C4", "D4", "E4", "G4", "E4",
         "D4", "C4", "A3", "C4"], 0.3),
    "music/dapai.wav": ["synth", "0.15", "pluck", "G4"],
    "music/qupai.wav": ["synth", "0.15", "pluck", "C5"],
    "music/xipai.wav": ["synth", "0.3", "brownnoise", "fade", "0.02", "0.3", "0.1"],
    "music/zhise.wav": ["synth", "0.1", "square", "500", ":", "synth", "0.1", "square", "650"],
    "music/tishi.wav": ["synth", "0.03", "square", "1200", "fade", "0", "0.03", "0.02"],
    "pk/sys010.wav": ["synth", "0.12", "brownnoise", "fade", "0.01", "0.12", "0.08"],
    "pk/sys020.wav": ["synth", "0.05", "sine", "1500", "fade", "0", "0.05", "0.03"],
    "pk/sys030.wav": ["synth", "0.05", "sine", "900", "fade", "0", "0.05", "0.03"],
    "pk/sys070.wav": ["synth", "0.08", "square", "700", "fade", "0", "0.08", "0.05"],
    "pk/sys080.wav": ["synth", "0.12", "sine", "600", ":", "synth", "0.15", "sine", "400"],
    "pk/sys110.wav": ["synth", "0.1", "sine", "800", ":", "synth", "0.1", "sine", "1000", ":",
                      "synth", "0.15", "sine", "1300"],
    "npelk/baojing.wav": ["synth", "0.12", "square", "1000", "pad", "0", "0.08", ":",
                          "synth", "0.12", "square", "1000", "pad", "0", "0.08", ":",
                          "synth", "0.12", "square", "1000"],
}


def read_phrases(path):
    """The two lists of chat.ini (GBK): key 1 to "num" of Phrase1 and Phrase2."""
    sections, current = {}, None
    with open(path, "rb") as f:
        for raw in f.read().decode("gbk", errors="replace").splitlines():
            line = raw.strip()
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1].strip().lower(), {})
            elif current is not None and "=" in line:
                key, value = line.split("=", 1)
                current.setdefault(key.strip().lower(), value.strip())
    lists = {}
    for n in (1, 2):
        keys = sections.get("phrase%d" % n, {})
        m = re.match(r"\s*[+-]?\d+(\.\d*)?", keys.get("num", ""))
        count = max(0, min(255, round(float(m.group(0))) if m else 0))
        lists[n] = [keys.get(str(i), "") for i in range(1, count + 1)]
    return lists


def speech_jobs(phrases):
    jobs = []   # (file, voice, words per minute, pitch, text)
    man, woman = VOICES[("2", 1)], VOICES[("2", 0)]
    for name, text in ANNOUNCEMENTS.items():
        jobs.append(("npelk/%s.wav" % name, MANDARIN + "+" + man[0], man[1], man[2], text))
    for name, text in RESULTS.items():
        jobs.append(("npelk/%s.wav" % name, MANDARIN + "+" + man[0], man[1], man[2], text))
        jobs.append(("npelk/w%s.wav" % name, MANDARIN + "+" + woman[0], woman[1], woman[2], text))
    for s in SETS:
        for sex in SEXES:
            variant, wpm, pitch = VOICES[(s, sex)]
            for (kind, var), text in SEAT_LINES.items():
                name = "qnpelk/v3pelk%s0%d%s%02d.wav" % (s, sex, kind, var)
                jobs.append((name, MANDARIN + "+" + variant, wpm, pitch, text))
            for lst, texts in phrases.items():
                for i, text in enumerate(texts, 1):
                    if not text:
                        continue
                    base = "v%s0%d%02d%02d.wav" % (s, sex, lst, i)
                    jobs.append(("pk/" + base, MANDARIN + "+" + variant, wpm, pitch, text))
                    folder, voice, dw, dp = WHOLE_DIALECT
                    jobs.append((folder + "/" + base, voice + "+" + variant, wpm + dw, pitch + dp, text))
                    if lst == 1:
                        folder, voice, dw, dp = PARTIAL_DIALECT
                        jobs.append((folder + "/" + base, voice + "+" + variant, wpm + dw, pitch + dp, text))
    return jobs


SOX_OUT = ["-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer"]


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise RuntimeError("%s: %s" % (" ".join(cmd), r.stderr.decode(errors="replace").strip()))


def make_tone(root, name, args):
    # -R: the same noise on every run; -D: no dither, so no randomness either.
    run(["sox", "-R", "-D", "-n"] + SOX_OUT + [os.path.join(root, name)] + args + ["gain", "-n", "-6"])


def make_speech(root, scratch, name, voice, wpm, pitch, text):
    raw = os.path.join(scratch, name.replace("/", "_"))
    run(["espeak-ng", "-v", voice, "-s", str(wpm), "-p", str(pitch), "-w", raw, text])
    run(["sox", "-R", "-D", raw] + SOX_OUT + [os.path.join(root, name), "gain", "-n", "-3"])
    os.remove(raw)


def check_wave(path):
    """Mono 16-bit PCM whose RIFF and chunk sizes match the file."""
    with open(path, "rb") as f:
        b = f.read()
    if len(b) < 44 or b[:4] != b"RIFF" or b[8:12] != b"WAVE" or struct.unpack("<I", b[4:8])[0] + 8 != len(b):
        return False
    at, fmt = 12, None
    while at + 8 <= len(b):
        cid, size = b[at:at + 4], struct.unpack("<I", b[at + 4:at + 8])[0]
        if at + 8 + size > len(b):
            return False
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", b[at + 8:at + 24])
        elif cid == b"data":
            return fmt is not None and fmt[0] == 1 and fmt[1] == 1 and fmt[2] == RATE and fmt[5] == 16 and size > 0
        at += 8 + size + (size & 1)
    return False


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("--phrases", help="chat.ini whose two lists the phrase voices speak")
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    a = ap.parse_args()
    for tool in ("sox", "espeak-ng"):
        if shutil.which(tool) is None:
            sys.exit("make.py: %s is missing (scripts/install-deps installs it)" % tool)

    phrases = read_phrases(a.phrases) if a.phrases and os.path.exists(a.phrases) else DEFAULT_PHRASES
    out = os.path.abspath(a.out)
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    root = tempfile.mkdtemp(prefix=".sounds-", dir=parent)
    scratch = tempfile.mkdtemp(prefix=".speech-", dir=parent)
    try:
        speech = speech_jobs(phrases)
        names = list(TONES) + [j[0] for j in speech]
        for d in sorted({os.path.dirname(n) for n in names}):
            os.makedirs(os.path.join(root, d), exist_ok=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            futures = [pool.submit(make_tone, root, n, args) for n, args in TONES.items()]
            futures += [pool.submit(make_speech, root, scratch, *j) for j in speech]
            for f in futures:
                f.result()
        bad = [n for n in names if not check_wave(os.path.join(root, n))]
        if bad:
            sys.exit("make.py: not mono 16-bit PCM: " + ", ".join(bad[:5]))
        old = out + ".old"
        shutil.rmtree(old, ignore_errors=True)
        if os.path.exists(out):
            os.rename(out, old)
        os.rename(root, out)
        shutil.rmtree(old, ignore_errors=True)
        print("make.py: %d files in %s" % (len(names), out))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
