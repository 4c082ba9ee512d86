"""Files that company pages offer: saved in the Downloads folder under a safe name that
never replaces anything, with one notification when each ends."""

from __future__ import annotations

import os
from pathlib import Path

import pytest

from harness import hosts
from harness.web import Response

SAVED_EN = "Saved to your Downloads folder"
SAVED_TR = "İndirilenler klasörüne kaydedildi"
FAILED_EN = "The download could not be completed"
FAILED_TR = "İndirme tamamlanamadı"


@pytest.fixture
def company(web):
    return web.site(hosts.COMPANY).page("/panel", "<title>Panel</title>")


def download(page, *paths: str, attribute: bool = False) -> None:
    """Follows links to `paths` from the company page, as a user's clicks would; with
    `attribute`, links marked `download`, which start no navigation (so they do not end
    each other). The clicks come after the script has returned: WebDriver would otherwise
    wait for the download's navigation to end."""
    page.execute("const [paths, attribute] = arguments; setTimeout(() => {"
                 " for (const path of paths) { const a = document.createElement('a');"
                 " a.href = path; if (attribute) a.download = '';"
                 " document.body.append(a); a.click(); } }, 0);", list(paths), attribute)


def open_panel(webdriver, company, *args, env=None):
    page = webdriver.start(*args, env=env)
    page.get(company.url("/panel"))
    return page


def files_outside(home) -> set[str]:
    """Everything in HOME except the Downloads folder and the program's own folders."""
    skip = {home.downloads, home.cache, home.data, home.runtime, home.config}
    found = set()
    for root, folders, files in os.walk(home.root):
        folders[:] = [f for f in folders if os.path.join(root, f) not in map(str, skip)]
        found.update(os.path.join(root, f) for f in files)
    return found


@pytest.mark.parametrize("language, title", [("en_US", SAVED_EN), ("tr_TR", SAVED_TR)])
def test_download_lands_in_the_downloads_folder_with_a_notification(
        webdriver, web, company, home, notifications, language, title):
    company.attachment("/rapor", b"%PDF-1.4 rapor", "rapor.pdf", "application/pdf")
    page = open_panel(webdriver, company, env={"LANGUAGE": language})

    download(page, "/rapor")

    note = notifications.wait(title)[0]
    assert note.body == "rapor.pdf"
    assert home.downloaded() == ["rapor.pdf"]
    assert (home.downloads / "rapor.pdf").read_bytes() == b"%PDF-1.4 rapor"
    assert page.url == company.url("/panel")


def test_three_downloads_of_one_name_are_numbered(webdriver, company, home, notifications):
    company.attachment("/liste", b"a;b\n", "liste.csv", "text/csv")
    page = open_panel(webdriver, company)

    for count in (1, 2, 3):
        download(page, "/liste")
        notifications.wait(SAVED_EN, count=count)

    assert [n.body for n in notifications.all] == ["liste.csv", "liste (2).csv", "liste (3).csv"]
    assert home.downloaded() == ["liste (2).csv", "liste (3).csv", "liste.csv"]


def test_overlapping_downloads_of_one_name_never_share_a_file(webdriver, web, company, home,
                                                               notifications):
    gate = web.new_gate()
    contents = {f"/parca{n}": f"parça {n}\n".encode() for n in range(3)}
    for path, content in contents.items():
        company.route(path, Response(200, content, "text/plain", {
            "Content-Disposition": 'attachment; filename="ortak.txt"'}, body_gate=gate))
    page = open_panel(webdriver, company)

    for count, path in enumerate(contents, 1):
        download(page, path, attribute=True)
        gate.waiting.wait(count=count, timeout=20)
    # All three are running at once, their bodies held back.
    gate.release()

    notes = notifications.wait(SAVED_EN, count=3, timeout=20)
    assert sorted(n.body for n in notes) == ["ortak (2).txt", "ortak (3).txt", "ortak.txt"]
    assert home.downloaded() == ["ortak (2).txt", "ortak (3).txt", "ortak.txt"]
    saved = sorted((home.downloads / name).read_bytes() for name in home.downloaded())
    assert saved == sorted(contents.values())


# What the engine suggests for each header, then our rule: the file always lands directly
# in the Downloads folder and nothing else in HOME changes.
HOSTILE = [
    ('attachment; filename="../../.bashrc"', "bashrc"),
    ('attachment; filename="..\\\\..\\\\x"', "x"),
    ('attachment; filename="a:b.txt"', "a_b.txt"),
    ("attachment; filename*=UTF-8''a%0Ab%09c%1B.txt", "a_b_c_.txt"),
    ("attachment; filename*=UTF-8''%C5%9Eirket%20raporu.txt", "Şirket raporu.txt"),
    ('attachment; filename="..."', "indirme"),
    ('attachment; filename="   "', "indirme"),
    ('attachment; filename="' + "x" * 300 + '.txt"', "x" * 240 + ".txt"),
]


@pytest.mark.parametrize("disposition, saved", HOSTILE,
                         ids=["dot-dot-slash", "backslashes", "colon", "control-characters",
                              "utf-8", "only-dots", "only-spaces", "300-bytes"])
def test_hostile_names_land_inside_the_folder(webdriver, company, home, notifications,
                                              disposition, saved):
    company.route("/dosya", Response(200, b"icerik", "application/octet-stream",
                                     {"Content-Disposition": disposition}))
    page = open_panel(webdriver, company)
    before = files_outside(home)

    download(page, "/dosya")

    assert notifications.wait(SAVED_EN)[0].body == saved
    assert home.downloaded() == [saved]
    assert (home.downloads / saved).read_bytes() == b"icerik"
    assert files_outside(home) == before


def test_symbolic_links_in_the_folder_are_never_written_through(webdriver, company, home,
                                                                 notifications):
    outside = home.root / "gizli.txt"
    outside.write_text("dokunma")
    (home.downloads / "rapor.txt").symlink_to(outside)
    (home.downloads / "sarkan.txt").symlink_to(home.root / "yok" / "sarkan.txt")
    company.attachment("/rapor", b"yeni", "rapor.txt").attachment("/sarkan", b"yeni", "sarkan.txt")
    page = open_panel(webdriver, company)

    download(page, "/rapor")
    notifications.wait(SAVED_EN)
    download(page, "/sarkan")
    notes = notifications.wait(SAVED_EN, count=2)

    assert [n.body for n in notes] == ["rapor (2).txt", "sarkan (2).txt"]
    assert outside.read_text() == "dokunma"
    assert not (home.root / "yok").exists()
    assert (home.downloads / "rapor (2).txt").read_bytes() == b"yeni"
    assert (home.downloads / "sarkan (2).txt").read_bytes() == b"yeni"


# What may wait in the Downloads folder at the name the engine writes to while it
# downloads: nothing there is followed, written, moved or replaced.
def partial_is_link_to_a_file(home, partial):
    (home.root / "hedef.txt").write_text("dokunma")
    partial.symlink_to(home.root / "hedef.txt")


def partial_is_dangling_link(home, partial):
    partial.symlink_to(home.root / "yok.txt")


def partial_is_the_users_file(home, partial):
    partial.write_text("kullanıcının")


@pytest.mark.parametrize("prepare", [partial_is_link_to_a_file, partial_is_dangling_link,
                                     partial_is_the_users_file])
@pytest.mark.parametrize("outcome", ["finished", "broken"])
def test_the_partial_file_name_in_the_folder_is_never_written_through(
        webdriver, company, home, notifications, prepare, outcome):
    partial = home.downloads / "rapor.txt.wkdownload"
    prepare(home, partial)
    before = {p.name: (p.is_symlink(), os.readlink(p) if p.is_symlink() else p.read_bytes())
              for p in home.downloads.iterdir()}
    outside = files_outside(home)
    contents = {p: p.read_bytes() for p in map(Path, outside)}
    company.route("/rapor", Response(200, b"yeni" * 25000, "text/plain", {
        "Content-Disposition": 'attachment; filename="rapor.txt"'}, truncate=outcome == "broken"))
    page = open_panel(webdriver, company)

    download(page, "/rapor")

    note = notifications.wait(SAVED_EN if outcome == "finished" else FAILED_EN)[0]
    assert note.body == "rapor.txt"
    after = {p.name: (p.is_symlink(), os.readlink(p) if p.is_symlink() else p.read_bytes())
             for p in home.downloads.iterdir() if p.name != "rapor.txt"}
    assert after == before
    assert files_outside(home) == outside
    assert {p: p.read_bytes() for p in map(Path, outside)} == contents
    saved = home.downloads / "rapor.txt"
    if outcome == "finished":
        assert not saved.is_symlink() and saved.read_bytes() == b"yeni" * 25000
    else:
        assert not saved.exists() and not saved.is_symlink()


def test_a_missing_downloads_folder_is_made(webdriver, company, home, notifications):
    home.downloads.rmdir()
    company.attachment("/rapor", b"rapor", "rapor.pdf")
    page = open_panel(webdriver, company)

    download(page, "/rapor")

    assert notifications.wait(SAVED_EN)[0].body == "rapor.pdf"
    assert home.downloaded() == ["rapor.pdf"]


def test_without_a_named_downloads_folder_the_usual_one_is_made_and_used(webdriver, company,
                                                                         home, notifications):
    # No user-dirs.dirs (a desktop without xdg-user-dirs) and no ~/Downloads yet.
    (home.config / "user-dirs.dirs").unlink()
    home.downloads.rmdir()
    company.route("/profil", Response(200, b"echo", "application/octet-stream",
                                      {"Content-Disposition": "attachment; filename*=UTF-8''.profile"}))
    page = open_panel(webdriver, company)

    download(page, "/profil")

    # The notification says the Downloads folder, and that is where the file is.
    name = notifications.wait(SAVED_EN)[0].body
    assert not name.startswith(".")
    assert home.downloaded() == [name]
    assert (home.downloads / name).read_bytes() == b"echo"
    assert not (home.root / ".profile").exists() and not (home.root / name).exists()


@pytest.mark.parametrize("language, title", [("en_US", FAILED_EN), ("tr_TR", FAILED_TR)])
def test_a_broken_download_gets_the_failure_notification_once(webdriver, company, home,
                                                               notifications, language, title):
    company.route("/kopuk", Response(200, b"x" * 100000, "application/octet-stream",
                                     {"Content-Disposition": 'attachment; filename="kopuk.zip"'},
                                     truncate=True))
    company.attachment("/sonra", b"sonra", "sonra.txt")
    page = open_panel(webdriver, company, env={"LANGUAGE": language})

    download(page, "/kopuk")
    assert notifications.wait(title)[0].body == "kopuk.zip"
    # A later download's notification: by then a second one for the first would have come.
    download(page, "/sonra")
    notifications.wait(count=2)

    assert [(n.title, n.body) for n in notifications.all][0] == (title, "kopuk.zip")
    assert len([n for n in notifications.all if n.body == "kopuk.zip"]) == 1
    assert home.downloaded() == ["sonra.txt"]  # nothing of the broken one is left


def test_an_existing_file_is_never_replaced(webdriver, company, home, notifications):
    (home.downloads / "liste.csv").write_text("eski")
    for n in range(2, 1000):
        (home.downloads / f"liste ({n}).csv").write_text("eski")
    company.attachment("/liste", b"yeni", "liste.csv")
    page = open_panel(webdriver, company)

    download(page, "/liste")

    assert notifications.wait(FAILED_EN)[0].body == "liste.csv"
    assert (home.downloads / "liste.csv").read_text() == "eski"
    assert len(home.downloaded()) == 999
    assert all((home.downloads / name).read_text() == "eski" for name in home.downloaded())
