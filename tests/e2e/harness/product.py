"""What the tests know of the product, read from the files the build reads it from: the build
settings (config/build-settings.json) and the start page's text table (mobil/www/metinler.js).
A test that copied them would go on passing against an old copy after either file changed."""

from __future__ import annotations

import json
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
SETTINGS = json.loads((ROOT / "config" / "build-settings.json").read_text(encoding="utf-8"))

APP_ID = SETTINGS["applicationId"]
PRODUCT_NAME = SETTINGS["productName"]
VERSION = SETTINGS["version"]
# The origin the program serves its start page under, and the start page itself.
LOCAL_SCHEME = SETTINGS["localScheme"]
LOCAL_ORIGIN = f"{LOCAL_SCHEME}://localhost"
START_PAGE = LOCAL_ORIGIN + "/index.html"

_TEXTS_FILE = ROOT / "mobil" / "www" / "metinler.js"
# The names the table's values may use besides string literals, filled in by the build.
_NAMES = {"EXAMPLE_TR": SETTINGS["exampleCompanyTr"], "EXAMPLE_EN": SETTINGS["exampleCompanyEn"]}
_STRING = r'"(?:[^"\\\n]|\\.)*"'
_TERM = rf"(?:{_STRING}|[A-Z_]+)"
_MEMBER = re.compile(rf"\s*(\w+)\s*:\s*({_TERM}(?:\s*\+\s*{_TERM})*)\s*,")


def _value(expression: str) -> str:
    """A value of the table: string literals (JSON's escapes are a subset of the script's)
    and the build's names, joined with +."""
    parts = re.findall(_TERM, expression)
    return "".join(json.loads(part) if part.startswith('"') else _NAMES[part] for part in parts)


def _table(source: str, language: str) -> dict[str, str]:
    """The members of `const <language> = { ... };`, read as data: never run as script."""
    block = re.search(rf"\bconst {language} = \{{(.*?)\n\s*\}};", source, re.S)
    if block is None:
        raise ValueError(f"{_TEXTS_FILE}: no table for {language!r}")
    body, table, position = block.group(1), {}, 0
    while body[position:].strip():
        member = _MEMBER.match(body, position)
        if member is None:
            raise ValueError(f"{_TEXTS_FILE}: cannot read the {language!r} table at "
                             f"{body[position:position + 60]!r}")
        table[member.group(1)] = _value(member.group(2))
        position = member.end()
    return table


def _texts() -> dict[str, dict[str, str]]:
    source = _TEXTS_FILE.read_text(encoding="utf-8")
    return {language: _table(source, language) for language in ("tr", "en")}


# The start page's texts by language ("tr", "en") and key, as the page shows them.
TEXTS = _texts()
