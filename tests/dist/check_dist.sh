#!/usr/bin/env bash
# Checks of what the package installs for the desktop. Usage: check_dist.sh CHECK ARGS...
# A check whose validator is not installed is skipped (exit 77), the others fail loudly.
set -euo pipefail

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || skip "$1 not installed (scripts/install-deps.sh)"; }

check=$1
shift
case $check in
  desktop) # DESKTOP_FILE
    need desktop-file-validate
    desktop-file-validate "$1"
    grep -qx 'Exec=zelvox %F' "$1" || fail "Exec must pass the files: Exec=zelvox %F"
    ;;

  metainfo) # METAINFO
    need appstreamcli
    appstreamcli validate --no-net "$1"
    ;;

  mime) # MIME_XML DESKTOP_FILE METAINFO
    need update-mime-database
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/mime/packages"
    cp "$1" "$tmp/mime/packages/"
    update-mime-database "$tmp/mime"
    # Each extension maps to its type, without the case-sensitive flag (":cs").
    for pair in kvr:application/x-vantrel-kvr evm:application/x-vantrel-evm \
        cef:application/x-vantrel-cef; do
      ext=${pair%%:*} type=${pair#*:}
      line=$(grep ":$type:\*\.$ext" "$tmp/mime/globs2") || fail "no glob *.$ext for $type"
      [[ $line != *:cs* ]] || fail "*.$ext is case-sensitive: $line"
      grep -q "xml:lang=\"pt_BR\"" "$tmp/mime/application/${type#application/}.xml" ||
        fail "$type has no Portuguese comment"
      grep -q "^MimeType=.*$type;" "$2" || fail "the desktop entry does not open $type"
      grep -q "<mediatype>$type</mediatype>" "$3" || fail "the metainfo does not provide $type"
    done
    ;;

  documented) # PROGRAM MAN_PAGE [COMPLETION]: every command and option of --help is documented
    help=$("$1" --help)
    man=$(sed 's/\\-/-/g' "$2")
    words=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
    # zelvox-cli lists its commands two spaces in, under the "Commands" headings.
    if grep -q '^Commands' <<<"$help"; then
      words+=$'\n'$(awk '/^Commands/ {on=1; next} /^[^ ]/ {on=0} on && /^  [a-z]/ {print $1}' \
        <<<"$help" | sort -u)
    fi
    missing=()
    for w in $words; do
      grep -qF -- "$w" <<<"$man" || missing+=("$2: $w")
      if [ $# -ge 3 ]; then grep -qE -- "(^|[ \"])$w( |$|\")" "$3" || missing+=("$3: $w"); fi
    done
    [ ${#missing[@]} -eq 0 ] || fail "not documented: ${missing[*]}"
    ;;

  completion) # COMPLETION: commands, then file names by extension
    [ -r /usr/share/bash-completion/bash_completion ] || skip "bash-completion not installed"
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    cd "$tmp"
    touch a.KVR b.kvr c.evm d.CEF
    mkdir sub
    complete_line() {
      bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$0"
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _zelvox_cli zelvox-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' "$1" "${@:2}"
    }
    expect() { # WANTED GOT
      [ "$1" = "$2" ] || fail "completion of '$3': wanted '$1', got '$2'"
    }
    expect "download-codes download-config download-events download-messages " \
      "$(complete_line "$1" zelvox-cli --host 10.0.0.1 down)" "--host 10.0.0.1 down"
    expect "a.KVR b.kvr sub " "$(complete_line "$1" zelvox-cli show '')" "show"
    expect "c.evm sub " "$(complete_line "$1" zelvox-cli --account 1B2C download-events '')" \
      "download-events"
    expect "d.CEF sub " "$(complete_line "$1" zelvox-cli codes '')" "codes"
    expect "--json " "$(complete_line "$1" zelvox-cli show a.KVR --j)" "show a.KVR --j"
    ;;

  version) # VERSION PROGRAM...: each prints "NAME VERSION" and exits 0
    version=$1
    shift
    for program in "$@"; do
      out=$(QT_QPA_PLATFORM=offscreen "$program" --version)
      [ "$out" = "$(basename "$program") $version" ] || fail "$program --version said '$out'"
    done
    ;;

  *)
    fail "unknown check $check"
    ;;
esac
