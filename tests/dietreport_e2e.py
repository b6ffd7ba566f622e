"""The report program as a user meets it: the executables run in scratch
copies of a suite; standard output, standard error, exit status and the
suite's files are checked. CSV and JSON are read back with Python's own
parsers and compared, value by value, with the result files.

Usage: dietreport_e2e.py DIETSCAN DIETREPORT SAMPLE_SUITE DATA_DIR
"""

import csv
import io
import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

DIETSCAN, DIETREPORT, SAMPLE_SUITE, DATA = sys.argv[1:5]
CODES = ("WATE CALO PROT FAT CARB CALC IRON MAGN PHOS POTA SODI ZINC VITC THIA RIBO NIAC "
         "VIB6 FOLA VB12 VITA VITE SATF MONO POLY CHOL ALCO").split()
MEALS = ["BFST", "LUNCH", "SUPPER", "MORSNK", "AFTSNK", "EVESNK"]


def single(value):
    """A number as the suite stores it: rounded to single precision."""
    return struct.unpack("<f", struct.pack("<f", float(value)))[0]


def number_lines(path):
    """The values of a result file, one a line (DOS number texts, CRLF)."""
    with open(path, "rb") as f:
        data = f.read().split(b"\x1a")[0].decode("ascii")
    return [single(line.replace("D", "E")) for line in data.splitlines()]


def tree(top):
    """Every file below `top` with its bytes."""
    files = {}
    for folder, _, names in os.walk(top):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, top)] = f.read()
    return files


def dos_text(value):
    """A number text in the forms the DOS program wrote: " .5", "-3.2E-05"."""
    text = "%.7g" % abs(value)
    if "e" in text:
        mantissa, exponent = text.split("e")
        text = "%sE%+03d" % (mantissa, int(exponent))
    if text.startswith("0."):
        text = text[1:]
    return ("-" if value < 0 else " ") + text


# Food energy a gram of each source (alcohol is kept in milligrams).
ENERGY_FACTORS = {"PROT": 4, "FAT": 9, "SATF": 9, "CARB": 4, "ALCO": 7 / 1000}


def check_energy_and_meals(test, report, daily):
    """The food energy by source and the meal shares of a JSON report
    against what the daily averages and the meal averages give by hand."""
    recorded = daily[CODES.index("CALO")]
    energy = report["energy_by_source"]
    test.assertEqual(single(energy["recorded_food_energy"]), recorded)
    total = 0
    for source in energy["sources"]:
        code = source["code"]
        kcal = daily[CODES.index(code)] * ENERGY_FACTORS[code]
        if code != "SATF":
            total += kcal
        test.assertAlmostEqual(source["kcal"], kcal, delta=0.05, msg=code)
        if recorded > 0:
            test.assertAlmostEqual(source["percent_of_food_energy"], kcal / recorded * 100,
                                   delta=0.05, msg=code)
        else:
            test.assertIsNone(source["percent_of_food_energy"])
    test.assertAlmostEqual(energy["sum_kcal"], total, delta=0.05)
    meals = [single(m["food_energy"]) for m in report["meals"]]
    if sum(meals) > 0:
        # Each share rounded to tenths as it is: none bent to make 100.
        shares = [m["percent_of_food_energy"] for m in report["meals"]]
        for share, energy_of_meal in zip(shares, meals):
            test.assertAlmostEqual(share, round(energy_of_meal / sum(meals) * 1000) / 10,
                                   delta=1e-9)


def check_text_energy(test, text, daily):
    """The text report's energy table: each source's kcal as the daily
    averages give it, each share rounded as it is, and a sentence where the
    shown shares do not add up to the sum's."""
    lines = text.splitlines()
    start = lines.index("Food energy by source (daily averages)") + 2
    shares = 0
    for line, code in zip(lines[start:start + 5], ("PROT", "FAT", "SATF", "CARB", "ALCO")):
        fields = line.split()
        unit_at = fields.index("g")
        kcal, share = float(fields[unit_at + 2]), fields[unit_at + 3]
        test.assertAlmostEqual(kcal, daily[CODES.index(code)] * ENERGY_FACTORS[code], delta=1,
                               msg=line)
        if code != "SATF" and share.endswith("%"):
            shares += math.floor(float(share[:-1]) + 0.5)
    total = lines[start + 5].split()
    test.assertEqual(total[:4], ["Sum", "of", "the", "four"])
    if total[5].endswith("%") and int(total[5][:-1]) != shares:
        test.assertIn("the four rows shown add up to", " ".join(lines[start + 6:start + 12]))


def entry_code(entry):
    """The food code of a diet entry (columns 61 to 63)."""
    return entry[60:63].decode("ascii").strip()


def record_of(suite):
    """The diet record of a suite: for each day its entries, each with its
    meal (1 to 6), in the order of its E file."""
    folder = suite.path("MORVADEX")
    with open(os.path.join(folder, "12345678.9G"), "rb") as f:
        days = int(float(f.read().split(b"\r\n")[0]))
    record = []
    for day in range(1, days + 1):
        with open(os.path.join(folder, "12345678.9F%d" % day), "rb") as f:
            counts = [int(c) for c in f.read().split(b"\r\n")[0].split(b",")]
        with open(os.path.join(folder, "12345678.9E%d" % day), "rb") as f:
            entries = [line for line in f.read().split(b"\r\n") if line]
        meals = [meal for meal, count in enumerate(counts, 1) for _ in range(count)]
        record.append(list(zip(meals, entries)))
    return record


def analysis_of_one_food(source, record, code):
    """The daily averages that dietscan gives for the record with only the
    entries of food `code`, each left in its meal: what that food gave."""
    suite = Suite()
    try:
        # The food database is shared, not copied: it is only read.
        for name in os.listdir(source.dir):
            if name.lower() == "anew#":
                os.symlink(source.path(name), suite.path(name))
            elif os.path.isdir(source.path(name)):
                shutil.copytree(source.path(name), suite.path(name))
            else:
                shutil.copy(source.path(name), suite.path(name))
        for day, entries in enumerate(record, 1):
            kept = [(meal, entry) for meal, entry in entries if entry_code(entry) == code]
            counts = [sum(1 for meal, _ in kept if meal == m) for m in range(1, 7)]
            suite.write("MORVADEX/12345678.9F%d" % day, ",".join(map(str, counts)) + "\r\n")
            suite.write("MORVADEX/12345678.9E%d" % day, b"".join(e + b"\r\n" for _, e in kept))
        status, _, err = suite.run(DIETSCAN, stdout=subprocess.DEVNULL)
        assert (status, err) == (0, ""), (status, err)
        return number_lines(suite.path("MORVADEX", "12345678.9L"))
    finally:
        suite.remove()


def check_sources(test, suite, daily):
    """Every food's amounts in the report's sources against dietscan's
    analysis of that food alone, and the foods' amounts against the daily
    averages they add up to."""
    status, out, err = suite.run(DIETREPORT, "--json", "--sources")
    test.assertEqual((status, err), (0, ""))
    sources = json.loads(out)["food_sources"]
    test.assertIsNone(sources["newer_file"])
    test.assertIsNone(sources["disagreeing_nutrient"])
    given = {}  # food code -> nutrient code -> amount
    for j, nutrient in enumerate(sources["nutrients"]):
        test.assertEqual(nutrient["code"], CODES[j])
        amounts = [food["amount"] for food in nutrient["foods"]]
        test.assertTrue(math.isclose(sum(amounts), daily[j], rel_tol=1e-5, abs_tol=1e-6),
                        (CODES[j], sum(amounts), daily[j]))
        total = sum(amounts)
        for food in nutrient["foods"]:
            # Each share rounded to tenths as it is.
            test.assertAlmostEqual(food["percent"], round(food["amount"] / total * 1000) / 10,
                                   delta=0.05 + 1e-9)
        for food in nutrient["foods"]:
            given.setdefault(food["code"], {})[nutrient["code"]] = food["amount"]
    record = record_of(suite)
    for code, amounts in given.items():
        alone = analysis_of_one_food(suite, record, code)
        for j, nutrient in enumerate(CODES):
            test.assertTrue(math.isclose(amounts.get(nutrient, 0), alone[j], rel_tol=1e-5,
                                         abs_tol=1e-6), (code, nutrient, amounts.get(nutrient),
                                                         alone[j]))


class Suite:
    """A scratch suite directory, removed at the end."""

    def __init__(self, source=None):
        self.dir = tempfile.mkdtemp(prefix="zelmora-report-")
        if source:
            shutil.copytree(source, self.dir, dirs_exist_ok=True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def write(self, relative, data):
        path = self.path(*relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("ascii"))

    def write_results(self, days, ssn="123456789", amount=None):
        """Result files written by hand in the layout of the analysis: six
        meal blocks, the daily averages, `days` day blocks and the count,
        computed from what each meal of each day gave as the analysis
        computes them (single precision, in its order), so that they agree."""
        amount = amount or (lambda d, m, j: (d + 1) * 100 + m * 10 + j * 0.5)
        stem = "MORVADEX/%s.%s" % (ssn[:8], ssn[8:9])
        given = [[[single(amount(d, m, j)) for j in range(26)] for m in range(6)]
                 for d in range(days)]
        meals = [[0.0] * 26 for _ in range(6)]
        daily = [0.0] * 26
        totals = [[0.0] * 26 for _ in range(days)]
        for m in range(6):
            for j in range(26):
                total = 0.0
                for d in range(days):
                    total = single(total + given[d][m][j])
                meals[m][j] = single(total / days)
                daily[j] = single(meals[m][j] + daily[j])
        for d in range(days):
            for m in range(6):
                for j in range(26):
                    totals[d][j] = single(totals[d][j] + given[d][m][j])
        lines = lambda values: "".join(dos_text(v) + "\r\n" for v in values)
        self.write("tempstor/ssn", ssn + "\r\n")
        self.write(stem + "H", lines(v for block in meals for v in block))
        self.write(stem + "L", lines(daily))
        self.write(stem + "M", lines(v for block in totals for v in block))
        self.write(stem + "N", lines([days]))
        return meals, daily, totals

    def run(self, program, *args, stdout=subprocess.PIPE):
        result = subprocess.run([program, *args], cwd=self.dir, stdin=subprocess.DEVNULL,
                                stdout=stdout, stderr=subprocess.PIPE)
        return result.returncode, result.stdout or b"", result.stderr.decode()

    def remove(self):
        shutil.rmtree(self.dir)


class SampleSuite(unittest.TestCase):
    """The bundled sample suite, analysed by dietscan, then reported."""

    @classmethod
    def setUpClass(cls):
        cls.suite = Suite(SAMPLE_SUITE)
        status, _, err = cls.suite.run(DIETSCAN, stdout=subprocess.DEVNULL)
        assert status == 0 and err == "", (status, err)
        stem = cls.suite.path("MORVADEX", "12345678.9")
        cls.h, cls.l, cls.m = (number_lines(stem + x) for x in "HLM")
        cls.days = int(number_lines(stem + "N")[0])

    @classmethod
    def tearDownClass(cls):
        cls.suite.remove()

    def report(self, *args):
        before = tree(self.suite.dir)
        status, out, err = self.suite.run(DIETREPORT, *args)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(tree(self.suite.dir), before, "dietreport wrote a file")
        return out

    def test_text_report_is_exactly_the_checked_in_one(self):
        for args, name in (((), "sample-report.txt"), (("--ascii",), "sample-report-ascii.txt")):
            with open(os.path.join(DATA, name), "rb") as f:
                self.assertEqual(self.report(*args).decode(), f.read().decode(), name)

    def test_the_readme_shows_the_real_report(self):
        with open(os.path.join(SAMPLE_SUITE, "..", "..", "README.md"), encoding="utf-8") as f:
            readme = f.read()
        start = readme.index("$ dietreport\n") + len("$ dietreport\n")
        shown = readme[start:readme.index("```", start)]
        with open(os.path.join(DATA, "sample-report.txt"), encoding="utf-8") as f:
            self.assertEqual(shown, f.read())

    def test_energy_and_meals_against_the_files(self):
        check_energy_and_meals(self, json.loads(self.report("--json")), self.l)
        check_text_energy(self, self.report().decode(), self.l)

    def test_food_sources_against_the_analysis_of_each_food_alone(self):
        check_sources(self, self.suite, self.l)

    def test_a_record_newer_than_the_results_is_told(self):
        suite = Suite(self.suite.dir)
        try:
            e1 = suite.path("MORVADEX", "12345678.9E1")
            later = os.stat(suite.path("MORVADEX", "12345678.9L")).st_mtime + 60
            os.utime(e1, (later, later))
            status, out, err = suite.run(DIETREPORT, "--sources", "CALO")
            self.assertEqual((status, err), (0, ""))
            self.assertIn("The diet record has changed since the analysis: MORVADEX\\12345678.9E1"
                          " is newer", out.decode().replace("\n", " "))
            # Every form says so, without --sources too.
            for args in ((), ("--csv",), ("--html",)):
                status, out, err = suite.run(DIETREPORT, *args)
                self.assertEqual((status, err), (0, ""), args)
                self.assertIn("MORVADEX\\12345678.9E1", out.decode(), args)
            status, out, err = suite.run(DIETREPORT, "--json")
            self.assertEqual(json.loads(out)["newer_file"], "MORVADEX\\12345678.9E1")
            # A record written between the result files is newer than one of them.
            h = os.stat(suite.path("MORVADEX", "12345678.9H")).st_mtime
            os.utime(suite.path("MORVADEX", "12345678.9L"), (h + 20, h + 20))
            os.utime(e1, (h + 10, h + 10))
            status, out, err = suite.run(DIETREPORT, "--json")
            self.assertEqual(json.loads(out)["newer_file"], "MORVADEX\\12345678.9E1")
            status, out, err = suite.run(DIETREPORT, "--sources", "--json")
            self.assertEqual(json.loads(out)["food_sources"]["newer_file"],
                             "MORVADEX\\12345678.9E1")
        finally:
            suite.remove()

    def test_the_page_is_written_over_no_file_the_report_reads(self):
        suite = Suite(self.suite.dir)
        try:
            # Second paths to the suite's files and folders from outside its
            # data folders: hard links to a result, a record and a food file,
            # and a link to the data directory.
            os.mkdir(suite.path("pages"))
            code = entry_code(record_of(suite)[0][0][1])
            block = next(b for b in sorted(os.listdir(suite.path("aNEW#")))
                         if os.path.exists(suite.path("aNEW#", b, code)))
            for name, target in (("result", ("MORVADEX", "12345678.9L")),
                                 ("record", ("MORVADEX", "12345678.9E1")),
                                 ("food", ("aNEW#", block, code))):
                os.link(suite.path(*target), suite.path("pages", name))
            os.symlink(suite.path("MORVADEX"), suite.path("pages", "data"))
            before = tree(suite.dir)
            food_dos = "aNEW#\\%s\\%s" % (block, code)
            for page, why in (
                    ("MORVADEX/12345678.9H", "it is MORVADEX\\12345678.9H, a file the report reads"),
                    ("pages/result", "it is MORVADEX\\12345678.9L, a file the report reads"),
                    ("pages/record", "it is MORVADEX\\12345678.9E1, a file the report reads"),
                    ("pages/food", "it is " + food_dos + ", a file the report reads"),
                    ("pages/data/page.html", "it lies in MORVADEX, a folder of the suite's data"),
                    (suite.path("tempstor", "page.html"),
                     "it lies in tempstor, a folder of the suite's data")):
                status, out, err = suite.run(DIETREPORT, "--html", page)
                self.assertEqual((status, out, err),
                                 (2, b"", "dietreport: cannot write %s: %s\n" % (page, why)))
            self.assertEqual(tree(suite.dir), before)
            # The suite's files are as they were: the next report runs.
            status, out, err = suite.run(DIETREPORT, "--html", "pages/page.html")
            self.assertEqual((status, out, err), (0, b"", ""))
            status, out, err = suite.run(DIETREPORT)
            self.assertEqual((status, err), (0, ""))
        finally:
            suite.remove()

    def test_csv_holds_the_result_files_value_by_value(self):
        out = self.report("--csv")
        self.assertTrue(out.endswith(b"\r\n"))
        rows = list(csv.DictReader(io.StringIO(out.decode(), newline="")))
        self.assertEqual([row["code"] for row in rows], CODES)
        for j, row in enumerate(rows):
            self.assertEqual(single(row["daily average"]), self.l[j], row["code"])
            for d in range(self.days):
                self.assertEqual(single(row["day %d" % (d + 1)]), self.m[d * 26 + j])
            for m, meal in enumerate(MEALS):
                self.assertEqual(single(row[meal + " average"]), self.h[m * 26 + j])
            days = [self.m[d * 26 + j] for d in range(self.days)]
            self.assertEqual(single(row["lowest day total"]), min(days))
            self.assertEqual(single(row["highest day total"]), max(days))
            if row["daily value"]:
                self.assertAlmostEqual(float(row["percent of daily value"]),
                                       self.l[j] / float(row["daily value"]) * 100, delta=0.05)
        self.assertNotIn("day %d" % (self.days + 1), rows[0])
        self.assertEqual(rows[CODES.index("WATE")]["percent of daily value"], "")
        self.assertEqual(rows[CODES.index("ALCO")]["unit"], "milligrams")
        self.assertEqual(rows[CODES.index("MAGN")]["unit"], "grams")
        self.assertEqual([row["code"] for row in rows if row["daily value kind"] == "limit"],
                         ["SODI", "CHOL"])
        self.assertEqual({row["newer file"] for row in rows}, {""})
        self.assertEqual({row["reference intake"] for row in rows}, {""})

    def test_json_holds_the_result_files_value_by_value(self):
        report = json.loads(self.report("--json"))
        self.assertEqual(report["user"], "123456789")
        self.assertEqual(report["day_count"], self.days)
        self.assertEqual([n["code"] for n in report["nutrients"]], CODES)
        for j, nutrient in enumerate(report["nutrients"]):
            self.assertEqual(single(nutrient["daily_average"]), self.l[j])
            self.assertEqual([single(v) for v in nutrient["day_totals"]],
                             [self.m[d * 26 + j] for d in range(self.days)])
            self.assertEqual([single(nutrient["meal_averages"][meal]) for meal in MEALS],
                             [self.h[m * 26 + j] for m in range(6)])
            if nutrient["daily_value"] is None:
                self.assertIn(nutrient["code"], ("WATE", "CALO", "VITA", "VITE", "SATF", "MONO",
                                                 "POLY", "ALCO"))
                self.assertIsNone(nutrient["percent_of_daily_value"])
            else:
                self.assertAlmostEqual(nutrient["percent_of_daily_value"],
                                       self.l[j] / nutrient["daily_value"] * 100, delta=0.05)
        shares = [meal["percent_of_food_energy"] for meal in report["meals"]]
        self.assertAlmostEqual(sum(shares), 100, delta=0.3)

    def test_a_failed_write_to_standard_output_is_reported(self):
        with open("/dev/full", "wb") as full:
            status, _, err = self.suite.run(DIETREPORT, stdout=full)
        self.assertEqual(status, 1)
        self.assertEqual(err, "dietreport: cannot write to standard output: disk full\n")


def sample_entries():
    """Every diet entry of the sample suite, as its E files hold them."""
    entries = []
    folder = os.path.join(SAMPLE_SUITE, "MORVADEX")
    for name in sorted(os.listdir(folder)):
        if "E" in name:
            with open(os.path.join(folder, name), "rb") as f:
                entries += [line for line in f.read().split(b"\r\n") if line]
    return entries


def generated_diet(suite, rng, entries):
    """A diet record of 1 to 10 days of random meals: the sample's entries
    with other amounts, in a copy of the sample suite. Gives the days."""
    folder = suite.path("MORVADEX")
    for name in os.listdir(folder):
        if name[-2:-1] in ("E", "F") or name.endswith(("E10", "F10", "G")):
            os.remove(os.path.join(folder, name))
    days = rng.randint(1, 10)
    suite.write("MORVADEX/12345678.9G", "%d\r\n" % days)
    for day in range(1, days + 1):
        counts = [rng.randint(0, 4) for _ in range(6)]
        lines = []
        for _ in range(sum(counts)):
            entry = rng.choice(entries)
            amount = rng.choice(["1", ".5", "2", "1.5", "3", ".25"])
            lines.append(entry[:80] + amount.encode().ljust(20) + entry[100:])
        suite.write("MORVADEX/12345678.9F%d" % day, ",".join(map(str, counts)) + "\r\n")
        suite.write("MORVADEX/12345678.9E%d" % day, b"".join(l + b"\r\n" for l in lines))
    return days


class GeneratedRecords(unittest.TestCase):
    """Random diets from the sample's foods, analysed by dietscan: the
    report takes every analysis as whole, its energy shares and meal shares
    are those the result files give by hand, and its food sources those of
    the analysis of each food alone."""

    def test_energy_shares_of_random_diets(self):
        rng = random.Random(21)
        entries = sample_entries()
        for round_ in range(12):
            suite = Suite(SAMPLE_SUITE)
            try:
                days = generated_diet(suite, rng, entries)
                status, _, err = suite.run(DIETSCAN, stdout=subprocess.DEVNULL)
                self.assertEqual((status, err), (0, ""), round_)
                daily = number_lines(suite.path("MORVADEX", "12345678.9L"))
                status, out, err = suite.run(DIETREPORT, "--json")
                self.assertEqual((status, err), (0, ""), round_)
                report = json.loads(out)
                self.assertEqual(report["days"], list(range(1, days + 1)))
                check_energy_and_meals(self, report, daily)
                status, out, err = suite.run(DIETREPORT, "--meals", "--days")
                self.assertEqual((status, err), (0, ""), round_)
                check_text_energy(self, out.decode(), daily)
                if round_ < 3:
                    check_sources(self, suite, daily)
            finally:
                suite.remove()


class HandWrittenResults(unittest.TestCase):
    def setUp(self):
        self.suite = Suite()

    def tearDown(self):
        self.suite.remove()

    def test_results_as_the_dos_program_left_them(self):
        # Lower-case names, upper-case TEMPSTOR\SSN, CRLF lines, end-of-file
        # bytes, number texts such as " .3215" and "-1.6E-05".
        shutil.copytree(os.path.join(DATA, "dos-results"), self.suite.dir, dirs_exist_ok=True)
        status, out, err = self.suite.run(DIETREPORT)
        self.assertEqual((status, err), (0, ""))
        with open(os.path.join(DATA, "dos-report.txt"), "rb") as f:
            self.assertEqual(out, f.read())

    def test_one_day_and_ten_days(self):
        for days in (1, 10):
            meals, daily, totals = self.suite.write_results(days)
            status, out, err = self.suite.run(DIETREPORT)
            self.assertEqual((status, err), (0, ""))
            lines = out.decode().splitlines()
            self.assertEqual(lines[0], "Diet report for user 123456789: %s"
                             % ("1 day analysed (day 1)" if days == 1
                                else "%d days analysed (days 1 to %d)" % (days, days)))
            table = lines[lines.index("Day totals") + 2:]
            self.assertEqual([int(row.split()[0]) for row in table], list(range(1, days + 1)))
            self.assertEqual(float(table[-1].split()[1]), totals[-1][CODES.index("CALO")])
            water = next(line for line in lines if line.startswith("Water "))
            # Water is shown in whole grams, as every amount of it.
            self.assertEqual(water.split()[-2:], ["%d" % totals[0][0], "%d" % totals[-1][0]])

            rows = list(csv.reader(io.StringIO(self.suite.run(DIETREPORT, "--csv")[1].decode(),
                                               newline="")))
            first = rows[0].index("day 1")
            self.assertEqual(rows[0][first:first + days], ["day %d" % d for d in range(1, days + 1)])
            self.assertEqual(len(rows[0]), first + days + 6 + 1)  # the newer file last
            for j in range(26):
                self.assertEqual([single(v) for v in rows[1 + j][first:first + days]],
                                 [totals[d][j] for d in range(days)])

    def test_each_bad_input_is_one_line_on_standard_error_and_nothing_on_output(self):
        stem = "MORVADEX/12345678.9"
        two_days = "".join(" %d\r\n" % v for v in range(52))
        cases = [
            ("missing file", stem + "L", None,
             "cannot open MORVADEX\\12345678.9L: no such file"),
            ("short file", stem + "H", " 1\r\n" * 100,
             "cannot read MORVADEX\\12345678.9H: it holds 100 lines; the meal averages take "
             "156 lines"),
            ("not a number", stem + "L", " 1\r\n" * 7 + "twelve\r\n" + " 1\r\n" * 18,
             "cannot read MORVADEX\\12345678.9L: line 8 is not a number: \"twelve\""),
            ("N does not match M", stem + "M", two_days,
             "cannot read MORVADEX\\12345678.9M: it holds 52 lines, but the day count 3 in "
             "MORVADEX\\12345678.9N takes 78 lines"),
            ("missing number file", "tempstor/ssn", None,
             "cannot open tempstor\\ssn: no such file"),
            ("impossible user number", "tempstor/ssn", "000000000\r\n",
             "cannot use tempstor\\ssn: the user number is not from 1 to 999999999", 2),
        ]
        for what, relative, contents, message, *expected in cases:
            suite = Suite()
            try:
                suite.write_results(3)
                path = suite.path(*relative.split("/"))
                os.remove(path)
                if contents is not None:
                    suite.write(relative, contents)
                for args in ((), ("--csv",), ("--json",)):
                    status, out, err = suite.run(DIETREPORT, *args)
                    self.assertEqual((status, out, err),
                                     ((expected or [1])[0], b"", "dietreport: " + message + "\n"),
                                     what)
            finally:
                suite.remove()

    def test_user_option_and_command_line_conventions(self):
        self.suite.write_results(2)
        self.suite.write_results(1, ssn="987654321")
        self.suite.write("tempstor/ssn", "123456789\r\n")
        for args in (("--user", "987654321"), ("--us=987654321",)):
            status, out, _ = self.suite.run(DIETREPORT, *args)
            self.assertEqual(status, 0, args)
            self.assertTrue(
                out.startswith(b"Diet report for user 987654321: 1 day analysed (day 1)\n"))
        # The answers and refusals are the suite's shared ones (the
        # command-line tests of every program hold the rest); these are the
        # report's own options and checks.
        try_help = "Try 'dietreport --help' for more information.\n"
        cases = [
            (("--user",), "option '--user' requires an argument"),
            (("--user", "0"), "invalid user number '0' (1 to 9 digits, from 1 to 999999999)"),
            (("--csv", "--json"), "--csv, --json and --html cannot be used together"),
            (("--csv=1",), "option '--csv' doesn't allow an argument"),
            (("--frobnicate",), "unrecognized option '--frobnicate'"),
        ]
        for args, complaint in cases:
            status, out, err = self.suite.run(DIETREPORT, *args)
            self.assertEqual((status, out, err), (2, b"", "dietreport: " + complaint + "\n" + try_help),
                             args)

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
