"""The bridge in the real engine: which pages get it, the Capacitor object and its commands,
the notification token and polling, and a company page with its own content policy."""

from __future__ import annotations

import json
import re
import time

import pytest

from harness import hosts
from harness.commands import INVOKE
from harness.product import APP_ID, LOCAL_ORIGIN, PRODUCT_NAME, START_PAGE, VERSION
from harness.web import Response

CANNOT_OPEN = "Bu adres açılamaz."
POLL_PATH = "/wp-json/lvk/v1/masaustu-bildirim"
CAPACITOR_KEYS = ["lvMasaustu", "isNativePlatform", "getPlatform", "getServerUrl",
                  "isPluginAvailable", "PluginHeaders", "nativePromise", "nativeCallback"]

# A plugin method through the Capacitor object; undefined comes back as the text "undefined".
CALL = """const [plugin, method, ops, done] = arguments;
const wrap = v => v === undefined ? 'undefined' : v;
window.Capacitor.nativePromise(plugin, method, ops === null ? undefined : ops).then(
  v => done({ok: wrap(v)}),
  e => done({error: e && e.message !== undefined ? {message: e.message, code: e.code || null}
                                                 : String(e)}));"""

# What of ours a page can see on its global object and its document.
SEEN = """({
  names: Object.getOwnPropertyNames(window)
    .filter(n => /^__lv|^Capacitor|^WEBVIEW_SERVER_URL$/.test(n)).sort(),
  classes: document.documentElement.className,
})"""


def call(page, plugin: str, method: str, ops=None) -> dict:
    return page.execute_async(CALL, plugin, method, ops)


def open_page(webdriver, web, where: str, **env):
    """A started program showing `where`: local, company, cloud or a plain-http test host."""
    if where == "local":
        page = webdriver.start()
        page.wait_for_script(f"location.href === {START_PAGE!r}")
        return page
    if where == "dev":
        site = web.site(hosts.DEV, tls=False).page("/", "<title>Deneme</title>")
        page = webdriver.start(env={"LUMIVETA_DENEME": f"{hosts.DEV}:{site.port}"})
    else:
        host = {"company": hosts.COMPANY, "cloud": hosts.CLOUD}[where]
        site = web.site(host).page("/", "<title>Panel</title>")
        page = webdriver.start()
    page.get(site.url("/"))
    return page


@pytest.mark.parametrize("where", ["local", "company", "cloud", "dev"])
def test_the_bridge_installs_on_the_start_page_and_allowed_pages(webdriver, web, where):
    page = open_page(webdriver, web, where)

    seen = page.execute(f"return {SEEN}")
    facts = page.execute("""const c = window.Capacitor;
        return [Object.keys(c), c.isNativePlatform(), c.getPlatform(), c.getServerUrl(),
                window.WEBVIEW_SERVER_URL, c.PluginHeaders.map(p => p.name),
                ['App', 'Browser', 'PushNotifications', 'Preferences'].map(c.isPluginAvailable)]""")

    assert seen["names"] == ["Capacitor", "CapacitorCustomPlatform", "WEBVIEW_SERVER_URL",
                             "__lvKanal", "__lvOlay"]
    assert {"lvk-masaustu", "lvk-masaustu-linux"} <= set(seen["classes"].split())
    assert facts == [CAPACITOR_KEYS, True, "masaustu", LOCAL_ORIGIN, LOCAL_ORIGIN,
                     ["App", "Browser", "PushNotifications"], [True, True, True, False]]


# The page tells its own server what of ours it saw; a beacon outlives the window taking
# the page out again.
REPORT = ("<title>Dış</title><script>navigator.sendBeacon('/gordum', JSON.stringify("
          + SEEN + "));</script>")


@pytest.mark.parametrize("kind", ["foreign", "cloud apex", "explicit port", "plain http"])
def test_pages_outside_the_allow_list_never_run_in_the_window(webdriver, web, url_handler, kind):
    site = {
        "foreign": lambda: web.site(hosts.FOREIGN),
        "cloud apex": lambda: web.site(hosts.CLOUD_APEX),
        "explicit port": lambda: web.site(hosts.COMPANY, port=8443),
        "plain http": lambda: web.site(hosts.COMPANY, tls=False),
    }[kind]()
    site.page("/", REPORT).route("/gordum", Response(204))
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")

    page.execute(f"location.href = {site.url('/')!r}")

    assert url_handler.wait(site.url("/")) == [site.url("/")]
    assert page.wait_for_script(f"location.href === {START_PAGE!r}")
    assert [r.path for r in site.requests()] == ["/"]  # answered, never run


# A page the window admits but the bridge does not set itself up in (the engine refuses a
# top-level data: page of a script's making); the same report, sent to the company's
# server by absolute address.
def test_admitted_pages_without_the_bridge_see_nothing_of_ours(webdriver, web):
    company = web.site(hosts.COMPANY).page("/", "<title>Panel</title>")
    company.route("/gordum", Response(204, headers={"Access-Control-Allow-Origin": "*"}))
    page = webdriver.start()
    page.get(company.url("/"))
    report = REPORT.replace("'/gordum'", repr(company.url("/gordum")))

    page.execute("""const [html] = arguments;
        location.href = URL.createObjectURL(new Blob([html], {type: 'text/html'}));""", report)

    assert company.wait_for_request("/gordum", timeout=20).json() == {"names": [], "classes": ""}


def test_capacitor_object_listeners_and_the_page_event_hook(webdriver, web):
    page = open_page(webdriver, web, "company")

    result = page.execute("""const c = window.Capacitor; window.__gelen = [];
        const ids = [
          c.nativeCallback('App', 'addListener', {eventName: 'appUrlOpen'}, d => __gelen.push(['1', d])),
          c.nativeCallback('App', 'addListener', {eventName: 'appUrlOpen'}, () => { throw new Error('x'); }),
          c.nativeCallback('App', 'addListener', {eventName: 'appUrlOpen'}, d => __gelen.push(['3', d])),
          c.nativeCallback('App', 'removeListener', {eventName: 'appUrlOpen'}, () => {}),
          c.nativeCallback('Preferences', 'addListener', {eventName: 'x'}, () => {}),
          c.nativeCallback('App', 'addListener', {eventName: 'appUrlOpen'}, 'not a function'),
        ];
        const hook = window.__lvOlay;
        let strict;
        try { (function () { 'use strict'; window.__lvOlay = function () {}; })(); strict = 'replaced'; }
        catch (e) { strict = e.name; }
        let removed = delete window.__lvOlay;
        window.__lvOlay&&window.__lvOlay('App','appUrlOpen','{"url":"lumiveta://kisayol/mesai"}');
        return {ids, strict, removed, same: window.__lvOlay === hook, gelen: __gelen};""")
    unimplemented = [call(page, plugin, method) for plugin, method in
                     [("App", "addListener"), ("Preferences", "get")]]

    assert result["ids"] == ["lv-1", "lv-2", "lv-3", "", "", ""]
    assert (result["strict"], result["removed"], result["same"]) == ("TypeError", False, True)
    assert result["gelen"] == [["1", {"url": "lumiveta://kisayol/mesai"}],
                               ["3", {"url": "lumiveta://kisayol/mesai"}]]
    assert unimplemented == [
        {"error": {"message": "App.addListener masaüstünde yok.", "code": "UNIMPLEMENTED"}},
        {"error": {"message": "Preferences.get masaüstünde yok.", "code": "UNIMPLEMENTED"}},
    ]


@pytest.mark.parametrize("where", ["local", "company"])
def test_plugin_methods_answer_through_the_shell(webdriver, web, url_handler, where):
    page = open_page(webdriver, web, where)

    answers = [
        call(page, "App", "getInfo"),
        call(page, "App", "getLaunchUrl"),
        call(page, "PushNotifications", "checkPermissions"),
        call(page, "PushNotifications", "requestPermissions"),
        call(page, "Browser", "open", {}),
        call(page, "Browser", "open", {"url": "https://example.org/disari"}),
        call(page, "PushNotifications", "getDeliveredNotifications"),
    ]

    assert answers == [
        {"ok": {"name": PRODUCT_NAME, "id": APP_ID, "version": VERSION,
                "build": VERSION}},
        {"ok": "undefined"},
        {"ok": {"receive": "granted"}},
        {"ok": {"receive": "granted"}},
        {"error": CANNOT_OPEN},
        {"ok": "undefined"},
        {"ok": {"notifications": []}},
    ]
    assert url_handler.wait("https://example.org/disari") == ["https://example.org/disari"]


# In a task of the page's own, as a page's script would call it: the driver's script
# evaluation does not settle promises the way a page's task does.
REGISTER = """const done = arguments[0]; const order = [];
setTimeout(() => {
  Capacitor.nativePromise('PushNotifications', 'register').then(() => order.push('resolved'));
  Capacitor.nativeCallback('PushNotifications', 'addListener', {eventName: 'registration'}, d => {
    order.push(d.value);
    done({order, stored: localStorage.getItem('lumiveta-masaustu-jeton'), at: Date.now()});
  });
}, 0);"""


@pytest.mark.timeout(90)
def test_register_gives_each_company_its_own_token_and_starts_polling(webdriver, web):
    company = web.site(hosts.COMPANY).page("/", "<title>Panel</title>")
    company.json(POLL_PATH, {})
    cloud = web.site(hosts.CLOUD).page("/", "<title>Bulut</title>")
    page = webdriver.start()
    page.get(company.url("/"))

    first = page.execute_async(REGISTER)
    request = company.wait_for_request(POLL_PATH, timeout=30)
    arrived = time.time() * 1000
    page.get(cloud.url("/"))
    before = page.execute("return localStorage.getItem('lumiveta-masaustu-jeton')")
    second = page.execute_async(REGISTER)

    token = first["stored"]
    assert re.fullmatch(r"[0-9a-f]{64}", token)
    assert first["order"] == ["resolved", token]
    assert request.json() == {"jeton": token}
    assert arrived - first["at"] >= 3000 - 50  # the first poll waits its three seconds
    assert before is None
    assert second["order"] == ["resolved", second["stored"]]
    assert second["stored"] != token


def poll_answer(items, aralik=None) -> Response:
    answer = {"bildirimler": items}
    if aralik is not None:
        answer["aralik"] = aralik
    return Response(200, json.dumps(answer), "application/json")


@pytest.mark.timeout(90)
@pytest.mark.parametrize("markup", [False, True], ids=["plain server", "markup server"])
def test_a_company_page_with_a_token_polls_and_shows_the_last_five(webdriver, web, notifications,
                                                                    markup):
    if markup:
        notifications.advertise("body-markup")
    items = [{"baslik": f"Duyuru {i}", "metin": f"metin {i}"} for i in range(1, 6)]
    items += [{"baslik": "A & <B>", "metin": "<b>x</b> & y"},
              {"baslik": "", "metin": "satır\nbir &amp; iki"}]
    arrivals = []

    def poll(_request):
        arrivals.append(time.time() * 1000)
        return poll_answer(items)

    site = web.site(hosts.COMPANY)
    site.page("/", "<title>Panel</title>", **{"Set-Cookie": "oturum=gizli; Path=/; Secure"})
    site.route(POLL_PATH, poll)
    page = webdriver.start()
    page.get(site.url("/"))
    page.execute("localStorage.setItem('lumiveta-masaustu-jeton', arguments[0])", "ab" * 32)
    page.get(site.url("/"))
    loaded = page.execute("return performance.timeOrigin")

    request = site.wait_for_request(POLL_PATH, timeout=30)
    shown = notifications.wait(count=5, timeout=30)
    # A focus event on the first load may have polled already; the reload's own first poll
    # still comes no sooner than three seconds after it began.
    first_after_reload = min(a for a in arrivals if a >= loaded)

    assert site.requests("/")[-1].header("Cookie") == "oturum=gizli"  # the company set one
    assert (request.method, request.body) == ("POST", b'{"jeton":"' + b"ab" * 32 + b'"}')
    assert request.header("Content-Type") == "application/json"
    assert request.header("Cookie") is None
    assert first_after_reload - loaded >= 3000
    assert [(n.title, n.shown) for n in shown] == [
        ("Duyuru 3", "metin 3"), ("Duyuru 4", "metin 4"), ("Duyuru 5", "metin 5"),
        ("A & <B>", "<b>x</b> & y"), ("Lumiveta", "satır bir &amp; iki")]
    assert shown[3].body == ("&lt;b&gt;x&lt;/b&gt; &amp; y" if markup else "<b>x</b> & y")
    assert page.execute("return localStorage.getItem('lumiveta-masaustu-son') !== null")


@pytest.mark.parametrize("markup", [False, True], ids=["plain server", "markup server"])
def test_bildir_shows_text_never_markup(webdriver, notifications, markup):
    if markup:
        notifications.advertise("body-markup")
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")

    assert page.execute_async(INVOKE, "lv_bildir",
                              {"baslik": "<i>Başlık</i> & x", "metin": "<b>x</b> & y &amp;"}) \
        == {"ok": None}

    note = notifications.wait("<i>Başlık</i> & x")[0]
    assert (note.markup, note.shown) == (markup, "<b>x</b> & y &amp;")


# Inside a frame: tries the commands every way a frame can, and tells the page above.
PROBE = """<script>
const tries = [['lv_bildir', {baslik: 'sızma', metin: 'x'}], ['lv_disac', {url: 'https://evil.test/sizdi'}]];
const results = [];
Promise.all(tries.map(([name, args]) =>
  fetch('ipc://localhost/' + name, {method: 'POST', body: JSON.stringify(args)})
    .then(r => results.push([name, r.status]), e => results.push([name, 'failed']))))
  .then(() => parent.postMessage(JSON.stringify({results, kanal: typeof window.__lvKanal,
                                                 kopru: typeof window.Capacitor}), '*'));
</script>"""


@pytest.mark.timeout(90)
def test_a_page_with_its_own_content_policy_keeps_every_command(webdriver, web, notifications,
                                                                url_handler):
    frame = web.site(hosts.FOREIGN).page("/frame", PROBE)
    site = web.site(hosts.COMPANY).page(
        "/", "<title>Politika</title><script>window.__sonuc = null;"
        "addEventListener('message', e => { window.__sonuc = e.data; });</script>"
        f"<iframe src='{frame.url('/frame')}'></iframe>",
        **{"Content-Security-Policy": "connect-src 'self'"})
    page = webdriver.start()
    page.get(site.url("/"))

    framed = page.wait_for_script("window.__sonuc && JSON.parse(window.__sonuc)", timeout=20)
    own_fetch = page.execute_async("""const done = arguments[0];
        fetch('ipc://localhost/lv_bilgi', {method: 'POST', body: '{}'})
          .then(r => done('answered ' + r.status), e => done('blocked'));""")
    commands = [page.execute_async(INVOKE, name, args) for name, args in [
        ("lv_bilgi", {}), ("lv_acilis_url", {}), ("lv_bildirim_izin", {}),
        ("lv_bildirim_izin_iste", {}), ("lv_bildir", {"baslik": "politika", "metin": "x"}),
        ("lv_disac", {"url": "https://example.org/politika"})]]
    plugins = [call(page, "PushNotifications", "checkPermissions"),
               call(page, "Browser", "open", {"url": "https://example.org/eklenti"})]

    assert own_fetch == "blocked"  # the policy is in force for the page's own scripts
    assert commands == [{"ok": {"surum": "1.0.0", "isletim": "linux"}}, {"ok": None},
                        {"ok": "granted"}, {"ok": "granted"}, {"ok": None}, {"ok": None}]
    assert plugins == [{"ok": {"receive": "granted"}}, {"ok": "undefined"}]
    assert [(n.title, n.body) for n in notifications.wait("politika")] == [("politika", "x")]
    assert url_handler.wait("https://example.org/eklenti") == [
        "https://example.org/politika", "https://example.org/eklenti"]
    # The foreign frame inside it got nothing of ours and was refused every command.
    assert sorted(framed["results"]) == [["lv_bildir", 403], ["lv_disac", 403]]
    assert (framed["kanal"], framed["kopru"]) == ("undefined", "undefined")
    assert [n.title for n in notifications.all] == ["politika"]


# After load the page replaces what the bridge and the channel use; what reaches the shell
# must not change. (Promise stays, and JSON comes back before the answer: the driver's
# own script needs them; the script tests replace them for good.)
TAMPER = """
window.fetch = () => Promise.reject(new Error('sahte fetch'));
JSON.stringify = () => '{"baslik":"sahte","metin":"sahte"}';
JSON.parse = () => ({});
EventTarget.prototype.dispatchEvent = function () { return true; };
window.CustomEvent = function () { throw new Error('sahte olay'); };
String.prototype.trim = () => 'sahte';
window.Capacitor = {sahte: true};
"""


def test_a_page_that_replaces_globals_changes_nothing_sent(webdriver, web, notifications,
                                                          url_handler):
    page = open_page(webdriver, web, "company")
    keep = page.execute("""window.__asil = {c: window.Capacitor, k: window.__lvKanal,
                                            s: JSON.stringify, p: JSON.parse}; return true""")

    page.execute(TAMPER)
    sent = page.execute_async("""const done = arguments[0];
        __asil.k.invoke('lv_bildir', {baslik: ' gerçek ', metin: 'gövde'}).then(
          () => __asil.c.nativePromise('Browser', 'open', {url: 'https://example.org/gercek'}))
          .then(() => 'sent', e => 'failed: ' + e)
          .then(r => { JSON.stringify = __asil.s; JSON.parse = __asil.p; done(r); });""")

    assert (keep, sent) == (True, "sent")
    assert [(n.title, n.body) for n in notifications.wait("gerçek")] == [("gerçek", "gövde")]
    assert url_handler.wait("https://example.org/gercek") == ["https://example.org/gercek"]
