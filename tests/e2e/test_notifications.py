"""Notifications as desktops show them: servers that read markup, servers that hang."""

from __future__ import annotations

import json

import pytest

from harness import hosts
from harness.web import Response
from test_commands import invoke
from test_lifecycle import NOTICE_EN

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
