#!/usr/bin/env bash
# The check to run before every commit, a minute or two on two processors: the layout
# (clang-format), the shell scripts (shellcheck), a build with warnings as errors, clang-tidy over
# the C++ files changed since main (all of them with --tidy-all) and the unit tests. The full
# suite, end-to-end cases included, is tools/test.sh, which runs this first.
# Build folder: build-check (KIV_CHECK_DIR); parallel jobs: all processors (KIV_JOBS).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${KIV_CHECK_DIR:-build-check}
jobs=${KIV_JOBS:-$(nproc)}
tidy_all=0
[[ "${1:-}" == --tidy-all ]] && tidy_all=1

# step NAME: says how long the step before took, then names the next.
step() {
  [[ -z "$step_start" ]] || echo "    ($((SECONDS - step_start)) s)"
  step_start=$SECONDS
  echo "=== $1"
}
step_start=""
SECONDS=0

for tool in clang-format clang-tidy shellcheck; do
  command -v "$tool" >/dev/null || { echo "check: $tool is missing: run tools/install-deps.sh" >&2; exit 1; }
done

step "format (clang-format, .clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r -P"$jobs" -n 20 clang-format --dry-run -Werror

step "shellcheck (.shellcheckrc)"
git ls-files -z 'tools/*.sh' 'tests/e2e/*.sh' | xargs -0 -r -P"$jobs" -n 4 shellcheck

step "build in $dir, warnings as errors"
# Unoptimised and without debug information: the quickest build that compiles every line.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 \
  -DKIV_TESTS=ON -DKIV_WERROR=ON >/dev/null
cmake --build "$dir" -j"$jobs"

# The translation units to tidy: those changed since main (committed or not), and the source
# beside each changed header; every one in the build with --tidy-all.
mapfile -t built < <(jq -r '.[].file' "$dir/compile_commands.json" | sort -u)
if ((tidy_all)); then
  files=("${built[@]}")
else
  base=HEAD
  git rev-parse -q --verify main >/dev/null && base=$(git merge-base HEAD main)
  mapfile -t files < <({ git diff --name-only "$base" -- '*.cpp' '*.h' '*.c'
                         git ls-files --others --exclude-standard -- '*.cpp' '*.h' '*.c'; } |
                       sed -e "s|^|$PWD/|" -e 's|\.h$|.cpp|' | sort -u | grep -xFf <(printf '%s\n' "${built[@]}") || true)
fi
step "clang-tidy (.clang-tidy) over ${#files[@]} files"
# Clang reads the compiler's flags: one it does not know is no fault of the code.
if ((${#files[@]})); then
  printf '%s\0' "${files[@]}" |
    xargs -0 -P"$jobs" -n 1 clang-tidy -p "$dir" --quiet --extra-arg=-Wno-unknown-warning-option 2> >(
      grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2)
fi

step "unit tests"
ctest --test-dir "$dir" -L unit -j"$jobs" --output-on-failure
step "check passed in $SECONDS s"
