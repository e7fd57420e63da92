# The program's screen texts for the tests that are shell scripts, written
# by the vembro_texts of the same build (tests/testi), so that they are the
# texts every other test takes. Sourced by those scripts.
#
# From the environment: VEMBRO_TEXTS (that vembro_texts), VEMBRO_LAUNCHER
# (the command that starts a program of the build: env, the default, for a
# native one, wine for the Windows build) and VEMBRO_LAUNCH_TIMEOUT
# (seconds after which a start is stopped).

: "${VEMBRO_LAUNCHER:=env}"
: "${VEMBRO_LAUNCH_TIMEOUT:=120}"

# Puts a text in the variable named first: testo menu0 menu 0 puts the
# menu with no record in menu0. The words after the name go to vembro_texts
# (its comment lists them). Wine's carriage returns go; the text's own
# final newlines stay.
testo() {
    local _variabile=$1 _scritto
    shift
    if [ -z "${VEMBRO_TEXTS:-}" ]; then
        echo "VEMBRO_TEXTS is not set: it names the build's vembro_texts" >&2
        exit 1
    fi
    _scritto=$(timeout -k 5 "$VEMBRO_LAUNCH_TIMEOUT" "$VEMBRO_LAUNCHER" "$VEMBRO_TEXTS" "$@" </dev/null &&
        echo .) || {
        echo "vembro_texts $* failed" >&2
        exit 1
    }
    _scritto=${_scritto%.}
    printf -v "$_variabile" '%s' "${_scritto//$'\r'/}"
}
