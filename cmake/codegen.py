#!/usr/bin/env python3
"""Build-time code generation: the build-settings header and the embedded files.

Kept in one script so that every generated value comes from the same sources:
config/build-settings.json, the start page folder, the bridge script, the tray image, the
command-line texts and the packaging templates.
"""
import base64
import email.utils
import gzip
import hashlib
import html
import json
import os
import re
import sys
from pathlib import Path

import usage


def cxx_string(text: str) -> str:
    """A C++ string literal holding the UTF-8 bytes of text exactly."""
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 0x20 <= byte < 0x7F and ch != "?":  # '?' avoids trigraph warnings
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def cxx_bytes(data: bytes) -> str:
    lines = []
    for i in range(0, len(data), 20):
        lines.append("    " + ", ".join(str(b) for b in data[i:i + 20]) + ",")
    return "\n".join(lines) if lines else "    0,"


def write_if_changed(path: Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


# Who reads each member of config/build-settings.json; a member nobody reads goes. The
# C++ header below carries the members the program uses (marked C++) and the rest for
# completeness.
#   applicationId       C++ (GApplication id, data folders, tray), the bridge, the launcher
#                       entry, packaging/CMakeLists.txt, tests/packaging, tools/demo,
#                       tools/register-scheme
#   productName         C++ (texts, --version), the launcher entry, usage.py (manual page),
#                       packaging, tests/packaging/user-install
#   version             C++, the top CMakeLists.txt, the changelog check, usage.py, packaging
#   releaseDate         the changelog check, usage.py (manual page date), packaging (metainfo,
#                       copyright year)
#   packageName         the changelog check, packaging (package and its doc folder),
#                       tests/packaging
#   description         the launcher entry (its Turkish comment)
#   author              packaging (vendor, contact, copyright, metainfo)
#   homepage            packaging (the package's Homepage; the metainfo's address and its
#                       screenshots, the README's docs/ pictures published below it)
#   companyDomain, centralDomain, cloudDomain
#                       the allow-list (IZINLI): C++, the bridge, the start page; and
#                       capabilities/*.json (capabilities.py); companyDomain also packaging
#                       (contact address) and tools/demo
#   centralOrigin       the start page, tools/demo
#   exampleCompanyTr, exampleCompanyEn, exampleEmail
#                       the start page
#   osWord              C++ (AYAR.isletim)
#   localScheme         C++ (the local origin)
#   channelScheme       C++, the channel scripts (embed), tests/js
#   retryPausesMinutes  C++ (page recovery), the start page, tests/js
SETTINGS = [
    # (json member, C++ name)
    ("applicationId", "application_id"),
    ("productName", "product_name"),
    ("version", "version"),
    ("packageName", "package_name"),
    ("description", "description"),
    ("author", "author"),
    ("companyDomain", "company_domain"),
    ("centralDomain", "central_domain"),
    ("cloudDomain", "cloud_domain"),
    ("centralOrigin", "central_origin"),
    ("exampleCompanyTr", "example_company_tr"),
    ("exampleCompanyEn", "example_company_en"),
    ("exampleEmail", "example_email"),
    ("osWord", "os_word"),
    ("localScheme", "local_scheme"),
    ("channelScheme", "channel_scheme"),
]


def settings(src: Path, out: Path) -> None:
    values = json.loads(src.read_text(encoding="utf-8"))
    missing = [key for key, _ in SETTINGS if key not in values]
    if missing:
        sys.exit(f"{src}: missing build settings: {', '.join(missing)}")
    body = "\n".join(
        f"inline constexpr std::string_view {name} = {cxx_string(values[key])};"
        for key, name in SETTINGS)
    patterns = ", ".join(cxx_string(p) for p in izinli_patterns(values))
    pauses = ", ".join(str(p) for p in retry_pauses(values, src))
    write_if_changed(out, f"""// Generated from config/build-settings.json. Do not edit.
#pragma once
#include <array>
#include <string_view>

namespace lv::settings {{
{body}
// The allowed host patterns (IZINLI), in their order.
inline constexpr auto izinli_patterns = std::to_array<std::string_view>({{{patterns}}});
// The pauses in minutes before each retry of a company that could not be reached, while
// nobody sees the window; the last one repeats.
inline constexpr auto retry_pauses_minutes = std::to_array<int>({{{pauses}}});
}} // namespace lv::settings
""")


def izinli_patterns(values: dict) -> list:
    """The five allowed host patterns, in order; the bare cloud domain is not one of them."""
    return [values["companyDomain"], "*." + values["companyDomain"],
            values["centralDomain"], "*." + values["centralDomain"],
            "*." + values["cloudDomain"]]


def retry_pauses(values: dict, src: Path) -> list:
    """The retry pauses in minutes: whole, positive and growing, for the shell and the start
    page alike."""
    pauses = values.get("retryPausesMinutes")
    if (not isinstance(pauses, list) or not pauses
            or not all(type(p) is int and p > 0 for p in pauses)
            or pauses != sorted(pauses)):
        sys.exit(f"{src}: retryPausesMinutes must be a growing list of whole minutes")
    return pauses


MIME = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
        ".css": "text/css; charset=utf-8"}


def fill_bridge(src: Path, settings_json: Path, out: Path) -> None:
    """The bridge with the allow-list and the application id from the build settings; AYAR
    stays for the shell to fill in at start."""
    text = src.read_text(encoding="utf-8")
    values = json.loads(settings_json.read_text(encoding="utf-8"))
    fills = {"__LV_IZINLI__": json.dumps(izinli_patterns(values), separators=(",", ":")),
             "__LV_UYGULAMA__": json.dumps(values["applicationId"])}
    for placeholder, value in fills.items():
        if text.count(placeholder) != 1:
            sys.exit(f"{src}: {placeholder} must appear exactly once")
        text = text.replace(placeholder, value)
    write_if_changed(out, text)


def page_values(values: dict) -> dict:
    """The build settings that the start page's files may name, by their placeholder."""
    return {"__LV_IZINLI__": izinli_patterns(values),
            "__LV_MERKEZ__": values["centralOrigin"],
            "__LV_ORNEK_TR__": values["exampleCompanyTr"],
            "__LV_ORNEK_EN__": values["exampleCompanyEn"],
            "__LV_ORNEK_EPOSTA__": values["exampleEmail"],
            "__LV_YENIDEN_DENEME__": values["retryPausesMinutes"]}


def page_fills(values: dict, suffix: str) -> dict:
    """Each value written as the file's language needs it: a literal in the script, escaped
    text in the markup (where only texts may stand)."""
    if suffix == ".js":
        return {k: json.dumps(v, separators=(",", ":"))
                for k, v in page_values(values).items()}
    if suffix == ".html":
        return {k: html.escape(v, quote=True)
                for k, v in page_values(values).items() if isinstance(v, str)}
    return {}


def fill_page(settings_json: Path, src_dir: Path, out_dir: Path, names: list) -> None:
    """The start page as it is served: its files with the build-time values filled in."""
    values = json.loads(settings_json.read_text(encoding="utf-8"))
    unused = set(page_values(values))
    for name in names:
        fills = page_fills(values, Path(name).suffix)
        text = (src_dir / name).read_text(encoding="utf-8")
        for placeholder, value in fills.items():
            if placeholder in text:
                unused.discard(placeholder)
            text = text.replace(placeholder, value)
        left = re.findall(r"__LV_[A-Z_]+__", text)
        if left:
            sys.exit(f"{src_dir / name}: unknown placeholder {left[0]}")
        write_if_changed(out_dir / name, text)
    # A value that no file names any more was moved away from where the page reads it.
    if unused:
        sys.exit(f"{src_dir}: no page file names {', '.join(sorted(unused))}")


# The channel's three scripts in src/kopru, by the name of their accessor in embedded.hpp.
CHANNEL_FILES = {"channel": "kanal.js", "channel_page": "kanal_sayfa.js",
                 "channel_seal": "kanal_son.js"}


def embed(settings_path: Path, page_dir: Path, names: list, bridge: Path, channel_dir: Path,
          out: Path) -> None:
    """The start page files, the bridge and the channel scripts as byte arrays, and the
    content-policy hash sources of the page's scripts."""
    values = json.loads(settings_path.read_text(encoding="utf-8"))
    scripts = [name for name in names if Path(name).suffix == ".js"]
    if not scripts:
        sys.exit("no script among the page files")
    parts = ['// Generated from the start page folder and the bridge script. Do not edit.',
             '#include "core/embedded.hpp"', "", "#include <array>", "",
             "namespace lv {", "namespace {"]
    for i, name in enumerate(names):
        data = (page_dir / name).read_bytes()
        parts.append(f"constexpr unsigned char file{i}[] = {{\n{cxx_bytes(data)}\n}};")
        parts.append(f"constexpr std::size_t size{i} = {len(data)};")
    bridge_data = bridge.read_bytes()
    parts.append(f"constexpr unsigned char bridge[] = {{\n{cxx_bytes(bridge_data)}\n}};")
    # The channel's address comes from the build settings, like every other use of it.
    channel_origin = values["channelScheme"] + "://localhost"
    channel_data = {
        name: (channel_dir / file).read_bytes().replace(
            b"__LV_KANAL__", json.dumps(channel_origin).encode("utf-8"))
        for name, file in CHANNEL_FILES.items()}
    for name, data in channel_data.items():
        parts.append(f"constexpr unsigned char {name}[] = {{\n{cxx_bytes(data)}\n}};")
    hashes = " ".join(
        "'sha256-" + base64.b64encode(hashlib.sha256((page_dir / name).read_bytes()).digest())
        .decode() + "'" for name in scripts)
    parts.append("template <std::size_t N>\nstd::string_view view(const unsigned char (&a)[N], "
                 "std::size_t n) {\n    return {reinterpret_cast<const char*>(a), n};\n}")
    parts.append("} // namespace")
    entries = ",\n".join(
        f'        EmbeddedFile{{"/{name}", "{MIME[Path(name).suffix]}", view(file{i}, size{i})}}'
        for i, name in enumerate(names))
    parts.append("std::span<const EmbeddedFile> start_page_files() {\n"
                 "    static const auto files = std::to_array<EmbeddedFile>({\n"
                 f"{entries},\n    }});\n"
                 "    return files;\n}")
    parts.append("std::string_view bridge_text() {\n"
                 f"    return view(bridge, {len(bridge_data)});\n}}")
    for name, data in channel_data.items():
        parts.append(f"std::string_view {name}_text() {{\n"
                     f"    return view({name}, {len(data)});\n}}")
    parts.append('std::string_view script_hash_sources() {\n'
                 f'    return "{hashes}";\n}}')
    parts.append("} // namespace lv\n")
    write_if_changed(out, "\n".join(parts))


def write_bytes_header(out: Path, src: Path, name: str, data: bytes) -> None:
    """`data` as `name` and `name`_size in a header of lv::embedded."""
    write_if_changed(out, f"""// Generated from {src.name}. Do not edit.
#pragma once
#include <cstddef>

namespace lv::embedded {{
inline constexpr unsigned char {name}[] = {{
{cxx_bytes(data)}
}};
inline constexpr std::size_t {name}_size = {len(data)};
}} // namespace lv::embedded
""")


def checked_png(name: str, size: int, src: Path) -> bytes:
    """The bytes of `src`; only a size x size 8-bit RGBA PNG passes."""
    data = src.read_bytes()
    # PNG signature, then the IHDR chunk: length, "IHDR", width, height, depth, colour type.
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"{src}: not a PNG file")
    width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
    depth, colour_type = data[24], data[25]
    if (width, height) != (size, size) or (depth, colour_type) != (8, 6):
        sys.exit(f"{src}: {name} must be a {size}x{size} 8-bit RGBA PNG, "
                 f"not {width}x{height} with depth {depth} and colour type {colour_type}")
    return data


def png_set_header(name: str, out: Path, images: list[str]) -> None:
    """Images of one picture at several sizes (each SIZE=PNG) as byte arrays in a header,
    and `name` listing them, smallest first."""
    pairs = sorted((int(size), Path(path)) for size, path in (image.split("=", 1) for image in images))
    parts, entries = [], []
    for size, src in pairs:
        data = checked_png(name, size, src)
        parts.append(f"inline constexpr unsigned char {name}_{size}_png[] = {{\n{cxx_bytes(data)}\n}};")
        entries.append(f"    {{{name}_{size}_png, sizeof {name}_{size}_png, {size}}},")
    sources = ", ".join(src.name for _size, src in pairs)
    write_if_changed(out, f"""// Generated from {sources}. Do not edit.
#pragma once
#include <cstddef>

namespace lv::embedded {{
struct PngImage {{
    const unsigned char* bytes;
    std::size_t size;
    int side; // width and height in pixels
}};
{chr(10).join(parts)}
inline constexpr PngImage {name}[] = {{
{chr(10).join(entries)}
}};
}} // namespace lv::embedded
""")


def svg_header(name: str, src: Path, out: Path) -> None:
    """A symbolic icon as a byte array in a header; only an SVG document passes."""
    data = src.read_bytes()
    if b"<svg" not in data or not src.name.endswith("-symbolic.svg"):
        sys.exit(f"{src}: {name} must be an SVG document named *-symbolic.svg")
    write_bytes_header(out, src, f"{name}_svg", data)


def write_gzip_if_changed(path: Path, text: str) -> None:
    """Compressed as Debian wants it (gzip -9n): best compression, no name, no time stamp,
    so that the same text always gives the same bytes."""
    data = gzip.compress(text.encode("utf-8"), compresslevel=9, mtime=0)
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def read_json(path: Path) -> dict:
    return json.loads(path.read_text(encoding="utf-8"))


def help_header(settings_json: Path, texts_json: Path, out: Path) -> None:
    """The help of every language as a string, for the core to print."""
    texts = usage.load(read_json(texts_json), read_json(settings_json))
    names = {"en": "english_help", "tr": "turkish_help"}
    body = "\n".join(f"inline constexpr std::string_view {names[code]} =\n"
                     f"    {cxx_string(usage.help_text(texts[code]))};"
                     for code in usage.LANGUAGES)
    write_if_changed(out, f"""// Generated from src/core/command_line_texts.json. Do not edit.
#pragma once
#include <string_view>

namespace lv::command_line_texts {{
{body}
}} // namespace lv::command_line_texts
""")


def manual(settings_json: Path, texts_json: Path, code: str, out: Path) -> None:
    """The manual page of one language, compressed for installing."""
    settings = read_json(settings_json)
    texts = usage.load(read_json(texts_json), settings)
    if code not in usage.LANGUAGES:
        sys.exit(f"no command-line texts in {code}")
    write_gzip_if_changed(out, usage.manual_page(texts[code], code, settings))


def changelog(settings_json: Path, src: Path, out: Path) -> None:
    """The package's changelog, whose newest entry must be the version being built."""
    settings = read_json(settings_json)
    text = src.read_text(encoding="utf-8")
    first = re.match(r"(\S+) \(([^)]+)\) ", text)
    if not first or first.groups() != (settings["packageName"], settings["version"]):
        sys.exit(f"{src}: the newest entry must be {settings['packageName']} "
                 f"({settings['version']}), the build settings' package and version")
    signed = re.search(r"^ -- .+?  (.+)$", text, re.M)
    when = email.utils.parsedate_to_datetime(signed.group(1)) if signed else None
    if not when or when.date().isoformat() != settings["releaseDate"]:
        sys.exit(f"{src}: the newest entry must be signed on {settings['releaseDate']}, "
                 "the build settings' release date")
    write_gzip_if_changed(out, text)


def changelog_entries(text: str) -> list[tuple[str, str, list[str]]]:
    """Each entry of a Debian changelog: version, ISO date and its items, newest first."""
    entries = []
    for block in re.finditer(r"^\S+ \(([^)]+)\) .*?\n(.*?)^ -- .+?  (.+)$", text, re.M | re.S):
        version, body, signed = block.groups()
        items = [" ".join(item.split()) for item in re.split(r"^  \* ", body, flags=re.M)[1:]]
        date = email.utils.parsedate_to_datetime(signed).date().isoformat()
        entries.append((version, date, items))
    return entries


def metainfo_releases(src: Path, changelog_src: Path, out: Path) -> None:
    """The metainfo with its release notes taken from the package's changelog, so that the
    two never tell different histories."""
    marker = "<!-- releases -->"
    template = src.read_text(encoding="utf-8")
    if template.count(marker) != 1:
        sys.exit(f"{src}: needs one {marker} inside <releases>")
    entries = changelog_entries(changelog_src.read_text(encoding="utf-8"))
    if not entries:
        sys.exit(f"{changelog_src}: no entry found")
    releases = []
    for version, date, items in entries:
        notes = "".join(f"\n          <li>{html.escape(item, quote=False)}</li>" for item in items)
        releases.append(f'<release version="{html.escape(version)}" date="{date}">\n'
                        f"      <description>\n        <ul>{notes}\n        </ul>\n"
                        "      </description>\n    </release>")
    write_if_changed(out, template.replace(marker, "\n    ".join(releases)))


# Characters the Desktop Entry format reserves in an Exec argument: an argument with any of
# them is quoted.
EXEC_RESERVED = set(" \t\"'\\><~|&;$*?#()`")
# Inside double quotes these take a backslash; the string-value escaping then doubles every
# backslash.
EXEC_QUOTED = {'"': '\\\\"', "`": "\\\\`", "$": "\\\\$", "\\": "\\\\\\\\"}


def exec_argument(argument: str) -> str:
    """One Exec argument, as the start-at-login entry writes it ('%' doubled for field
    codes; a line break would end the key), quoted only when it holds a reserved character."""
    argument = argument.replace("%", "%%").replace("\n", "").replace("\r", "")
    if not EXEC_RESERVED.intersection(argument):
        return argument
    return '"' + "".join(EXEC_QUOTED.get(c, c) for c in argument) + '"'


def desktop_entry(template: Path, settings_json: Path, program: str, out: Path) -> None:
    """The launcher entry, naming the program where the install put it."""
    settings = read_json(settings_json)
    fills = {"@LV_PRODUCT_NAME@": settings["productName"],
             "@LV_DESCRIPTION@": settings["description"],
             "@LV_APP_ID@": settings["applicationId"],
             "@LV_EXEC@": exec_argument(os.path.abspath(program))}
    text = template.read_text(encoding="utf-8")
    for placeholder, value in fills.items():
        text = text.replace(placeholder, value)
    left = re.findall(r"@LV_[A-Z_]+@", text)
    if left:
        sys.exit(f"{template}: unknown placeholder {left[0]}")
    write_if_changed(out, text)


def main() -> None:
    if len(sys.argv) == 4 and sys.argv[1] == "settings":
        settings(Path(sys.argv[2]), Path(sys.argv[3]))
    elif len(sys.argv) >= 6 and sys.argv[1] == "page" and sys.argv[5] == "--":
        fill_page(Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4]), sys.argv[6:])
    elif len(sys.argv) == 5 and sys.argv[1] == "bridge":
        fill_bridge(Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4]))
    elif len(sys.argv) >= 9 and sys.argv[1] == "embed" and sys.argv[7] == "--":
        embed(Path(sys.argv[2]), Path(sys.argv[3]), sys.argv[8:], Path(sys.argv[4]),
              Path(sys.argv[5]), Path(sys.argv[6]))
    elif len(sys.argv) == 5 and sys.argv[1] == "svg":
        svg_header(sys.argv[2], Path(sys.argv[3]), Path(sys.argv[4]))
    elif len(sys.argv) >= 5 and sys.argv[1] == "png-set":
        png_set_header(sys.argv[2], Path(sys.argv[3]), sys.argv[4:])
    elif len(sys.argv) == 5 and sys.argv[1] == "help":
        help_header(Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4]))
    elif len(sys.argv) == 6 and sys.argv[1] == "manual":
        manual(Path(sys.argv[2]), Path(sys.argv[3]), sys.argv[4], Path(sys.argv[5]))
    elif len(sys.argv) == 5 and sys.argv[1] == "changelog":
        changelog(Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4]))
    elif len(sys.argv) == 5 and sys.argv[1] == "metainfo":
        metainfo_releases(Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4]))
    elif len(sys.argv) == 6 and sys.argv[1] == "desktop-entry":
        desktop_entry(Path(sys.argv[2]), Path(sys.argv[3]), sys.argv[4], Path(sys.argv[5]))
    else:
        sys.exit("usage: codegen.py settings JSON OUT | bridge BRIDGE JSON OUT"
                 " | page JSON SRC_DIR OUT_DIR -- FILE..."
                 " | embed SETTINGS PAGE_DIR BRIDGE CHANNEL_DIR OUT -- FILE..."
                 " | png-set NAME OUT SIZE=PNG... | help JSON TEXTS OUT | manual JSON TEXTS LANGUAGE OUT"
                 " | changelog JSON CHANGELOG OUT | metainfo TEMPLATE CHANGELOG OUT"
                 " | desktop-entry TEMPLATE JSON PROGRAM OUT")


if __name__ == "__main__":
    main()
