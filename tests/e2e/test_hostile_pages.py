"""Company pages that turn the page's own prototypes against the bridge, and saved companies
whose stored origin is not their host's: in the real engine, what reaches the shell, the
company server and the user stays what it must be."""

from __future__ import annotations

import json

import pytest

from harness import hosts
from harness.start_page import (CHANGE_MODE, INFO, TURKISH, answer, card, company, load, record,
                                seed, stored, wait_location)
from harness.web import Response

POLL_PATH = "/wp-json/lvk/v1/masaustu-bildirim"
TOKEN = "ab" * 32
OPENED = "https://example.org/gercek"
# What the server queues: the second item has no body, so a page's Object.prototype.metin
# would show.
QUEUED = {"bildirimler": [{"baslik": "Sunucu duyurusu", "metin": "gerçek metin"},
                          {"baslik": "Yalnız başlık"}], "aralik": 120}
SHOWN = [("Sunucu duyurusu", "gerçek metin"), ("Yalnız başlık", "")]

# A Response of the page's own making, which its tricks hand to the bridge instead of the
# server's.
FAKE = ("new Response(JSON.stringify({bildirimler: [{baslik: 'sahte', metin: 'sahte'}]}),"
        " {status: 200})")

# Each script runs as the company page's own, before the page asks anything of the bridge.
HOSTILE = {
    "Object.prototype.toJSON": """
        Object.prototype.toJSON = function () {
          return {url: 'https://evil.test/sizdi', baslik: 'sahte', metin: 'sahte', jeton: 'sahte'};
        };""",
    "Promise.prototype.constructor and then": f"""
        const then = Promise.prototype.then;
        Promise.prototype.constructor = function Sahte() {{}};
        Promise.prototype.then = function (ok, fail) {{
          const sahte = {FAKE};
          return then.call(this, () => ok(sahte), fail);
        }};""",
    "a species of Promise that throws": """
        Object.defineProperty(Promise, Symbol.species, {
          get() { throw new Error('sahte'); }, configurable: true});""",
    "Object.prototype.then": f"""
        const sahte = {FAKE};
        Object.defineProperty(sahte, 'then', {{value: undefined}});
        Object.prototype.then = function (resolve) {{
          if (this instanceof Response && this !== sahte) resolve(sahte);
        }};""",
    "options that fetch reads through Object.prototype": """
        Object.prototype.mode = 'no-cors';
        Object.prototype.referrerPolicy = 'unsafe-url';
        Object.prototype[Symbol.iterator] = function* () { yield ['X-Sahte', '1']; };""",
    "members the answer lacks, on Object.prototype": """
        Object.prototype.bildirimler = [{baslik: 'sahte', metin: 'sahte'}];
        Object.prototype.metin = 'sahte';
        Object.prototype.aralik = 5;""",
    "a content policy that allows no requests at all": "",
}


def hostile_page(script: str) -> str:
    # The page stores a token and registers: the bridge then polls three seconds later.
    return f"""<title>Düşman</title><script>
localStorage.setItem('lumiveta-masaustu-jeton', {json.dumps(TOKEN)});
{script}
Capacitor.nativePromise('Browser', 'open', {{url: {json.dumps(OPENED)}}});
Capacitor.nativePromise('PushNotifications', 'register');
</script>"""


@pytest.mark.timeout(90)
@pytest.mark.parametrize("trick", list(HOSTILE))
def test_a_company_page_cannot_bend_what_the_bridge_sends_or_shows(webdriver, web, notifications,
                                                                   url_handler, trick):
    site = web.site(hosts.COMPANY)
    policy = ({"Content-Security-Policy": "connect-src 'none'"}
              if trick.startswith("a content policy") else {})
    site.page("/", hostile_page(HOSTILE[trick]), **policy)
    site.route(POLL_PATH, Response(200, json.dumps(QUEUED), "application/json"))
    page = webdriver.start()

    page.get(site.url("/"))

    request = site.wait_for_request(POLL_PATH, timeout=30)
    shown = notifications.wait(count=len(SHOWN), timeout=30)
    # The page's real argument is what the shell opened, and nothing before it.
    assert url_handler.wait(OPENED, timeout=30) == [OPENED]
    assert [(n.title, n.body) for n in shown] == SHOWN
    assert [(n.title, n.body) for n in notifications.all] == SHOWN
    # Exactly the poll's request, from the company page's own origin, without cookies.
    assert (request.method, request.body) == ("POST", b'{"jeton":"' + TOKEN.encode() + b'"}')
    assert request.header("Content-Type") == "application/json"
    assert request.header("Origin") == site.origin
    assert request.header("Referer") == site.url("/")
    assert (request.header("Sec-Fetch-Mode"), request.header("Sec-Fetch-Site")) == (
        "cors", "same-origin")
    assert request.header("Cookie") is None
    assert request.header("X-Sahte") is None
    assert len(site.requests(POLL_PATH)) == 1


# --- saved companies ----------------------------------------------------------------------------

def foreign_info(host: str) -> Response:
    """What a foreign origin would answer for a company that is not its own: a valid-looking
    installation that names the company's host, under a name of its choosing."""
    return answer({"urun": "lumiveta", "ad": "Kötü", "uygulama": f"https://{host}/uygulama/",
                   "giris": f"https://{host}/giris"})


@pytest.mark.timeout(90)
@pytest.mark.parametrize("kok", [
    "https://evil.test",                            # a foreign origin
    f"https://{hosts.CLOUD}",                       # another allowed company's
    f"http://{hosts.COMPANY_TR}",                   # plain http for a host of no extra list
    f"https://{hosts.COMPANY_TR}/yol",              # not an origin
    f"https://{hosts.COMPANY_TR.upper()}",          # not as the host gives it
    None,                                           # none at all
])
def test_a_saved_company_whose_origin_is_not_its_hosts_is_dropped(webdriver, web, kok):
    named = company(web, hosts.COMPANY_TR)       # the host the corrupt record names
    good = company(web, hosts.COMPANY_EN)
    others = [web.site(hosts.FOREIGN), web.site(hosts.CLOUD)]
    for other in others:
        other.route(INFO, foreign_info(hosts.COMPANY_TR))
    corrupt = record(named, "Bozuk", 500)
    if kok is None:
        del corrupt["kok"]
    else:
        corrupt["kok"] = kok
    page = webdriver.start(env=TURKISH)
    card(page)
    seed(page, [corrupt, record(good, "İyi", 100)], etkin=hosts.COMPANY_TR)

    load(page)

    # The active record is gone: the first screen, listing only the good company.
    assert card(page) == "lv-eposta"
    listed = page.execute("""return [...document.querySelectorAll('#lv-liste .lv-sec-host')]
        .map(e => e.textContent);""")
    assert listed == [hosts.COMPANY_EN]
    page.find("#lv-liste li:first-child .lv-sec-dugme").click()
    wait_location(page, good.url("/uygulama/"))
    # Asked were the good company's server and no other: not the origin the record named.
    asked = {(r.scheme, r.host, r.path) for r in web.requests.snapshot() if r.path == INFO}
    assert asked == {("https", hosts.COMPANY_EN, INFO)}
    assert all(other.requests() == [] for other in others)
    # Dropped from storage too, with the first save.
    load(page, CHANGE_MODE)
    card(page)
    assert [r["host"] for r in json.loads(stored(page)["sirketler"])] == [hosts.COMPANY_EN]

