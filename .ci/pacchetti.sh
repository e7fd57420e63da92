# Sourced by the CI scripts: installs the Debian packages named, those of
# them that are not installed yet, and asks for the package lists only then.
# What every build of the program needs (Ninja for the presets, make for
# a build without them), and what its tests need beside (ncurses-term for
# the terminfo entries of the terminals they name beyond ncurses-base's;
# three X terminals, a private D-Bus for one of them, and a font).
per_compilare=(cmake ninja-build make g++ libreadline-dev)
per_i_test=(libgtest-dev libgmock-dev tmux ncurses-term xvfb xterm xdotool xsel mlterm xfce4-terminal dbus-daemon
    fonts-dejavu-core)

assicura_pacchetti() {
    local mancanti=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
            mancanti+=("$p")
    done
    [ "${#mancanti[@]}" -eq 0 ] && return
    echo "installing ${mancanti[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >/dev/null
}
