#!/usr/bin/env bash
# Installs whichever packages of the named groups in packages.txt are missing.
set -euo pipefail

if ! command -v dpkg-query >/dev/null; then
    echo "This is not Debian: install the equivalents of packages.txt yourself." >&2
    exit 0
fi

missing=()
while read -r line; do
    case $line in
    '' | '#'*) ;;
    '['*) group=${line//[][]/} ;;
    *)
        if [[ " $* " == *" $group "* && $(dpkg-query -Wf '${Status}\n' "$line" 2>/dev/null) != *"ok installed"* ]]; then
            missing+=("$line")
        fi
        ;;
    esac
done <"$(dirname "$0")/../packages.txt"
((${#missing[@]})) || exit 0

echo "Installing ${missing[*]}"
as_root=()
((EUID == 0)) || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
