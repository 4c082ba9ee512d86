"""The program's native commands as a page calls them: through the channel object the shell
puts on every top-level page it admits."""

from __future__ import annotations

INVOKE = """const [name, args, done] = arguments;
window.__lvKanal.invoke(name, args).then(v => done({ok: v}), e => done({error: String(e)}));"""


def invoke(page, name: str, args=None) -> dict:
    return page.execute_async(INVOKE, name, {} if args is None else args)


def assert_nothing_else_opened(page, url_handler, before=()) -> None:
    """Opens a marker address: anything opened earlier would be recorded by then."""
    marker = "https://example.org/isaret"
    assert invoke(page, "lv_disac", {"url": marker}) == {"ok": None}
    assert url_handler.wait(marker) == [*before, marker]
