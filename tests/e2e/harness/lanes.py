"""Lanes that share the tests as they go: tests/e2e/run may start several runs side by side
over the same collection, with a folder they all see (LUMIVETA_E2E_CLAIMS). Each lane runs the next test no lane has taken yet, taking it by making
a file of that test's number there, which only one lane can make. A lane that drew long tests
leaves the rest to the others, so the lanes end together instead of the slowest deciding.

A lane takes its following test when it starts one, so that pytest tears down exactly the
fixtures the following test does not share."""

from __future__ import annotations

import os
from pathlib import Path

import pytest
from _pytest.runner import runtestprotocol


class SharedLanes:
    def __init__(self, claims: Path) -> None:
        self.claims = claims
        self.index: dict[str, int] = {}
        self.mine: int | None = None  # the number of the test this lane runs next
        self.started = False

    def _take(self, number: int) -> bool:
        try:
            os.close(os.open(self.claims / str(number), os.O_CREAT | os.O_EXCL | os.O_WRONLY))
        except FileExistsError:
            return False
        return True

    def _take_from(self, items, number: int) -> int | None:
        """Takes the first test from `number` on that no lane has taken."""
        for candidate in range(number, len(items)):
            if self._take(candidate):
                return candidate
        return None

    @pytest.hookimpl(tryfirst=True)
    def pytest_runtest_protocol(self, item, nextitem):
        items = item.session.items
        if not self.started:
            self.started = True
            self.index = {it.nodeid: number for number, it in enumerate(items)}
            self.mine = self._take_from(items, 0)
        number = self.index[item.nodeid]
        if number != self.mine:
            return True  # another lane's
        self.mine = self._take_from(items, number + 1)
        following = items[self.mine] if self.mine is not None else None
        item.ihook.pytest_runtest_logstart(nodeid=item.nodeid, location=item.location)
        runtestprotocol(item, nextitem=following)
        item.ihook.pytest_runtest_logfinish(nodeid=item.nodeid, location=item.location)
        return True


def pytest_configure(config) -> None:
    claims = os.environ.get("LUMIVETA_E2E_CLAIMS")
    if claims:
        config.pluginmanager.register(SharedLanes(Path(claims)), "lumiveta-shared-lanes")
