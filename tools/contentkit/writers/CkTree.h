// The data folder tree the game reads as "../fs": test/ with one bank file for every
// bank number (a placeholder where no manifest names the bank), and the folders dat/,
// bgm/, sfd/, afs/ and shader/ with the files the manifests name.
#pragma once

#include <string>
#include <vector>

#include "tools/contentkit/formats/CkManifest.h"

// Writes the tree into `dir`, which must not exist or be empty. The manifest is
// validated first and nothing is written when it has faults. Appends one line per
// fault; true when the whole tree was written.
bool CkWriteTree(const CkManifest& manifest, const std::string& dir, std::vector<std::string>* problems);

// Checks a written tree against the manifest: every bank present and a sound
// container closed by its end chunk, its lists and items as the manifest has them
// (each item of its declared tag in its place), every manifest file present with its
// bytes, and nothing else in the tree. Appends one line per fault, each naming the
// file; true when there was none.
bool CkCheckTree(const CkManifest& manifest, const std::string& dir, std::vector<std::string>* problems);
