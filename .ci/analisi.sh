#!/usr/bin/env bash
# CI: static analysis of the program's own sources (records/, console/ and
# console/posix/; not tests/, bench/ or fuzz/), with clang-tidy (its checks
# in .clang-tidy) and cppcheck; any finding fails the step. The compile
# commands come from a build folder of its own, build-analisi/, configured
# for the program alone and never built. console_windows.cpp, which no Linux
# build compiles, is analysed too, for a Windows target with mingw-w64's
# headers.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/pacchetti.sh
assicura_pacchetti clang-tidy cppcheck g++-mingw-w64-x86-64-posix "${per_compilare[@]}"

build=build-analisi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DVEMBRO_TESTS=OFF -DVEMBRO_BENCH=OFF -DVEMBRO_FUZZ=OFF >/dev/null

# The program's sources on Linux: those of its compile commands.
sorgenti=()
while read -r f; do
  f=${f#"$PWD/"}
  sorgenti+=("$f")
done < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json")
if [ "${#sorgenti[@]}" -eq 0 ]; then
  echo "analisi: no source found in $build/compile_commands.json"
  exit 1
fi

# mingw-w64's C++ headers, which clang does not find by itself.
windows=(--target=x86_64-w64-mingw32 -std=c++17 -Iconsole -nostdinc++)
while read -r d; do
  windows+=(-isystem "$d")
done < <(x86_64-w64-mingw32-g++ -E -x c++ -v - </dev/null 2>&1 |
  sed -n '/^#include <\.\.\.>/,/^End of search/s/^ \(.*\/include\/c++.*\)$/\1/p')

# clang-tidy's count of the warnings it found in system headers and did
# not show, one line for each file.
silenzia() {
  grep -v '^[0-9]* warnings\{0,1\} generated\.$' || true
}

stato=0

echo "analisi: clang-tidy on ${#sorgenti[@]} files and console/console_windows.cpp"
printf '%s\n' "${sorgenti[@]}" | xargs -P 2 -n 1 clang-tidy --quiet -p "$build" 2>&1 | silenzia ||
  stato=1
clang-tidy --quiet console/console_windows.cpp -- "${windows[@]}" 2>&1 | silenzia || stato=1

echo "analisi: cppcheck"
cppcheck_comune=(--enable=warning,style,performance,portability --error-exitcode=1
  --inline-suppr --std=c++17 --language=c++ --quiet
  --template='{file}:{line}: {severity}: {message} [{id}]')
cppcheck "${cppcheck_comune[@]}" --project="$build/compile_commands.json" || stato=1
cppcheck "${cppcheck_comune[@]}" --platform=win64 --library=windows -D_WIN32 -Iconsole \
  console/console_windows.cpp || stato=1

if [ "$stato" -ne 0 ]; then
  echo "analisi: FAILED"
  exit 1
fi
echo "analisi: no findings"
