#!/usr/bin/env bash
# scripts/check-layers on one-file trees under the checkout's own VARN_FOLDERS list: each
# case is a path, a line of code and whether the check must fail on it.
# check_layers_test.sh CHECK CMAKELISTS
set -uo pipefail
check="$1"
lists="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/planted_cases.sh"

cases=(
    "graphics/HyA.cpp|#include \"game/frame/app/App.h\"|fail"
    "graphics/HyA.cpp|#include <game/frame/app/App.h>|fail"
    "platform/PlA.h|  #  include   <testmode/tm_menu.h> // the menu|fail"
    "utility/mistrel/MsA.cpp|#include <game/effect/EffectMgr.h>|fail"
    "tests/nnlib/a.cpp|#include <graphics/HySystem.h>|fail"
    "tests/nnlib/b.cpp|#include \"graphics/HySystem.h\"|fail"
    "tools/contentkit/formats/CkA.cpp|#include <tools/contentkit/writers/CkB.h>|fail"
    "tools/contentkit/formats/CkC.cpp|#include \"tools/contentkit/content/CkD.h\"|fail"
    "graphics/HyC.cpp|#include \"../game/frame/app/App.h\"|fail"
    "graphics/sub/HyD.cpp|#include \"./../../game/frame/app/App.h\"|fail"
    "tests/nnlib/d.cpp|#include \"../../graphics/HySystem.h\"|fail"
    "tools/contentkit/formats/CkG.cpp|#include \"../writers/CkB.h\"|fail"
    "graphics/HyB.cpp|#include <nn/SpkEnv.h>|pass"
    "game/a.cpp|#include <utility/mistrel/MsA.h>|pass"
    "string/MlA.cpp|#include <hsl/MlHslTree.h>|pass"
    "platform/PlB.cpp|#include <string>|pass"
    "platform/PlC.cpp|#include <system_error>|pass"
    "platform/PlD.cpp|#include <GL/glx.h>|pass"
    "platform/PlE.cpp|// #include <game/x.h>|pass"
    "tests/nnlib/c.cpp|#include <tools/contentkit/formats/CkDds.h>|pass"
    "tools/contentkit/writers/CkE.cpp|#include <tools/contentkit/formats/CkF.h>|pass"
    "graphics/sub/HyE.cpp|#include \"../HyEnv.h\"|pass"
    "game/stage/a.cpp|#include \"../../utility/mistrel/MsA.h\"|pass"
    "tools/contentkit/writers/CkH.cpp|#include \"../formats/CkF.h\"|pass"
)

failures=0
planted_extra="$lists" run_planted_cases "$check" "$work" "${cases[@]}"

# The report names the file and line of each include, in every form, by its path from
# the top.
mkdir -p "$work/r/nn"
cp "$lists" "$work/r/CMakeLists.txt"
printf '#pragma once\n#include "nnlib/nnGL.h"\n#include <graphics/HyA.h>\n#include "text/MlText.h"\n#include "../audio/ArA.h"\n' \
    >"$work/r/nn/SpkR.h"
report=$("$check" "$work/r" 2>&1)
for want in 'nn/SpkR.h:3: nn includes graphics/HyA.h' 'nn/SpkR.h:4: nn includes text/MlText.h' \
            'nn/SpkR.h:5: nn includes audio/ArA.h'; do
    if ! grep -qF "$want" <<<"$report"; then
        echo "FAILED: no '$want' in the report: $report"
        failures=$((failures + 1))
    fi
done
if grep -q 'nnlib/nnGL.h' <<<"$report"; then
    echo "FAILED: the report names an allowed include: $report"
    failures=$((failures + 1))
fi
exit $((failures > 0))
