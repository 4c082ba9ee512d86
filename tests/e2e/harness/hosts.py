"""Test host names. The run script maps them all to 127.0.0.1 in a private /etc/hosts."""

from __future__ import annotations

import sys

# Hosts whose pages the window admits.
COMPANY = "www.kelmar.example"
COMPANY_APEX = "kelmar.example"
COMPANY_TR = "sirketiniz.kelmar.example"
COMPANY_EN = "yourcompany.kelmar.example"
CENTRAL = "merkez.lumiveta.example"
CENTRAL_APEX = "lumiveta.example"
CLOUD = "acme.lumiveta-cloud.example"
DEMO = "demo.kelmar.example"            # the demo company of tools/demo
# Hosts that must not be admitted.
CLOUD_APEX = "lumiveta-cloud.example"
FOREIGN = "evil.test"
LOOKALIKE = "kelmar.example.evil.test"
# Plain-http hosts for LUMIVETA_DENEME.
DEV = "deneme.kelmar.test"

ALL = (COMPANY, COMPANY_APEX, COMPANY_TR, COMPANY_EN, CENTRAL, CENTRAL_APEX, CLOUD, DEMO,
       CLOUD_APEX, FOREIGN, LOOKALIKE, DEV)


def hosts_file() -> str:
    lines = ["127.0.0.1 localhost", "::1 localhost"]
    lines += [f"127.0.0.1 {name}" for name in ALL]
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(hosts_file())
