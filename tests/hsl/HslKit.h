// What the parser and tree tests share: a root that deletes itself and the writer's text.
#pragma once

#include <memory>
#include <string>

#include "hsl/MlHslParser.h"
#include "hsl/MlHslTree.h"

struct RootDeleter {
    void operator()(MlHslRoot* r) const { delete r; }
};
using Root = std::unique_ptr<MlHslRoot, RootDeleter>;

inline std::string Write(const MlHslTree* tree, int style = 1) { return MlHslParser::WriteTree(tree, style).GetText(); }
