"""What every part of the desktop tests shares: the waits and the failure."""

import time

# Generous: a loaded two-core CI machine builds and tests at once.
UP_S = 60
ACT_S = 10


class CaseFailed(Exception):
    pass


def log(msg):
    print(msg, flush=True)


def wait_for(pred, timeout, step=0.1):
    end = time.monotonic() + timeout
    while True:
        got = pred()
        if got:
            return got
        if time.monotonic() >= end:
            return got
        time.sleep(step)



# Every case by its name: (the case, its CTest timeout in seconds, whether
# CTest runs it). A module cases_*.py beside this one registers its own
# with case(); desktop.py and CMake find them all.
CASES = {}


def case(name, timeout=240, ctest=True):
    def register(fn):
        if name in CASES:
            raise ValueError("two desktop cases named %s" % name)
        CASES[name] = (fn, timeout, ctest)
        return fn
    return register
