#!/usr/bin/python3
"""A certificate authority of the demo's own, made with openssl for each run.

  certificates.py FOLDER HOST...

writes into FOLDER: ca.crt (the demo CA), server.crt and server.key (for every HOST,
signed by it) and bundle.crt (the system's CA bundle plus the demo CA). tools/demo/run
mounts bundle.crt over the system bundle inside the demo's private mount namespace only;
the CA's key is deleted once the server certificate is signed.
"""

from __future__ import annotations

import subprocess
import sys
from pathlib import Path

SYSTEM_BUNDLE = Path("/etc/ssl/certs/ca-certificates.crt")
_KEY = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]


def _openssl(*args: str, cwd: Path) -> None:
    result = subprocess.run(["openssl", *args], cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"demo: openssl {args[0]} failed:\n{result.stderr}")


def make(folder: Path, hosts: list[str]) -> None:
    folder.mkdir(parents=True, exist_ok=True)
    names = ",".join(f"DNS:{host}" for host in hosts)
    (folder / "server.ext").write_text(
        f"subjectAltName={names}\n"
        "basicConstraints=critical,CA:FALSE\n"
        "keyUsage=critical,digitalSignature\n"
        "extendedKeyUsage=serverAuth\n")
    _openssl("req", "-x509", *_KEY, "-keyout", "ca.key", "-out", "ca.crt", "-days", "2",
             "-subj", "/CN=Lumiveta demo CA (this run only)",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    _openssl("req", *_KEY, "-keyout", "server.key", "-out", "server.csr",
             "-subj", f"/CN={hosts[0]}", cwd=folder)
    _openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "server.ext",
             cwd=folder)
    (folder / "ca.key").unlink()
    system = SYSTEM_BUNDLE.read_text() if SYSTEM_BUNDLE.exists() else ""
    (folder / "bundle.crt").write_text(system + (folder / "ca.crt").read_text())


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit("usage: certificates.py FOLDER HOST...")
    make(Path(sys.argv[1]), sys.argv[2:])
