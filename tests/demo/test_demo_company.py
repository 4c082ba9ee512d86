"""The demo company over real TLS on loopback: what it answers, how it refuses bad
requests without falling over, and its launcher's namespaces."""

from __future__ import annotations

import hashlib
import http.client
import json
import os
import socket
import ssl
import subprocess
import sys
from pathlib import Path
from urllib.parse import urlencode

import pytest

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "demo"))

import certificates  # noqa: E402
import demo_company  # noqa: E402
from demo_company import Demo, Hosts  # noqa: E402

HOSTS = Hosts.from_settings()
API = "/wp-json/lvk/v1/"
TOKEN = "ab" * 32


class Clock:
    def __init__(self) -> None:
        self.now = 1000.0

    def __call__(self) -> float:
        return self.now


@pytest.fixture(scope="module")
def tls(tmp_path_factory) -> Path:
    folder = tmp_path_factory.mktemp("tls")
    certificates.make(folder, [HOSTS.company, HOSTS.central])
    return folder


class Running:
    """A demo on a free loopback port, and a client that trusts its CA."""

    def __init__(self, tls: Path) -> None:
        self.said: list[str] = []
        self.clock = Clock()
        self.demo = Demo(HOSTS, say=self.said.append, clock=self.clock)
        context = demo_company.tls_context(tls / "server.crt", tls / "server.key")
        self.server = demo_company.listen(self.demo, context, "127.0.0.1", 0)
        self.port = self.server.server_address[1]
        self.server.start()
        self.client_context = ssl.create_default_context(cafile=str(tls / "ca.crt"))

    def connection(self, host: str) -> http.client.HTTPSConnection:
        connection = http.client.HTTPSConnection(host, self.port, context=self.client_context,
                                                 timeout=30)
        # The name is the demo's; the address is loopback, as the demo's /etc/hosts says.
        connection.sock = self.client_context.wrap_socket(
            socket.create_connection(("127.0.0.1", self.port), timeout=30), server_hostname=host)
        return connection

    def request(self, host: str, method: str, path: str, body: bytes | str | None = None,
                headers: dict | None = None) -> tuple[int, dict, bytes]:
        connection = self.connection(host)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            answer = connection.getresponse()
            return answer.status, dict(answer.getheaders()), answer.read()
        finally:
            connection.close()

    def company(self, path: str, data=None, method: str | None = None, raw: bytes | None = None):
        body = raw if raw is not None else (None if data is None else json.dumps(data))
        status, headers, content = self.request(HOSTS.company, method or ("GET" if body is None else "POST"),
                                                path, body, {"Content-Type": "application/json"})
        return status, headers, content

    def company_json(self, endpoint: str, data=None, raw: bytes | None = None) -> tuple[int, dict]:
        status, _, content = self.company(API + endpoint, data, raw=raw)
        return status, json.loads(content)

    def central(self, endpoint: str, **form: str) -> tuple[int, dict, dict]:
        status, headers, content = self.request(
            HOSTS.central, "POST", API + endpoint, urlencode(form),
            {"Content-Type": "application/x-www-form-urlencoded"})
        return status, json.loads(content), headers

    def last_code(self) -> str:
        return next(line for line in reversed(self.said) if "sign-in code" in line).rsplit(" ", 1)[1]

    def stop(self) -> None:
        self.server.stop()


@pytest.fixture
def demo(tls):
    running = Running(tls)
    yield running
    running.stop()


def test_product_information_names_the_company_readable_from_the_start_page(demo):
    status, headers, content = demo.company(API + "uygulama-bilgi")

    origin = f"https://{HOSTS.company}"
    assert status == 200
    assert headers["Access-Control-Allow-Origin"] == "*"
    assert json.loads(content) == {"urun": "lumiveta", "ad": "Örnek Şirket",
                                   "uygulama": f"{origin}/uygulama/", "giris": f"{origin}/giris/",
                                   "logo": f"{origin}/logo.svg"}
    for path in ("/uygulama/", "/uygulama/uygulama.js", "/giris/", "/giris/giris.js", "/logo.svg"):
        assert demo.company(path)[0] == 200, path


def test_files_come_as_attachments_one_with_an_awkward_name(demo):
    status, headers, content = demo.company("/dosyalar/mesai.csv")

    assert status == 200
    assert content.decode() == demo_company.FILES["mesai.csv"][1].decode()
    disposition = headers["Content-Disposition"]
    assert disposition.startswith('attachment; filename="')
    assert "filename*=UTF-8''..%2FMesai%3A%20Aral%C4%B1k%20%22son%22%20taslak%3F.csv" in disposition


def test_notification_queue_welcomes_a_new_token_then_hands_out_what_was_queued(demo):
    assert demo.company_json("masaustu-bildirim", {"jeton": TOKEN}) == (
        404, {"code": "lvk_jeton_yok", "message": "Unknown token.", "data": {"status": 404}})

    assert demo.company_json("masaustu-jeton", {"jeton": TOKEN, "platform": "masaustu"})[0] == 200
    status, first = demo.company_json("masaustu-bildirim", {"jeton": TOKEN})
    assert status == 200 and first["aralik"] == 30
    assert [item["baslik"] for item in first["bildirimler"]] == ["Örnek Şirket: hoş geldiniz"]
    # Registering again (every page load does) welcomes no one twice.
    demo.company_json("masaustu-jeton", {"jeton": TOKEN})
    assert demo.company_json("masaustu-bildirim", {"jeton": TOKEN})[1]["bildirimler"] == []

    demo.company_json("bildirim-kuyrukla", {"jeton": TOKEN, "baslik": " İzin onaylandı ", "metin": "<b>x</b>"})
    demo.company_json("bildirim-kuyrukla", {"jeton": TOKEN, "baslik": ""})
    assert demo.company_json("masaustu-bildirim", {"jeton": TOKEN})[1]["bildirimler"] == [
        {"baslik": "İzin onaylandı", "metin": "<b>x</b>"}, {"baslik": "Örnek Şirket", "metin": ""}]


def test_email_sign_in_from_code_to_session(demo):
    status, sent, headers = demo.central("giris-eposta", eposta=" Ad.Soyad@Ornek.Example ")
    assert status == 200 and sent["ok"] is True and len(sent["b"]) == 32
    assert headers["Access-Control-Allow-Origin"] == "*"
    assert "sign-in code for ad.soyad@ornek.example: " in demo.said[-1]
    code = demo.last_code()
    verifier = "c3" * 32
    digest = hashlib.sha256(verifier.encode()).hexdigest()

    status, checked, _ = demo.central("giris-eposta-dogrula", b=sent["b"], kod=code, ozet=digest)
    assert status == 200
    assert checked["alan"] == f"https://{HOSTS.company}" and len(checked["kod"]) == 32
    # The handle is spent.
    assert demo.central("giris-eposta-dogrula", b=sent["b"], kod=code, ozet=digest)[1]["code"] == "lvk_gm_kod"

    wrong_verifier = demo.company_json("mobil-giris", {"kod": checked["kod"], "dogrulayici": "d4" * 32})
    assert wrong_verifier[1]["code"] == "lvk_giris_dogrulayici"
    # A refused verifier spends the code too: no second guess.
    assert demo.company_json("mobil-giris", {"kod": checked["kod"], "dogrulayici": verifier})[1][
        "code"] == "lvk_giris_kod"


def test_sign_in_page_trades_a_code_with_its_verifier_for_a_session(demo):
    _, sent, _ = demo.central("giris-eposta", eposta="ad@ornek.example")
    verifier = "e5" * 32
    _, checked, _ = demo.central("giris-eposta-dogrula", b=sent["b"], kod=demo.last_code(),
                                 ozet=hashlib.sha256(verifier.encode()).hexdigest())

    status, headers, content = demo.company(API + "mobil-giris", {"kod": checked["kod"], "dogrulayici": verifier})

    assert status == 200 and json.loads(content)["eposta"] == "ad@ornek.example"
    cookie = headers["Set-Cookie"].split(";")[0]
    assert "Secure" in headers["Set-Cookie"] and "HttpOnly" in headers["Set-Cookie"]
    status, _, content = demo.request(HOSTS.company, "GET", API + "oturum", headers={"Cookie": cookie})
    assert json.loads(content) == {"eposta": "ad@ornek.example"}


def test_return_link_code_signs_in_without_a_verifier_once(demo):
    link = demo.demo.return_link()
    assert link.startswith(f"lumiveta://giris?h={HOSTS.company}&kod=")
    code = link.rsplit("=", 1)[1]

    assert demo.company_json("mobil-giris", {"kod": code})[0] == 200
    assert demo.company_json("mobil-giris", {"kod": code})[0] == 403


def test_wrong_codes_count_down_then_lock_the_attempt_and_codes_expire(demo):
    _, sent, _ = demo.central("giris-eposta", eposta="ad@ornek.example")
    right = demo.last_code()
    wrong = f"{(int(right) + 1) % 1_000_000:06d}"
    digest = "0" * 64

    messages = [demo.central("giris-eposta-dogrula", b=sent["b"], kod=wrong, ozet=digest)[1]["message"]
                for _ in range(5)]
    status, locked, _ = demo.central("giris-eposta-dogrula", b=sent["b"], kod=right, ozet=digest)

    assert messages[0].endswith("4 deneme hakkınız kaldı.") and messages[-1].endswith("0 deneme hakkınız kaldı.")
    assert (status, locked["code"]) == (429, "lvk_gm_hiz")

    _, again, _ = demo.central("giris-eposta", eposta="ad@ornek.example")
    demo.clock.now += demo_company.CODE_LIFETIME + 1
    expired = demo.central("giris-eposta-dogrula", b=again["b"], kod=demo.last_code(), ozet=digest)
    assert (expired[0], expired[1]["code"]) == (400, "lvk_gm_sure")


BAD_REQUESTS = [
    # (what, host, method, path, body, headers, status, code)
    ("not JSON", "company", "POST", API + "masaustu-jeton", b"{jeton", {}, 400, "lvk_demo_json"),
    ("not UTF-8", "company", "POST", API + "masaustu-jeton", b"\xff\xfe", {}, 400, "lvk_demo_json"),
    ("JSON but no object", "company", "POST", API + "masaustu-jeton", b"[1]", {}, 400, "lvk_demo_json"),
    ("token not hex", "company", "POST", API + "masaustu-jeton", b'{"jeton": "x"}', {}, 400, "lvk_demo_jeton"),
    ("token not a text", "company", "POST", API + "masaustu-bildirim", b'{"jeton": 5}', {}, 400, "lvk_demo_jeton"),
    ("title not a text", "company", "POST", API + "bildirim-kuyrukla",
     json.dumps({"jeton": TOKEN, "baslik": []}).encode(), {}, 400, "lvk_demo_alan"),
    ("queue for an unknown token", "company", "POST", API + "bildirim-kuyrukla",
     json.dumps({"jeton": TOKEN}).encode(), {}, 404, "lvk_jeton_yok"),
    ("unknown endpoint", "company", "POST", API + "yok", b"{}", {}, 404, "rest_no_route"),
    ("GET on a POST endpoint", "company", "GET", API + "masaustu-bildirim", None, {}, 405, "lvk_demo_yontem"),
    ("POST to a page", "company", "POST", "/uygulama/", b"", {}, 405, "lvk_demo_yontem"),
    ("body too large", "company", "POST", API + "masaustu-jeton", b"x" * (demo_company.MAX_BODY + 1), {},
     413, "lvk_demo_buyuk"),
    ("length not a number", "company", "POST", API + "masaustu-jeton", None, {"Content-Length": "many"},
     400, "lvk_demo_uzunluk"),
    ("sign-in code unknown", "company", "POST", API + "mobil-giris", b'{"kod": "abc"}', {}, 403, "lvk_giris_kod"),
    ("e-mail without a domain", "central", "POST", API + "giris-eposta", b"eposta=ad%40", {}, 400, "lvk_gm_eposta"),
    ("e-mail missing", "central", "POST", API + "giris-eposta", b"", {}, 400, "lvk_gm_eposta"),
    ("code of letters", "central", "POST", API + "giris-eposta-dogrula",
     urlencode({"b": "0" * 32, "kod": "abcdef", "ozet": "0" * 64}).encode(), {}, 400, "lvk_gm_bicim"),
    ("digest too short", "central", "POST", API + "giris-eposta-dogrula",
     urlencode({"b": "0" * 32, "kod": "123456", "ozet": "00"}).encode(), {}, 400, "lvk_gm_bicim"),
    ("unknown handle", "central", "POST", API + "giris-eposta-dogrula",
     urlencode({"b": "0" * 32, "kod": "123456", "ozet": "0" * 64}).encode(), {}, 400, "lvk_gm_kod"),
    ("form not UTF-8", "central", "POST", API + "giris-eposta", b"eposta=\xff", {}, 400, "lvk_gm_bicim"),
    ("unknown central endpoint", "central", "POST", API + "yok", b"", {}, 404, "rest_no_route"),
]


@pytest.mark.parametrize("what, host, method, path, body, headers, status, code", BAD_REQUESTS,
                         ids=[case[0] for case in BAD_REQUESTS])
def test_bad_requests_get_a_clear_error_and_the_demo_goes_on(demo, what, host, method, path, body,
                                                             headers, status, code):
    name = HOSTS.company if host == "company" else HOSTS.central
    connection = demo.connection(name)
    connection.putrequest(method, path)
    for header, value in {"Content-Length": str(len(body or b"")), **headers}.items():
        connection.putheader(header, value)
    connection.endheaders(body)
    answer = connection.getresponse()
    refusal = json.loads(answer.read())
    connection.close()

    assert (answer.status, refusal["code"]) == (status, code)
    assert refusal["message"]
    assert demo.company(API + "uygulama-bilgi")[0] == 200


def test_other_hosts_and_paths_are_named_in_the_answer(demo):
    status, _, content = demo.request(HOSTS.company, "GET", "/", headers={"Host": "baska.example"})
    assert status == 421 and HOSTS.company.encode() in content and b"baska.example" in content
    status, _, content = demo.company("/yok/<b>")
    assert status == 404 and b"&lt;b&gt;" in content


def test_garbage_on_the_wire_ends_only_its_own_connection(demo):
    with socket.create_connection(("127.0.0.1", demo.port), timeout=30) as plain:
        plain.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n\r\n")     # no TLS at all
        try:
            assert plain.recv(100) == b""       # closed without an answer
        except ConnectionResetError:
            pass                                # or reset, the bytes left unread
    tls = demo.connection(HOSTS.company)
    tls.sock.sendall(b"\x00\x01 not http at all\r\n\r\n")
    assert b" 400 " in tls.sock.recv(1000)
    tls.close()

    assert demo.company(API + "uygulama-bilgi")[0] == 200


def test_a_port_in_use_says_what_to_do(demo, tls):
    context = demo_company.tls_context(tls / "server.crt", tls / "server.key")
    with pytest.raises(SystemExit) as ended:
        demo_company.listen(demo.demo, context, "127.0.0.1", demo.port)
    message = str(ended.value)
    assert f"port {demo.port} on 127.0.0.1 is already in use" in message
    assert "--port" in message and "Another demo" in message


# --- the launcher ------------------------------------------------------------------------

PROBE = """#!/usr/bin/python3
import json, os, sys, urllib.request
with urllib.request.urlopen("https://{company}/wp-json/lvk/v1/uygulama-bilgi") as answer:
    name = json.load(answer)["ad"]
data = os.path.join(os.environ["XDG_DATA_HOME"], "{app_id}")
json.dump({{"uid": os.getuid(), "gid": os.getgid(), "args": sys.argv[1:], "name": name,
           "data": os.listdir(data)}}, open(sys.argv[1], "w"))
"""


def user_namespaces() -> bool:
    return subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "--net", "true"],
                          capture_output=True).returncode == 0


@pytest.mark.skipif(not user_namespaces(), reason="this system allows no user namespaces")
def test_launcher_gives_the_program_the_demo_hosts_and_ca_and_changes_nothing_outside(tmp_path):
    app_id = json.loads(demo_company.SETTINGS.read_text())["applicationId"]
    probe = tmp_path / "probe"
    probe.write_text(PROBE.format(company=HOSTS.company, app_id=app_id))
    probe.chmod(0o755)
    data_home = tmp_path / "data"
    (data_home / app_id).mkdir(parents=True)
    (data_home / app_id / "saved-company").write_text("the user's own")
    hosts_before = Path("/etc/hosts").read_bytes()
    bundle = Path("/etc/ssl/certs/ca-certificates.crt")
    bundle_before = bundle.read_bytes()
    report = tmp_path / "report.json"
    environment = {**os.environ, "XDG_DATA_HOME": str(data_home),
                   "XDG_CACHE_HOME": str(tmp_path / "cache"), "DBUS_SESSION_BUS_ADDRESS": "disabled:"}

    run = subprocess.run([str(ROOT / "tools" / "demo" / "run"), str(probe), str(report), "--gizli"],
                         env=environment, capture_output=True, text=True, timeout=120)

    assert run.returncode == 0, run.stdout + run.stderr
    seen = json.loads(report.read_text())
    assert seen == {"uid": os.getuid(), "gid": os.getgid(), "args": [str(report), "--gizli"],
                    "name": "Örnek Şirket", "data": []}
    assert "e-mail sign-in codes appear here" in run.stdout
    assert Path("/etc/hosts").read_bytes() == hosts_before
    assert bundle.read_bytes() == bundle_before
    assert (data_home / app_id / "saved-company").read_text() == "the user's own"
