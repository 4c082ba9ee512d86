#!/usr/bin/env python3
"""Build-time compiler of the access rules in capabilities/ into a C++ table.

usage: capabilities.py CAPABILITIES_DIR BUILD_SETTINGS_JSON OUT_CPP

capabilities/permissions.json defines the shell's permissions: for each native command
one "allow-<command>" and one "deny-<command>" permission (every "_" written as "-").
Every other capabilities/*.json grants permissions to windows (exact labels) for
calling contexts: "local" (the shell's own local origin) or "https://<host pattern>/*",
where the host pattern is a domain or "*." and a domain. "${name}" in a context is
filled in from the build settings, so no domain is written twice.

Anything unexpected stops the build: an unknown member, permission or placeholder, a
command without both of its permissions, a window label with wildcards, a malformed
pattern. A rule that silently matched nothing (or too much) would be worse than no build.
The commands themselves are the entries of command_table in src/core/commands.hpp; the
generated table asserts at compile time that the permissions name exactly those.

The remote contexts of a capability are the allowed host patterns (IZINLI) that the bridge
and the start page are built with (codegen.izinli_patterns), all five in their order: a
grant that named a host the bridge never installs itself on, or left out one it does,
stops the build.
"""
import json
import re
import sys
from pathlib import Path

from codegen import izinli_patterns

COMMAND_NAME = re.compile(r"lv_[a-z0-9_]+")
EFFECTS = ("allow", "deny")
PERMISSION_FILE = "permissions.json"

WINDOW_LABEL = re.compile(r"[A-Za-z0-9_-]+")
PLACEHOLDER = re.compile(r"\$\{([A-Za-z][A-Za-z0-9]*)\}")
DOMAIN_LABEL = r"[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?"
# At least two labels: "*.example" alone would admit a whole top-level domain.
REMOTE_CONTEXT = re.compile(
    r"https://(?P<pattern>(?:\*\.)?" + DOMAIN_LABEL + r"(?:\." + DOMAIN_LABEL + r")+)/\*")


class RuleError(Exception):
    pass


def load_json(path: Path):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as error:
        raise RuleError(f"cannot read: {error}") from error


def check_members(where: str, value, required: set, optional: set = frozenset()) -> None:
    if not isinstance(value, dict):
        raise RuleError(f"{where} must be a JSON object")
    unknown = set(value) - required - optional
    if unknown:
        raise RuleError(f"{where}: unknown member(s) {', '.join(sorted(unknown))}")
    missing = required - set(value)
    if missing:
        raise RuleError(f"{where}: missing member(s) {', '.join(sorted(missing))}")


def string_list(where: str, value) -> list:
    if not isinstance(value, list) or not value or not all(isinstance(v, str) for v in value):
        raise RuleError(f"{where} must be a non-empty list of strings")
    if len(set(value)) != len(value):
        raise RuleError(f"{where} lists an entry twice")
    return value


def permission_name(effect: str, command: str) -> str:
    return f"{effect}-{command.replace('_', '-')}"


def read_permissions(path: Path) -> dict:
    """identifier -> (effect, command)"""
    doc = load_json(path)
    check_members("the file", doc, {"description", "permissions"})
    if not isinstance(doc["permissions"], list):
        raise RuleError("permissions must be a list")
    permissions = {}
    for entry in doc["permissions"]:
        where = f"permission {entry.get('identifier', '?') if isinstance(entry, dict) else '?'}"
        if not isinstance(entry, dict):
            raise RuleError(f"{where} must be a JSON object")
        effects = [e for e in EFFECTS if e in entry]
        if len(effects) != 1:
            raise RuleError(f"{where}: needs exactly one of 'allow' or 'deny'")
        effect = effects[0]
        check_members(where, entry, {"identifier", "description", effect})
        commands = string_list(f"{where}: {effect}", entry[effect])
        for command in commands:
            if not COMMAND_NAME.fullmatch(command):
                raise RuleError(f"{where}: '{command}' is not a native command name")
        if len(commands) != 1 or entry["identifier"] != permission_name(effect, commands[0]):
            raise RuleError(f"{where}: a permission names one command and is called "
                            f"'{effect}-<command with '-' for '_'>'")
        if entry["identifier"] in permissions:
            raise RuleError(f"{where} is defined twice")
        permissions[entry["identifier"]] = (effect, commands[0])
    for command in sorted({command for _, command in permissions.values()}):
        for effect in EFFECTS:
            if permission_name(effect, command) not in permissions:
                raise RuleError(f"permission {permission_name(effect, command)} is missing")
    return permissions


def fill_placeholders(where: str, text: str, settings: dict) -> str:
    def value(match):
        name = match.group(1)
        if not isinstance(settings.get(name), str):
            raise RuleError(f"{where}: unknown build setting ${{{name}}}")
        return settings[name]

    filled = PLACEHOLDER.sub(value, text)
    if "$" in filled:
        raise RuleError(f"{where}: malformed placeholder in '{text}'")
    return filled


def read_context(where: str, text: str, settings: dict):
    """(local, host pattern)"""
    if text == "local":
        return (True, "")
    filled = fill_placeholders(where, text, settings)
    match = REMOTE_CONTEXT.fullmatch(filled)
    if not match:
        raise RuleError(f"{where}: '{filled}' is neither 'local' nor 'https://<lower-case "
                        "domain or *.domain>/*' (plain http is never allowed)")
    return (False, match.group("pattern"))


def read_capability(path: Path, permissions: dict, settings: dict) -> list:
    doc = load_json(path)
    check_members("the file", doc, {"identifier", "description", "windows", "contexts",
                                    "permissions"})
    windows = string_list("windows", doc["windows"])
    for label in windows:
        if not WINDOW_LABEL.fullmatch(label):
            raise RuleError(f"window '{label}' is not an exact label (letters, digits, '_', '-')")
    contexts = [read_context("contexts", text, settings)
                for text in string_list("contexts", doc["contexts"])]
    if len(set(contexts)) != len(contexts):
        raise RuleError("contexts name the same context twice")
    remote = [pattern for local, pattern in contexts if not local]
    allowed = izinli_patterns(settings)
    if remote and remote != allowed:
        raise RuleError("the https contexts must be the allowed host patterns of the build "
                        f"settings, in their order: {', '.join(allowed)} (not "
                        f"{', '.join(remote)})")
    granted = string_list("permissions", doc["permissions"])
    rules = []
    for identifier in granted:
        if identifier not in permissions:
            raise RuleError(f"unknown permission '{identifier}'")
        effect, command = permissions[identifier]
        for window in windows:
            for local, pattern in contexts:
                rules.append((identifier, command, effect, window, local, pattern))
    return rules


def cxx(text: str) -> str:
    # Every value here passed a pattern of plain ASCII letters, digits and punctuation.
    return json.dumps(text)


def emit(rules: list, commands: list) -> str:
    lines = [
        "// Generated from capabilities/*.json by cmake/capabilities.py. Do not edit.",
        '#include "core/access_rules.hpp"',
        '#include "core/commands.hpp"',
        '#include "core/main_window.hpp"',
        "",
        "#include <algorithm>",
        "#include <array>",
        "#include <string_view>",
        "",
        "namespace lv {",
        "namespace {",
        "",
        "// The commands that capabilities/permissions.json gives permissions for.",
        "constexpr auto permitted = std::to_array<std::string_view>({"
        + ", ".join(cxx(command) for command in commands) + "});",
        "static_assert(std::ranges::all_of(permitted, [](std::string_view name) { "
        "return is_command(name); }),",
        '              "capabilities/permissions.json names a command that command_table lacks");',
        "static_assert(std::ranges::all_of(command_table, [](const Command& command) {",
        "                  return std::ranges::find(permitted, command.name) != permitted.end();",
        "              }),",
        '              "a command of command_table has no permissions in capabilities/");',
        "",
        f"constexpr std::array<AccessRule, {len(rules)}> rules{{{{",
    ]
    for identifier, command, effect, window, local, pattern in rules:
        lines.append(f"    AccessRule{{{cxx(identifier)}, {cxx(command)}, RuleEffect::{effect}, "
                     f"{cxx(window)}, CallingContext{{{'true' if local else 'false'}, "
                     f"{cxx(pattern)}}}}},")
    lines += [
        "}};",
        "// The shell has one window; a grant to another label would be a typing error.",
        "static_assert(std::ranges::all_of(rules, [](const AccessRule& rule) {",
        "                  return rule.window == main_window_label;",
        "              }),",
        '              "capabilities/ grants commands to a window other than the main window");',
        "",
        "} // namespace",
        "",
        "std::span<const AccessRule> access_rules() { return rules; }",
        "",
        "} // namespace lv",
        "",
    ]
    return "\n".join(lines)


def compile_rules(capabilities_dir: Path, settings_path: Path) -> tuple:
    try:
        settings = load_json(settings_path)
    except RuleError as error:
        raise RuleError(f"{settings_path}: {error}") from error
    permission_path = capabilities_dir / PERMISSION_FILE
    try:
        permissions = read_permissions(permission_path)
    except RuleError as error:
        raise RuleError(f"{permission_path}: {error}") from error
    capability_paths = sorted(p for p in capabilities_dir.glob("*.json")
                              if p.name != PERMISSION_FILE)
    if not capability_paths:
        raise RuleError(f"{capabilities_dir}: no capability file grants anything")
    rules = set()
    for path in capability_paths:
        try:
            rules.update(read_capability(path, permissions, settings))
        except RuleError as error:
            raise RuleError(f"{path}: {error}") from error
    commands = sorted({command for _, command in permissions.values()})
    return sorted(rules), commands


def write_if_changed(path: Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


def main() -> None:
    if len(sys.argv) != 4:
        sys.exit("usage: capabilities.py CAPABILITIES_DIR BUILD_SETTINGS_JSON OUT_CPP")
    try:
        rules, commands = compile_rules(Path(sys.argv[1]), Path(sys.argv[2]))
    except RuleError as error:
        sys.exit(f"capabilities: {error}")
    write_if_changed(Path(sys.argv[3]), emit(rules, commands))


if __name__ == "__main__":
    main()
