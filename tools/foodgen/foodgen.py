#!/usr/bin/env python3
"""Build the sample food database, the serving-weight table and the sample suite.

Reads the USDA National Nutrient Database for Standard Reference, release 24
(public-domain US government data), in the form Debian's cronometer package
ships it: a jar (zip) of one XML file per food, nutrients per 100 g and
household measures with their gram weights.

Writes, below the repository root:
  examples/suite/aNEW#/<block>/<code>   one 228-column food record per code 1-650
                                     (651-700 are left for the user's own foods)
  suite/serving_weight_table.cpp     the VolumeRatio of new numbers 1-583
  examples/suite/xcolor, tempstor/ssn and the diet files in MORVADEX/

Every fact the programs rely on is checked before anything is written; a
fact that does not hold stops the run with a message and exit status 1.

Usage: foodgen.py PATH/TO/usda_sr24.jar [--root REPO_ROOT]
Standard library only.
"""

import argparse
import collections
import os
import re
import sys
import unicodedata
import xml.etree.ElementTree as ET
import zipfile

NOMINAL_CUP = 226.8          # nominal grams of a cup of the portion conversion
TABLE_SIZE = 583             # new numbers 1..583 have a table entry
CODE_COUNT = 700             # food codes 1..700
FOOD_CODES = 650             # codes 1..650 hold a food of the database
# Codes 651..700 (block "700") hold no food file: they are left to the user's
# own foods, which a suite adds without replacing a food of the database.
OWN_CODES = range(FOOD_CODES + 1, CODE_COUNT + 1)
NAME_WIDTH = 35              # record columns 1..35
# The diet listing shows an entry's description from column 16 and the amount
# from column 50: 34 characters of a food's name stay visible there.
SCREEN_NAME_WIDTH = 34
RECORD_WIDTH = 228
MIN_CUP, MAX_CUP = 9.0, 480.0  # cup weights giving ratios 25.2 .. 0.4725

# The nine foods of 28 g a cup hold this literal instead of 8.1.
EIGHT_ONE_LITERAL = "8.100001"


class FactError(Exception):
    pass


def check(cond, message):
    if not cond:
        raise FactError(message)


# ---------------------------------------------------------------- source data

Measure = collections.namedtuple("Measure", "amount name grams")


class Food:
    def __init__(self, uid, name, measures, nutrients):
        self.uid = uid
        self.name = name
        self.measures = measures
        self.nutrients = nutrients   # per 100 g, in the source's units
        self.group = uid[:2]

    def __repr__(self):
        return "%s %s" % (self.uid, self.name)


def load_foods(jar_path):
    foods = {}
    with zipfile.ZipFile(jar_path) as jar:
        for entry in jar.namelist():
            if not entry.endswith(".xml"):
                continue
            root = ET.fromstring(jar.read(entry))
            measures = []
            for m in root.findall("measure"):
                amount = float(m.get("amount"))
                grams = float(m.get("grams"))
                if amount > 0 and grams > 0:
                    measures.append(Measure(amount, m.get("name").strip(), grams))
            nutrients = {}
            for n in root.findall("nutrient"):
                nutrients[n.get("name")] = float(n.get("amount"))
            food = Food(root.get("uid"), root.get("name"), measures, nutrients)
            foods[food.uid] = food
    check(len(foods) > 8000, "%s holds only %d foods" % (jar_path, len(foods)))
    return foods


# ------------------------------------------------------------------ cup weight

def is_container(name):
    # "cup medium 21 fl oz size", "cup, dry, yields": a container or a yield,
    # not a measuring cup of the food itself.
    return "size" in name or "yield" in name


def cup_weight(food):
    """Grams of one level cup of the food, or None when it has no volume measure.

    A cup measure counts first; failing one, a tablespoon is a sixteenth of a
    cup, a fluid ounce an eighth and a teaspoon a forty-eighth.
    """
    rules = (
        (("cup",), 1),
        (("tbsp", "tablespoon"), 16),
        (("fl oz",), 8),
        (("tsp", "teaspoon"), 48),
    )
    for prefixes, per_cup in rules:
        for m in food.measures:
            if m.name.startswith(prefixes) and not is_container(m.name):
                return m.grams / m.amount * per_cup
    return None


def ratio_text(cup_grams):
    """VolumeRatio as decimal text, four decimals, trailing zeros dropped."""
    text = "%.4f" % (NOMINAL_CUP / cup_grams)
    text = text.rstrip("0")
    if text.endswith("."):
        text += "0"
    return text


# ------------------------------------------------------------- fixed choices

# Food code (= new number for codes 1..583) -> (NDB number, cup weight).
# A cup weight of None takes the food's own; a number replaces it where the
# data's cup is a little off the row's value (see README.md).
FIXED = {
    1: ("18075", None),     # whole-wheat bread, eaten by the slice: ratio 0
    2: ("11581", 163.33),   # mixed vegetables, canned, drained: data 163 g
    3: ("20080", None),     # whole-grain wheat flour, 120 g
    4: ("01001", 227.55),   # salted butter: data 227 g
    9: ("42289", None),     # corn and canola oil, 224 g
    46: ("08013", None),    # toasted oat rings, 28 g
    57: ("01077", None),    # whole milk, 244 g
    171: ("14400", 480.0),  # cola by the medium fountain cup: data 486 g
    226: ("02045", 9.0),    # fresh dill weed: data 8.9 g
    581: ("01097", None),   # evaporated nonfat milk, 256 g
    582: ("11174", None),   # cream-style sweet corn, 256 g
    583: ("01017", None),   # cream cheese, 232 g
}

# The rows of the table that the programs rely on, new number -> value text.
FIXED_ROWS = {
    1: "0", 2: "1.3886", 3: "1.89", 4: "0.9967", 9: "1.0125",
    46: EIGHT_ONE_LITERAL, 171: "0.4725", 226: "25.2",
    581: "0.8859", 582: "0.8859", 583: "0.9776",
}

ZERO_COUNT = 166
MOST_FREQUENT = "1.0125"
MOST_FREQUENT_COUNT = 37
EIGHT_ONE_COUNT = 9
# No ordinary value may come near the most frequent one.
ORDINARY_CAP = 16

# Foods that the database holds for what people eat every day, each found by
# the words people use for it; cooked forms where a food is eaten cooked.
# NDB number -> the record's name (whole, at most 35 characters, with those
# words in it). A food of the sample diet keeps its code (DIET_CODES).
EVERYDAY = {
    "01085": "Milk nonfat (skim) w/ vit A & D",
    "01082": "Milk lowfat 1% w/ vit A & D",
    "01077": "Milk whole 3.25% fat w/ add vit D",
    "01116": "Yogurt plain whole milk",
    "01122": "Yogurt fruit low fat",
    "01009": "Cheese cheddar",
    "01012": "Cheese cottage creamed",
    "01129": "Egg whole cooked hard-boiled",
    "01128": "Egg whole cooked fried",
    "01132": "Egg whole cooked scrambled",
    "18069": "Bread white comm prep",
    "18075": "Bread whole-wheat comm prep",
    "18001": "Bagel plain enriched",
    "08121": "Oatmeal cooked w/ water w/o salt",
    "08020": "Corn flakes cereal (Kellogg's)",
    "20045": "Rice white long-grain reg cooked",
    "20037": "Rice brown long-grain cooked",
    "20100": "Pasta macaroni cooked enriched",
    "21224": "Pizza cheese regular crust cooked",
    "21107": "Hamburger single patty plain",
    "11403": "French fried potatoes oven-heated",
    "11674": "Potato baked flesh & skin w/o salt",
    "09003": "Apples raw with skin",
    "09040": "Bananas raw",
    "09200": "Oranges raw",
    "09132": "Grapes seedless raw",
    "09316": "Strawberries raw",
    "09037": "Avocados raw",
    "11091": "Broccoli cooked boiled w/o salt",
    "11124": "Carrots raw",
    "11252": "Lettuce iceberg raw",
    "11529": "Tomatoes red ripe raw",
    "11205": "Cucumber with peel raw",
    "16033": "Beans kidney red cooked w/o salt",
    "16070": "Lentils cooked boiled w/o salt",
    "16098": "Peanut butter smooth salted",
    "12061": "Almonds raw",
    "05064": "Chicken breast meat only roasted",
    "23573": "Beef ground 80% lean cooked",
    "15209": "Salmon Atlantic wild cooked",
    "15121": "Tuna light canned in water",
    "15151": "Shrimp cooked moist heat",
    "16427": "Tofu raw regular",
    "01001": "Butter salted",
    "04053": "Oil olive salad or cooking",
    "04025": "Mayonnaise regular",
    "11935": "Ketchup (catsup)",
    "19335": "Sugar granulated",
    "19296": "Honey",
    "19297": "Jam and preserves",
    "19120": "Chocolate bar milk chocolate",
    "19095": "Ice cream vanilla",
    "19411": "Potato chips plain salted",
    "14400": "Cola carbonated bev w/ caffeine",
    "09206": "Orange juice raw",
    "14209": "Coffee brewed from grounds",
    "14355": "Tea black brewed w/ tap water",
    "14411": "Water tap drinking",
    "14003": "Beer regular (alcoholic beverage)",
    "14096": "Wine table red",
    "14106": "Wine table white",
    "14051": "Vodka 80 proof (distilled)",
    "14052": "Whiskey 86 proof (distilled)",
    "02047": "Salt table",
}

# Names of other foods whose source name does not fit whole or would not say
# what the food is: NDB number -> the record's name.
NAMES = {
    "01079": "Milk reduced fat 2% w/ vit A & D",
    "01097": "Milk canned evaporated nonfat",
    "11174": "Corn cream style sweet yellow cnd",
    "18159": "Cookies chocolate chip",
    "10062": "Pork loin chop boneless raw",
    "11458": "Spinach cooked boiled w/o salt",
    "15076": "Salmon Atlantic wild raw",
    "23572": "Beef ground 80% lean raw",
    "20121": "Spaghetti cooked enriched no salt",
    "01123": "Egg whole raw fresh",
    # Spreads of a 224 g cup, which the table needs 37 of, whose shortened
    # names would not tell them apart.
    "04627": "Marg-like w/ yogurt 40% fat tub",
    "04673": "Marg-like SMART BALANCE w/ flax oil",
    "04674": "Marg-like SMART BALANCE Light",
    "04675": "Marg-like SMART BEAT Super Light",
    "04676": "Marg-like SMART BEAT Smart Squeeze",
    "04677": "Marg-like SMART BALANCE Omega Plus",
    "04693": "Marg-like 60% stick salted vit D",
    "04697": "Marg-like 60% unsalted vit D",
}
NAMES.update(EVERYDAY)

# The foods of the sample diet keep the codes the sample record names, so that
# the record and its analysis stay as they are: NDB number -> code.
DIET_CODES = {
    "01001": 4, "01009": 10, "01012": 12, "01077": 57, "01079": 25,
    "01116": 26, "01123": 27, "04053": 62, "05064": 109, "08013": 46,
    "08121": 185, "09003": 202, "09040": 204, "09150": 210, "09200": 217,
    "09206": 218, "09316": 227, "10062": 236, "11091": 256, "11124": 258,
    "11252": 264, "11458": 272, "11529": 274, "11674": 279, "12061": 286,
    "14003": 321, "14209": 331, "14400": 171, "14555": 343, "15076": 357,
    "15121": 364, "16098": 376, "18064": 412, "18069": 413, "18075": 1,
    "18159": 417, "19296": 442, "19335": 448, "20045": 464, "20121": 475,
    "23572": 489,
}

# Food groups left out of the general pick: baby foods, fast foods, mixed
# dishes, regional foods and restaurant foods.
EXCLUDED_GROUPS = {"03", "21", "22", "35", "36"}

# Codes above 583 without a table entry: code -> new number field text.
NO_ENTRY = {
    645: "0", 646: "", 647: "584", 648: "600", 649: "999", 650: "-1",
}

# Serving measures tried in order; the first the food has becomes the record's
# serving. Volume measures come after the pieces, so an egg is served as one
# egg and milk, having no piece measure, as a cup.
SERVING_PREFERENCE = (
    "slice", "medium", "large", "fruit", "piece", "item", "unit", "can",
    "bottle", "serving", "cup", "tbsp", "tablespoon", "fl oz", "tsp",
    "teaspoon",
)
# Foods whose natural unit is not the first the preference finds:
# NDB number -> (measure name prefix, label for the serving text or None).
SERVING_OVERRIDE = {
    "01123": ("large", None), "14400": ("cup medium", None),
    "05064": ("breast", None), "12061": ("oz", None), "19335": ("tsp", None),
    "11529": ("medium", None), "11124": ("medium", None),
    "09316": ("cup, halves", None), "11674": ("potato medium", "medium"),
}

# Record nutrient fields in column order: (source nutrient, factor to the
# record's unit). Magnesium is held in grams and alcohol in milligrams, as the
# record's labels say; vitamin E is alpha-tocopherol mg x 1.49 IU/mg (natural
# d-alpha-tocopherol); crude fiber is filled from total dietary fiber.
NUTRIENT_FIELDS = [
    ("Water", 1), ("Energy", 1), ("Protein", 1), ("Fat", 1), ("Carbs", 1),
    ("Fiber", 1), ("Calcium", 1), ("Iron", 1), ("Magnesium", 0.001),
    ("Phosphorus", 1), ("Potassium", 1), ("Sodium", 1), ("Zinc", 1),
    ("Vitamin C", 1), ("B1 (Thiamine)", 1), ("B2 (Riboflavin)", 1),
    ("B3 (Niacin)", 1), ("B6 (Pyridoxine)", 1), ("Folate", 1),
    ("B12 (Cyanocobalamin)", 1), ("Vitamin A", 1), ("Vitamin E", 1.49),
    ("Saturated", 1), ("Monounsaturated", 1), ("Polyunsaturated", 1),
    ("Cholesterol", 1), ("Alcohol", 1000),
]
CORE_NUTRIENTS = ("Water", "Energy", "Protein", "Fat", "Carbs")


# --------------------------------------------------------------- formatting

ABBREVIATIONS = [
    ("commercially prepared", "comm prep"), ("prepared-from-recipe", "recipe"),
    ("ready-to-eat", "RTE"), ("ready-to-serve", "RTS"),
    ("mature seeds", "mat seeds"), ("without", "w/o"), ("with", "w/"),
    ("cooked", "ckd"), ("boiled", "bld"), ("drained", "drnd"),
    ("canned", "cnd"), ("regular", "reg"), ("prepared", "prep"),
    ("frozen", "froz"), ("unprepared", "unprep"), ("separable", "sep"),
    ("includes", "incl"), ("enriched", "enr"), ("unenriched", "unenr"),
    ("fortified", "fort"), ("vitamin", "vit"), ("added", "add"),
    ("roasted", "rstd"), ("solids and liquids", "sol+liq"), ("and", "&"),
    ("broilers or fryers", "broiler"), ("milkfat", "fat"),
    ("all commercial varieties", "all var"), ("dehydrated", "dehyd"),
    ("concentrate", "conc"), ("unsweetened", "unsweet"),
    ("sweetened", "sweet"), ("hydrogenated", "hydr"), ("approximately", "approx"),
    ("beverage", "bev"), ("carbonated", "carb"), ("contains", "w/"),
    ("cereals", "cereal"), ("spices", "spice"), ("raw", ""),
    # Only for names that are still too long.
    ("w/o salt", "unsalted"), ("w/ salt", "salted"), ("margarine-like", "marg-like"),
    ("margarine", "marg"), ("vegetable", "veg"), ("partially", "part"),
    ("calorie", "cal"), ("species", "spp"), ("industrial", "ind"),
    ("composite", "comp"), ("liquid", "liq"), ("spread", "sprd"),
]


def ascii_text(text):
    text = unicodedata.normalize("NFKD", text)
    return text.encode("ascii", "ignore").decode("ascii")


def abbreviated(text):
    text = " ".join(text.split())
    for long, short in ABBREVIATIONS:
        if len(text) <= NAME_WIDTH:
            break
        def keep_case(match, short=short):
            first = match.group(0)[0]
            return short[:1].upper() + short[1:] if first.isupper() else short
        text = re.sub(r"(?<![\w-])" + re.escape(long) + r"(?![\w-])", keep_case,
                      text, flags=re.IGNORECASE)
        text = " ".join(text.split())
    return text


def record_name(name):
    """The food name in at most 35 characters with no comma in it, in whole
    words: the source name with long words abbreviated; failing that, without
    its remarks in parentheses, and then without its last qualifiers (the
    parts after its last commas, keeping at least two parts). None when even
    that does not fit: a name is never cut inside a word."""
    text = ascii_text(name)
    parts = [p.strip() for p in text.split(",") if p.strip()]
    whole = abbreviated(" ".join(parts))
    if len(whole) <= NAME_WIDTH:
        return whole
    parts = [" ".join(re.sub(r"\([^()]*\)", " ", p).split()) for p in parts]
    parts = [p for p in parts if p]
    while parts:
        text = abbreviated(" ".join(parts))
        if len(text) <= NAME_WIDTH:
            return text
        if len(parts) <= 2:
            return None
        parts.pop()
    return None


def name_key(name):
    """What tells two names apart on every screen: the part the diet listing
    shows, in any case."""
    return name[:SCREEN_NAME_WIDTH].rstrip().lower()


def number_text(value):
    """A non-negative value in at most 5 characters, as many decimals as fit."""
    check(value >= 0, "negative value %r" % value)
    if value >= 99999.5:
        value = 99999
    for decimals in range(4, -1, -1):
        text = "%.*f" % (decimals, value)
        if text.startswith("0."):
            text = text[1:]
        if len(text) <= 5:
            break
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text.startswith(".") and len(text) < 5:
        text = "0" + text
    return text or "0"


def serving_of(food, cup_grams, cup_adjusted):
    """(serving text, grams) of the record's serving."""
    wanted, label = SERVING_OVERRIDE.get(food.uid, (None, None))
    if cup_adjusted:
        return "1 " + (wanted or "cup"), cup_grams
    candidates = [m for m in food.measures if not is_container(m.name)]
    chosen = None
    if wanted:
        chosen = next((m for m in candidates if m.name.startswith(wanted)), None)
    for prefix in SERVING_PREFERENCE:
        if chosen:
            break
        chosen = next((m for m in candidates if m.name.startswith(prefix)), None)
    if chosen is None:
        chosen = next((m for m in candidates if not m.name.startswith("lb")), None)
    if chosen is None:
        return "100 g", 100.0
    label = label or chosen.name.split(",")[0].split("(")[0].strip()
    text = "%g" % chosen.amount
    short_units = {"tablespoon": "tbsp", "tablespoons": "tbsp", "Tbsp": "tbsp",
                   "teaspoon": "tsp", "teaspoons": "tsp"}
    for word in label.split():
        word = short_units.get(word, word)
        # "serving 2 tbsp", "can or bottle": the unit's first words suffice.
        if (len(text) + 1 + len(word) > 12 or word[0].isdigit()
                or word in ("or", "of")):
            break
        text += " " + word
    return text, chosen.grams


def food_record(food, new_number_text, serving, grams):
    fields = [number_text(grams)]
    for source, factor in NUTRIENT_FIELDS:
        per100 = food.nutrients.get(source, 0.0)
        fields.append(number_text(max(per100, 0.0) * factor * grams / 100.0))
    name = name_of(food)
    check(name is not None and len(name) <= NAME_WIDTH and "," not in name,
          "%s: no whole name for %r" % (food.uid, food.name))
    record = "%-35s %-12s %5s %5s" % (name, serving, food.uid, new_number_text)
    for text in fields:
        record += " %5s" % text
    return record


def check_record(record, code):
    check(len(record) == RECORD_WIDTH,
          "code %d: record of %d characters" % (code, len(record)))
    check("," not in record, "code %d: record holds a comma" % code)
    check(all(32 <= ord(c) < 127 for c in record),
          "code %d: record holds a character outside printable ASCII" % code)
    separators = [36, 49, 55, 61] + list(range(67, 224, 6))
    for column in separators:
        check(record[column - 1] == " ",
              "code %d: column %d is not blank" % (code, column))
    for column in range(62, 229, 6):
        text = record[column - 1:column + 4]
        check(text.strip() and " " not in text.strip(),
              "code %d: field at column %d is %r" % (code, column, text))
        float(text)


# ----------------------------------------------------------------- selection

class Choice:
    def __init__(self, food, cup_grams, ratio, adjusted=False):
        self.food = food
        self.cup_grams = cup_grams   # None for foods eaten by the piece
        self.ratio = ratio           # table value text, "0" for pieces
        self.adjusted = adjusted
        self.name = name_of(food)    # None when the name does not fit whole


def name_of(food):
    return NAMES.get(food.uid) or record_name(food.name)


def choice_of(food, cup_override=None):
    if cup_override is not None:
        return Choice(food, cup_override, ratio_text(cup_override), True)
    grams = cup_weight(food)
    if grams is None:
        return Choice(food, None, "0")
    ratio = ratio_text(grams)
    if ratio == "8.1":
        ratio = EIGHT_ONE_LITERAL
    return Choice(food, grams, ratio)


def usable(food):
    return all(n in food.nutrients for n in CORE_NUTRIENTS) and food.measures


def ordinary(food):
    """A plain food fit for the general pick: no brand names, no baby food."""
    if food.group in EXCLUDED_GROUPS or not usable(food):
        return False
    words = food.name.replace(",", " ").replace("'", " ").split()
    return not any(len(w) >= 3 and w.isupper() and w.isalpha() for w in words)


def score(food):
    # Complete nutrient profiles and short, general names first.
    missing = sum(1 for n, _ in NUTRIENT_FIELDS if n not in food.nutrients)
    return (missing, food.name.count(","), len(food.name), food.uid)


def round_robin(candidates, count, accept):
    """Up to count candidates, alternating over food groups for variety."""
    by_group = collections.OrderedDict()
    for food in sorted(candidates, key=score):
        by_group.setdefault(food.group, []).append(food)
    queues = [collections.deque(v) for _, v in sorted(by_group.items())]
    picked = []
    while len(picked) < count and any(queues):
        for queue in queues:
            while queue:
                food = queue.popleft()
                if accept(food):
                    picked.append(food)
                    break
            if len(picked) == count:
                break
    return picked


class Names:
    """The names given so far: every food's name whole and told apart from
    every other one as far as a screen shows it."""

    def __init__(self):
        self.owner = {}

    def free(self, choice):
        return choice.name is not None and name_key(choice.name) not in self.owner

    def take(self, choice):
        check(choice.name is not None,
              "%s: the name %r does not fit whole in %d characters"
              % (choice.food.uid, choice.food.name, NAME_WIDTH))
        key = name_key(choice.name)
        check(key not in self.owner, "%s and %s are both named %r"
              % (self.owner.get(key), choice.food.uid, choice.name))
        self.owner[key] = choice.food.uid


def select(foods):
    """Choices for codes 1..650 and the value text of every new number."""
    by_code = {}
    taken = set()
    names = Names()
    for code, (uid, cup_override) in FIXED.items():
        check(uid in foods, "fixed food %s is not in the data" % uid)
        by_code[code] = choice_of(foods[uid], cup_override)
        names.take(by_code[code])
        taken.add(uid)
    for uid, code in DIET_CODES.items():
        check(uid in foods, "diet food %s is not in the data" % uid)
        if uid in taken:
            check(by_code[code].food.uid == uid,
                  "diet food %s is not at its code %d" % (uid, code))
            continue
        check(code not in by_code and code <= TABLE_SIZE,
              "diet food %s: code %d is taken" % (uid, code))
        by_code[code] = choice_of(foods[uid])
        names.take(by_code[code])
        taken.add(uid)
    everyday = []
    for uid in sorted(EVERYDAY):
        check(uid in foods and usable(foods[uid]), "everyday food %s is not in the data" % uid)
        if uid not in taken:
            everyday.append(foods[uid])
            names.take(choice_of(foods[uid]))
            taken.add(uid)

    def nameable(food):
        return names.free(choice_of(food))

    # The most frequent value and the 8.1 group come from foods whose own cup
    # weight gives them; the fixed rows already hold one of each.
    present = collections.Counter(c.ratio for c in by_code.values())
    present.update(choice_of(f).ratio for f in everyday)

    def exact_group(ratio, count):
        group = []
        for f in sorted(foods.values(), key=lambda f: f.uid):
            if len(group) == count:
                break
            if (f.uid not in taken and f.group not in EXCLUDED_GROUPS
                    and usable(f) and choice_of(f).ratio == ratio and nameable(f)):
                names.take(choice_of(f))
                taken.add(f.uid)
                group.append(f)
        check(len(group) == count,
              "only %d foods have the ratio %s" % (len(group), ratio))
        return group

    extra = []
    check(present[MOST_FREQUENT] <= MOST_FREQUENT_COUNT
          and present[EIGHT_ONE_LITERAL] <= EIGHT_ONE_COUNT,
          "the chosen foods hold %s or %s too often" % (MOST_FREQUENT, EIGHT_ONE_LITERAL))
    extra += exact_group(MOST_FREQUENT, MOST_FREQUENT_COUNT - present[MOST_FREQUENT])
    extra += exact_group(EIGHT_ONE_LITERAL,
                         EIGHT_ONE_COUNT - present[EIGHT_ONE_LITERAL])

    # The values that no general food may take: the special counts above and
    # the rows of which one food is enough.
    reserved = {MOST_FREQUENT, EIGHT_ONE_LITERAL}
    counts = collections.Counter(present)
    counts.update(choice_of(f).ratio for f in extra)

    def fits(food):
        if food.uid in taken:
            return False
        c = choice_of(food)
        if c.ratio == "0":
            return counts["0"] < ZERO_COUNT
        if c.ratio in reserved or not MIN_CUP <= c.cup_grams <= MAX_CUP:
            return False
        cup_total = TABLE_SIZE - ZERO_COUNT
        if sum(v for k, v in counts.items() if k != "0") >= cup_total:
            return False
        return counts[c.ratio] < ORDINARY_CAP

    for food in everyday + [foods[u] for u in DIET_CODES]:
        c = choice_of(food)
        check(c.ratio == "0" or c.ratio in reserved
              or (MIN_CUP <= c.cup_grams <= MAX_CUP and counts[c.ratio] <= ORDINARY_CAP),
              "food %s (ratio %s) does not fit the table" % (food.uid, c.ratio))
    check(counts["0"] <= ZERO_COUNT, "the chosen foods hold %d zeros" % counts["0"])

    def take(food):
        taken.add(food.uid)
        names.take(choice_of(food))
        counts[choice_of(food).ratio] += 1

    pool = [f for f in foods.values() if ordinary(f)]

    def accept(food):
        if fits(food) and nameable(food):
            take(food)
            return True
        return False

    free = [c for c in range(1, TABLE_SIZE + 1) if c not in by_code]
    general = round_robin(pool, len(free) - len(extra) - len(everyday), accept)
    rest = sorted(everyday + extra + general, key=lambda f: f.uid)
    check(len(rest) == len(free), "picked %d foods for %d free codes"
          % (len(rest), len(free)))
    for code, food in zip(free, rest):
        by_code[code] = choice_of(food)

    table = [by_code[n].ratio for n in range(1, TABLE_SIZE + 1)]
    new_numbers = {code: str(code) for code in by_code}

    # Codes past the table: foods that share the value of an existing new
    # number, then a few pieces whose new number finds no entry.
    numbers_of = collections.defaultdict(list)
    for n, value in enumerate(table, 1):
        numbers_of[value].append(n)
    turn = collections.Counter()

    def accept_extra(food):
        if food.uid in taken or not nameable(food):
            return False
        c = choice_of(food)
        if c.ratio not in numbers_of or c.ratio in reserved:
            return False
        if c.cup_grams is not None and not MIN_CUP <= c.cup_grams <= MAX_CUP:
            return False
        taken.add(food.uid)
        names.take(c)
        return True

    extra_codes = [c for c in range(TABLE_SIZE + 1, FOOD_CODES + 1)
                   if c not in NO_ENTRY]
    picked = round_robin(pool, len(extra_codes), accept_extra)
    check(len(picked) == len(extra_codes),
          "too few foods for codes %d..%d" % (TABLE_SIZE + 1, FOOD_CODES))
    for code, food in zip(extra_codes, sorted(picked, key=lambda f: f.uid)):
        c = choice_of(food)
        choices = numbers_of[c.ratio]
        new_numbers[code] = str(choices[turn[c.ratio] % len(choices)])
        turn[c.ratio] += 1
        by_code[code] = c
    pieces = [f for f in sorted(pool, key=score)
              if f.uid not in taken and choice_of(f).ratio == "0"]
    for code in sorted(NO_ENTRY):
        food = next(f for f in pieces if f.uid not in taken and nameable(f))
        by_code[code] = choice_of(food)
        new_numbers[code] = NO_ENTRY[code]
        taken.add(food.uid)
        names.take(by_code[code])
    return by_code, new_numbers, table


def check_table(table):
    check(len(table) == TABLE_SIZE, "table of %d values" % len(table))
    for n, value in FIXED_ROWS.items():
        check(table[n - 1] == value,
              "new number %d holds %s, not %s" % (n, table[n - 1], value))
    counts = collections.Counter(table)
    check(counts["0"] == ZERO_COUNT, "%d zeros, not %d" % (counts["0"], ZERO_COUNT))
    check(counts[MOST_FREQUENT] == MOST_FREQUENT_COUNT,
          "%s held by %d foods" % (MOST_FREQUENT, counts[MOST_FREQUENT]))
    for value, count in counts.items():
        if value not in ("0", MOST_FREQUENT):
            check(count < MOST_FREQUENT_COUNT,
                  "%s held by %d foods, as often as %s" % (value, count, MOST_FREQUENT))
    check(counts[EIGHT_ONE_LITERAL] == EIGHT_ONE_COUNT,
          "%s held by %d foods" % (EIGHT_ONE_LITERAL, counts[EIGHT_ONE_LITERAL]))
    check(counts["8.1"] == 0, "8.1 held instead of %s" % EIGHT_ONE_LITERAL)
    nonzero = [float(v) for v in table if v != "0"]
    check(min(nonzero) == 0.4725, "smallest value %r" % min(nonzero))
    check(max(nonzero) == 25.2, "largest value %r" % max(nonzero))


def check_choices(by_code, new_numbers, table, records):
    covered = set()
    check(not any(code in by_code for code in OWN_CODES),
          "a food in the codes %d..%d kept for the user's own foods"
          % (OWN_CODES[0], OWN_CODES[-1]))
    seen = {}
    for code in range(1, FOOD_CODES + 1):
        check(code in by_code, "code %d has no food" % code)
        key = name_key(records[code][:NAME_WIDTH].rstrip())
        check(key not in seen, "codes %d and %d share the name %r"
              % (seen.get(key, 0), code, key))
        seen[key] = code
        choice = by_code[code]
        text = new_numbers[code]
        if text.lstrip("-").isdigit() and 1 <= int(text) <= TABLE_SIZE:
            n = int(text)
            covered.add(n)
            check(table[n - 1] == choice.ratio,
                  "code %d (%s): ratio %s but new number %d holds %s"
                  % (code, choice.food.uid, choice.ratio, n, table[n - 1]))
        else:
            check(code > TABLE_SIZE, "code %d has no table entry" % code)
        if choice.cup_grams is not None:
            # The value must be the cup weight's ratio to its rounding.
            exact = NOMINAL_CUP / choice.cup_grams
            check(abs(exact - float(choice.ratio)) <= 0.00005 + 1e-9,
                  "code %d: ratio %s for a cup of %g g" % (code, choice.ratio,
                                                           choice.cup_grams))
        if choice.adjusted:
            weight = float(records[code][61:66])
            check(abs(weight - choice.cup_grams) <= 0.05 + 1e-9,
                  "code %d: serving weight %g for a cup of %g g"
                  % (code, weight, choice.cup_grams))
    check(covered == set(range(1, TABLE_SIZE + 1)), "new numbers not covered")


# --------------------------------------------------------------------- output

def block_of(code):
    return str((code + 49) // 50 * 50)


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def table_source(table):
    lines = [
        "// Generated by tools/foodgen/foodgen.py; do not edit by hand.",
        "//",
        "// The VolumeRatio (226.8 / grams of one cup) of the foods of the sample",
        "// food database, by new number. Cup weights come from the USDA National",
        "// Nutrient Database for Standard Reference, release 24 (public-domain US",
        "// government data), as shipped in Debian's cronometer package; the few",
        "// adjusted cup weights are listed in tools/foodgen/README.md.",
        "",
        '#include "suite/serving_weight_table.h"',
        "",
        "namespace suite {",
        "",
        "const float kServingWeightTable[kServingWeightCount] = {",
    ]
    for start in range(0, TABLE_SIZE, 6):
        row = table[start:start + 6]
        literals = []
        for value in row:
            text = value if "." in value else value + ".0"
            literals.append(text + "f,")
        lines.append("    " + " ".join(literals).ljust(66) +
                     "// %d-%d" % (start + 1, start + len(row)))
    lines += ["};", "", "}  // namespace suite", ""]
    return "\n".join(lines).encode("ascii")


def write_database(root, records):
    base = os.path.join(root, "examples", "suite", "aNEW#")
    for code, record in records.items():
        path = os.path.join(base, block_of(code), str(code))
        write_bytes(path, (record + "\r\n").encode("ascii"))
    # A food file of an earlier run that no food holds now (the codes kept
    # for the user's own foods among them) goes.
    for block in (os.listdir(base) if os.path.isdir(base) else []):
        folder = os.path.join(base, block)
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            if name.isdigit() and int(name) not in records:
                os.remove(os.path.join(folder, name))


# ------------------------------------------------------------ the sample diet

USER = "123456789"
MEALS = ("BFST", "LUNCH", "SUPPER", "MORSNK", "AFTSNK", "EVESNK")

# Each day: meal -> [(description, NDB number, amount, measure)].
DIET = [
    {
        "BFST": [
            ("Oat cereal cooked with water", "08121", "1", "a cup"),
            ("Reduced fat milk", "01079", ".5", "a cup"),
            ("Brewed coffee", "14209", "1.5", "a cup"),
            ("Sugar in the coffee", "19335", "2", "a teaspoon"),
            ("Orange juice", "09206", "1", "a cup"),
        ],
        "LUNCH": [
            ("White bread", "18069", "2", "a standard serving"),
            ("Light tuna in water", "15121", "3", "an ounce"),
            ("Iceberg lettuce", "11252", ".5", "a cup"),
            ("Tomato", "11529", "1", "a single item as sold"),
            ("Apple", "09003", "1", "a single item as sold"),
        ],
        "SUPPER": [
            ("Roast chicken breast", "05064", "1", "a standard serving"),
            ("Baked potato", "11674", "1", "a single item as sold"),
            ("Butter on the potato", "01001", "1", "a tablespoon"),
            ("Spinach boiled", "11458", "1", "a cup"),
            ("Whole milk", "01077", "1", "a cup"),
        ],
        "MORSNK": [
            ("Banana", "09040", "1", "a single item as sold"),
        ],
        "AFTSNK": [
            ("Plain yogurt", "01116", "1", "150"),
            ("Honey on the yogurt", "19296", "1", "a tablespoon"),
        ],
        "EVESNK": [
            ("Chocolate chip cookies", "18159", "2", "a standard serving"),
            ("Reduced fat milk", "01079", "1", "a cup"),
        ],
    },
    {
        "BFST": [
            ("Toasted oat rings cereal", "08013", "1.5", "a cup"),
            ("Reduced fat milk", "01079", "1", "a cup"),
            ("Boiled egg", "01123", "2", "a single item as sold"),
            ("Whole wheat toast", "18075", "1", "a standard serving"),
            ("Brewed coffee", "14209", "1", "a cup"),
        ],
        "LUNCH": [
            ("Peanut butter sandwich: wheat bread", "18064", "2", "a standard serving"),
            ("Peanut butter", "16098", "2", "a tablespoon"),
            ("Carrot sticks", "11124", ".5", "a cup"),
            ("Orange", "09200", "1", "a single item as sold"),
            ("Bottled water", "14555", "2", "a cup"),
        ],
        "SUPPER": [
            ("Grilled salmon", "15076", "1", "a standard serving"),
            ("White rice", "20045", "1", "a cup"),
            ("Broccoli boiled", "11091", "1", "a cup"),
            ("Olive oil on the broccoli", "04053", "1", "a tablespoon"),
            ("Lemon squeezed over the salmon", "09150", ".25", "a single item as sold"),
        ],
        "MORSNK": [],
        "AFTSNK": [
            ("Cheddar cheese", "01009", "1", "an ounce"),
            ("Almonds", "12061", "30", "a gram"),
        ],
        "EVESNK": [
            ("Strawberries", "09316", "1", "a cup"),
        ],
    },
    {
        "BFST": [
            ("Scrambled eggs", "01123", "2", "a single item as sold"),
            ("Butter in the pan", "01001", "1", "a teaspoon"),
            ("White toast", "18069", "2", "a standard serving"),
            ("Orange juice", "09206", ".75", "a cup"),
        ],
        "LUNCH": [],
        "SUPPER": [
            ("Spaghetti", "20121", "1.5", "a cup"),
            ("Ground beef browned for the sauce", "23572", "1", "a standard serving"),
            ("Tomatoes chopped for the sauce", "11529", "200", "a gram"),
            ("Olive oil", "04053", "1", "a tablespoon"),
            ("Parmesan on top: cheddar instead", "01009", ".5", "an ounce"),
            ("Lettuce salad", "11252", "1.5", "a cup"),
            ("Beer", "14003", "1", "a single item as sold"),
        ],
        "MORSNK": [
            ("Apple", "09003", "1", "a single item as sold"),
        ],
        "AFTSNK": [
            ("Cottage cheese", "01012", "1", "125"),
            ("Banana slices", "09040", ".5", "a single item as sold"),
        ],
        "EVESNK": [
            ("Cola", "14400", "1", "a standard serving"),
        ],
    },
    {
        "BFST": [
            ("Oat cereal cooked with water", "08121", "1", "a cup"),
            ("Whole milk", "01077", ".5", "a cup"),
            ("Honey", "19296", "2", "a teaspoon"),
            ("Brewed coffee", "14209", "2", "a cup"),
        ],
        "LUNCH": [
            ("Pork loin chop", "10062", "1", "a single item as sold"),
            ("Baked potato", "11674", "1", "a single item as sold"),
            ("Butter", "01001", ".5", "a tablespoon"),
            ("Carrots", "11124", "1", "a cup"),
        ],
        "SUPPER": [
            ("Roast chicken breast", "05064", "1", "a single item as sold"),
            ("White rice", "20045", ".75", "a cup"),
            ("Spinach boiled", "11458", ".5", "a cup"),
            ("Reduced fat milk", "01079", "1", "a cup"),
        ],
        "MORSNK": [
            ("Orange", "09200", "1", "a single item as sold"),
        ],
        "AFTSNK": [
            ("Almonds", "12061", "1", "an ounce"),
        ],
        "EVESNK": [
            ("Plain yogurt", "01116", ".5", "a cup"),
            ("Strawberries", "09316", "100", "a gram"),
        ],
    },
]

MEASURE_KINDS = ("a teaspoon", "a tablespoon", "a cup", "an ounce", "a gram",
                 "a standard serving", "a single item as sold")


def diet_entry(description, code, amount, measure):
    check("," not in description and len(description) <= 60,
          "bad description %r" % description)
    check(1 <= code <= 999 and len(amount) <= 20 and len(measure) <= 30,
          "bad entry %r" % description)
    entry = "%-60s%3d%17s%-20s%s" % (description, code, "", amount, measure)
    check(len(entry) == 100 + len(measure), "entry %r misplaced" % description)
    return entry


def diet_files(code_of, by_code):
    """File path (relative to the suite) -> bytes, for the user's diet."""
    stem = "MORVADEX/" + USER[:8] + "." + USER[8]
    files = {stem + "G": ("%d\r\n" % len(DIET)).encode("ascii")}
    used = set()
    had_gap = False
    for day, meals in enumerate(DIET, 1):
        check(set(meals) == set(MEALS), "day %d: meals %s" % (day, sorted(meals)))
        counts = [len(meals[m]) for m in MEALS]
        check(all(c <= 15 for c in counts) and sum(counts) <= 24,
              "day %d: counts %s" % (day, counts))
        had_gap |= any(counts[i] == 0 and any(counts[:i]) and any(counts[i + 1:])
                       for i in range(6))
        files["%sF%d" % (stem, day)] = (",".join(map(str, counts)) + "\r\n").encode("ascii")
        lines = []
        for meal in MEALS:
            for description, uid, amount, measure in meals[meal]:
                check(uid in code_of, "diet food %s has no code" % uid)
                code = code_of[uid]
                check(code in by_code, "diet code %d has no food" % code)
                lines.append(diet_entry(description, code, amount, measure))
                used.add(measure if measure in MEASURE_KINDS else "grams")
        files["%sE%d" % (stem, day)] = "".join(l + "\r\n" for l in lines).encode("ascii")
    check(3 <= len(DIET) <= 4, "diet of %d days" % len(DIET))
    check(had_gap, "no day has an empty meal between others")
    check(used == set(MEASURE_KINDS) | {"grams"}, "measures unused: %s"
          % (set(MEASURE_KINDS) | {"grams"} - used))
    return files


# ----------------------------------------------------------------------- main

def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("jar", help="usda_sr24.jar from the cronometer package")
    parser.add_argument("--root", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", ".."),
        help="repository root (default: two levels above this script)")
    args = parser.parse_args(argv)
    try:
        foods = load_foods(args.jar)
        by_code, new_numbers, table = select(foods)
        check_table(table)
        records = {}
        for code, choice in by_code.items():
            serving, grams = serving_of(choice.food, choice.cup_grams, choice.adjusted)
            records[code] = food_record(choice.food, new_numbers[code], serving, grams)
            check_record(records[code], code)
        check_choices(by_code, new_numbers, table, records)
        code_of = {}
        for code in sorted(by_code):
            code_of.setdefault(by_code[code].food.uid, code)
        diet = diet_files(code_of, by_code)
    except FactError as error:
        print("foodgen: %s" % error, file=sys.stderr)
        return 1

    root = os.path.abspath(args.root)
    write_database(root, records)
    write_bytes(os.path.join(root, "suite", "serving_weight_table.cpp"),
                table_source(table))
    suite = os.path.join(root, "examples", "suite")
    write_bytes(os.path.join(suite, "xcolor"), b"Y\r\n")
    write_bytes(os.path.join(suite, "tempstor", "ssn"), (USER + "\r\n").encode("ascii"))
    for path, data in diet.items():
        write_bytes(os.path.join(suite, path), data)
    with open(os.path.join(root, "tools", "foodgen", "foods.txt"), "w") as listing:
        listing.write("# code  new#  NDB    ratio     cup g  %-35s  USDA name\n" % "name")
        for code in sorted(by_code):
            c = by_code[code]
            listing.write("%4d %5s  %s %9s %9s  %-35s  %s%s%s\n" % (
                code, new_numbers[code] or "-", c.food.uid, c.ratio,
                "%.2f" % c.cup_grams if c.cup_grams else "-", c.name, c.food.name,
                "  [cup adjusted]" if c.adjusted else "",
                "  [everyday]" if c.food.uid in EVERYDAY else ""))
        listing.write("# %d-%d: no food file, left for the user's own foods\n"
                      % (OWN_CODES[0], OWN_CODES[-1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
