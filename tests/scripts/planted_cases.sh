# Sourced by the tests of the build's own checks. run_planted_cases CHECK WORK CASE...
# checks a one-file tree per case, "path|code|pass or fail": the file holds the code
# (printf %b: \n starts a line), and anything in $planted_extra (a file) is copied to
# the tree's top first. Each case whose outcome differs is named; the count of them is
# added to $failures.
run_planted_cases() {
    local check="$1" work="$2" c path code want got tree
    shift 2
    for c in "$@"; do
        IFS='|' read -r path code want <<<"$c"
        tree="$work/t"
        rm -rf "$tree"
        mkdir -p "$tree/$(dirname "$path")"
        if [ -n "${planted_extra:-}" ]; then cp "$planted_extra" "$tree/"; fi
        printf '%b\n' "$code" >"$tree/$path"
        if "$check" "$tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
        if [ "$got" != "$want" ]; then
            echo "FAILED: $path: '$code' should $want, did $got"
            failures=$((failures + 1))
        fi
    done
}
