"""A company's sign-in, which lives in its cookies, across every way a run can end: a quit,
a kill of the program, the page's process ending; and a start that forgets the permission
answers. Session cookies end with the run, as in a browser."""

from __future__ import annotations

import os
import signal
import stat

import pytest

from harness import hosts
from harness.processes import gone, web_processes
from harness.waiting import wait_until
from harness.web import Response
from harness.webdriver import program_pid

SIGNED_IN = "oturum=imza-0123"
IN_THIS_RUN = "sekme=1"
LONG = 90.0  # a new web process under the sandbox, on a loaded machine


@pytest.fixture
def company(web):
    site = web.site(hosts.COMPANY).page("/panel", "<title>Panel</title>")
    site.route("/giris", Response(200, "<title>Giriş</title>", headers={
        "Set-Cookie": f"{SIGNED_IN}; Max-Age=86400; Path=/; Secure; HttpOnly; SameSite=Lax"}))
    site.route("/sekme", Response(200, "<title>Sekme</title>", headers={
        "Set-Cookie": f"{IN_THIS_RUN}; Path=/; Secure"}))
    return site


def sign_in(webdriver, company):
    page = webdriver.start()
    page.get(company.url("/giris"))
    page.get(company.url("/sekme"))
    page.get(company.url("/panel"))
    assert company.requests("/panel")[-1].header("Cookie") == f"{SIGNED_IN}; {IN_THIS_RUN}"
    return page


def end(page, shell, how: str) -> None:
    pid = program_pid(page)
    if how == "quit":
        assert shell.run("--cikis").returncode == 0
    else:
        os.kill(pid, signal.SIGKILL)
    wait_until(lambda: gone(pid), LONG, "the program to end")
    page.open = False  # nothing left to end


@pytest.mark.timeout(180)
@pytest.mark.parametrize("how, arguments", [
    ("quit", ()),
    ("kill", ()),
    ("quit", ("--izinleri-unut",)),
], ids=["quit", "kill -9", "quit, then forget the permission answers"])
def test_the_sign_in_survives_the_end_of_a_run(webdriver, shell, company, home, how, arguments):
    end(sign_in(webdriver, company), shell, how)

    page = webdriver.start(*arguments)
    page.get(company.url("/panel"))

    assert company.requests("/panel")[-1].header("Cookie") == SIGNED_IN
    # The sign-in is the user's alone: a file only they can read, in a folder only they enter.
    web = home.app_data / "web"
    assert stat.S_IMODE((web / "cookies.sqlite").stat().st_mode) == 0o600
    assert stat.S_IMODE(web.stat().st_mode) == 0o700


@pytest.mark.timeout(240)
def test_the_sign_in_survives_the_page_process_ending(webdriver, company):
    sign_in(webdriver, company)
    loads = len(company.requests("/panel"))

    for pid in wait_until(web_processes, LONG, "a web process"):
        os.kill(pid, signal.SIGKILL)
    wait_until(lambda: len(company.requests("/panel")) > loads, LONG, "the page to come back")

    assert company.requests("/panel")[-1].header("Cookie") == f"{SIGNED_IN}; {IN_THIS_RUN}"
