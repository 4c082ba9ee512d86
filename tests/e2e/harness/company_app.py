"""A company page built from the official Capacitor packages, as companies build theirs.

tests/e2e/company_app/ pins the packages (`npm ci` there installs them: tools/install-deps
does it) and holds the page's script; esbuild bundles it once per run, against the current
major of @capacitor/core and against the previous one, into a script a test site serves.
"""

from __future__ import annotations

import json
import subprocess
from functools import cache
from pathlib import Path

from .web import Response

APP = Path(__file__).resolve().parents[1] / "company_app"
# Which installed copy of @capacitor/core each bundle is built against.
CORES = {"current": "@capacitor/core", "previous": "capacitor-core-previous"}
PAGE = "<title>Panel</title><script src=\"/sirket.js\"></script>"


def core_version(core: str) -> str:
    package = APP / "node_modules" / CORES[core] / "package.json"
    return json.loads(package.read_text())["version"]


@cache
def bundle(core: str) -> str:
    """The page's script bundled with `core` ("current" or "previous")."""
    esbuild = APP / "node_modules" / ".bin" / "esbuild"
    if not esbuild.exists():
        raise RuntimeError(f"{APP}: the packages are not installed; run `npm ci` there "
                           "(tools/install-deps does)")
    command = [str(esbuild), str(APP / "sirket.js"), "--bundle", "--format=iife",
               "--log-level=warning", f"--define:CORE_VERSION={json.dumps(core_version(core))}"]
    if CORES[core] != "@capacitor/core":
        command.append(f"--alias:@capacitor/core={CORES[core]}")
    return subprocess.run(command, cwd=APP, check=True, capture_output=True, text=True,
                          timeout=120).stdout


def serve(site) -> None:
    """The company page at /panel on `site`, with its script built against each core at
    /sirket.js?core=current or ...=previous; /panel?core=... picks one."""
    def script(request):
        core = request.query.get("core", ["current"])[0]
        return Response(200, bundle(core), "text/javascript; charset=utf-8")

    def page(request):
        core = request.query.get("core", ["current"])[0]
        return Response(200, PAGE.replace("/sirket.js", f"/sirket.js?core={core}"))

    site.route("/panel", page).route("/sirket.js", script)
