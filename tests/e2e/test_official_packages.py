"""A company page built from the official Capacitor packages (@capacitor/core with the App,
Browser and PushNotifications plugins), bundled as companies bundle theirs, against the
current and the previous major of the core: the platform, every call, and each event
reaching the page's listener through the framework, until the listener is removed."""

from __future__ import annotations

import json
import re

import pytest

from harness import company_app, hosts
from harness.product import APP_ID, PRODUCT_NAME, VERSION
from harness.program import TITLE
from harness.web import Response
from harness.waiting import wait_until
from harness.x11 import shown_window

POLL_PATH = "/wp-json/lvk/v1/masaustu-bildirim"
CORES = list(company_app.CORES)

# Runs `body` (an async function's body, with the page's `sirket` in scope) in a task of
# the page's own and hands back its result or its error.
RUN = """const [body, done] = arguments;
setTimeout(() => {
  const run = new Function('sirket', 'return (async () => {' + body + '})();');
  run(window.sirket).then(
    v => done({ok: v === undefined ? 'undefined' : v}),
    e => done({error: e && e.message !== undefined ? {message: e.message, code: e.code || null}
                                                   : String(e)}));
}, 0);"""


def run(page, body: str):
    return page.execute_async(RUN, body)


def heard(page, name: str | None = None) -> list:
    everything = page.execute("return window.sirket.heard")
    return [data for who, data in everything if who == name] if name else everything


def wait_heard(page, name: str, count: int = 1) -> list:
    wait_until(lambda: len(heard(page, name)) >= count, 30, f"{name} to hear {count}")
    return heard(page, name)


@pytest.fixture
def company(web):
    site = web.site(hosts.COMPANY)
    company_app.serve(site)
    return site


def open_company(webdriver, company, core: str, *args: str):
    page = webdriver.start(*args)
    page.get(company.url(f"/panel?core={core}"))
    page.wait_for_script("window.sirket !== undefined")
    assert page.execute("return window.sirket.core") == company_app.core_version(core)
    return page


@pytest.mark.parametrize("core", CORES)
def test_the_framework_sees_a_native_platform_with_the_three_plugins(webdriver, company, core):
    page = open_company(webdriver, company, core)

    seen = page.execute("""const c = window.sirket.Capacitor;
        return [c.getPlatform(), c.isNativePlatform(),
                ['App', 'Browser', 'PushNotifications', 'Preferences'].map(c.isPluginAvailable),
                c === window.Capacitor]""")

    assert seen == ["masaustu", True, [True, True, True, False], True]


SIGN_IN = "lumiveta://giris?h=www.kelmar.example&kod=0123456789abcdef0123456789abcdef"


@pytest.mark.parametrize("core", CORES)
def test_every_call_answers_through_the_shell(webdriver, company, url_handler, core):
    page = open_company(webdriver, company, core, SIGN_IN)

    answers = {name: run(page, body) for name, body in [
        ("getInfo", "return await sirket.App.getInfo();"),
        ("getState", "return await sirket.App.getState();"),
        ("getLaunchUrl", "return await sirket.App.getLaunchUrl();"),
        ("open", "return await sirket.Browser.open({url: 'https://example.org/disari'});"),
        ("open nothing", "return await sirket.Browser.open({});"),
        ("close", "return await sirket.Browser.close();"),
        ("checkPermissions", "return await sirket.PushNotifications.checkPermissions();"),
        ("requestPermissions", "return await sirket.PushNotifications.requestPermissions();"),
        ("getDeliveredNotifications",
         "return await sirket.PushNotifications.getDeliveredNotifications();"),
        ("removeAllDeliveredNotifications",
         "return await sirket.PushNotifications.removeAllDeliveredNotifications();"),
        # What the desktop has not: the plugin's web implementation answers, or, without one,
        # the framework.
        ("exitApp", "return await sirket.App.exitApp();"),
        ("getAppLanguage", "return await sirket.App.getAppLanguage();"),
        ("createChannel", "return await sirket.PushNotifications.createChannel({id: 'x'});"),
    ]}

    assert answers == {
        "getInfo": {"ok": {"name": PRODUCT_NAME, "id": APP_ID, "version": VERSION,
                           "build": VERSION}},
        "getState": {"ok": {"isActive": True}},
        "getLaunchUrl": {"ok": {"url": SIGN_IN}},
        "open": {"ok": "undefined"},
        "open nothing": {"error": "Bu adres açılamaz."},
        "close": {"ok": "undefined"},
        "checkPermissions": {"ok": {"receive": "granted"}},
        "requestPermissions": {"ok": {"receive": "granted"}},
        "getDeliveredNotifications": {"ok": {"notifications": []}},
        "removeAllDeliveredNotifications": {"ok": "undefined"},
        "exitApp": {"error": {"message": "Not implemented on web.", "code": "UNIMPLEMENTED"}},
        "getAppLanguage": {"ok": {"value": "en"}},
        "createChannel": {"error": {
            "message": '"PushNotifications.createChannel()" is not implemented on masaustu',
            "code": "UNIMPLEMENTED"}},
    }
    assert url_handler.wait("https://example.org/disari") == ["https://example.org/disari"]


def link(n: int) -> str:
    return f"lumiveta://kisayol/mesai?n={n}"


@pytest.mark.parametrize("core", CORES)
def test_links_reach_the_listeners_until_they_are_removed(webdriver, company, shell, core):
    page = open_company(webdriver, company, core)
    for name in ("a", "b"):
        run(page, f"return await sirket.listen('{name}', 'App', 'appUrlOpen');")

    assert shell.run(link(1)).returncode == 0
    wait_heard(page, "b")
    assert run(page, "await sirket.handles.a.remove();") == {"ok": "undefined"}
    assert shell.run(link(2)).returncode == 0
    wait_heard(page, "b", 2)
    assert run(page, "await sirket.App.removeAllListeners();") == {"ok": "undefined"}
    run(page, "return await sirket.listen('c', 'App', 'appUrlOpen');")
    assert shell.run(link(3)).returncode == 0
    wait_heard(page, "c")

    # In order, each link to the listeners there were when it came, and nothing else.
    assert heard(page) == [["a", {"url": link(1)}], ["b", {"url": link(1)}],
                           ["b", {"url": link(2)}], ["c", {"url": link(3)}]]


def poll_answer(items) -> Response:
    return Response(200, json.dumps({"bildirimler": items}), "application/json")


@pytest.mark.timeout(120)
@pytest.mark.parametrize("core", CORES)
def test_the_token_the_notifications_and_a_click_reach_the_listeners(webdriver, company,
                                                                      notifications, display,
                                                                      core):
    data = {"izin": 7, "__proto__": {"yetki": "admin"}, "tur": ["yillik", None, True]}
    items = [{"baslik": "İzin onayı", "metin": "Talebiniz onaylandı", "id": "izin-7",
              "veri": data}, {"baslik": "Duyuru", "metin": "kimliksiz"}]
    company.route(POLL_PATH, lambda _request: poll_answer(items))
    page = open_company(webdriver, company, core)

    # As Capacitor documents it: the listeners first, awaited, then register().
    registered = run(page, """
        for (const e of ['registration', 'registrationError', 'pushNotificationReceived',
                         'pushNotificationActionPerformed'])
          await sirket.listen(e, 'PushNotifications', e);
        return await sirket.PushNotifications.register();""")
    token = wait_heard(page, "registration")[0]["value"]
    poll = company.wait_for_request(POLL_PATH, timeout=30)
    received = wait_heard(page, "pushNotificationReceived", 2)
    shown = notifications.wait("İzin onayı", timeout=30)[0]
    window = shown_window(display.name, TITLE)
    window.close()
    window.wait_viewable(False)
    notifications.click(shown.id)
    clicked = wait_heard(page, "pushNotificationActionPerformed")
    # The driver's own copy of a result would take a "__proto__" member for the prototype:
    # what the listeners got is looked at in the page.
    own = page.execute("""return ['pushNotificationReceived', 'pushNotificationActionPerformed']
        .map(name => window.sirket.heard.find(h => h[0] === name)[1])
        .map(e => e.data || e.notification.data)
        .map(d => [Object.getPrototypeOf(d) === Object.prototype, Object.keys(d).sort(), d.yetki,
                   JSON.stringify(d.__proto__)]);""")
    del data["__proto__"]

    assert registered == {"ok": "undefined"}
    assert re.fullmatch(r"[0-9a-f]{64}", token)
    assert poll.json() == {"jeton": token}
    assert received == [
        {"id": "izin-7", "title": "İzin onayı", "body": "Talebiniz onaylandı", "data": data},
        {"id": "", "title": "Duyuru", "body": "kimliksiz", "data": None}]
    assert clicked == [{"actionId": "tap", "notification": {"id": "izin-7", "data": data}}]
    # The server's "__proto__" member arrives as a member, never as the data's prototype.
    assert own == [[True, ["__proto__", "izin", "tur"], None, '{"yetki":"admin"}']] * 2
    assert heard(page, "registrationError") == []


@pytest.mark.parametrize("core", CORES)
def test_the_app_state_follows_the_window(webdriver, company, shell, display, core):
    page = open_company(webdriver, company, core)
    for event in ("appStateChange", "pause", "resume"):
        run(page, f"return await sirket.listen('{event}', 'App', '{event}');")
    window = shown_window(display.name, TITLE)

    window.close()
    window.wait_viewable(False)
    wait_heard(page, "pause")
    assert shell.run().returncode == 0  # a second launch brings the window back
    window.wait_viewable(True)
    wait_heard(page, "resume")

    wait_until(lambda: heard(page, "appStateChange")[-1] == {"isActive": True}, 30,
               "the window to be active again")

    # As a phone sends them: inactive, then paused; resumed, then active.
    assert heard(page)[:3] == [["appStateChange", {"isActive": False}], ["pause", {}],
                               ["resume", {}]]
    assert [who for who, _ in heard(page) if who != "appStateChange"] == ["pause", "resume"]
