"""A test certificate authority made with openssl for each run.

Run as a script it writes, into the given folder:
  ca.crt, ca.key            the test CA
  server.crt, server.key    a certificate for every test host, signed by the CA
  untrusted.crt/.key        the same names, self-signed (no one trusts it)
  bundle.crt                the system CA bundle plus the test CA
The run script bind-mounts bundle.crt over the system bundle, which is where
the engine's TLS library looks for trusted roots.
"""

from __future__ import annotations

import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

if __package__ in (None, ""):
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from harness import hosts  # noqa: E402

SYSTEM_BUNDLE = Path("/etc/ssl/certs/ca-certificates.crt")
_KEY = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]


@dataclass(frozen=True)
class CertificateAuthority:
    folder: Path

    @property
    def ca(self) -> Path:
        return self.folder / "ca.crt"

    @property
    def bundle(self) -> Path:
        return self.folder / "bundle.crt"

    def pair(self, name: str = "server") -> tuple[Path, Path]:
        """(certificate, key) of `server` (trusted) or `untrusted`."""
        return self.folder / f"{name}.crt", self.folder / f"{name}.key"


def _openssl(*args: str, cwd: Path) -> None:
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True)


def make(folder: Path) -> CertificateAuthority:
    folder.mkdir(parents=True, exist_ok=True)
    names = ",".join(f"DNS:{name}" for name in hosts.ALL) + ",IP:127.0.0.1"
    (folder / "server.ext").write_text(
        f"subjectAltName={names}\n"
        "basicConstraints=critical,CA:FALSE\n"
        "keyUsage=critical,digitalSignature\n"
        "extendedKeyUsage=serverAuth\n")
    _openssl("req", "-x509", *_KEY, "-keyout", "ca.key", "-out", "ca.crt", "-days", "3",
             "-subj", "/CN=Lumiveta test CA",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    _openssl("req", *_KEY, "-keyout", "server.key", "-out", "server.csr",
             "-subj", f"/CN={hosts.COMPANY}", cwd=folder)
    _openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", "server.crt", "-days", "3", "-extfile", "server.ext",
             cwd=folder)
    _openssl("req", "-x509", *_KEY, "-keyout", "untrusted.key", "-out", "untrusted.crt",
             "-days", "3", "-subj", f"/CN={hosts.COMPANY}", "-addext", f"subjectAltName={names}",
             cwd=folder)
    system = SYSTEM_BUNDLE.read_text() if SYSTEM_BUNDLE.exists() else ""
    (folder / "bundle.crt").write_text(system + (folder / "ca.crt").read_text())
    return CertificateAuthority(folder)


if __name__ == "__main__":
    make(Path(sys.argv[1]))
