"""Prints, as JSON, what AT-SPI reads of the program (named on the accessibility bus by its
application id): with no argument the entries
of its shown pop-up menu (top level only, a separator as "-"), with "focus" the role and
text of the widget that has the keyboard (null for none), with "find" the text of the shown
find bar's entry and of the status label beside it (null when no bar is shown). Run as a child with the bus's
address in AT_SPI_BUS_ADDRESS: the AT-SPI library reads its bus once per process."""

import json
import sys

import pyatspi

from product import APP_ID  # GTK names the program on the bus by its program name

ENTRY_ROLES = {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU,
               pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_SEPARATOR}


def has(accessible, state) -> bool:
    return accessible.getState().contains(state)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def popup_entries(application) -> list[str]:
    # A pop-up menu is a window of its own whose child is the menu.
    for window in children(application):
        for menu in children(window):
            if menu.getRole() == pyatspi.ROLE_MENU and has(menu, pyatspi.STATE_SHOWING):
                return ["-" if entry.getRole() == pyatspi.ROLE_SEPARATOR else entry.name
                        for entry in children(menu)
                        if entry.getRole() in ENTRY_ROLES and has(entry, pyatspi.STATE_SHOWING)]
    return []


def focused(accessible):
    if has(accessible, pyatspi.STATE_FOCUSED):
        return accessible
    if accessible.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        return None  # rows never hold the keyboard of a text field
    for child in children(accessible):
        if child is not None and (found := focused(child)):
            return found
    return None


def focus(application):
    for window in children(application):
        if has(window, pyatspi.STATE_ACTIVE) and (widget := focused(window)):
            text = widget.queryText().getText(0, -1) if widget.getRole() == pyatspi.ROLE_TEXT else None
            return {"role": widget.getRoleName(), "text": text}
    return None


def find_row(accessible):
    """The shown row holding a text field and a label: the find bar's."""
    if accessible.getRole() in (pyatspi.ROLE_DOCUMENT_WEB, pyatspi.ROLE_TABLE):
        return None  # the page's own fields and labels are not the window's
    kids = [child for child in children(accessible) if child is not None]
    roles = {child.getRole() for child in kids}
    if {pyatspi.ROLE_TEXT, pyatspi.ROLE_LABEL} <= roles and has(accessible, pyatspi.STATE_SHOWING):
        return kids
    for child in kids:
        if (found := find_row(child)) is not None:
            return found
    return None


def find_bar(application):
    for window in children(application):
        if (row := find_row(window)) is not None:
            entry = next(c for c in row if c.getRole() == pyatspi.ROLE_TEXT)
            label = next(c for c in row if c.getRole() == pyatspi.ROLE_LABEL)
            return {"text": entry.queryText().getText(0, -1), "status": label.name}
    return None


def main() -> None:
    desktop = pyatspi.Registry.getDesktop(0)
    application = next((a for a in children(desktop) if a is not None and a.name == APP_ID),
                       None)
    if len(sys.argv) > 1 and sys.argv[1] == "focus":
        print(json.dumps(focus(application) if application else None))
    elif len(sys.argv) > 1 and sys.argv[1] == "find":
        print(json.dumps(find_bar(application) if application else None))
    else:
        print(json.dumps(popup_entries(application) if application else []))


main()
