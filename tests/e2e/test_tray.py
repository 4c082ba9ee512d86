"""The tray icon's menu, read and clicked as a desktop panel does."""

from __future__ import annotations

import pytest

MENU_EN = ["Open Lumiveta", "-", "Attendance", "Add expense", "Scan business card", "-",
           "Change company", "Start at login", "-", "Quit Lumiveta"]
MENU_TR = ["Lumiveta'ı aç", "-", "Mesai", "Masraf ekle", "Kartvizit tara", "-",
           "Şirketi değiştir", "Oturum açılınca başlat", "-", "Lumiveta'tan çık"]


def labels(menu) -> list[str]:
    return ["-" if entry.kind == "separator" else entry.label for entry in menu.layout()]


@pytest.mark.parametrize("language, expected", [("en_GB:tr", MENU_EN), ("tr_TR", MENU_TR)])
def test_menu_entries_in_the_preferred_language(shell, tray, language, expected):
    shell.start("--gizli", env={"LANGUAGE": language})

    menu = tray.menu()

    assert labels(menu) == expected
    check = menu.layout()[7]
    assert (check.toggle_type, check.checked, check.enabled) == ("checkmark", False, True)


def test_start_at_login_entry_switches_the_autostart_file(shell, tray, home, program_path):
    shell.start("--gizli")
    menu = tray.menu()

    menu.click("Start at login")

    menu.wait_checked("Start at login", True)
    assert home.autostart_entries() == ["com.kelmar.lumiveta.desktop"]
    assert f'Exec="{program_path}" --gizli' in home.autostart_file.read_text().splitlines()

    menu.click("Start at login")

    menu.wait_checked("Start at login", False)
    assert home.autostart_entries() == []


def test_open_entry_shows_the_hidden_window(shell, tray):
    program = shell.start("--gizli")
    menu = tray.menu()

    menu.click("Open Lumiveta")

    program.window()


def test_quit_entry_ends_the_program_without_a_notice(shell, tray, notifications):
    program = shell.start()
    program.window()
    menu = tray.menu()

    menu.click("Quit Lumiveta")

    assert program.wait_exit() == 0
    assert notifications.all == []
