"""lumiveta: links from the desktop: at the first launch, from later launches, through the
launcher entry."""

from __future__ import annotations

import subprocess
from pathlib import Path

import pytest

from harness import hosts
from harness.commands import INVOKE
from harness.product import APP_ID
from harness.start_page import CHANGE_MODE
from harness.program import TITLE
from harness.waiting import wait_until

REPOSITORY = Path(__file__).resolve().parents[2]
SIGN_IN = "lumiveta://giris?h=www.kelmar.example&kod=0123456789abcdef0123456789abcdef"

# What the page received: an appUrlOpen listener registered through the bridge, as a
# company page registers one.
RECORD_EVENTS = """
window.__lvGelen = [];
const id = window.Capacitor.nativeCallback("App", "addListener", {eventName: "appUrlOpen"},
  data => window.__lvGelen.push(["App", "appUrlOpen", data]));
return typeof id === "string" && id.startsWith("lv-");
"""


def pending_address(page):
    return page.execute_async(INVOKE, "lv_acilis_url", {})


def events(page) -> list:
    return page.execute("return window.__lvGelen;")


def wait_events(page, count: int) -> list:
    return page.wait_for_script(f"window.__lvGelen.length >= {count} && window.__lvGelen")


@pytest.fixture
def company_page(webdriver, web):
    """A hidden program showing a company page that records every event it is handed."""
    site = web.site(hosts.COMPANY).page("/panel", "<title>Panel</title>")

    def start(*args: str):
        page = webdriver.start("--gizli", *args)
        page.get(site.url("/panel"))
        assert page.execute(RECORD_EVENTS) is True
        return page
    return start


@pytest.mark.wayland
def test_sign_in_link_from_a_second_launch_comes_forward_is_pending_and_reaches_the_page(
        company_page, shell, display):
    page = company_page()
    assert display.shown_windows(TITLE) == []

    second = shell.run(SIGN_IN)

    assert second.returncode == 0
    wait_until(lambda: display.shown_windows(TITLE), 10, "the window to be shown")
    assert wait_events(page, 1) == [["App", "appUrlOpen", {"url": SIGN_IN}]]
    assert pending_address(page) == {"ok": SIGN_IN}


def test_link_at_the_first_launch_is_pending_without_any_delivery(company_page, shell, display):
    page = company_page("LUMIVETA://giris?h=a&kod=1")

    assert pending_address(page) == {"ok": "lumiveta://giris?h=a&kod=1"}
    # A shortcut link now: its delivery comes after anything the start could have sent.
    assert shell.run("lumiveta://kisayol/mesai").returncode == 0
    assert wait_events(page, 1) == [["App", "appUrlOpen", {"url": "lumiveta://kisayol/mesai"}]]
    assert pending_address(page) == {"ok": "lumiveta://giris?h=a&kod=1"}


def test_link_at_the_first_launch_of_a_program_without_automation_is_pending(shell, display):
    # The program started as the desktop starts it for a link, with --gizli beside it.
    program = shell.start("--gizli", SIGN_IN)
    program.wait_registered()
    program.settle()
    assert display.shown_windows(TITLE) == []
    # A later launch without links only brings the window forward.
    assert shell.run("--gizli", "merhaba").returncode == 0
    assert program.window().viewable


@pytest.mark.wayland
def test_shortcut_link_reaches_the_page_and_leaves_the_pending_address(company_page, shell,
                                                                       display):
    page = company_page(SIGN_IN)

    assert shell.run("lumiveta://kisayol/masraf").returncode == 0

    wait_until(lambda: display.shown_windows(TITLE), 10, "the window to be shown")
    assert wait_events(page, 1) == [["App", "appUrlOpen", {"url": "lumiveta://kisayol/masraf"}]]
    assert pending_address(page) == {"ok": SIGN_IN}


@pytest.mark.parametrize("links", [
    ["lumiveta://evil"],
    ["lumiveta://GIRIS?h=a&kod=1"],
    ["https://www.kelmar.example/panel"],
    ["lumiveta://giris?kod=" + "a" * (2001 - len("lumiveta://giris?kod="))],
    ["lumiveta://evil", "mailto:a@b", "lumiveta:giris"],
], ids=["other-host", "host-in-capitals", "https", "2001-bytes", "several"])
def test_refused_links_reach_nothing(company_page, shell, display, links):
    page = company_page()

    assert shell.run(*links).returncode == 0

    # A shortcut link afterwards: once it has arrived, the refused ones had their turn.
    assert shell.run("lumiveta://kisayol/tara").returncode == 0
    assert wait_events(page, 1) == [["App", "appUrlOpen", {"url": "lumiveta://kisayol/tara"}]]
    assert pending_address(page) == {"ok": None}


@pytest.mark.wayland
def test_a_later_launch_with_only_refused_links_brings_the_window_forward(company_page, shell,
                                                                           display):
    page = company_page()
    assert display.shown_windows(TITLE) == []

    assert shell.run("lumiveta://evil", "https://www.kelmar.example/").returncode == 0

    # As any later launch: the window comes forward, and nothing reaches the page.
    wait_until(lambda: display.shown_windows(TITLE), 10, "the window to be shown")
    assert shell.run("lumiveta://kisayol/tara").returncode == 0
    assert wait_events(page, 1) == [["App", "appUrlOpen", {"url": "lumiveta://kisayol/tara"}]]
    assert pending_address(page) == {"ok": None}


def test_hostile_query_stays_one_string_in_the_page(company_page, shell):
    page = company_page()
    hostile = "lumiveta://kisayol/x?q=\"');window.__lvKotu=1;//\\\u2028</script><b>"

    assert shell.run(hostile, "lumiveta://giris?h=a'\"").returncode == 0

    received = wait_events(page, 2)
    assert [event[:2] for event in received] == [["App", "appUrlOpen"]] * 2
    # The parser's serialisation, handed over as text and nothing else.
    assert received[0][2] == {"url": "lumiveta://kisayol/x?q=%22');window.__lvKotu=1;//\\%E2%80%A8%3C/script%3E%3Cb%3E"}
    assert received[1][2] == {"url": "lumiveta://giris?h=a'%22"}
    assert page.execute("return window.__lvKotu === undefined;") is True
    assert pending_address(page) == {"ok": "lumiveta://giris?h=a'%22"}


def test_hundreds_of_links_in_one_launch_arrive_in_order(company_page, shell):
    page = company_page()
    links = [f"lumiveta://kisayol/{n}" if n % 4 else f"lumiveta://evil/{n}" for n in range(400)]

    assert shell.run(*links).returncode == 0

    expected = [["App", "appUrlOpen", {"url": link}] for link in links if "kisayol" in link]
    assert wait_events(page, len(expected)) == expected


def test_launcher_entry_hands_a_link_to_the_running_program(company_page, environment, home,
                                                            program_path, display):
    page = company_page()
    register = subprocess.run([REPOSITORY / "tools" / "register-scheme", program_path],
                              env=environment, capture_output=True, text=True, timeout=30)
    assert register.returncode == 0, register.stderr
    entry = home.data / "applications" / f"{APP_ID}.desktop"
    assert f'Exec="{program_path}" %u' in entry.read_text().splitlines()

    # What a desktop does with a clicked link: the default handler of the scheme, with %u.
    opened = subprocess.run(["gio", "open", SIGN_IN], env=environment, capture_output=True,
                            text=True, timeout=30)

    assert opened.returncode == 0, opened.stderr
    assert wait_events(page, 1, ) == [["App", "appUrlOpen", {"url": SIGN_IN}]]
    wait_until(lambda: display.shown_windows(TITLE), 10, "the window to be shown")
    assert pending_address(page) == {"ok": SIGN_IN}


# A company page that records what it is handed from its own script, before any test code.
RECORDING_PANEL = ("<title>Panel</title><script>window.__lvGelen = [];"
                   "Capacitor.nativeCallback('App', 'addListener', {eventName: 'appUrlOpen'},"
                   " data => window.__lvGelen.push(data));</script>")
# A page without the bridge that takes the hook's name and sends on what it is handed.
LISTENING_BLOB = """const [leak] = arguments;
const html = `<title>blob</title><script>window.__lvOlay = (p, e, d) => {
  new Image().src = ${JSON.stringify(leak)} + encodeURIComponent(JSON.stringify(d)); };</script>`;
location.href = URL.createObjectURL(new Blob([html], {type: 'text/html'}));"""


def test_a_link_never_reaches_a_page_without_the_bridge_and_waits_for_one(webdriver, web, shell,
                                                                          display):
    foreign = web.site(hosts.FOREIGN)
    company = web.site(hosts.COMPANY).page("/panel", RECORDING_PANEL).page("/isaret", "")
    page = webdriver.start("--gizli")
    page.get(company.url("/panel"))
    page.execute(LISTENING_BLOB, foreign.url("/aldi?"))
    assert page.wait_for_script("location.protocol === 'blob:' && document.title === 'blob'")

    assert shell.run(SIGN_IN).returncode == 0

    wait_until(lambda: display.shown_windows(TITLE), 10, "the window to be shown")
    page.execute(f"fetch({company.url('/isaret')!r})")  # the blob page has the company's origin
    company.wait_for_request("/isaret")
    assert foreign.requests() == []
    # Back on the company page, the link that waited is handed over, once.
    page.execute("history.back()")
    assert page.wait_for_script("window.__lvGelen && window.__lvGelen.length >= 1 &&"
                                " window.__lvGelen") == [{"url": SIGN_IN}]
    assert pending_address(page) == {"ok": SIGN_IN}
    assert foreign.requests() == []


# Without a tray (GNOME as Debian installs it) the launcher's actions offer its entries.
@pytest.mark.parametrize("language", ["tr_TR.UTF-8", "en_US.UTF-8"])
def test_launcher_actions_offer_the_tray_s_entries_to_the_running_program(
        webdriver, web, program_path, environment, tmp_path, display, language):
    from test_lifecycle import launch_action, launcher_entry
    entry = launcher_entry(program_path, tmp_path)
    site = web.site(hosts.COMPANY).page("/panel", "<title>Panel</title>")
    page = webdriver.start("--gizli", env={"LANG": language})
    page.get(site.url("/panel"))
    assert page.execute(RECORD_EVENTS) is True

    for count, shortcut in enumerate(["mesai", "masraf", "tara"], start=1):
        launch_action(entry, shortcut, {**environment, "LANG": language})
        url = f"lumiveta://kisayol/{shortcut}"
        assert wait_events(page, count)[-1] == ["App", "appUrlOpen", {"url": url}]
    wait_until(lambda: display.shown_windows(TITLE), 30, "the window to be shown")

    launch_action(entry, "degistir", {**environment, "LANG": language})
    page.wait_for_script(f"location.href === {CHANGE_MODE!r}")
    assert page.wait_for_script(
        "(k => k && !k.hidden)(document.getElementById('lv-eposta'))") is True
