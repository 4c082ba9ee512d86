"""The start page's content policy in the real engine: the script hashes it names admit the
served scripts' exact bytes and nothing else."""

from __future__ import annotations

from harness.product import START_PAGE


def test_a_script_one_byte_off_the_served_one_does_not_run(webdriver):
    page = webdriver.start()
    page.wait_for_script(f"location.href === {START_PAGE!r}")

    # Each script is put in as inline text, where only a hash can admit it. A refused one
    # gets a violation event of its own; they come in order, so once the last script's has
    # come, any for the ones before it has too.
    refused = page.execute_async("""const done = arguments[0];
        const seen = new Map();
        document.addEventListener('securitypolicyviolation',
            (e) => seen.set(e.target, e.effectiveDirective.startsWith('script-src')), true);
        const put = (text) => {
            const s = document.createElement('script');
            s.textContent = text;
            document.head.appendChild(s);
            return s;
        };
        fetch('/baslat.js').then((r) => r.text()).then((served) => {
            const last = served.slice(-1);
            const scripts = {
                changed: put(served.slice(0, -1) + (last === ' ' ? '\\n' : ' ')),
                served: put(served),
                last: put('window.__sonuncu = 1;'),
            };
            const check = () => {
                if (!seen.has(scripts.last)) return setTimeout(check, 20);
                done(Object.fromEntries(Object.entries(scripts).map(
                    ([name, s]) => [name, seen.get(s) === true])));
            };
            check();
        }, (e) => done(String(e)));""")

    assert refused == {"changed": True, "served": False, "last": True}
