"""Prints, as JSON, the entries of the shown pop-up menu of the program "lumiveta" as AT-SPI
reads them: top level only, a separator as "-". Run as a child with the bus's address in
AT_SPI_BUS_ADDRESS: the AT-SPI library reads its bus once per process."""

import json

import pyatspi

ENTRY_ROLES = {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU,
               pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_SEPARATOR}


def showing(accessible) -> bool:
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def popup_entries(application) -> list[str]:
    # A pop-up menu is a window of its own whose child is the menu.
    for window in children(application):
        for menu in children(window):
            if menu.getRole() == pyatspi.ROLE_MENU and showing(menu):
                return ["-" if entry.getRole() == pyatspi.ROLE_SEPARATOR else entry.name
                        for entry in children(menu)
                        if entry.getRole() in ENTRY_ROLES and showing(entry)]
    return []


def main() -> None:
    desktop = pyatspi.Registry.getDesktop(0)
    for application in children(desktop):
        if application is not None and application.name == "lumiveta":
            entries = popup_entries(application)
            if entries:
                print(json.dumps(entries))
                return
    print("[]")


main()
