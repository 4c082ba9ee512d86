"""Notifications as desktops show them: servers that read markup, servers that hang."""

from __future__ import annotations

import json
import shutil
import struct
import urllib.parse
from pathlib import Path

import pytest

from harness import hosts, screenshots, x11
from harness.commands import invoke
from harness.notifications import NOTICE_EN
from harness.product import APP_ID, ROOT
from harness.program import TITLE
from harness.waiting import wait_until
from harness.web import Response
from harness.x11 import startup_id

# Text a page may well send: tags, entities and a link, which must reach the user as written.
MARKED_UP = '<b>Fiş</b> & <a href="https://evil.test/">tıkla</a> 1 < 2 &amp;'


@pytest.mark.wayland
@pytest.mark.parametrize("markup", [True, False], ids=["markup-server", "plain-server"])
def test_the_user_reads_exactly_the_text_sent(webdriver, notifications, markup):
    if markup:
        notifications.advertise("body-markup")
    page = webdriver.start()

    assert invoke(page, "lv_bildir", {"baslik": "<i>Başlık</i> &", "metin": MARKED_UP}) == {
        "ok": None}

    shown = notifications.wait("<i>Başlık</i> &")
    assert [(n.markup, n.shown) for n in shown] == [(markup, MARKED_UP)]


@pytest.mark.wayland
def test_background_notice_reads_the_same_on_a_markup_server(shell, tray, notifications):
    notifications.advertise("body-markup")
    program = shell.start()

    program.window().close()

    notice = notifications.wait("Lumiveta")[0]
    assert (notice.markup, notice.shown) == (True, NOTICE_EN)


def test_a_hung_server_never_holds_up_the_window(shell, notifications):
    notifications.hanging = True
    program = shell.start()
    window = program.window()

    window.close()  # the background notice goes to the server, which never answers
    window.wait_viewable(False)
    notifications.calls.wait(what="the program to call the notification server")

    # The window and the bus keep answering while the server still holds the call.
    assert shell.run().returncode == 0
    window.wait_viewable(True)
    window.close()
    window.wait_viewable(False)
    assert program.quit() == 0
    assert notifications.all == []


def test_a_hung_server_never_holds_up_the_commands(webdriver, notifications):
    notifications.hanging = True
    page = webdriver.start()

    assert invoke(page, "lv_bildir", {"baslik": "bekle", "metin": "x"}) == {"ok": None}
    notifications.calls.wait(what="the program to call the notification server")

    assert invoke(page, "lv_bilgi") == {"ok": {"surum": "1.0.0", "isletim": "linux"}}
    assert invoke(page, "lv_bildir", {"baslik": "yine", "metin": "y"}) == {"ok": None}


FACE = "\U0001F600"  # two UTF-16 units in the page


@pytest.mark.timeout(90)
def test_an_emoji_at_the_length_limits_arrives_whole_or_is_left_out(webdriver, web, notifications):
    items = [
        # Across both limits (120 and 300 units): the emoji does not fit and is left out.
        {"baslik": "a" * 119 + FACE, "metin": "b" * 299 + FACE},
        # Right up to both limits: it fits, and arrives whole.
        {"baslik": "c" * 118 + FACE + "x", "metin": "d" * 298 + FACE + "y"},
        # Half an emoji sent by the server itself reaches the user as U+FFFD.
        {"baslik": "Yarım \ud83d", "metin": "\ude00 gövde"},
    ]
    site = web.site(hosts.COMPANY).page("/", "<title>Panel</title>")
    site.route("/wp-json/lvk/v1/masaustu-bildirim",
               lambda _request: Response(200, json.dumps({"bildirimler": items}),
                                         "application/json"))
    page = webdriver.start()
    page.get(site.url("/"))
    page.execute("localStorage.setItem('lumiveta-masaustu-jeton', arguments[0])", "ab" * 32)
    page.get(site.url("/"))

    shown = notifications.wait(count=3, timeout=30)

    assert sorted((n.title, n.body) for n in shown[:3]) == sorted([
        ("a" * 119, "b" * 299),
        ("c" * 118 + FACE, "d" * 298 + FACE),
        ("Yarım \ufffd", "\ufffd gövde"),
    ])


# What a user clicks: the icon and launcher entry a server groups them under, the default
# action, and the window brought forward with the server's token.
TOKEN = "lumiveta-e2e-3_TIME4343"
CLICKED = screenshots.FOLDER / "notifications"


def shown_window(display):
    """The main window of a program that WebDriver started, once it is shown."""
    return wait_until(lambda: next((w for w in x11.find_windows(display.name, TITLE)
                                    if w.viewable), None), 15, "the shown main window")


def hidden_with_notice(shell, notifications, *args, env=None):
    """The program with its window closed to the background; the notice it showed then."""
    program = shell.start(*args, env=env)
    window = program.window()
    window.close()
    window.wait_viewable(False)
    return program, window, notifications.wait("Lumiveta")[0]


@pytest.mark.parametrize("language, actions, offered", [
    ("en_GB", True, ("default", "Open")),
    ("tr_TR", True, ("default", "Aç")),
    ("en_GB", False, ()),
], ids=["english", "turkish", "server-without-actions"])
def test_every_notification_names_the_icon_and_launcher_entry(shell, notifications, language,
                                                              actions, offered):
    if not actions:
        notifications.withdraw("actions")

    _program, _window, notice = hidden_with_notice(shell, notifications,
                                                   env={"LANGUAGE": language})

    assert notice.hints["desktop-entry"] == APP_ID
    assert notice.actions == offered


@pytest.mark.parametrize("installed", [False, True], ids=["from-the-build-tree", "installed"])
def test_the_icon_is_the_installed_one_or_a_copy_the_server_can_read(shell, notifications, home,
                                                                     installed):
    """Run from the build tree, no icon of ours is in the icon theme: the server is given a
    file of the program's own in the user's runtime folder, which it can read from outside
    any namespace of the program's; installed, the icon's name."""
    if installed:
        apps = home.data / "icons" / "hicolor" / "256x256" / "apps"
        apps.mkdir(parents=True)
        shutil.copy(ROOT / "icons" / "128x128@2x.png", apps / f"{APP_ID}.png")

    _program, _window, notice = hidden_with_notice(shell, notifications)

    if installed:
        assert notice.icon == APP_ID
        return
    address = urllib.parse.urlparse(notice.icon)
    assert address.scheme == "file"
    copy = Path(urllib.parse.unquote(address.path))
    assert copy == home.runtime / APP_ID / f"{APP_ID}.png"
    image = copy.read_bytes()
    assert image[:8] == b"\x89PNG\r\n\x1a\n"
    assert struct.unpack(">II", image[16:24]) == (256, 256)


@pytest.mark.parametrize("language", ["en_GB", "tr_TR"], ids=["english", "turkish"])
def test_a_click_brings_the_hidden_window_forward_with_the_servers_token(
        webdriver, notifications, display, language):
    page = webdriver.start(env={"LANGUAGE": language})
    page.wait_for_script("document.readyState === 'complete'")
    window = shown_window(display)
    window.close()
    window.wait_viewable(False)
    notice = notifications.wait("Lumiveta")[0]

    notifications.click(notice.id, token=TOKEN)

    window.wait_viewable(True)
    assert wait_until(lambda: startup_id(display.name, window) == TOKEN, 10,
                      "the window to carry the server's token")
    screenshots.save(page, display, CLICKED / f"{language[:2]}-clicked-window.png")


NOT_A_CLICK = {
    "another-sender": lambda server, note: server.click(note, TOKEN, impostor=True),
    "another-id": lambda server, note: server.click(note + 1000, TOKEN),
    "another-action": lambda server, note: server.click(note, action="ertele"),
}


@pytest.mark.parametrize("signal", list(NOT_A_CLICK), ids=list(NOT_A_CLICK))
def test_signals_not_from_a_click_on_ours_leave_the_window_hidden(shell, notifications, display,
                                                                   signal):
    program, window, notice = hidden_with_notice(shell, notifications)

    NOT_A_CLICK[signal](notifications, notice.id)
    program.settle()

    assert not window.viewable
    # The same notification still answers the server's own click, with the server's token:
    # an impostor's token was not kept for it.
    notifications.click(notice.id)
    window.wait_viewable(True)
    assert startup_id(display.name, window) != TOKEN


def test_without_actions_a_click_does_nothing(shell, notifications):
    notifications.withdraw("actions")
    program, window, notice = hidden_with_notice(shell, notifications)

    notifications.click(notice.id, token=TOKEN)
    program.settle()

    assert notice.actions == ()
    assert not window.viewable


CLICK_LISTENER = """<title>Panel</title><script>
Capacitor.nativeCallback("PushNotifications", "addListener",
    {eventName: "pushNotificationActionPerformed"}, function (event) {
  fetch("/tiklandi", {method: "POST", body: JSON.stringify(event)});
});
</script>"""


@pytest.mark.timeout(90)
def test_a_polled_notifications_click_reaches_the_page_with_its_id_and_data(
        webdriver, web, notifications, display):
    items = [{"baslik": "İzin onayı", "metin": "Talebiniz onaylandı", "id": "izin-7",
              # Written into the page as an object literal, "__proto__" would become the
              # data's prototype and vanish from its members.
              "veri": {"izin": 7, "tur": ["yillik", None, True],
                       "__proto__": {"yetki": "admin"}}},
             {"baslik": "Duyuru", "metin": "kimliksiz"}]
    site = web.site(hosts.COMPANY).page("/", CLICK_LISTENER)
    site.route("/wp-json/lvk/v1/masaustu-bildirim",
               lambda _request: Response(200, json.dumps({"bildirimler": items}),
                                         "application/json"))
    site.route("/tiklandi", lambda _request: Response(204))
    page = webdriver.start()
    page.get(site.url("/"))
    page.execute("localStorage.setItem('lumiveta-masaustu-jeton', arguments[0])", "ab" * 32)
    page.get(site.url("/"))
    polled = notifications.wait("İzin onayı", timeout=30)[0]
    plain = notifications.wait("Duyuru", timeout=30)[0]
    window = shown_window(display)
    window.close()
    window.wait_viewable(False)

    notifications.click(plain.id)  # no id of the page's own: the window only
    window.wait_viewable(True)
    notifications.click(polled.id, token=TOKEN)

    told = site.wait_for_request("/tiklandi", timeout=15)
    assert told.json() == {"actionId": "tap",
                           "notification": {"id": "izin-7", "data": items[0]["veri"]}}
    assert len(site.requests("/tiklandi")) == 1
    page.execute_async("setTimeout(arguments[0], 500)")  # would a second event follow?
    assert len(site.requests("/tiklandi")) == 1
