#!/usr/bin/env python3
"""Independent reference model of one run of mux11.

Replays the random sequence and the breeding cycle of run 0 for a given seed
and prints every intermediate result as a line-oriented fixture:

    python3 tests/reference/model.py SEED GENERATIONS [SETTINGS] > fixture.txt
    python3 tests/reference/model.py --selfcheck

SETTINGS are the experiment's options (--population 40, --address-bits 2,
--draws uniform, ...); without them the experiment is today's 11-input one.
The rules they follow are numbered in docs/settings.md, and the
comments below cite them as R1, R2, ...

Every fixture line is "<generation or -> <key> <values...>".
Plain Python 3, standard library only.
"""
import argparse
import bisect
import re
import sys

RAW = 32768                     # raw values 0..32767 per generator step
TWO_RAW = RAW * RAW             # 2^30 candidates from two raw values


# ------------------------------------------------------------------ settings

class SettingsError(ValueError):
    pass


RATE_TEXT = re.compile(r"[0-9]{1,4}(\.[0-9]{1,6})?")


def parse_rate(text):
    """Decimal text as an exact fraction (numerator, 10^digits) (R4).

    Counts are computed from the fraction in integers, so 0.29 x 50 is 14.5
    and rounds to 15, where a binary double would give 14.4999...
    """
    if not RATE_TEXT.fullmatch(text):
        raise SettingsError(f"rate {text!r} is not a decimal like 2, 0.1 or 0.75")
    whole, _, fraction = text.partition(".")
    scale = 10 ** len(fraction)
    numerator = int(whole) * scale + (int(fraction) if fraction else 0)
    if numerator > 1000 * scale:
        raise SettingsError(f"rate {text} is above 1000")
    return numerator, scale


def rounded_count(text, population):
    """round(rate x population), halves rounded up (R4)."""
    numerator, scale = parse_rate(text)
    return (2 * numerator * population + scale) // (2 * scale)


def pair_count(text, population):
    """2 x floor(rate x population / 2): parents of whole pairs (R4)."""
    numerator, scale = parse_rate(text)
    return 2 * ((numerator * population) // (2 * scale))


DEFAULTS = {
    "runs": 100,
    "generations": 400,
    "population": 250,
    "address_bits": 3,
    "levels": None,                 # follows address_bits
    "cases_per_address": 20,
    "wheel_slots": None,            # follows population
    "mutation_rate": "2",
    "transposition_rate": "0.1",
    "one_point_rate": "0.1",
    "gene_recombination_rate": "0.7",
    "draws": "exact",
}


class Settings:
    """One experiment's settings and every size derived from them (R1-R3)."""

    def __init__(self, **given):
        unknown = set(given) - set(DEFAULTS)
        if unknown:
            raise SettingsError("unknown settings: " + ", ".join(sorted(unknown)))
        values = dict(DEFAULTS)
        values.update({k: v for k, v in given.items() if v is not None})

        self.runs = values["runs"]
        self.generations = values["generations"]
        self.population = P = values["population"]
        self.address_bits = k = values["address_bits"]
        self.levels = L = k if values["levels"] is None else values["levels"]
        self.cases_per_address = C = values["cases_per_address"]
        self.wheel_slots = 10 * P if values["wheel_slots"] is None else values["wheel_slots"]
        self.draws = values["draws"]

        def within(name, value, lo, hi):
            if not isinstance(value, int) or not lo <= value <= hi:
                raise SettingsError(f"{name} must be a whole number from {lo} to {hi}, not {value}")

        within("runs", self.runs, 1, 100000)
        within("generations", self.generations, 1, 100000)
        within("population", P, 2, 32768)
        within("address bits", k, 1, 4)
        within("levels", L, 1, 5)
        within("cases per address", C, 1, 32)
        if self.draws not in ("exact", "uniform"):
            raise SettingsError(f"draws must be exact or uniform, not {self.draws}")

        self.blocks = 2 ** k                              # addresses
        self.terminals = k + self.blocks                  # T
        self.genes = 3 ** L                               # G
        self.functions = (self.genes - 1) // 2            # IF nodes of the tree
        self.cases = self.blocks * C                      # N
        self.perfect_block = 10 * C
        self.max_fitness = self.blocks * self.perfect_block
        self.total_genes = P * self.genes
        # The double nearest to 1/P: 0.004 itself for 250 individuals.
        self.average_factor = 1.0 / P
        self.success_factor = 1.0 / self.runs
        self.symbols = list("abcd"[:k]) + [str(d) for d in range(1, self.blocks + 1)]

        if self.genes < self.terminals:
            raise SettingsError(f"{L} levels hold {self.genes} genes, fewer than the "
                                f"{self.terminals} terminals: no chromosome could be valid")
        if L < k:
            raise SettingsError(f"levels ({L}) must be at least the address bits ({k})")
        within("wheel slots", self.wheel_slots, P + 1, 1000000000)

        self.mutations = rounded_count(values["mutation_rate"], P)
        self.transpositions = rounded_count(values["transposition_rate"], P)
        self.one_point_parents = pair_count(values["one_point_rate"], P)
        self.gene_parents = pair_count(values["gene_recombination_rate"], P)
        for name, count in (("transpositions", self.transpositions),
                            ("one-point parents", self.one_point_parents),
                            ("gene recombination parents", self.gene_parents)):
            if count > P:
                raise SettingsError(f"{count} {name} are more than the {P} individuals")


# ---------------------------------------------------------------- generator

def exact_candidate(r, hi):
    """Today's cascade of remainders, chosen by the upper bound (hi <= 32768)."""
    if hi <= 9:
        moduli = (30000, 20000, 10000, 1000, 100, 10)
    elif hi <= 99:
        moduli = (30000, 20000, 10000, 1000, 100)
    elif hi <= 999:
        moduli = (30000, 20000, 10000, 1000)
    elif hi <= 9999:
        moduli = (30000, 20000, 10000)
    else:
        moduli = ()
    for m in moduli:
        if r >= m:
            r %= m
    return r


def accept_one(r, lo, n):
    """Unbiased value from one raw value, None when r is in the partial top."""
    return lo + r % n if r < RAW - RAW % n else None


def accept_two(r1, r2, lo, n):
    """Unbiased value from two raw values (a 30-bit candidate), or None."""
    v = r1 * RAW + r2
    return lo + v % n if v < TWO_RAW - TWO_RAW % n else None


class Generator:
    """Linear congruential generator with the bounded draw used everywhere (R6)."""

    def __init__(self, seed=1, draws="exact"):
        self.state = seed & 0xFFFFFFFF
        self.steps = 0                      # raw Next() calls since seeding
        self.uniform = draws == "uniform"

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        self.steps += 1
        return (self.state >> 16) & 0x7FFF

    def range(self, lo, hi, fallback=0):
        """Integer in [lo, hi]; rejected candidates are retried.

        The fallback of the original draw (returned when hi > 32768) is gone:
        such bounds now take the two-value form, so no call returns it.
        """
        n = hi - lo + 1
        if self.uniform:
            if n <= RAW:
                return self._one_value(lo, n)
            return self._two_values(lo, n)
        if hi > RAW:
            return self._two_values(lo, n)
        while True:
            r = exact_candidate(self.next(), hi)
            if lo <= r <= hi:
                return r

    def _one_value(self, lo, n):
        while True:
            value = accept_one(self.next(), lo, n)
            if value is not None:
                return value

    def _two_values(self, lo, n):
        while True:
            r1 = self.next()                # the high part is drawn first
            value = accept_two(r1, self.next(), lo, n)
            if value is not None:
                return value


# --------------------------------------------------------------- population

def create_population(rng, s):
    """P x G codes 1..T, individual by individual, gene by gene (R7)."""
    codes, prev = [], 0
    for _ in range(s.population):
        row = []
        for _ in range(s.genes):
            prev = rng.range(1, s.terminals, prev)
            row.append(prev)
        codes.append(row)
    return codes


def chromosome_text(row, s):
    """Symbols in gene order; blanks between them once a symbol has two digits (R5)."""
    symbols = [s.symbols[c - 1] for c in row]
    if all(len(symbol) == 1 for symbol in s.symbols):
        return "".join(symbols)
    return " ".join(symbols)


def is_valid(row, s):
    """A chromosome is valid when every one of the T terminals occurs (R8)."""
    return len(set(row)) == s.terminals


# ------------------------------------------------------ fitness and scoring

def address_bits(block, s):
    """The k address bits of a block, `a` the most significant."""
    k = s.address_bits
    return [(block >> (k - 1 - t)) & 1 for t in range(k)]


def draw_cases(rng, s):
    """2^k address blocks of C cases; only the data bits are drawn (R9)."""
    cases, prev = [], 0
    for r in range(s.cases):
        case = address_bits(r // s.cases_per_address, s)
        for _ in range(s.blocks):
            prev = rng.range(0, 1, prev)
            case.append(prev)
        cases.append(case)
    return cases


def link(values, full):
    """The fixed IF tree G -> G/3 -> ... -> 1 over one value per gene (R10).

    A value is either one bit (full = 1) or a bit column over many inputs
    (full = all ones), so the same tree serves one case, all cases of a
    generation, or every input of the true-multiplexer check.
    """
    p = list(values)
    n = len(p)
    while n > 1:
        for t in range(n // 3):
            x, y, z = p[3 * t], p[3 * t + 1], p[3 * t + 2]
            p[t] = (x & y) | ((x ^ full) & z)       # IF(x, y, z): y when x is 1
        n //= 3
    return p[0]


def evaluate(row, case):
    """Output of the tree on one case: the terminal of code c reads field c - 1."""
    return link([case[c - 1] for c in row], 1)


def case_columns(cases, s):
    """Field t of all cases as one integer, bit i holding case i."""
    columns = [0] * s.terminals
    for i, case in enumerate(cases):
        for t, bit in enumerate(case):
            columns[t] |= bit << i
    return columns


def score(row, valid, columns, s):
    """Hits per block; a perfect block counts 10 x C. Invalid scores 0 (R11)."""
    if not valid:
        return 0
    full = (1 << s.cases) - 1
    out = link([columns[c - 1] for c in row], full)
    C = s.cases_per_address
    block_mask = (1 << C) - 1
    f = 0
    for m in range(s.blocks):
        right = ~(out ^ columns[s.address_bits + m]) >> (m * C) & block_mask
        hits = bin(right).count("1")
        f += s.perfect_block if hits == C else hits
    return f


def is_true_multiplexer(row, s):
    """The tree equals the multiplexer on all 2^T inputs (R21).

    Input number x gives terminal t the bit t of x counted from the top
    (a the most significant); each terminal's values over all inputs form one
    integer column, so the whole truth table is evaluated at once.
    """
    T, k = s.terminals, s.address_bits
    inputs = 1 << T
    full = (1 << inputs) - 1
    columns = []
    for t in range(T):
        half = 1 << (T - 1 - t)                    # run length of equal bits
        column, length = ((1 << half) - 1) << half, 2 * half   # zeros then ones
        while length < inputs:                     # repeat the period up to 2^T bits
            column |= column << length
            length *= 2
        columns.append(column)
    mux = 0
    for m in range(s.blocks):
        selected = full
        for t, bit in enumerate(address_bits(m, s)):
            selected &= columns[t] if bit else columns[t] ^ full
        mux |= selected & columns[k + m]
    return link([columns[c - 1] for c in row], full) == mux


# ----------------------------------------------------------------- breeding

def statistics(fitness, s):
    """Average as the sum times the double 1/P, and the relative sum (R12)."""
    total = 0.0
    for f in fitness:
        total += f
    average = total * s.average_factor             # a product, not total / P
    if average == 0:
        return average, None
    relsum = 0.0
    for f in fitness:
        relsum += f / average
    return average, relsum


def build_wheel(fitness, average, relsum, s):
    """Cumulative whole slots of a W-slot wheel; fractions are lost (R13)."""
    slots = float(s.wheel_slots)
    wheel = []
    for r, f in enumerate(fitness):
        share = (f * slots) / (average * relsum)
        wheel.append(int(share) if r == 0 else int(share + float(wheel[-1])))
    return wheel


def select(rng, codes, wheel, s):
    """P spins of the wheel, then the parents in spin order (R13)."""
    spins, prev = [], 0
    for _ in range(s.population):
        prev = rng.range(1, wheel[-1], prev)
        spins.append(prev)
    # smallest r with wheel[r] >= spin
    parents = [bisect.bisect_left(wheel, spin) for spin in spins]
    return spins, parents, [list(codes[p]) for p in parents]


def mutate(rng, codes, s):
    """M positions over all P x G genes first, then a different code for each (R14)."""
    positions, prev = [], 0
    for _ in range(s.mutations):
        prev = rng.range(1, s.total_genes, prev)
        positions.append(prev)
    for p in positions:
        i, j = (p - 1) // s.genes, (p - 1) % s.genes
        while True:
            c = rng.range(1, s.terminals, 0)
            if c != codes[i][j]:
                codes[i][j] = c
                break
    return positions


def sample_distinct(rng, n, s):
    """n distinct individuals in the order accepted; n = 0 draws nothing (R15)."""
    accepted, prev = [], 0
    while len(accepted) < n:
        prev = rng.range(0, s.population - 1, prev)
        if prev not in accepted:
            accepted.append(prev)
    return accepted


def transpose(rng, codes, s):
    """Gene 1..G-1 moved to the head of each sampled chromosome (R16)."""
    sample = sample_distinct(rng, s.transpositions, s)
    old = [list(row) for row in codes]
    genes = []
    for t in sample:
        L = rng.range(1, s.genes - 1, 0)
        genes.append(L)
        c = old[t]
        codes[t] = [c[L]] + c[:L] + c[L + 1:]
    return sample, genes


def recombine_one_point(rng, codes, s):
    """Tails from point 1..G-1 exchanged within each pair (R17)."""
    sample = sample_distinct(rng, s.one_point_parents, s)
    old = [list(row) for row in codes]
    points, prev = [], 0
    for q in range(s.one_point_parents // 2):
        a, b = sample[2 * q], sample[2 * q + 1]
        prev = rng.range(1, s.genes - 1, prev)
        points.append(prev)
        codes[a] = old[a][:prev] + old[b][prev:]
        codes[b] = old[b][:prev] + old[a][prev:]
    return sample, points


def recombine_genes(rng, codes, s):
    """One gene 0..G-1 exchanged within each pair (R18)."""
    sample = sample_distinct(rng, s.gene_parents, s)
    old = [list(row) for row in codes]
    points = []
    for q in range(s.gene_parents // 2):
        a, b = sample[2 * q], sample[2 * q + 1]
        u = rng.range(0, s.genes - 1, 0)
        points.append(u)
        codes[a][u], codes[b][u] = old[b][u], old[a][u]
    return sample, points


# ------------------------------------------------------------------- driver

def emit(g, key, values=None):
    tail = "" if not values else " " + " ".join(str(v) for v in values)
    print(f"{g} {key}{tail}")


def flat(codes):
    return [c for row in codes for c in row]


def run(seed, generations, s):
    """Run 0 up to `generations` generations (at most the run's own length, R20)."""
    generations = min(generations, s.generations)
    rng = Generator(seed, s.draws)
    codes = create_population(rng, s)
    emit("-", "population", flat(codes))
    emit("-", "steps", [rng.steps])
    emit("-", "state", [rng.state])

    best_chromosome = {}                     # generation -> codes of its best
    g = 0
    while g < generations:
        if g >= 1:                           # elitism
            codes[0] = list(best_chromosome[g - 1])
        valid = [is_valid(row, s) for row in codes]
        emit(g, "valid", [sum(valid)])
        if not any(valid):
            codes = create_population(rng, s)
            emit(g, "recreated")
            emit(g, "population", flat(codes))
            emit(g, "steps", [rng.steps])
            emit(g, "state", [rng.state])
            continue

        cases = draw_cases(rng, s)
        emit(g, "cases", ["".join(map(str, c)) for c in cases])
        columns = case_columns(cases, s)
        fitness, best_index, best_fitness = [], 0, 0
        for i in range(s.population):
            f = score(codes[i], valid[i], columns, s)
            fitness.append(float(f))
            if f >= best_fitness:
                best_index, best_fitness = i, f
        emit(g, "fitness", [int(f) for f in fitness])
        emit(g, "best", [best_index, best_fitness])

        average, relsum = statistics(fitness, s)
        emit(g, "average", [repr(average)])
        if average == 0:
            if g >= 1:
                emit(g, "extinct")
                return
            codes = create_population(rng, s)
            emit(g, "recreated")
            emit(g, "population", flat(codes))
            emit(g, "steps", [rng.steps])
            emit(g, "state", [rng.state])
            continue
        emit(g, "relsum", [repr(relsum)])

        best_chromosome[g] = list(codes[best_index])
        wheel = build_wheel(fitness, average, relsum, s)
        emit(g, "wheel", wheel)
        spins, parents, codes = select(rng, codes, wheel, s)
        emit(g, "spins", spins)
        emit(g, "selected", parents)
        emit(g, "after_selection", flat(codes))
        emit(g, "positions", mutate(rng, codes, s))
        emit(g, "after_mutation", flat(codes))
        sample, genes = transpose(rng, codes, s)
        emit(g, "transposition_sample", sample)
        emit(g, "transposition_genes", genes)
        emit(g, "after_transposition", flat(codes))
        sample, points = recombine_one_point(rng, codes, s)
        emit(g, "one_point_sample", sample)
        emit(g, "one_point_points", points)
        emit(g, "after_one_point", flat(codes))
        sample, points = recombine_genes(rng, codes, s)
        emit(g, "gene_sample", sample)
        emit(g, "gene_points", points)
        emit(g, "after_gene", flat(codes))
        emit(g, "steps", [rng.steps])
        emit(g, "state", [rng.state])
        g += 1


# ---------------------------------------------------------------- selfcheck

def multiplexer_chromosome(s, symbols=None, data=None, levels=None):
    """A chromosome that computes the multiplexer through an L-level tree.

    IF(a, upper half, lower half): the first third of the genes is all `a`
    (a tree of equal leaves returns that leaf), the second third selects among
    the upper data inputs with the remaining addresses, the last third among
    the lower ones. Levels beyond the address bits repeat the same subtree.
    """
    if symbols is None:
        symbols = list(range(1, s.address_bits + 1))
        data = list(range(s.address_bits + 1, s.terminals + 1))
        levels = s.levels
    if levels == 0:
        return [data[0]]
    third = 3 ** (levels - 1)
    if not symbols:                           # spare level: IF(x, m, m) is m
        inner = multiplexer_chromosome(s, symbols, data, levels - 1)
        return [data[0]] * third + inner + inner
    half = len(data) // 2
    return ([symbols[0]] * third
            + multiplexer_chromosome(s, symbols[1:], data[half:], levels - 1)
            + multiplexer_chromosome(s, symbols[1:], data[:half], levels - 1))


class ScriptedGenerator(Generator):
    """A generator whose raw values are given, to test the draws' arithmetic."""

    def __init__(self, raw, draws="exact"):
        super().__init__(1, draws)
        self.raw = list(raw)

    def next(self):
        self.steps += 1
        return self.raw.pop(0)


def refused(**given):
    try:
        Settings(**given)
    except SettingsError:
        return True
    return False


def selfcheck():
    s = Settings()

    # ---- today's generator and draws, unchanged
    rng = Generator(1)
    assert [rng.next() for _ in range(5)] == [41, 18467, 6334, 26500, 19169]
    rng = Generator(1)
    assert [rng.range(1, 11) for _ in range(10)] == [5, 4, 2, 3, 11, 11, 6, 5, 6, 1]
    assert rng.steps == 78
    rng = Generator(1)
    assert [rng.range(1, 6750) for _ in range(5)] == [41, 6334, 6500, 5724, 1478]
    assert rng.steps == 7
    rng = Generator(1)
    assert [rng.range(0, 1) for _ in range(10)] == [1, 0, 1, 1, 1, 1, 1, 1, 1, 1]
    assert rng.steps == 47
    rng = Generator(1)
    assert rng.range(0, 9) == 1 and rng.steps == 1   # 0..9 accepts every raw value
    assert ScriptedGenerator([32767]).range(1, 32768) == 32767   # 32768 itself never comes

    # ---- today's experiment is the default
    assert (s.terminals, s.genes, s.functions, s.cases, s.blocks) == (11, 27, 13, 160, 8)
    assert (s.max_fitness, s.perfect_block, s.wheel_slots, s.total_genes) == (1600, 200, 2500, 6750)
    assert (s.mutations, s.transpositions, s.one_point_parents, s.gene_parents) == (500, 25, 24, 174)
    assert s.average_factor == 0.004 and s.success_factor == 0.01
    assert "".join(s.symbols) == "abc12345678"

    rng = Generator(1)
    codes = create_population(rng, s)
    assert flat(codes)[:10] == [5, 4, 2, 3, 11, 11, 6, 5, 6, 1]
    assert chromosome_text(codes[0], s)[:10] == "21bc88323a"
    assert rng.steps > 6750 and all(1 <= c <= 11 for c in flat(codes))

    # The hand-written multiplexer solution scores 1600 on generation-0 cases.
    assert any(is_valid(row, s) for row in codes)
    cases = draw_cases(rng, s)
    columns = case_columns(cases, s)
    solution = multiplexer_chromosome(s)
    assert chromosome_text(solution, s) == "aaaaaaaaa" + "bbbc87c65" + "bbbc43c21"
    assert is_valid(solution, s) and score(solution, True, columns, s) == 1600
    for k in range(s.blocks):
        for c in cases[20 * k:20 * k + 20]:
            assert c[:3] == [(k >> 2) & 1, (k >> 1) & 1, k & 1]
            assert evaluate(solution, c) == c[3 + k]
    assert not is_valid([7 if c == 11 else c for c in solution], s)

    # Wheel examples: equal fitness, and three individuals of fitness 1.
    avg, rs = statistics([20.0] * 250, s)
    assert build_wheel([20.0] * 250, avg, rs, s) == [10 * (r + 1) for r in range(250)]
    fit = [1.0, 1.0, 1.0] + [0.0] * 247
    avg, rs = statistics(fit, s)
    wheel = build_wheel(fit, avg, rs, s)
    assert wheel[:3] == [833, 1666, 2499] and wheel[-1] == 2499
    assert bisect.bisect_left(wheel, 1666) == 1 and bisect.bisect_left(wheel, 1667) == 2

    # A wheel of P + 1 slots or more is never empty; one below P can be.
    for P in (2, 3, 7, 40, 250, 1000):
        sp = Settings(population=P, wheel_slots=P + 1)
        for fit in ([1.0] * P, [3.0] * P, [0.0] * (P - 1) + [1.0], [float(i % 7) for i in range(P)]):
            avg, rs = statistics(fit, sp)
            wheel = build_wheel(fit, avg, rs, sp)
            assert 1 <= wheel[-1] <= sp.wheel_slots
    sp = Settings(population=250)
    sp.wheel_slots = 249
    avg, rs = statistics([5.0] * 250, sp)
    assert build_wheel([5.0] * 250, avg, rs, sp)[-1] == 0

    # ---- symbols, codes and how chromosomes print
    for k, symbols in ((1, "a 1 2"), (2, "a b 1 2 3 4"), (4, "a b c d " + " ".join(map(str, range(1, 17))))):
        assert " ".join(Settings(address_bits=k).symbols) == symbols
    s4 = Settings(address_bits=4, population=60)
    assert chromosome_text([1, 4, 5, 20, 14], s4) == "a d 1 16 10"
    assert chromosome_text([1, 2, 3], Settings(address_bits=1, population=10)) == "a12"

    # ---- a multiplexer chromosome for every size scores the maximum and is a
    # true multiplexer; a spoiled one is not.
    for k, L, C in ((1, 1, 20), (1, 2, 1), (2, 2, 20), (2, 3, 7), (3, 3, 32), (3, 4, 20), (4, 4, 20)):
        sk = Settings(address_bits=k, levels=L, cases_per_address=C, population=10)
        assert sk.max_fitness == 2 ** k * 10 * C
        row = multiplexer_chromosome(sk)
        assert len(row) == 3 ** L and is_valid(row, sk) and is_true_multiplexer(row, sk)
        rng = Generator(k * 10 + L)
        for _ in range(3):
            sk_cases = draw_cases(rng, sk)
            assert len(sk_cases) == 2 ** k * C
            assert all(len(case) == sk.terminals for case in sk_cases)
            assert score(row, True, case_columns(sk_cases, sk), sk) == sk.max_fitness
        first, last = sk.address_bits + 1, sk.terminals       # swap data 1 and the last
        spoiled = [last if c == first else first if c == last else c for c in row]
        assert is_valid(spoiled, sk) and not is_true_multiplexer(spoiled, sk)
        assert not is_true_multiplexer([c if c != 1 else 2 for c in row], sk)

    # The truth-table check agrees with evaluating input by input: of the 27
    # three-gene chromosomes only IF(a, 2, 1) is the 3-input multiplexer, and
    # random 6-input chromosomes are judged alike both ways.
    def by_inputs(row, sk):
        T, k = sk.terminals, sk.address_bits
        for x in range(1 << T):
            case = [(x >> (T - 1 - t)) & 1 for t in range(T)]
            address = sum(bit << (k - 1 - t) for t, bit in enumerate(case[:k]))
            if evaluate(row, case) != case[k + address]:
                return False
        return True
    s1 = Settings(address_bits=1, population=10)
    rows = [[x, y, z] for x in (1, 2, 3) for y in (1, 2, 3) for z in (1, 2, 3)]
    assert [row for row in rows if is_true_multiplexer(row, s1)] == [[1, 3, 2]]
    assert [row for row in rows if by_inputs(row, s1)] == [[1, 3, 2]]
    s2 = Settings(address_bits=2, population=200)
    rows = create_population(Generator(3), s2) + [multiplexer_chromosome(s2)]
    rows += [row[:4] + [row[5], row[4]] + row[6:] for row in rows[-1:]]
    assert [is_true_multiplexer(row, s2) for row in rows] == [by_inputs(row, s2) for row in rows]
    assert sum(by_inputs(row, s2) for row in rows) == 1

    # The column evaluation agrees with the one-case tree, case by case.
    for k in (1, 2, 4):
        sk = Settings(address_bits=k, population=10, cases_per_address=5)
        rng = Generator(k)
        sk_cases = draw_cases(rng, sk)
        columns = case_columns(sk_cases, sk)
        for row in create_population(rng, sk):
            full = (1 << sk.cases) - 1
            out = link([columns[c - 1] for c in row], full)
            assert all((out >> i) & 1 == evaluate(row, case) for i, case in enumerate(sk_cases))
        assert [c[:k] for c in sk_cases[::5]] == [address_bits(m, sk) for m in range(2 ** k)]

    # ---- counts from decimal rates, computed exactly
    assert rounded_count("0.29", 50) == 15 and round(0.29 * 50) == 14
    assert pair_count("0.29", 200) == 58 and 2 * int(0.29 * 200 / 2) == 56
    assert rounded_count("0.1", 5) == 1 and rounded_count("0.3", 5) == 2
    assert rounded_count("0.5", 5) == 3 and rounded_count("0.1", 4) == 0
    assert pair_count("0.1", 250) == 24 and pair_count("0.7", 250) == 174
    assert pair_count("1", 7) == 6 and pair_count("0", 250) == 0
    assert rounded_count("1000", 32768) == 32768000
    assert rounded_count("02.50", 2) == 5
    for text in ("1e-1", "-0.1", ".5", "5.", "0.1234567", "1000.5", " 1", "0,1", "12345", ""):
        try:
            parse_rate(text)
        except SettingsError:
            continue
        raise AssertionError(f"rate {text!r} accepted")

    # ---- an operator with a count of 0 draws nothing and changes nothing
    s0 = Settings(population=40, address_bits=2, mutation_rate="0", transposition_rate="0",
                  one_point_rate="0.02", gene_recombination_rate="0")
    assert (s0.mutations, s0.transpositions, s0.one_point_parents, s0.gene_parents) == (0, 0, 0, 0)
    rng = Generator(5)
    codes = create_population(rng, s0)
    before, steps = [list(row) for row in codes], rng.steps
    assert mutate(rng, codes, s0) == []
    assert transpose(rng, codes, s0) == ([], [])
    assert recombine_one_point(rng, codes, s0) == ([], [])
    assert recombine_genes(rng, codes, s0) == ([], [])
    assert rng.steps == steps and codes == before

    # ---- the uniform draw over a full cycle of raw values: every value of
    # [lo, lo + n - 1] from exactly 32768 // n raw values, the rest refused.
    for n in (1, 2, 3, 11, 26, 27, 250, 2500, 6750, 10000, 32767, 32768):
        tally = {}
        for r in range(RAW):
            value = accept_one(r, 5, n)
            tally[value] = tally.get(value, 0) + 1
        assert tally.pop(None, 0) == RAW % n
        assert sorted(tally) == list(range(5, 5 + n))
        assert set(tally.values()) == {RAW // n}
    rng = ScriptedGenerator([5, 32767, 1], "uniform")   # 32767 lies in the top part for n = 3
    assert [rng.range(1, 3), rng.range(1, 3)] == [3, 2] and rng.steps == 3
    rng = ScriptedGenerator([7], "uniform")
    assert rng.range(4, 4) == 4 and rng.steps == 1      # one value still takes its step
    rng = Generator(1, "uniform")
    assert [rng.range(0, 1) for _ in range(4)] == [1, 1, 0, 0] and rng.steps == 4

    # ---- the two-value draw: two raw steps per candidate, high part first;
    # the accepted candidates are a whole number of cycles of n.
    for n in (32769, 40000, 6750 * 250, 10 ** 9, TWO_RAW):
        limit = TWO_RAW - TWO_RAW % n
        assert limit % n == 0 and TWO_RAW - limit < n
        assert accept_two(0, 0, 1, n) == 1 and accept_two((n - 1) // RAW, (n - 1) % RAW, 1, n) == n
        assert accept_two((limit - 1) // RAW, (limit - 1) % RAW, 1, n) == n
        if limit < TWO_RAW:
            assert accept_two(limit // RAW, limit % RAW, 1, n) is None
    for draws in ("exact", "uniform"):
        limit = TWO_RAW - TWO_RAW % 40000
        rng = ScriptedGenerator([32767, 32767, 1, 2, limit // RAW, limit % RAW, 0, 39999], draws)
        assert rng.range(1, 40000) == 1 + (1 * RAW + 2) % 40000 and rng.steps == 4
        assert rng.range(1, 40000) == 40000 and rng.steps == 8
    rng = Generator(1)
    draws = [rng.range(1, 40000, 17) for _ in range(2000)]
    assert rng.steps == 4000 and 1 <= min(draws) and max(draws) <= 40000
    assert min(draws) < 100 and max(draws) > 39900                  # spread over the range

    # ---- settings refused
    assert refused(address_bits=3, levels=2)            # 9 genes for 11 terminals
    assert refused(address_bits=4, levels=3)            # fewer levels than address bits
    assert refused(address_bits=5) and refused(address_bits=0) and refused(levels=6)
    assert refused(population=1) and refused(population=32769)
    assert refused(cases_per_address=33) and refused(cases_per_address=0)
    assert refused(population=40, wheel_slots=40) and not refused(population=40, wheel_slots=41)
    assert refused(wheel_slots=1000000001) and refused(draws="fair")
    assert refused(transposition_rate="1.01", population=100)
    assert not refused(transposition_rate="1", gene_recombination_rate="1", population=99)
    assert refused(one_point_rate="1.02", population=100)   # 102 parents
    assert refused(runs=0) and refused(generations=0) and refused(mutation_rate="1000.1")
    assert Settings(address_bits=4).levels == 4 and Settings(population=40).wheel_slots == 400
    print("selfcheck OK")


# ------------------------------------------------------------ command line

def main(argv):
    parser = argparse.ArgumentParser(
        prog="model.py", allow_abbrev=False,
        description="Replays run 0 of the experiment and prints the fixture.")
    parser.add_argument("--selfcheck", action="store_true", help="check the model itself")
    parser.add_argument("seed", nargs="?", type=int)
    parser.add_argument("replayed", nargs="?", type=int, metavar="generations",
                        help="generations of run 0 to replay")
    for name, kind in (("runs", int), ("generations", int), ("population", int),
                       ("address-bits", int), ("levels", int), ("cases-per-address", int),
                       ("wheel-slots", int), ("mutation-rate", str), ("transposition-rate", str),
                       ("one-point-rate", str), ("gene-recombination-rate", str),
                       ("draws", str)):
        parser.add_argument("--" + name, type=kind, dest=name.replace("-", "_"))
    args = parser.parse_args(argv[1:])
    if args.selfcheck:
        selfcheck()
        return 0
    if args.seed is None or args.replayed is None:
        parser.print_usage(sys.stderr)
        return 2
    given = {name: getattr(args, name) for name in DEFAULTS}
    try:
        settings = Settings(**given)
    except SettingsError as error:
        sys.stderr.write(f"model.py: {error}\n")
        return 2
    run(args.seed, args.replayed, settings)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
