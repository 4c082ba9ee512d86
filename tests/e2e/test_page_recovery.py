"""The window never stays dead: a killed web process, or a company page that cannot load,
brings the page (and with it the bridge's polling) back by itself."""

from __future__ import annotations

import os
import signal
import time

import pytest

from harness import hosts, processes, x11
from harness.processes import web_processes
from harness.webdriver import reports
from harness.product import START_PAGE
from harness.program import TITLE
from harness.start_page import (INFO, answer, company, info, load, record, seed, wait_card,
                                wait_location)
from harness.waiting import program_waits, wait_until

POLL = "/wp-json/lvk/v1/masaustu-bildirim"
# A company page that turns notifications on, as a real one does at every load.
PANEL = ("<title>Panel</title><script>"
         "Capacitor.nativePromise('PushNotifications', 'register');</script>")
LONG = 90.0  # a new web process under the sandbox, on a loaded machine


def end_the_page() -> list[int]:
    """Kills the web process of the page, as the kernel's out-of-memory killer or a crash
    would end it."""
    found = wait_until(web_processes, LONG, "a web process")
    for pid in found:
        os.kill(pid, signal.SIGKILL)
    return found


def polling_company(web):
    site = web.site(hosts.COMPANY).page("/panel", PANEL)
    site.json(POLL, {"bildirimler": [], "aralik": 30})
    return site


def count(site, path: str, method: str = "GET") -> int:
    return len([r for r in site.requests(path) if r.method == method])


@pytest.mark.timeout(240)
@pytest.mark.parametrize("hidden", [False, True], ids=["shown", "hidden"])
def test_a_killed_web_process_brings_the_page_and_its_polling_back(webdriver, web, url_handler,
                                                                   notifications, display, logs,
                                                                   hidden):
    site = polling_company(web)
    # The bridge's twenty seconds between two polls of a company are shortened here.
    page = webdriver.start(*(["--gizli"] if hidden else []), env=program_waits(0.05))
    page.get(site.url("/panel"))
    site.wait_for_request(POLL, timeout=LONG)
    ended = end_the_page()

    # WebDriver ends its session with the page: from here on the servers tell.
    wait_until(lambda: count(site, "/panel") >= 2, LONG, "the page to be loaded again")
    wait_until(lambda: count(site, POLL, "POST") >= 2, LONG, "the page to poll again")
    assert not set(ended) & set(web_processes())  # a new process serves it
    assert reports(logs) == ["the page's web process ended; loading " + site.url("/panel")
                             + " again"]
    assert url_handler.opened() == [] and notifications.all == []
    assert len(display.shown_windows(TITLE)) == (0 if hidden else 1)


@pytest.mark.timeout(400)
def test_a_page_whose_process_keeps_ending_gives_way_to_the_start_page(webdriver, web, logs,
                                                                       url_handler):
    site = polling_company(web)
    page = webdriver.start()
    page.get(site.url("/panel"))
    for loads in (2, 3):
        end_the_page()
        wait_until(lambda: count(site, "/panel") >= loads, LONG, "the page to be loaded again")

    end_the_page()

    wait_until(lambda: len(reports(logs)) >= 3, LONG, "the start page to take over")
    assert reports(logs)[2] == ("the page's web process ended again soon after each reload of "
                                + site.url("/panel") + "; showing the start page")
    assert count(site, "/panel") == 3 and url_handler.opened() == []


@pytest.mark.timeout(240)
def test_a_company_page_that_cannot_load_shows_the_connection_error_card(webdriver, web):
    site = company(web, hosts.COMPANY_TR)
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")
    seed(page, [record(site, "Sirketiniz A.Ş.", 1)], site.host)
    page.get(site.url("/uygulama/"))
    # The server goes away: the next load of its page finds nobody.
    site.drop("/uygulama/").drop("/wp-json/lvk/v1/uygulama-bilgi")

    page.execute("location.reload()")

    wait_card(page, "lv-hata", LONG)
    assert page.execute("return location.href") == START_PAGE


@pytest.mark.timeout(600)
def test_a_hung_web_process_is_ended_and_the_page_comes_back(webdriver, web, url_handler,
                                                              notifications, display, logs):
    # Hidden, the engine asks a page's process now and then whether it still answers; shown,
    # it asks only when the user gives the page input. The hidden window's bound of a minute
    # is seconds here.
    site = polling_company(web)
    page = webdriver.start("--gizli", env=program_waits(0.05))
    page.get(site.url("/panel"))
    site.wait_for_request(POLL, timeout=LONG)
    # The engine's own process, not the sandbox that wraps it: a stopped wrapper would
    # outlive the process it waits for.
    stopped = [pid for pid in wait_until(web_processes, LONG, "a web process")
               if processes.name(pid).startswith("WebKitWebProces")]
    assert stopped
    for pid in stopped:
        os.kill(pid, signal.SIGSTOP)

    # The engine's own check (minutes, not seconds), then the hidden window's bound.
    wait_until(lambda: count(site, "/panel") >= 2, 480, "the page to be loaded again")
    wait_until(lambda: count(site, POLL, "POST") >= 2, LONG, "the page to poll again")
    assert not set(stopped) & set(web_processes())  # the stopped process is gone
    assert reports(logs) == ["the page's web process stopped answering and was ended; loading "
                             + site.url("/panel") + " again"]
    assert url_handler.opened() == [] and notifications.all == []
    assert display.shown_windows(TITLE) == []


def stop_the_page() -> list[int]:
    """Stops the page's web process outright, as a deadlock or a frozen control group leaves
    it: the engine's own process, not the sandbox that wraps it, which would outlive it."""
    stopped = [pid for pid in wait_until(web_processes, LONG, "a web process")
               if processes.name(pid).startswith("WebKitWebProces")]
    assert stopped
    for pid in stopped:
        os.kill(pid, signal.SIGSTOP)
    return stopped


@pytest.mark.timeout(300)
def test_a_stopped_process_of_a_shown_page_is_ended_at_the_users_input(webdriver, web,
                                                                        display, logs):
    # Shown, the engine never reports a process that runs no code at all; the shell asks it
    # for a sign of life when the user gives the window input, and only then.
    site = polling_company(web)
    waits = program_waits(0.25)
    page = webdriver.start(env=waits)
    page.get(site.url("/panel"))
    window = x11.shown_window(display.name, TITLE)
    pids = stop_the_page()

    # Nobody touches the window: past the shown window's hang bound (20 s, shortened) a
    # stopped process is still left alone. An absence has no event to wait for: this one
    # pause is the bound and a little more.
    time.sleep(20 * float(waits["LUMIVETA_ZAMAN"]) + 5)
    assert count(site, "/panel") == 1 and all(processes.stopped(pid) for pid in pids)
    info = window.info()
    x11.xdotool(display.name, "mousemove", str(info.x + info.width // 2),
                str(info.y + info.height // 2), "click", "1")

    wait_until(lambda: count(site, "/panel") >= 2, LONG, "the page to be loaded again")
    assert not set(pids) & set(web_processes())  # the stopped process is gone
    assert reports(logs) == ["the page's web process stopped answering and was ended; loading "
                             + site.url("/panel") + " again"]


@pytest.mark.timeout(240)
def test_input_while_the_pages_alert_is_open_ends_nothing(webdriver, web, display):
    # An alert holds the page's process until the user answers it: no sign of life comes,
    # and none is owed.
    site = polling_company(web)
    waits = program_waits(0.25)
    page = webdriver.start(env=waits)
    page.get(site.url("/panel"))
    window = x11.shown_window(display.name, TITLE)
    page.execute("setTimeout(() => alert('Onay'), 0)")
    wait_until(lambda: page.call("GET", "/alert/text") == "Onay", LONG, "the alert")
    info = window.info()
    x11.xdotool(display.name, "mousemove", str(info.x + info.width // 2),
                str(info.y + info.height // 2), "click", "1")

    # Past the shortened bound, and a little more: an absence has no event to wait for.
    time.sleep(20 * float(waits["LUMIVETA_ZAMAN"]) + 5)
    assert page.call("GET", "/alert/text") == "Onay"  # still open, the page still there
    page.call("POST", "/alert/accept", {})

    assert page.execute("return location.pathname") == "/panel"
    assert count(site, "/panel") == 1


@pytest.mark.timeout(240)
def test_a_company_down_at_start_opens_by_itself_when_the_network_returns(webdriver, web,
                                                                           network):
    site = company(web, hosts.COMPANY_TR)
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")
    seed(page, [record(site, "Sirketiniz A.Ş.", 1)], site.host)
    site.drop(INFO)
    load(page)  # as at a start of the program with the company saved
    wait_card(page, "lv-hata", LONG)
    # The server answers again, but only the network's return tells the page so.
    site.route(INFO, answer(info(site)))

    network.come_back()

    wait_location(page, site.url("/uygulama/"), LONG)
    assert len(site.requests(INFO)) == 2  # the failed one and the one that opened it


@pytest.mark.timeout(400)
def test_a_company_down_mid_session_comes_back_by_itself_while_hidden(webdriver, web, logs,
                                                                      url_handler,
                                                                      notifications, display):
    site = company(web, hosts.COMPANY_TR).page("/uygulama/", PANEL)
    site.json(POLL, {"bildirimler": [], "aralik": 30})
    # The start page's pause of a minute is seconds here.
    page = webdriver.start("--gizli", env=program_waits(0.05))
    page.wait_for_script(f"location.href === {START_PAGE!r}")
    seed(page, [record(site, "Sirketiniz A.Ş.", 1)], site.host)
    page.get(site.url("/uygulama/"))
    site.wait_for_request(POLL, timeout=LONG)
    # The server goes away, and the page's process with it: its reload finds nobody.
    site.drop("/uygulama/").drop(INFO)
    end_the_page()
    wait_until(lambda: len(site.requests(INFO)) >= 1, LONG, "the start page to ask")
    site.page("/uygulama/", PANEL).route(INFO, answer(info(site)))

    # Nobody touches anything.
    wait_until(lambda: count(site, POLL, "POST") >= 2, 120, "the page to poll again")
    # The start page asked once in vain, and once more after its pause; the shell waited.
    assert len(site.requests(INFO)) == 2
    assert reports(logs) == [
        "the page's web process ended; loading " + site.url("/uygulama/") + " again",
        "the page could not be loaded: " + site.url("/uygulama/") + "; showing the start page"]
    assert url_handler.opened() == [] and notifications.all == []
    assert display.shown_windows(TITLE) == []


@pytest.mark.timeout(300)
@pytest.mark.parametrize("back", ["network", "pause"])
def test_a_company_page_that_keeps_failing_is_loaded_again_by_the_shell(webdriver, web, network,
                                                                        logs, back):
    # The company answers its product information but not its page: each try fails at once.
    site = company(web, hosts.COMPANY_TR).drop("/uygulama/")
    # Shown, the network's return brings it back; hidden, also the first pause of a minute:
    # ten seconds here, still well past the checks in between.
    page = webdriver.start(*(["--gizli"] if back == "pause" else []), env=program_waits(1 / 6))
    page.wait_for_script(f"location.href === {START_PAGE!r}")
    seed(page, [record(site, "Sirketiniz A.Ş.", 1)], site.host)
    load(page)
    failed = "the page could not be loaded: " + site.url("/uygulama/") + "; showing the start page"
    wait_until(lambda: len(reports(logs)) >= 3, LONG, "three failed loads")
    wait_card(page, "lv-eposta", LONG)  # change-company mode: the first screen
    assert reports(logs) == [failed] * 3
    assert page.execute("return location.href").endswith("?degistir=1")
    site.page("/uygulama/", "<title>Uygulama</title>")

    if back == "network":
        network.come_back()

    wait_location(page, site.url("/uygulama/"), 200)
    said = {"network": "the network is back; trying ", "pause": "trying "}[back]
    assert reports(logs)[3:] == [said + site.url("/uygulama/") + " again"]
