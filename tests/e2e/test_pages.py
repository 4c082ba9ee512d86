"""Pages in the window, driven through WebDriver: what loads inside and what goes outside."""

from __future__ import annotations

import pytest

from harness import hosts
from harness.product import START_PAGE



def test_window_starts_on_the_local_start_page(webdriver):
    page = webdriver.start()

    assert page.wait_for_script("location.href") == START_PAGE


@pytest.mark.parametrize("host", [hosts.COMPANY, hosts.COMPANY_APEX, hosts.CENTRAL, hosts.CLOUD])
def test_admitted_company_page_loads_in_the_window(webdriver, web, host):
    site = web.site(host).page("/panel", "<title>Panel</title><h1 id='baslik'>Hoş geldiniz</h1>")
    page = webdriver.start()

    page.get(site.url("/panel"))

    assert page.url == site.url("/panel")
    assert page.find("#baslik").text == "Hoş geldiniz"
    request = site.wait_for_request("/panel")
    assert (request.method, request.server_name) == ("GET", host)


def test_link_to_a_foreign_site_opens_outside(webdriver, web, url_handler):
    # A foreign web page may start loading in the window (a frame could need it); once it
    # arrives the window hands its address outside and returns to the last company page.
    foreign = web.site(hosts.FOREIGN).page("/", "<title>Yabancı</title>")
    company = web.site(hosts.COMPANY).page(
        "/", f"<title>Şirket</title><a id='dis' href='{foreign.url('/kampanya?x=1')}'>Kampanya</a>"
             "<a id='posta' href='mailto:ik@kelmar.example'>Posta</a>")
    page = webdriver.start()
    page.get(company.url("/"))

    page.find("#dis").click()

    assert url_handler.wait(foreign.url("/kampanya?x=1")) == [foreign.url("/kampanya?x=1")]
    assert page.wait_for_script(f"location.href === {company.url('/')!r} && !!document.getElementById('posta')")

    page.find("#posta").click()

    assert url_handler.wait("mailto:ik@kelmar.example") == [foreign.url("/kampanya?x=1"),
                                                           "mailto:ik@kelmar.example"]
    assert page.title == "Şirket"


@pytest.mark.parametrize("host", [hosts.CLOUD_APEX, hosts.LOOKALIKE])
def test_lookalike_hosts_are_not_admitted(webdriver, web, url_handler, host):
    site = web.site(host).page("/", "<title>Sahte</title>")
    page = webdriver.start()
    page.wait_for_script("location.href")

    # A refused navigation never finishes loading: navigate from the page, not with get().
    page.execute(f"location.href = {site.url('/')!r}")

    assert url_handler.wait(site.url("/")) == [site.url("/")]
    assert page.wait_for_script(f"location.href === {START_PAGE!r}")


def test_plain_http_test_host_is_admitted_when_listed(webdriver, web):
    site = web.site(hosts.DEV, tls=False).page("/", "<title>Deneme</title>")
    page = webdriver.start(env={"LUMIVETA_DENEME": f"{hosts.DEV}:{site.port}"})

    page.get(site.url("/"))

    assert page.title == "Deneme"
    assert site.wait_for_request("/").method == "GET"
