// fuzz-libs: hsl string system
// Any bytes: the parser must stay inside them, and whatever it accepts must write
// out as a text that parses to a tree writing out the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hsl/MlHslParser.h"

static void IgnoreMessage(const char*) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MlHslParser::_errorfunc = &IgnoreMessage;
    MlHslRoot* root = MlHslParser::CreateTreeFromText(reinterpret_cast<const char*>(data), size);
    if (!root)
        return 0;
    const MlString first = MlHslParser::WriteTree(root, int(size & 1));
    MlHslRoot* again = MlHslParser::CreateTreeFromText(first.GetText());
    if (!again)
        abort();
    const MlString second = MlHslParser::WriteTree(again, int(size & 1));
    if (second != first)
        abort();
    MlHslRoot* clone = again->CreateClone();
    if (MlHslParser::WriteTree(clone, 0) != MlHslParser::WriteTree(again, 0))
        abort();
    delete clone;
    delete again;
    delete root;
    return 0;
}
