#!/usr/bin/env bash
# CI: run a few terminal sessions of the regular build (build/) with the
# program under valgrind's memcheck, through the harness's wrapper hook.
# Any memcheck error, or any block definitely lost, fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti valgrind "${per_compilare[@]}" "${per_i_test[@]}"

# The sessions to check: add, list, delete and exit; bad salaries; the end
# of standard input (a file used up, Ctrl+D, a last salary with no line
# break); a hang-up; no terminal at all; editing a field with readline, a
# pasted session, a terminal with no description.
sessioni='SulloSchermo/(aggiunta_campo_per_campo_ed_elenco|eliminazioni_dal_piu_recente'
sessioni+='|frecce_home_end_canc_e_backspace_correggono_il_campo|su_richiama_una_riga_gia_battuta'
sessioni+='|una_sessione_incollata_intera|term_assente_non_cancella'
sessioni+='|stipendio_non_valido_chiesto_di_nuovo|stipendio_non_valido_poi_fine'
sessioni+='|campi_da_un_file_tasti_dal_terminale|ctrl_d_ai_campi_abbandona_e_poi_si_riprende'
sessioni+='|file_finito_a_meta_record|ultimo_stipendio_senza_a_capo|riaggancio_al_menu)( |$)'
sessioni+='|^SenzaTerminale\.'

cmake --preset default >/dev/null
cmake --build --preset default

lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

esito=0
VEMBRO_E2E_WRAPPER="valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite --log-file=$lavoro/memcheck.%p" \
VEMBRO_E2E_TIMEOUT_SCALE=10 \
  ctest --test-dir build -L e2e -R "$sessioni" --output-on-failure --no-tests=error || esito=$?

# Every run of the program leaves a log; read them all, whatever ctest said.
registri=("$lavoro"/memcheck.*)
if [ ! -e "${registri[0]}" ]; then
  echo "valgrind: no memcheck log: the program did not run under valgrind"
  exit 1
fi
guasti=0
for r in "${registri[@]}"; do
  if ! grep -q 'ERROR SUMMARY: 0 errors' "$r" || grep -q 'definitely lost: [1-9]' "$r"; then
    echo "=== $r"
    cat "$r"
    guasti=$((guasti + 1))
  fi
done
echo "valgrind: ${#registri[@]} runs of the program checked, $guasti with errors"
if [ "$esito" -ne 0 ] || [ "$guasti" -ne 0 ]; then
  echo "valgrind: FAILED"
  exit 1
fi
