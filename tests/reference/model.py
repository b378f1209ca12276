#!/usr/bin/env python3
"""Independent reference model of one run of mux11.

Replays the random sequence and the breeding cycle of run 0 for a given seed
and prints every intermediate result as a line-oriented fixture:

    python3 tests/reference/model.py SEED GENERATIONS > fixture.txt
    python3 tests/reference/model.py --selfcheck

Every fixture line is "<generation or -> <key> <values...>".
Plain Python 3, standard library only.
"""
import bisect
import sys

POPULATION_SIZE = 250
NUM_GENES = 27
NUM_TERMINALS = 11
NUM_CASES = 160
NUM_BLOCKS = 8
CASES_PER_BLOCK = 20
TOTAL_GENES = POPULATION_SIZE * NUM_GENES          # 6750
SYMBOLS = "abc12345678"                             # code c <-> SYMBOLS[c - 1]
FIELD_OF = {s: t for t, s in enumerate(SYMBOLS)}    # symbol -> case field

NUM_MUTATIONS = 500
NUM_TRANSPOSITIONS = 25
NUM_ONE_POINT_PARENTS = 24
NUM_GENE_RECOMBINATION_PARENTS = 174


# ---------------------------------------------------------------- generator

class Generator:
    """Linear congruential generator with the bounded draw used everywhere."""

    def __init__(self, seed=1):
        self.state = seed & 0xFFFFFFFF
        self.steps = 0                      # raw Next() calls since seeding

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        self.steps += 1
        return (self.state >> 16) & 0x7FFF

    def range(self, lo, hi, fallback=0):
        """Integer in [lo, hi]; one raw step per candidate, rejects retried."""
        if hi > 32768:
            return fallback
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
        while True:
            r = self.next()
            for m in moduli:
                if r >= m:
                    r %= m
            if lo <= r <= hi:
                return r


# --------------------------------------------------------------- population

def create_population(rng):
    """6750 codes 1..11, individual by individual, gene by gene."""
    codes, prev = [], 0
    for _ in range(POPULATION_SIZE):
        row = []
        for _ in range(NUM_GENES):
            prev = rng.range(1, NUM_TERMINALS, prev)
            row.append(prev)
        codes.append(row)
    return codes


def to_symbols(codes):
    return ["".join(SYMBOLS[c - 1] for c in row) for row in codes]


def to_codes(symbols_row):
    return [FIELD_OF[s] + 1 for s in symbols_row]


def is_valid(symbols_row):
    """A chromosome is valid when every one of the 11 terminals occurs."""
    return len(set(symbols_row)) == NUM_TERMINALS


# ------------------------------------------------------ fitness and scoring

def draw_cases(rng):
    """8 address blocks of 20 cases; only the data bits are drawn."""
    cases, prev = [], 0
    for r in range(NUM_CASES):
        k = r // CASES_PER_BLOCK
        case = [(k >> 2) & 1, (k >> 1) & 1, k & 1]
        for _ in range(8):
            prev = rng.range(0, 1, prev)
            case.append(prev)
        cases.append(case)
    return cases


def evaluate(symbols_row, case):
    """Output of the fixed IF tree 27 -> 9 -> 3 -> 1 on one case."""
    p = [case[FIELD_OF[s]] for s in symbols_row]
    n = NUM_GENES
    while n > 1:
        for t in range(n // 3):
            x, y, z = p[3 * t], p[3 * t + 1], p[3 * t + 2]
            p[t] = y if x == 1 else z
        n //= 3
    return p[0]


def score(symbols_row, valid, cases):
    """Hits per block; a perfect block counts 200. Invalid scores 0."""
    if not valid:
        return 0
    f = 0
    for k in range(NUM_BLOCKS):
        hits = 0
        for c in range(k * CASES_PER_BLOCK, (k + 1) * CASES_PER_BLOCK):
            if evaluate(symbols_row, cases[c]) == cases[c][3 + k]:
                hits += 1
        f += 200 if hits == CASES_PER_BLOCK else hits
    return f


# ----------------------------------------------------------------- breeding

def statistics(fitness):
    total = 0.0
    for f in fitness:
        total += f
    average = total * 0.004
    if average == 0:
        return average, None
    relsum = 0.0
    for f in fitness:
        relsum += f / average
    return average, relsum


def build_wheel(fitness, average, relsum):
    wheel = []
    for r, f in enumerate(fitness):
        share = (f * 2500.0) / (average * relsum)
        wheel.append(int(share) if r == 0 else int(share + float(wheel[-1])))
    return wheel


def select(rng, codes, wheel):
    spins, prev = [], 0
    for _ in range(POPULATION_SIZE):
        prev = rng.range(1, wheel[-1], prev)
        spins.append(prev)
    # smallest r with wheel[r] >= spin
    parents = [bisect.bisect_left(wheel, s) for s in spins]
    return spins, parents, [list(codes[p]) for p in parents]


def mutate(rng, codes):
    positions, prev = [], 0
    for _ in range(NUM_MUTATIONS):
        prev = rng.range(1, TOTAL_GENES, prev)
        positions.append(prev)
    for p in positions:
        i, j = (p - 1) // NUM_GENES, (p - 1) % NUM_GENES
        while True:
            c = rng.range(1, NUM_TERMINALS, 0)
            if c != codes[i][j]:
                codes[i][j] = c
                break
    return positions


def sample_distinct(rng, n):
    accepted, prev = [], 0
    while len(accepted) < n:
        prev = rng.range(0, POPULATION_SIZE - 1, prev)
        if prev not in accepted:
            accepted.append(prev)
    return accepted


def transpose(rng, codes):
    sample = sample_distinct(rng, NUM_TRANSPOSITIONS)
    old = [list(row) for row in codes]
    genes = []
    for t in sample:
        L = rng.range(1, NUM_GENES - 1, 0)
        genes.append(L)
        c = old[t]
        codes[t] = [c[L]] + c[:L] + c[L + 1:]
    return sample, genes


def recombine_one_point(rng, codes):
    sample = sample_distinct(rng, NUM_ONE_POINT_PARENTS)
    old = [list(row) for row in codes]
    points, prev = [], 0
    for q in range(NUM_ONE_POINT_PARENTS // 2):
        a, b = sample[2 * q], sample[2 * q + 1]
        prev = rng.range(1, NUM_GENES - 1, prev)
        points.append(prev)
        codes[a] = old[a][:prev] + old[b][prev:]
        codes[b] = old[b][:prev] + old[a][prev:]
    return sample, points


def recombine_genes(rng, codes):
    sample = sample_distinct(rng, NUM_GENE_RECOMBINATION_PARENTS)
    old = [list(row) for row in codes]
    points = []
    for q in range(NUM_GENE_RECOMBINATION_PARENTS // 2):
        a, b = sample[2 * q], sample[2 * q + 1]
        u = rng.range(0, NUM_GENES - 1, 0)
        points.append(u)
        codes[a][u], codes[b][u] = old[b][u], old[a][u]
    return sample, points


# ------------------------------------------------------------------- driver

def emit(g, key, values=None):
    tail = "" if values is None else " " + " ".join(str(v) for v in values)
    print(f"{g} {key}{tail}")


def flat(codes):
    return [c for row in codes for c in row]


def run(seed, generations):
    rng = Generator(seed)
    codes = create_population(rng)
    symbols = to_symbols(codes)
    emit("-", "population", flat(codes))
    emit("-", "steps", [rng.steps])
    emit("-", "state", [rng.state])

    best_chromosome = {}                     # generation -> symbols string
    g = 0
    while g < generations:
        if g >= 1:                           # elitism
            symbols[0] = best_chromosome[g - 1]
            codes[0] = to_codes(symbols[0])
        valid = [is_valid(row) for row in symbols]
        emit(g, "valid", [sum(valid)])
        if not any(valid):
            codes = create_population(rng)
            symbols = to_symbols(codes)
            emit(g, "recreated")
            emit(g, "population", flat(codes))
            emit(g, "steps", [rng.steps])
            emit(g, "state", [rng.state])
            continue

        cases = draw_cases(rng)
        emit(g, "cases", ["".join(map(str, c)) for c in cases])
        fitness, best_index, best_fitness = [], 0, 0
        for i in range(POPULATION_SIZE):
            f = score(symbols[i], valid[i], cases)
            fitness.append(float(f))
            if f >= best_fitness:
                best_index, best_fitness = i, f
        emit(g, "fitness", [int(f) for f in fitness])
        emit(g, "best", [best_index, best_fitness])

        average, relsum = statistics(fitness)
        emit(g, "average", [repr(average)])
        if average == 0:
            if g >= 1:
                emit(g, "extinct")
                return
            codes = create_population(rng)
            symbols = to_symbols(codes)
            emit(g, "recreated")
            emit(g, "population", flat(codes))
            emit(g, "steps", [rng.steps])
            emit(g, "state", [rng.state])
            continue
        emit(g, "relsum", [repr(relsum)])

        best_chromosome[g] = symbols[best_index]
        wheel = build_wheel(fitness, average, relsum)
        emit(g, "wheel", wheel)
        spins, parents, codes = select(rng, codes, wheel)
        emit(g, "spins", spins)
        emit(g, "selected", parents)
        emit(g, "after_selection", flat(codes))
        emit(g, "positions", mutate(rng, codes))
        emit(g, "after_mutation", flat(codes))
        sample, genes = transpose(rng, codes)
        emit(g, "transposition_sample", sample)
        emit(g, "transposition_genes", genes)
        emit(g, "after_transposition", flat(codes))
        sample, points = recombine_one_point(rng, codes)
        emit(g, "one_point_sample", sample)
        emit(g, "one_point_points", points)
        emit(g, "after_one_point", flat(codes))
        sample, points = recombine_genes(rng, codes)
        emit(g, "gene_sample", sample)
        emit(g, "gene_points", points)
        emit(g, "after_gene", flat(codes))
        symbols = to_symbols(codes)
        emit(g, "steps", [rng.steps])
        emit(g, "state", [rng.state])
        g += 1


# ---------------------------------------------------------------- selfcheck

def selfcheck():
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
    rng = Generator(1)                       # above 32768: no draw, fallback back
    assert rng.range(1, 40000, 17) == 17 and rng.steps == 0 and rng.state == 1
    assert rng.range(0, 9) == 1 and rng.steps == 1   # 0..9 accepts every raw value

    rng = Generator(1)
    codes = create_population(rng)
    assert flat(codes)[:10] == [5, 4, 2, 3, 11, 11, 6, 5, 6, 1]
    assert to_symbols(codes)[0][:10] == "21bc88323a"
    assert rng.steps > 6750 and all(1 <= c <= 11 for c in flat(codes))

    # The hand-written multiplexer solution scores 1600 on generation-0 cases.
    symbols = to_symbols(codes)
    assert any(is_valid(row) for row in symbols)
    cases = draw_cases(rng)
    solution = "aaaaaaaaa" + "bbbc87c65" + "bbbc43c21"
    assert is_valid(solution) and score(solution, True, cases) == 1600
    for k in range(NUM_BLOCKS):
        for c in cases[20 * k:20 * k + 20]:
            assert c[:3] == [(k >> 2) & 1, (k >> 1) & 1, k & 1]
            assert evaluate(solution, c) == c[3 + k]
    assert not is_valid(solution.replace("8", "7"))

    # Wheel examples: equal fitness, and three individuals of fitness 1.
    avg, rs = statistics([20.0] * 250)
    assert build_wheel([20.0] * 250, avg, rs) == [10 * (r + 1) for r in range(250)]
    fit = [1.0, 1.0, 1.0] + [0.0] * 247
    avg, rs = statistics(fit)
    wheel = build_wheel(fit, avg, rs)
    assert wheel[:3] == [833, 1666, 2499] and wheel[-1] == 2499
    assert bisect.bisect_left(wheel, 1666) == 1 and bisect.bisect_left(wheel, 1667) == 2
    print("selfcheck OK")


def main(argv):
    if len(argv) == 2 and argv[1] == "--selfcheck":
        selfcheck()
        return 0
    if len(argv) != 3:
        sys.stderr.write("usage: model.py SEED GENERATIONS | --selfcheck\n")
        return 2
    run(int(argv[1]), int(argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
