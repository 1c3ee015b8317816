#!/usr/bin/env bash
# scripts/check-gl on one-file trees: each case is a path, a line of code and whether
# the check must fail on it.
set -uo pipefail
check="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/planted_cases.sh"

cases=(
    "graphics/HyA.cpp|    glEnable(GL_BLEND);|fail"
    "nn/SpkA.cpp|    ::glPolygonOffset (1.0f, 2.0f);|fail"
    "sofdec/MlA.h|inline void Up() { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }|fail"
    "system/varn/a.cpp|    glXMakeCurrent(display, window, context);|fail"
    "game/frame/a.cpp|    x = f(glGetError());|fail"
    "utility/mistrel/a.cpp|    /* old:\n   */ glFlush();|fail"
    "graphics/HyB.cpp|    gl.Enable(GL_BLEND); nnGetGlTable().Viewport(0, 0, 1, 1);|pass"
    "graphics/HyC.cpp|    // glEnable(GL_BLEND) was here|pass"
    "graphics/HyD.cpp|    /* glClear(mask); */ const char* s = \"glClear(\";|pass"
    "graphics/HyE.cpp|    X(Flush, decltype(&::glFlush)) table->glFoo(1); Hy::glBar(2);|pass"
    "graphics/HyF.cpp|    int glLevel = 0; (void)glLevel;|pass"
    "nnlib/nnA.cpp|    glEnable(GL_BLEND);|pass"
    "platform/PlA.cpp|    glXMakeCurrent(d, w, c);|pass"
    "testmode/tm_a.cpp|    glBegin(GL_QUADS);|pass"
    "tests/graphics/a.cpp|    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);|pass"
    "bench/a_bench.cpp|    glFinish();|pass"
    "sofdec/tools/sfd_play.cpp|    glClear(GL_COLOR_BUFFER_BIT);|pass"
    "build/default/x.cpp|    glClear(GL_COLOR_BUFFER_BIT);|pass"
)

failures=0
run_planted_cases "$check" "$work" "${cases[@]}"

# The report names the file and line of each call.
mkdir -p "$work/r/graphics"
printf 'void f()\n{\n    glViewport(0, 0, 1, 1);\n}\n' >"$work/r/graphics/HyR.cpp"
report=$("$check" "$work/r" 2>&1)
if ! grep -q 'graphics/HyR.cpp:3: glViewport' <<<"$report"; then
    echo "FAILED: report was: $report"
    failures=$((failures + 1))
fi
exit $((failures > 0))
