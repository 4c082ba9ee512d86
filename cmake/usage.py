"""The command-line help and the manual page, both made from src/core/command_line_texts.json.

The help is what `lumiveta --help` prints (compiled into the core); the manual page says
the same, with the paragraphs only a manual needs. Values of the build settings are named
in the texts as {member} of config/build-settings.json.
"""
import re
import textwrap

PROGRAM = "lumiveta"
LANGUAGES = ("en", "tr")
WIDTH = 79  # a terminal of 80 columns, without wrapping at the last one
TERM_COLUMN_LIMIT = 24  # a longer term puts its text on the next line


def fill_settings(value, settings: dict, where: str = "texts"):
    """The texts with every {member} replaced by that build setting."""
    if isinstance(value, dict):
        return {k: fill_settings(v, settings, f"{where}.{k}") for k, v in value.items()}
    if isinstance(value, list):
        return [fill_settings(v, settings, f"{where}[{i}]") for i, v in enumerate(value)]

    def setting(match: re.Match) -> str:
        if match.group(1) not in settings:
            raise SystemExit(f"{where}: no build setting named {match.group(1)}")
        return settings[match.group(1)]
    return re.sub(r"\{(\w+)\}", setting, value)


def load(texts: dict, settings: dict) -> dict:
    missing = [language for language in LANGUAGES if language not in texts]
    if missing:
        raise SystemExit(f"command-line texts: no {', '.join(missing)} texts")
    return fill_settings(texts, settings)


# The terminal help.

def wrap(text: str, indent: int = 0, first_indent: int | None = None) -> list:
    first = " " * (indent if first_indent is None else first_indent)
    return textwrap.wrap(text, WIDTH, initial_indent=first, subsequent_indent=" " * indent,
                         break_long_words=False, break_on_hyphens=False)


def rows_text(rows: list) -> list:
    """Two columns: the terms, and their texts beside them (below a term too long)."""
    short = [len(term) for term, _ in rows if len(term) <= TERM_COLUMN_LIMIT]
    column = 2 + (max(short) if short else TERM_COLUMN_LIMIT) + 2
    lines = []
    for term, text in rows:
        if len(term) + 4 <= column:
            lines += wrap(f"{term:<{column - 2}}{text}", indent=column, first_indent=2)
        else:
            lines.append(f"  {term}")
            lines += wrap(text, indent=column)
    return lines


def help_text(language: dict) -> str:
    lines = [f"{language['usage']} {PROGRAM} {language['synopsis']}", ""]
    for paragraph in language["summary"]:
        lines += wrap(paragraph)
    for section in language["sections"]:
        lines += ["", f"{section['title']}:"]
        lines += rows_text(section.get("rows", []))
        if "after" in section:
            lines += wrap(section["after"])
    too_long = [line for line in lines if len(line) > WIDTH]
    if too_long:
        raise SystemExit(f"help line longer than {WIDTH} columns: {too_long[0]}")
    return "\n".join(lines) + "\n"


# The manual page (roff, man macros).

def roff(text: str) -> str:
    """Text as it prints: backslashes escaped, and a dash that starts an option or stands
    alone written as a minus sign, which man keeps when it breaks lines and copies as "-"."""
    text = text.replace("\\", "\\e")
    text = re.sub(r'(?<![^\s"(-])-', r"\\-", text)
    return "\\&" + text if text.startswith((".", "'")) else text


def heading(title: str, code: str) -> str:
    # Turkish has a dotted capital I; str.upper() would drop the dot.
    return (title.replace("i", "İ") if code == "tr" else title).upper()


def manual_rows(rows: list) -> list:
    lines = []
    for term, text in rows:
        lines += [".TP", f"\\fB{roff(term)}\\fR", roff(text)]
    return lines


def manual_section(section: dict, code: str) -> list:
    lines = [f".SH {heading(section['title'], code)}"]
    lines += manual_rows(section.get("rows", []))
    paragraphs = ([section["after"]] if "after" in section else []) + section.get("paragraphs", [])
    for paragraph in paragraphs:
        lines += [".PP", roff(paragraph)]
    return lines


def manual_page(language: dict, code: str, settings: dict) -> str:
    manual = language["manual"]
    product, version, date = settings["productName"], settings["version"], settings["releaseDate"]
    lines = [
        "'\\\" -*- coding: UTF-8 -*-",
        ".\\\" Generated from src/core/command_line_texts.json and the build settings.",
        f'.TH {PROGRAM.upper()} 1 {date} "{product} {version}" "{manual["title"]}"',
        ".nh",  # a link or a path broken at a hyphen reads as another one
        f".SH {heading(manual['name'], code)}",
        f"{PROGRAM} \\- {roff(language['name'])}",
        f".SH {heading(manual['synopsis'], code)}",
        f".B {PROGRAM}",
        roff(language["synopsis"]),
        f".SH {heading(manual['description'], code)}",
    ]
    for i, paragraph in enumerate(language["summary"] + manual["paragraphs"]):
        lines += ([".PP"] if i else []) + [roff(paragraph)]
    for section in language["sections"] + manual["sections"]:
        lines += manual_section(section, code)
    return "\n".join(lines) + "\n"
