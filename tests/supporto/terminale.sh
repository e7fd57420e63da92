# Drives a program inside tmux for the terminal tests that are shell
# scripts: the Windows build's, started through wine (tests/windows), and
# the installed package's session in .ci/pacchetto.sh, started through env.
# Sourced by those scripts, with testi.sh for the screen texts.
#
# From the environment: what testi.sh takes (VEMBRO_TEXTS, VEMBRO_LAUNCHER,
# VEMBRO_LAUNCH_TIMEOUT), and WINEPREFIX for wine.
#
# The checks suit any terminal program, and allow for the quirks of Wine's
# console as well: it does not paint trailing blanks, so lines are compared
# without them and the cursor is checked on its own; its output lines may
# end in CR LF; and _getch reads keys from the terminal only while standard
# input is that terminal, so fields are typed at their prompts, never fed
# from a file. Its console also merges a lone Esc with the next key and
# turns no function key or Home that tmux sends into a key (arrows, Page Up
# and Delete do come through), so the Windows tests press only keys that it
# delivers. The program runs under "timeout --foreground", since a plain
# timeout would leave it outside the terminal's foreground, stopped at its
# first read.

set -u

. "$(dirname "${BASH_SOURCE[0]}")/testi.sh"

cartella=$(mktemp -d "${TMPDIR:-/tmp}/vembro-tmux.XXXXXX")
attesaMassima=20  # seconds for a screen, or the end, to come

# Our own tmux server on a socket in our own folder. The server, and the
# program in its pane, run in an environment of the test's own, as
# tests/README.md says: our folder as home, a locale every system has, no
# readline settings file, a TERM of ncurses-base, and of ours only PATH
# and Wine's prefix and debug channels, which wine needs.
tm() {
    env -i PATH="$PATH" HOME="$cartella" LANG=C.UTF-8 TERM=xterm-256color INPUTRC=/dev/null \
        ${WINEPREFIX+"WINEPREFIX=$WINEPREFIX"} ${WINEDEBUG+"WINEDEBUG=$WINEDEBUG"} \
        tmux -S "$cartella/socket" -f /dev/null "$@"
}

# Ends our tmux server (and the program in it) and removes our folder.
chiudi() {
    tm kill-server 2>/dev/null
    rm -rf "$cartella"
}
trap chiudi EXIT

# The terminal's size, the one every test uses.
testo dimensioni schermo
read -r larghezza altezza <<<"$dimensioni"

# Reports a failed check and ends the test: what follows would be out of step.
fallisce() {
    echo "FAILED: $*" >&2
    exit 1
}

# Ends a test whose checks all passed.
riuscito() {
    echo "all checks passed"
    exit 0
}

# Starts the program in a tmux pane, under a time limit. When it ends, its
# exit status goes to a file and the pane keeps its last screen. The pane's
# TERM and the shell that runs its command are named, not left to tmux's
# defaults and the user's login shell: bash, which waits out a Ctrl+C that
# its command takes and carries on to note the status, where a plain sh
# would die of it.
avvia() {
    local comando
    comando=$(printf '%q ' timeout --foreground -k 5 "$VEMBRO_LAUNCH_TIMEOUT" "$VEMBRO_LAUNCHER" "$@")
    tm set-option -g default-terminal tmux-256color \; set-option -g default-shell /bin/bash \; \
        new-session -d -s prova -x "$larghezza" -y "$altezza" \
        "$comando; echo \$? > '$cartella/stato.tmp'; mv '$cartella/stato.tmp' '$cartella/stato'; exec sleep 3600"
}

# Types text literally, then optionally presses named keys (Enter, Up...).
scrivi() {
    tm send-keys -t prova -l "$1"
    shift
    [ $# -eq 0 ] || tm send-keys -t prova "$@"
}

# Presses named keys, or single characters.
premi() {
    tm send-keys -t prova "$@"
}

# The screen as text: CR and trailing blanks gone, one line per row.
schermo() {
    tm capture-pane -p -t prova | tr -d '\r' | sed 's/[[:space:]]*$//'
}

# Where the cursor is, as column,row counted from 0.
cursore() {
    tm display-message -p -t prova '#{cursor_x},#{cursor_y}'
}

# The screen that a text fills from the top: tabs expanded to the
# terminal's stops, trailing blanks gone, empty rows to the screen's end.
atteso() {
    local riga
    {
        printf '%s\n' "$1" | expand | sed 's/[[:space:]]*$//'
        for ((riga = $(righe_di "$1"); riga < altezza; riga++)); do echo; done
    } | head -n "$altezza"
}

# How many rows a text fills.
righe_di() {
    local capi=${1//[!$'\n']/}
    echo $((${#capi} + 1))
}

# Where the cursor stands once a text is written from the top: just after
# its last character, as column,row.
dopo_il_testo() {
    local ultima
    ultima=$(printf '%s' "${1##*$'\n'}" | expand; echo .)
    ultima=${ultima%.}
    echo "${#ultima},$(($(righe_di "$1") - 1))"
}

# Waits until the screen shows exactly the text given (the rest empty) with
# the cursor just after it; on time-out, shows what was there instead.
attendi_schermo() {
    local descrizione=$1 schermata=$2
    local voluto posizione scadenza
    voluto=$(atteso "$schermata")
    posizione=$(dopo_il_testo "$schermata")
    scadenza=$((SECONDS + attesaMassima))
    while [ "$SECONDS" -lt "$scadenza" ]; do
        if [ "$(schermo)" = "$voluto" ] && [ "$(cursore)" = "$posizione" ]; then
            return 0
        fi
        sleep 0.05
    done
    echo "expected (-) and found (+), without empty rows at the end:" >&2
    diff -u <(echo "$voluto" | senza_righe_vuote; echo "cursor $posizione") \
        <(schermo | senza_righe_vuote; echo "cursor $(cursore)") | tail -n +3 >&2
    fallisce "$descrizione: screen or cursor not as expected"
}

# Drops the empty rows at the end of a screen.
senza_righe_vuote() {
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}

# Waits until the program has ended, and prints its exit status.
attendi_fine() {
    local scadenza=$((SECONDS + attesaMassima))
    while [ "$SECONDS" -lt "$scadenza" ]; do
        if [ -f "$cartella/stato" ]; then
            cat "$cartella/stato"
            return 0
        fi
        sleep 0.05
    done
    echo "still running"
}

# Waits until the program has ended, and fails unless it ended with the
# status given.
attendi_stato() {
    local stato
    stato=$(attendi_fine)
    [ "$stato" = "$1" ] || fallisce "exit status: wanted $1, got $stato"
}
