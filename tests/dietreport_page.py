"""The page of `dietreport --html` in a real browser: headless Chromium
prints it to PDF at A4 and at Letter, and each print must be exactly one
page (pdfinfo) holding the figures of the text report (pdftotext). The
pages are those of the sample suite and of a ten-day record whose foods
have long names with markup in them, which the page must show as text.

Usage: dietreport_page.py DIETSCAN DIETREPORT SAMPLE_SUITE

Without a browser (chromium or chromium-headless-shell) or poppler-utils
the test is skipped, saying so, unless ZELMORA_REQUIRE_BROWSER is set, as
in CI, where it fails instead.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

DIETSCAN, DIETREPORT, SAMPLE_SUITE = sys.argv[1:4]
BROWSER = shutil.which("chromium") or shutil.which("chromium-headless-shell")
TOOLS = shutil.which("pdfinfo") and shutil.which("pdftotext")
MISSING = None if BROWSER and TOOLS else (
    "needs chromium (or chromium-headless-shell) and pdfinfo/pdftotext (poppler-utils)")
PERSON = ("--sex", "female", "--age", "35", "--height", "165", "--weight", "60",
          "--activity", "low")
# Markup in a food's name (columns 1 to 35 of its record) and in the
# client's name, which the page must show as the characters they are.
FOOD_NAME = b"<script>x</script>&Extraordinarily"
CLIENT = "<b>Ann</b> & \"Bo\""


def run(args, cwd=None, env=None):
    result = subprocess.run(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=180)
    return result.returncode, result.stdout, result.stderr.decode(errors="replace")


def print_to_pdf(html, paper, scratch):
    """The page printed by Chromium on `paper` ("A4" or "letter"), as a
    browser's print dialog chooses the paper: the page's own @page size is
    "auto". Gives pdfinfo's and pdftotext's outputs."""
    with open(html, encoding="utf-8") as f:
        page = f.read()
    assert "@page{size:auto;" in page
    name = os.path.join(scratch, "page-%s" % paper)
    with open(name + ".html", "w", encoding="utf-8") as f:
        f.write(page.replace("@page{size:auto;", "@page{size:%s;" % paper))
    args = [BROWSER, "--headless", "--disable-gpu", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + tempfile.mkdtemp(dir=scratch), "--no-pdf-header-footer",
            "--print-to-pdf=" + name + ".pdf", "file://" + name + ".html"]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    # Chromium's temporaries go in the scratch, named from it: its
    # singleton socket's path must be short, wherever TMPDIR lies.
    status, _, err = run(args, cwd=scratch, env=dict(os.environ, TMPDIR="."))
    assert status == 0 and os.path.exists(name + ".pdf"), (status, err)
    _, info, _ = run(["pdfinfo", name + ".pdf"])
    _, text, _ = run(["pdftotext", "-layout", name + ".pdf", "-"])
    return info.decode(), text.decode()


def ten_days_of_long_names(suite):
    """The sample suite's foods renamed (long names with markup) and a
    record of ten days of its entries, three to a meal."""
    folder = os.path.join(suite, "MORVADEX")
    entries = []
    for name in sorted(os.listdir(folder)):
        if name[-2:-1] == "E":
            with open(os.path.join(folder, name), "rb") as f:
                entries += [line for line in f.read().split(b"\r\n") if line]
    for block, _, files in os.walk(os.path.join(suite, "aNEW#")):
        for name in files:
            path = os.path.join(block, name)
            with open(path, "rb") as f:
                record = f.read()
            with open(path, "wb") as f:
                f.write(FOOD_NAME.ljust(35)[:35] + record[35:])
    with open(os.path.join(folder, "12345678.9G"), "wb") as f:
        f.write(b"10\r\n")
    for day in range(1, 11):
        chosen = [entries[(day * 7 + k) % len(entries)] for k in range(18)]
        with open(os.path.join(folder, "12345678.9F%d" % day), "wb") as f:
            f.write(b"3,3,3,3,3,3\r\n")
        with open(os.path.join(folder, "12345678.9E%d" % day), "wb") as f:
            f.write(b"".join(entry + b"\r\n" for entry in chosen))


def figures_of_the_text_report(text):
    """What the page must show as the text report shows it: each average
    compared with a reference intake ("989 mg"), the energy requirement,
    fibre and the day totals of food energy."""
    lines = text.splitlines()
    figures = []
    start = next(i for i, line in enumerate(lines) if line.startswith("Daily averages and"))
    for line in lines[start + 2:]:
        if not line.strip():
            break
        fields = line[20:].split()
        if len(fields) > 2:  # compared with an intake
            figures.append("%s %s" % (fields[0], fields[1]))
    energy = " ".join(lines)
    figures.append(re.search(r"requirement for .*?: (\d+) kcal a day", energy).group(1) + " kcal")
    figures.append(re.search(r"Fibre: ([0-9.]+) g a day", energy).group(1) + " g a day")
    day_totals = lines.index("Day totals") + 2
    for line in lines[day_totals:]:
        if not line.strip():
            break
        figures.append(line.split()[1])
    return figures


class PrintedPage(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="zelmora-page-")
        self.assertIsNone(MISSING)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def suite(self, change=None):
        suite = os.path.join(self.scratch, "suite")
        shutil.copytree(SAMPLE_SUITE, suite)
        if change:
            change(suite)
        status, _, err = run([DIETSCAN], cwd=suite)
        self.assertEqual((status, err), (0, ""))
        return suite

    def check_page(self, suite, days):
        status, text, err = run([DIETREPORT, *PERSON], cwd=suite)
        self.assertEqual((status, err), (0, ""))
        page = os.path.join(self.scratch, "page.html")
        status, out, err = run([DIETREPORT, "--html", page, "--client", CLIENT, *PERSON],
                               cwd=suite)
        self.assertEqual((status, out, err), (0, b"", ""))
        with open(page, encoding="utf-8") as f:
            html = f.read()
        # Self-contained: nothing to fetch, nothing to run.
        for outside in ("<script", "src=", "href=", "url(", "@import", "<link", "<iframe"):
            self.assertNotIn(outside, html.lower())
        self.assertIn("&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;Bo&quot;", html)
        figures = figures_of_the_text_report(text.decode())
        self.assertGreater(len(figures), 15 + days)
        for paper, size in (("A4", "(A4)"), ("letter", "(letter)")):
            info, printed = print_to_pdf(page, paper, self.scratch)
            self.assertRegex(info, r"Pages:\s+1\n", paper)
            self.assertIn(size, info, paper)
            flat = " ".join(printed.split())
            self.assertIn('Diet report for <b>Ann</b> & "Bo" (user 123456789)', flat, paper)
            for figure in figures:
                self.assertIn(figure, flat, paper)
        return html, flat

    def test_the_sample_suites_page_prints_on_one_page(self):
        self.check_page(self.suite(), 4)

    def test_ten_days_of_long_food_names_print_on_one_page(self):
        html, printed = self.check_page(self.suite(ten_days_of_long_names), 10)
        self.assertIn("days 1 to 10", printed)
        # The foods' names are text on the page, never markup.
        self.assertIn("&lt;script&gt;x&lt;/script&gt;&amp;Extraordinarily", html)
        self.assertIn("<script>x</script>&Extraordinar", printed)


if __name__ == "__main__":
    if MISSING and not os.environ.get("ZELMORA_REQUIRE_BROWSER"):
        # CTest shows the test as skipped (SKIP_RETURN_CODE), with this line.
        print("dietreport_page skipped: " + MISSING)
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
