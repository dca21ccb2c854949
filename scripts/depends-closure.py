#!/usr/bin/env python3
"""Prints, one a line, the installed packages that a Debian package's
Pre-Depends and Depends pull in, with theirs in turn, as a clean system would
install them with --no-install-recommends: Recommends and Suggests are left
out. Of alternatives the first that is installed is taken, and a virtual
package stands for an installed package that provides it. A dependency that
no installed package satisfies is named on standard error, and the status is
1: a system without it cannot tell what the package needs.

    scripts/depends-closure.py PACKAGE.deb
"""
import re
import subprocess
import sys


def name_of(relation):
    return re.split(r"[\s(:]", relation.strip(), maxsplit=1)[0]


def relations(field):
    return [part for part in field.split(",") if part.strip()]


def installed_packages():
    out = subprocess.run(
        ["dpkg-query", "-W", "-f=${Package}\t${db:Status-Abbrev}\t${Provides}\t${Pre-Depends}, ${Depends}\n"],
        capture_output=True, text=True, check=True).stdout
    depends, providers = {}, {}
    for line in out.splitlines():
        package, status, provides, needs = line.split("\t")
        if not status.startswith("ii"):
            continue
        depends[package] = relations(needs)
        for provided in relations(provides):
            providers.setdefault(name_of(provided), []).append(package)
    return depends, providers


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    fields = subprocess.run(["dpkg-deb", "-f", sys.argv[1], "Pre-Depends", "Depends"],
                            capture_output=True, text=True, check=True).stdout
    needs = relations(re.sub(r"^[A-Za-z-]+:", ",", fields, flags=re.M))
    depends, providers = installed_packages()
    taken, missing = set(), []
    while needs:
        relation = needs.pop()
        choice = None
        for alternative in relation.split("|"):
            name = name_of(alternative)
            if name in depends:
                choice = name
            elif providers.get(name):
                choice = providers[name][0]
            if choice:
                break
        if choice is None:
            missing.append(relation.strip())
        elif choice not in taken:
            taken.add(choice)
            needs.extend(depends[choice])
    for relation in missing:
        print(f"depends-closure.py: nothing installed satisfies {relation}", file=sys.stderr)
    print("\n".join(sorted(taken)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
