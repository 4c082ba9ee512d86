"""Native commands from pages: what each answers, and which pages are refused."""

from __future__ import annotations

import pytest

from harness import hosts
from harness.commands import assert_nothing_else_opened, invoke
from harness.product import START_PAGE

CANNOT_OPEN = "Bu adres açılamaz."


def company_page(web, host=hosts.COMPANY, body="<title>Panel</title>"):
    return web.site(host).page("/panel", body)


@pytest.fixture(params=["local", "company", "cloud"])
def granted_page(request, webdriver, web):
    """A page the access rules grant: the start page, a company page, a cloud workspace."""
    page = webdriver.start()
    if request.param == "local":
        page.wait_for_script(f"location.href === {START_PAGE!r}")
    else:
        site = company_page(web, hosts.COMPANY if request.param == "company" else hosts.CLOUD)
        page.get(site.url("/panel"))
    return page


@pytest.mark.parametrize("name, args, answer", [
    ("lv_bilgi", None, {"ok": {"surum": "1.0.0", "isletim": "linux"}}),
    ("lv_bilgi", {"extra": [1, 2]}, {"ok": {"surum": "1.0.0", "isletim": "linux"}}),
    ("lv_acilis_url", None, {"ok": None}),
    ("lv_bildirim_izin", None, {"ok": "granted"}),
    ("lv_bildirim_izin_iste", None, {"ok": "granted"}),
])
def test_commands_answer_granted_pages(granted_page, name, args, answer):
    assert invoke(granted_page, name, args) == answer


def test_unknown_names_and_bad_arguments_fail_without_effect(granted_page, notifications,
                                                             url_handler):
    failures = [
        invoke(granted_page, "lv_yok"),
        invoke(granted_page, "LV_BILGI"),
        invoke(granted_page, "lv_bildir", {"baslik": "Başlık"}),
        invoke(granted_page, "lv_bildir", {"baslik": 5, "metin": "x"}),
        invoke(granted_page, "lv_disac", {"url": None}),
        invoke(granted_page, "lv_disac", {}),
    ]
    for failure in failures:
        assert set(failure) == {"error"} and failure["error"], failure
    assert "lv_yok" in failures[0]["error"]
    # Anything shown or opened would have arrived before this answer.
    assert invoke(granted_page, "lv_bildir", {"baslik": "son", "metin": ""}) == {"ok": None}
    assert [n.title for n in notifications.wait("son")] == ["son"]
    assert_nothing_else_opened(granted_page, url_handler)


@pytest.mark.parametrize("baslik, metin, title, body", [
    ("", "x", "Lumiveta", "x"),
    ("Duyuru", "", "Duyuru", ""),
    ("Satır\tbir\nsatır iki", "  gövde\r\n", "Satır bir satır iki", "gövde"),
    ("\u0007\u0085 \u00a0", "y", "Lumiveta", "y"),
    ("ş" * 200, "b" * 400, "ş" * 120, "b" * 300),
    ("😀" * 130, "z", "😀" * 120, "z"),
])
def test_bildir_shows_the_cleaned_notification(webdriver, notifications, baslik, metin, title,
                                               body):
    page = webdriver.start()

    assert invoke(page, "lv_bildir", {"baslik": baslik, "metin": metin}) == {"ok": None}

    shown = notifications.wait(title)
    assert [(n.title, n.body) for n in shown] == [(title, body)]


def test_bildir_with_nothing_to_say_fails(webdriver, notifications):
    page = webdriver.start()

    assert invoke(page, "lv_bildir", {"baslik": " \t", "metin": "\u0000"}) == {
        "error": "Boş bildirim."}
    assert invoke(page, "lv_bildir", {"baslik": "sonra", "metin": ""}) == {"ok": None}
    assert [n.title for n in notifications.wait("sonra")] == ["sonra"]


def test_disac_opens_web_mail_and_telephone_addresses(webdriver, url_handler):
    page = webdriver.start()
    addresses = {
        "https://evil.test/kampanya?x=1": "https://evil.test/kampanya?x=1",
        "HTTPS://WWW.Kelmar.Example": "https://www.kelmar.example/",
        "http://example.org/a b": "http://example.org/a%20b",
        "mailto:ik@kelmar.example": "mailto:ik@kelmar.example",
        "tel:+902120000000": "tel:+902120000000",
    }
    for given, handed_over in addresses.items():
        assert invoke(page, "lv_disac", {"url": given}) == {"ok": None}, given
        url_handler.wait(handed_over)

    assert url_handler.opened() == list(addresses.values())


def test_disac_refuses_what_may_not_leave(webdriver, url_handler):
    page = webdriver.start()
    refused = ["", "/panel", "panel.html", "file:///etc/passwd", "javascript:alert(1)",
               "data:text/html,<b>x</b>", "lumiveta://giris?h=x&kod=1", "ftp://example.org/",
               "https://example.org/" + "x" * (4001 - len("https://example.org/"))]

    for address in refused:
        assert invoke(page, "lv_disac", {"url": address}) == {"error": CANNOT_OPEN}, address

    exactly_4000 = "https://example.org/" + "y" * (4000 - len("https://example.org/"))
    assert invoke(page, "lv_disac", {"url": exactly_4000}) == {"ok": None}
    assert url_handler.wait() == [exactly_4000]


# A frame or page that is not granted tries every way to reach the channel and reports
# what it saw to the page above it.
PROBE = """<script>
const tries = [
  ['lv_bildir', {baslik: 'sızma', metin: 'x'}],
  ['lv_disac', {url: 'https://evil.test/sizdi'}],
  ['lv_bilgi', {}],
];
const results = [];
Promise.all(tries.map(([name, args]) =>
  fetch('ipc://localhost/' + name, {method: 'POST', body: JSON.stringify(args)})
    .then(r => r.text().then(t => results.push([name, r.status, t])),
          e => results.push([name, 'failed', String(e)]))
  .then(() => fetch('ipc://localhost/' + name,
                    {method: 'POST', mode: 'no-cors', body: JSON.stringify(args)})
    .catch(() => null))
)).then(() => parent.postMessage(JSON.stringify(results), '*'));
</script>"""


@pytest.mark.parametrize("frame_host, sandbox, refused", [
    # A foreign frame: its own origin is refused, and it may read the refusal.
    (hosts.FOREIGN, "", 403),
    # The company's own page in a sandboxed frame has an opaque ("null") origin: refused
    # without an answer it may read.
    (hosts.COMPANY, "sandbox='allow-scripts'", "failed"),
])
def test_frames_inside_a_company_page_are_refused(webdriver, web, notifications, url_handler,
                                                  frame_host, sandbox, refused):
    company = web.site(hosts.COMPANY)  # one Site per host: a second call would replace it
    frame_site = company if frame_host == hosts.COMPANY else web.site(frame_host)
    frame = frame_site.page("/frame", PROBE)
    site = company.page("/panel", (
        "<title>Panel</title><script>window.__sonuc = null;"
        "addEventListener('message', e => { window.__sonuc = e.data; });</script>"
        f"<iframe {sandbox} src='{frame.url('/frame')}'></iframe>"))
    page = webdriver.start()
    page.get(site.url("/panel"))

    results = page.wait_for_script("window.__sonuc && JSON.parse(window.__sonuc)")

    assert sorted(name for name, _status, _text in results) == ["lv_bildir", "lv_bilgi",
                                                                "lv_disac"]
    assert all(status == refused for _name, status, _text in results), results
    # The company page itself still gets answers, and nothing leaked before them.
    assert invoke(page, "lv_bildir", {"baslik": "izinli", "metin": ""}) == {"ok": None}
    assert [n.title for n in notifications.wait("izinli")] == ["izinli"]
    assert_nothing_else_opened(page, url_handler)


def test_plain_http_test_host_is_refused_every_command(webdriver, web, notifications,
                                                       url_handler):
    site = web.site(hosts.DEV, tls=False).page("/", "<title>Deneme</title>")
    page = webdriver.start(env={"LUMIVETA_DENEME": f"{hosts.DEV}:{site.port}"})
    page.get(site.url("/"))

    for name, args in [("lv_bilgi", {}), ("lv_acilis_url", {}), ("lv_bildirim_izin", {}),
                       ("lv_bildirim_izin_iste", {}),
                       ("lv_bildir", {"baslik": "x", "metin": "y"}),
                       ("lv_disac", {"url": "https://evil.test/"})]:
        answer = invoke(page, name, args)
        assert set(answer) == {"error"} and "not allowed" in answer["error"], (name, answer)
    assert page.title == "Deneme"
    assert notifications.all == []
    assert url_handler.opened() == []


@pytest.mark.parametrize("host", [hosts.CLOUD_APEX, hosts.FOREIGN])
def test_pages_outside_the_allow_list_cannot_act_while_they_load(webdriver, web, notifications,
                                                                 url_handler, host):
    # The page runs its script before the window takes it out again.
    # It has no channel object of ours, so it tries the scheme itself as well.
    outside = web.site(host).page("/", "<title>Dış</title><script>"
                                  "if (window.__lvKanal) {"
                                  "window.__lvKanal.invoke('lv_bildir', {baslik: 'sızma', metin: 'x'});"
                                  "window.__lvKanal.invoke('lv_disac', {url: 'https://evil.test/sizdi'}); }"
                                  "fetch('ipc://localhost/lv_bildir', {method: 'POST',"
                                  " body: JSON.stringify({baslik: 'sızma', metin: 'x'})}).catch(() => 0);"
                                  "fetch('ipc://localhost/lv_disac', {method: 'POST',"
                                  " body: JSON.stringify({url: 'https://evil.test/sizdi'})}).catch(() => 0);"
                                  "fetch('/bitti', {method: 'POST'});</script>")
    outside.page("/bitti", "")
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")

    page.execute(f"location.href = {outside.url('/')!r}")

    assert url_handler.wait(outside.url("/")) == [outside.url("/")]
    assert page.wait_for_script(f"location.href === {START_PAGE!r}")
    # Our own later notification arrives after anything the page could have caused.
    assert invoke(page, "lv_bildir", {"baslik": "sonra", "metin": ""}) == {"ok": None}
    assert [n.title for n in notifications.wait("sonra")] == ["sonra"]
    assert_nothing_else_opened(page, url_handler, before=[outside.url("/")])


def test_other_request_kinds_never_run_a_command(webdriver, notifications, url_handler):
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")

    status = page.execute_async("""const done = arguments[0];
        fetch('ipc://localhost/lv_bilgi').then(r => done(r.status), e => done(String(e)));""")
    page.execute("""const img = new Image();
        img.src = 'ipc://localhost/lv_disac?url=https://evil.test/img';
        const f = document.createElement('form');
        f.method = 'post'; f.action = 'ipc://localhost/lv_disac';
        const i = document.createElement('input');
        i.name = 'url'; i.value = 'https://evil.test/form';
        f.appendChild(i); document.body.appendChild(f); f.submit();""")

    oversized = invoke(page, "lv_bildir", {"baslik": "x" * 70_000, "metin": ""})

    assert status == 405
    assert "too large" in oversized.get("error", ""), oversized
    assert invoke(page, "lv_bildir", {"baslik": "sonra", "metin": ""}) == {"ok": None}
    assert [n.title for n in notifications.wait("sonra")] == ["sonra"]
    assert_nothing_else_opened(page, url_handler)
    assert page.wait_for_script(f"location.href === {START_PAGE!r}")


def test_start_page_is_served_under_its_content_policy(webdriver):
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")

    policy = page.execute_async("""const done = arguments[0];
        fetch('/index.html').then(r => done(r.headers.get('content-security-policy')));""")
    types = page.execute_async("""const done = arguments[0];
        Promise.all(['/index.html', '/baslat.js', '/baslat.css'].map(p => fetch(p).then(
            r => [p, r.headers.get('content-type'), r.headers.get('x-content-type-options')])))
            .then(done, e => done(String(e)));""")
    # The page's own script runs under nosniff only when it is served with its exact type:
    # every card is hidden in the markup, and only the script shows one.
    own_script_ran = page.wait_for_script(
        "!!document.querySelector('.lv-kart:not([hidden])')", timeout=20)
    ran = page.execute("""const s = document.createElement('script');
        s.textContent = 'window.__satir = 1;';
        document.head.appendChild(s);
        return window.__satir === 1;""")

    assert own_script_ran
    assert ran is False
    assert types == [
        ["/index.html", "text/html; charset=utf-8", "nosniff"],
        ["/baslat.js", "text/javascript; charset=utf-8", "nosniff"],
        ["/baslat.css", "text/css; charset=utf-8", "nosniff"],
    ]
    assert policy.startswith("default-src 'self'; ")
    assert "script-src 'self' 'sha256-" in policy
    assert "'unsafe-inline'" not in policy
