// Build-time generator of the data folder tree the game reads as "../fs". No original
// content exists: every file is the project's own stand-in content, written from the
// manifests registered in tools/mkfs/manifests/ (a bank for every bank number,
// placeholders where no manifest names one).
//
//   mkfs OUT           writes the tree into OUT (which must not exist or be empty)
//   mkfs --check DIR   checks a written tree against the manifests, then what each
//                      bank item holds against its readers' rules, then the game's
//                      event scripts against the content they name
//
// A content area adds a source to tools/mkfs/manifests/ with
//   static const CkManifestEntry kEntry("area", &AppendAreaContent);
// where AppendAreaContent appends its banks and files to the manifest it is given.
// Writers are deterministic: fixed seeds, no time stamps, no host paths.
#include "game/screen/GameOverRouteKeys.h"
#include "game/stage/background/BgSetTable.h"
#include "tools/contentkit/checks/CkContentCheck.h"
#include "tools/contentkit/checks/CkScriptCheck.h"
#include "tools/contentkit/content/CkGameOver.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkTree.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    fprintf(stderr, "usage: mkfs OUT | mkfs --check DIR\n");
    return 2;
}

int Report(const std::vector<std::string>& problems)
{
    for (const std::string& p : problems)
        fprintf(stderr, "mkfs: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && strcmp(argv[1], "--check") == 0;
    if (!check && (argc != 2 || argv[1][0] == '-'))
        return Usage();
    const CkManifest manifest = CkCollectManifests();
    std::vector<std::string> problems;
    if (check) {
        if (CkCheckTree(manifest, argv[2], &problems) && CkCheckTreeContent(argv[2], &problems)) {
            const std::vector<CkEventSourceFile> scripts = CkReadEventSourceDir(MKFS_SCRIPT_DIR, problems);
            CkCheckScriptContent(scripts, manifest, &problems);
            CkCheckStageTables(scripts, manifest, &problems);
            CkCheckStageCoverage(scripts, BgSetTableList, BGSET_ROW_NUM, &problems);
            CkCheckRouteTable(g_pRouteTable, &problems);
            if (problems.empty())
                printf("mkfs: %s holds the tree its manifests describe\n", argv[2]);
        }
    } else {
        CkWriteTree(manifest, argv[1], &problems);
    }
    return Report(problems);
}
