# The program's screen texts for the tests that are shell scripts, written
# by the vembro_testi of the same build (tests/testi), so that they are the
# texts every other test takes. Sourced by those scripts.
#
# From the environment: VEMBRO_TESTI (that vembro_testi), VEMBRO_WINE (the
# command that starts a program of the build: wine, or env for a native
# one) and VEMBRO_WINE_LIMITE (seconds after which a start is stopped).

: "${VEMBRO_WINE:=wine}"
: "${VEMBRO_WINE_LIMITE:=120}"

# Puts a text in the variable named first: testo menu0 menu 0 puts the
# menu with no record in menu0. The words after the name go to vembro_testi
# (its comment lists them). Wine's carriage returns go; the text's own
# final newlines stay.
testo() {
    local _variabile=$1 _scritto
    shift
    if [ -z "${VEMBRO_TESTI:-}" ]; then
        echo "VEMBRO_TESTI is not set: it names the build's vembro_testi" >&2
        exit 1
    fi
    _scritto=$(timeout -k 5 "$VEMBRO_WINE_LIMITE" "$VEMBRO_WINE" "$VEMBRO_TESTI" "$@" </dev/null &&
        echo .) || {
        echo "vembro_testi $* failed" >&2
        exit 1
    }
    _scritto=${_scritto%.}
    printf -v "$_variabile" '%s' "${_scritto//$'\r'/}"
}
