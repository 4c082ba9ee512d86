"""What a screen reader meets on the start page, through the real accessibility bus: every
stop of Tab and Shift+Tab around each card named and inside the card, fields that are not
called invalid before a failed submit, and a shown warning as its field's description; in
both languages."""

from __future__ import annotations

import pytest

from harness import hosts, screenshots
from harness.product import TEXTS
from harness.screen_reader import CONTROL_ROLES, Node
from harness.program import TITLE
from harness.start_page import ENGLISH, INFO, SEND, TURKISH, answer
from harness.waiting import wait_until

LANGUAGES = {"en": ENGLISH, "tr": TURKISH}
EMAIL = "ali@sirketiniz.example"
CARDS = ("lv-aciliyor", "lv-hata", "lv-eposta", "lv-kod", "lv-sec", "lv-onay")
# The warnings a failed submit of an empty field shows, by language.
EMPTY_EMAIL = {language: TEXTS[language]["epGecersiz"] for language in LANGUAGES}
EMPTY_ADDRESS = {language: TEXTS[language]["bos"] for language in LANGUAGES}


# Outside logs/e2e, which every run starts afresh.
WALKS = screenshots.FOLDER.parent / "screen-reader"
# The states a screen reader says aloud of a control.
ANNOUNCED = ("required", "invalid-entry")


def company(web):
    site = web.site(hosts.COMPANY_TR)
    site.route(INFO, answer({"urun": "lumiveta", "ad": "Sirketiniz A.Ş.", "logo": "",
                             "uygulama": site.url("/uygulama/"), "giris": site.url("/giris")}))
    site.page("/uygulama/", "<title>Uygulama</title>")
    return site


def shown_card(tree: Node) -> Node | None:
    return next((n for n in tree.walk() if n.element_id in CARDS), None)


def controls(card: Node) -> list[Node]:
    """The card's controls a keyboard reaches, in the page's order."""
    return [n for n in card.walk() if n.role in CONTROL_ROLES and "focusable" in n.states
            and "enabled" in n.states]


class StartPage:
    """The program on its start page, seen and driven as a screen reader's user does."""

    def __init__(self, shell, reader, env: dict[str, str]) -> None:
        self.reader = reader
        self.process = shell.start(env=env)
        self.window = self.process.window()

    def tree(self) -> Node:
        return self.reader.wait_tree(self.process.pid, lambda t: True, "the program's accessible tree")

    def wait_card(self, card_id: str) -> Node:
        """Waits until `card_id` shows and the focus is in it; returns the tree."""
        def ready(tree: Node) -> bool:
            card = shown_card(tree)
            focus = self.reader.focus(tree)
            return card is not None and card.element_id == card_id and focus is not None and (
                focus is card or focus in list(card.walk()))
        return self.reader.wait_tree(self.process.pid, ready, f"the card {card_id} with the focus in it")

    def focus(self) -> Node | None:
        return self.reader.focus(self.tree())

    def press(self, key: str, before: Node | None) -> Node | None:
        """Presses `key`; waits until the focus has moved from `before`; the new stop."""
        self.reader.key(self.window.id, key)

        def moved(tree: Node) -> bool:
            now = self.reader.focus(tree)
            return now is None or before is None or (now.element_id, now.role, now.name) != (
                before.element_id, before.role, before.name)
        return self.reader.focus(self.reader.wait_tree(self.process.pid, moved, f"the focus to leave "
                                                       f"{before.stop() if before else 'nothing'}"))

    def tab_to(self, element_id: str, limit: int = 12) -> Node:
        stop = self.focus()
        for _ in range(limit):
            if stop is not None and stop.element_id == element_id:
                return stop
            stop = self.press("Tab", stop)
        raise AssertionError(f"Tab never reached #{element_id}")

    def activate(self, element_id: str) -> None:
        self.tab_to(element_id)
        self.reader.key(self.window.id, "Return")

    def type(self, text: str) -> None:
        self.reader.type(self.window.id, text)

    def round(self, key: str, count: int) -> list[Node | None]:
        """The stops of `count` presses of `key` from the focus the card gave."""
        stops, stop = [], self.focus()
        for _ in range(count):
            stop = self.press(key, stop)
            stops.append(stop)
        return stops


def reach(page: StartPage, card_id: str, web):
    """Brings the start page to `card_id` the way a user does, with the keyboard; returns the
    company's site once one answers."""
    if card_id == "lv-eposta":
        page.wait_card("lv-eposta")
        return
    if card_id == "lv-kod":
        central = web.site(hosts.CENTRAL)
        central.route(SEND, answer({"ok": True, "b": "b" * 32}))
        page.wait_card("lv-eposta")
        page.tab_to("lv-ep")
        page.type(EMAIL)
        page.reader.key(page.window.id, "Return")
        page.wait_card("lv-kod")
        return
    page.wait_card("lv-eposta")
    page.activate("lv-adrese-gec")
    page.wait_card("lv-sec")
    if card_id == "lv-sec":
        return
    site = company(web)
    page.type(hosts.COMPANY_TR)
    page.reader.key(page.window.id, "Return")
    page.wait_card("lv-onay")
    if card_id == "lv-onay":
        return site
    site.fail(INFO)  # the company's answer, asked again on opening, now fails
    page.reader.key(page.window.id, "Return")  # the focus is on "Open"
    page.wait_card("lv-hata")
    return site


@pytest.mark.timeout(150)
@pytest.mark.parametrize("language", LANGUAGES)
@pytest.mark.parametrize("card_id", ["lv-eposta", "lv-sec", "lv-kod", "lv-onay", "lv-hata"])
def test_tab_goes_round_each_card_through_named_controls_only(shell, screen_reader, web,
                                                               card_id, language):
    page = StartPage(shell, screen_reader, LANGUAGES[language])
    reach(page, card_id, web)
    card = shown_card(page.wait_card(card_id))
    expected = controls(card)
    assert expected, f"no control on {card_id}"
    unnamed = [n.stop() for n in expected if not n.name.strip()]
    assert not unnamed, f"unnamed controls on {card_id}: {unnamed}"

    # Twice round the card each way: every stop one of its named controls, in order, and
    # past the last (before the first) on to the first (the last) again.
    order = [(n.element_id, n.name) for n in expected]
    count = len(order)
    forward = page.round("Tab", 2 * count)
    seen = [(s.element_id, s.name) if s is not None else None for s in forward]
    assert seen[0] in order, f"Tab on {card_id}: {seen}"
    first = order.index(seen[0])
    assert seen == (order[first:] + order[:first]) * 2, f"Tab on {card_id}: {seen}"
    backward = page.round("shift+Tab", 2 * count)
    seen = [(s.element_id, s.name) if s is not None else None for s in backward]
    reverse = order[::-1]
    assert seen[0] in reverse, f"Shift+Tab on {card_id}: {seen}"
    last = reverse.index(seen[0])
    assert seen == (reverse[last:] + reverse[:last]) * 2, f"Shift+Tab on {card_id}: {seen}"
    record_walk(card_id, language, card, expected)


def record_walk(card_id: str, language: str, card: Node, stops: list[Node]) -> None:
    """The card and its stops in the page's order as a screen reader announces them, kept
    beside the screenshots for the README's table."""
    WALKS.mkdir(parents=True, exist_ok=True)
    lines = [f"{s.role} | {s.name} | {s.description} | "
             + ", ".join(x for x in s.states if x in ANNOUNCED) for s in [card, *stops]]
    (WALKS / f"{card_id}-{language}.txt").write_text("\n".join(lines) + "\n")


@pytest.mark.timeout(120)
@pytest.mark.parametrize("language", LANGUAGES)
@pytest.mark.parametrize("card_id, field_id, warning_id, warnings", [
    ("lv-eposta", "lv-ep", "lv-ep-uyari", EMPTY_EMAIL),
    ("lv-sec", "lv-adres", "lv-uyari", EMPTY_ADDRESS),
])
def test_a_field_is_invalid_only_after_a_failed_submit_and_carries_its_warning(
        shell, screen_reader, web, language, card_id, field_id, warning_id, warnings):
    page = StartPage(shell, screen_reader, LANGUAGES[language])
    reach(page, card_id, web)
    page.tab_to(field_id)
    field = page.tree().find(field_id)
    assert "required" in field.states
    assert not field.invalid, f"{field.stop()} is announced invalid before anything was typed"
    assert field.description == ""

    page.reader.key(page.window.id, "Return")  # submits the empty field
    tree = page.reader.wait_tree(page.process.pid, lambda t: getattr(t.find(field_id), "invalid", False),
                                 f"{field_id} invalid after the failed submit")
    field = tree.find(field_id)
    warning = tree.find(warning_id)
    assert warning is not None and warning.text == warnings[language]
    assert field.description == warnings[language]
    assert field.focused, "the warning took the focus from the field"

    # Away and back: the field still says what was wrong.
    page.press("Tab", field)
    back = page.press("shift+Tab", None)
    assert (back.element_id, back.description) == (field_id, warnings[language])
    assert back.invalid

    # Typing something acceptable and sending it clears the warning, its description and
    # the invalid state; the company's answer is held so that the card stays.
    if card_id == "lv-sec":
        web.site(hosts.COMPANY_TR).hold(INFO)
        page.type(hosts.COMPANY_TR)
    else:
        web.site(hosts.CENTRAL).hold(SEND)
        page.type(EMAIL)
    page.reader.key(page.window.id, "Return")
    tree = page.reader.wait_tree(page.process.pid, lambda t: t.find(warning_id) is None,
                                 f"{warning_id} gone once the field was sent again")
    field = tree.find(field_id)
    assert (field.description, field.invalid) == ("", False)


def test_tab_past_a_company_page_leaves_the_focus_on_a_named_stop(shell, screen_reader, web):
    """A company page keeps no Tab of its own: past its last control the engine hands the focus
    to the window, and the view that takes it back is what a screen reader announces."""
    page = StartPage(shell, screen_reader, TURKISH)
    site = reach(page, "lv-onay", web)
    site.page(
        "/uygulama/", "<title>Uygulama</title><button id=bir>Birinci</button> <button id=iki>İkinci</button>")
    page.reader.key(page.window.id, "Return")  # "Open": the company's page
    reader, pid, window = page.reader, page.process.pid, page.window.id
    reader.wait_tree(pid, lambda t: t.find("iki") is not None, "the company's page")

    # The engine leaves the focused state on the control the focus left the page from (so the
    # way back in ends this test): a control counts as reached when it says it is focused,
    # and was not before.
    def on(element_id: str, key: str) -> None:
        assert not page.tree().find(element_id).focused, f"#{element_id} focused before {key}"
        reader.key(window, key)
        reader.wait_tree(pid, lambda t: t.find(element_id).focused, f"{key} on #{element_id}")

    def out(key: str) -> None:
        count = len(reader.focus_events(pid))
        reader.key(window, key)
        stop = wait_until(lambda: reader.focus_events(pid)[count:], 10, f"the stop after {key}")[-1]
        assert (stop.role, stop.name) == ("filler", TITLE), f"{key} out of the page: {stop.stop()}"

    on("bir", "Tab")
    on("iki", "Tab")
    out("Tab")
    on("bir", "Tab")
    out("shift+Tab")


HEADINGS = {language: TEXTS[language]["epBaslik"] for language in LANGUAGES}
FIELD_NAMES = {language: TEXTS[language]["epEtiket"] for language in LANGUAGES}


@pytest.mark.parametrize("language", LANGUAGES)
def test_the_first_keys_after_start_land_in_the_email_field(shell, screen_reader, web,
                                                            language):
    hub = web.site(hosts.CENTRAL)
    hub.route(SEND, answer({"ok": True, "b": "b" * 32}))
    page = StartPage(shell, screen_reader, LANGUAGES[language])
    tree = page.wait_card("lv-eposta")

    # The field has the keyboard, named as before, inside the card its heading names.
    focus = page.reader.focus(tree)
    assert (focus.element_id, focus.name) == ("lv-ep", FIELD_NAMES[language])
    assert "required" in focus.states and not focus.invalid
    assert shown_card(tree).name == HEADINGS[language]
    # Typed at once, with no click or Tab first, the address is what gets sent.
    page.type(EMAIL)
    page.reader.key(page.window.id, "Return")
    sent = hub.wait_for_request(SEND)
    assert sent.text() == "eposta=" + EMAIL.replace("@", "%40")
