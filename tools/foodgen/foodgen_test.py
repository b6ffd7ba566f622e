#!/usr/bin/env python3
"""Tests of the food database generator and of the committed files it wrote.

Runs without the source data: the formatting rules are tested on small
values, the fact checks on a copy of the committed table with one fact broken,
and the committed database, table source and diet files are checked as the
programs will read them.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import foodgen  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SUITE = os.path.join(ROOT, "examples", "suite")


def committed_table():
    with open(os.path.join(ROOT, "suite", "serving_weight_table.cpp")) as f:
        source = f.read()
    body = source[source.index("{", source.index("kServingWeightTable")):]
    values = re.findall(r"(\d+\.\d+)f,", body)
    # Back to the generator's value texts: "0.0" is "0", "1.8900" is "1.89".
    return ["0" if float(v) == 0 else v for v in values]


def read_bytes(*parts):
    with open(os.path.join(*parts), "rb") as f:
        return f.read()


class FakeFood(foodgen.Food):
    def __init__(self, uid, name):
        super().__init__(uid, name, [], {})


class NumberTextTest(unittest.TestCase):
    def test_fits_five_characters_with_most_decimals(self):
        cases = [
            (0, "0"), (150, "150"), (12.5, "12.5"), (0.025, "0.025"),
            (0.0004, ".0004"), (0.00004, "0"), (1.0, "1"), (0.5, "0.5"),
            (1927.44, "1927"), (12345.6, "12346"), (99999.4, "99999"),
            (99999.5, "99999"), (113173.0, "99999"), (3.14159, "3.142"),
            (0.12345, ".1235"), (9.99996, "10"),
        ]
        for value, text in cases:
            with self.subTest(value=value):
                self.assertEqual(foodgen.number_text(value), text)
                self.assertLessEqual(len(text), 5)

    def test_negative_value_is_refused(self):
        with self.assertRaises(foodgen.FactError):
            foodgen.number_text(-1)


class RecordNameTest(unittest.TestCase):
    def test_names_are_whole_hold_no_comma_and_fit(self):
        cases = [
            ("Cheese, cream", "Cheese cream"),
            ("Milk, whole, 3.25% milkfat, with added vitamin D",
             "Milk whole 3.25% fat w/ add vit D"),
            ("Crème brûlée", "Creme brulee"),
            # The capital of an abbreviated first word stays.
            ("Canned peaches, heavy syrup pack, drained", "Cnd peaches heavy syrup pack drnd"),
            # Too long even abbreviated: the remark in parentheses goes, then
            # the last qualifiers, never a piece of a word.
            ("Lettuce, iceberg (includes crisphead types), raw", "Lettuce iceberg raw"),
            ("Margarine-like, vegetable oil spread, 60% fat, stick/tub/bottle, without salt",
             "Marg-like veg oil spread 60% fat"),
        ]
        for name, expected in cases:
            with self.subTest(name=name):
                text = foodgen.record_name(name)
                self.assertEqual(text, expected)
                self.assertNotIn(",", text)
                self.assertLessEqual(len(text), 35)

    def test_a_name_with_no_whole_form_is_none(self):
        # Abbreviations replace whole words only ("and" in "Standard", "with"
        # in "without" and "raw" in "strawberry" stay); two parts are kept.
        self.assertIsNone(foodgen.record_name(
            "Standard Reference strawberry yogurt, without sugar, raw, sandwich"))

    def test_names_differing_only_past_the_screen_are_one_name(self):
        self.assertEqual(foodgen.name_key("Beef ground 75% lean meat / 25% fat raw"),
                         foodgen.name_key("BEEF GROUND 75% LEAN MEAT / 25% FAT loaf"))
        names = foodgen.Names()
        names.take(foodgen.Choice(FakeFood("1", "Beef ground 75% lean meat / 25% fat"), None, "0"))
        with self.assertRaises(foodgen.FactError):
            names.take(foodgen.Choice(FakeFood("2", "Beef ground 75% lean meat / 25% fatty"),
                                      None, "0"))


class LayoutTest(unittest.TestCase):
    def test_block_of_code(self):
        for code, block in [(1, "50"), (50, "50"), (51, "100"), (57, "100"),
                            (100, "100"), (101, "150"), (651, "700"), (700, "700")]:
            with self.subTest(code=code):
                self.assertEqual(foodgen.block_of(code), block)

    def test_diet_entry_columns(self):
        entry = foodgen.diet_entry("Whole milk", 57, "1.5", "a teaspoon")
        self.assertEqual(len(entry), 110)
        self.assertEqual(entry[60:63], " 57")
        self.assertEqual(entry[63:80], " " * 17)
        self.assertEqual(entry[80:100], "1.5".ljust(20))
        self.assertEqual(entry[100:], "a teaspoon")

    def test_diet_entry_refuses_comma(self):
        with self.assertRaises(foodgen.FactError):
            foodgen.diet_entry("Bread, white", 1, "1", "a cup")

    def test_check_record_finds_broken_layouts(self):
        good = read_bytes(SUITE, "aNEW#", "100", "57").decode("ascii").rstrip("\r\n")
        foodgen.check_record(good, 57)
        broken = {
            "short": good[:-1],
            "comma in the name": "," + good[1:],
            "separator not blank": good[:66] + "9" + good[67:],
            "blank field": good[:67] + "     " + good[72:],
        }
        for what, record in broken.items():
            with self.subTest(what=what):
                with self.assertRaises(foodgen.FactError):
                    foodgen.check_record(record, 57)


class TableFactsTest(unittest.TestCase):
    def setUp(self):
        self.table = committed_table()

    def test_committed_table_holds_every_fact(self):
        foodgen.check_table(self.table)

    def test_each_broken_fact_is_caught(self):
        first_zero = self.table.index("0", 1)
        first_frequent = self.table.index("1.0125", 9)
        first_eight = self.table.index("8.100001")
        ordinary = next(i for i, v in enumerate(self.table)
                        if i >= 4 and v not in ("0", "1.0125", "8.100001"))
        mutations = {
            "fixed row": (1, "1.3889"),
            "one zero too many": (ordinary, "0"),
            "one zero too few": (first_zero, "1.5"),
            "1.0125 one short": (first_frequent, "1.5"),
            "8.1 instead of the literal": (first_eight, "8.1"),
            "above 25.2": (ordinary, "25.3"),
            "below 0.4725": (ordinary, "0.47"),
        }
        for what, (index, value) in mutations.items():
            with self.subTest(what=what):
                table = list(self.table)
                table[index] = value
                with self.assertRaises(foodgen.FactError):
                    foodgen.check_table(table)

    def test_a_value_as_frequent_as_the_most_frequent_is_caught(self):
        table = list(self.table)
        others = [i for i, v in enumerate(table)
                  if v not in ("0", "1.0125", "8.100001", "0.4725", "25.2")
                  and i + 1 not in foodgen.FIXED_ROWS]
        for i in others[:37]:
            table[i] = "0.9257"
        with self.assertRaises(foodgen.FactError):
            foodgen.check_table(table)


class CommittedDatabaseTest(unittest.TestCase):
    def test_every_code_has_one_crlf_record(self):
        table = committed_table()
        covered = set()
        names = {}
        for code in range(1, foodgen.FOOD_CODES + 1):
            data = read_bytes(SUITE, "aNEW#", foodgen.block_of(code), str(code))
            with self.subTest(code=code):
                self.assertTrue(data.endswith(b"\r\n"))
                record = data[:-2].decode("ascii")
                self.assertNotIn("\n", record)
                foodgen.check_record(record, code)
                # Told apart from every other food as far as a screen shows it.
                key = foodgen.name_key(record[:35].rstrip())
                self.assertNotIn(key, names, "the name of code %d" % names.get(key, 0))
                names[key] = code
                number = record[55:60].strip()
                if number.isdigit() and 1 <= int(number) <= 583:
                    covered.add(int(number))
                    if table[int(number) - 1] != "0":
                        self.assertGreater(float(record[61:66]), 0)
        self.assertEqual(covered, set(range(1, 584)))

    def test_no_stray_files_and_the_own_codes_free(self):
        blocks = sorted(os.listdir(os.path.join(SUITE, "aNEW#")), key=int)
        # Block 700 holds only the codes 651..700, kept free for own foods: a
        # checkout has no such (empty) directory.
        self.assertEqual([b for b in blocks if b != "700"], [str(50 * k) for k in range(1, 14)])
        for block in blocks:
            for name in os.listdir(os.path.join(SUITE, "aNEW#", block)):
                self.assertEqual(foodgen.block_of(int(name)), block)
                self.assertLessEqual(int(name), foodgen.FOOD_CODES)


class CommittedDietTest(unittest.TestCase):
    STEM = os.path.join(SUITE, "MORVADEX", "12345678.9")

    def test_settings(self):
        self.assertEqual(read_bytes(SUITE, "xcolor"), b"Y\r\n")
        self.assertEqual(read_bytes(SUITE, "tempstor", "ssn"), b"123456789\r\n")

    def test_diet_files_agree_with_each_other_and_the_database(self):
        days = int(read_bytes(self.STEM + "G").decode("ascii").strip())
        self.assertIn(days, (3, 4))
        measures = set()
        for day in range(1, days + 1):
            counts_line = read_bytes(self.STEM + "F%d" % day)
            self.assertTrue(counts_line.endswith(b"\r\n"))
            counts = [int(c) for c in counts_line.decode("ascii").strip().split(",")]
            self.assertEqual(len(counts), 6)
            self.assertLessEqual(sum(counts), 24)
            self.assertLessEqual(max(counts), 15)
            data = read_bytes(self.STEM + "E%d" % day).decode("ascii")
            self.assertTrue(data.endswith("\r\n"))
            entries = data[:-2].split("\r\n")
            self.assertEqual(len(entries), sum(counts))
            for entry in entries:
                with self.subTest(day=day, entry=entry[:30]):
                    self.assertNotIn(",", entry)
                    self.assertEqual(entry, entry.rstrip())
                    code = int(entry[60:63])
                    self.assertTrue(os.path.isfile(os.path.join(
                        SUITE, "aNEW#", foodgen.block_of(code), str(code))))
                    self.assertEqual(entry[63:80].strip(), "")
                    float(entry[80:100])
                    measure = entry[100:]
                    self.assertLessEqual(len(measure), 30)
                    measures.add(measure if not measure[0].isdigit() else "grams")
        self.assertEqual(measures, set(foodgen.MEASURE_KINDS) | {"grams"})


if __name__ == "__main__":
    unittest.main()
