// fuzz-libs: cellsprite
// Any bytes as a scene block and a texture-crop block, each handed over with its
// length: reading them and playing the scene must stay inside the bytes and the
// records, and end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "cellsprite/CellSpritePlayer.h"

using namespace CellSprite;

namespace {

// Raw input is a block as stored; otherwise the input is the data after a header
// built here, so that the readers get past the magic and section tag at once.
std::string MakeBlock(const char* section, const uint8_t* data, size_t size, bool raw, int32_t sizeSkew)
{
    if (raw)
        return std::string(reinterpret_cast<const char*>(data), size);
    std::string b = "DBLK";
    b.append(section, 4);
    b.append(4, '\0');
    const int32_t declared = static_cast<int32_t>(size) + sizeSkew;
    b.append(reinterpret_cast<const char*>(&declared), 4);
    b.append(reinterpret_cast<const char*>(data), size);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t mode = data[0];
    const int8_t skew = static_cast<int8_t>(data[1]);
    size_t split = (size_t(data[2]) | size_t(data[3]) << 8);
    data += 4;
    size -= 4;
    if (split > size)
        split = size;

    const bool raw = mode & 1;
    // Every byte block lives in its own heap buffer of exactly its length, so a read
    // past it is caught.
    const std::string sceneBytes = MakeBlock("SCNE", data, split, raw, (mode & 2) ? skew : 0);
    const std::string cropBytes = MakeBlock("TEXC", data + split, size - split, raw, (mode & 2) ? skew : 0);
    char* sceneBuf = new char[sceneBytes.size()];
    memcpy(sceneBuf, sceneBytes.data(), sceneBytes.size());
    char* cropBuf = new char[cropBytes.size()];
    memcpy(cropBuf, cropBytes.data(), cropBytes.size());

    CScene scene(sceneBuf, sceneBytes.size());
    CTexCrops crops(cropBuf, cropBytes.size());

    CSpritePlayer player;
    player.SetTexCrops(&crops);
    player.SetScene(&scene);
    player.InitializeScene();
    player.SetEconomyMode(mode & 4);
    player.SetAnimBankNo((mode >> 6) & 1);
    if (mode & 8)
        player.SetLoopCount((mode >> 4) & 3);
    else
        player.SetLoop(mode & 16);
    player.SetSpeed((mode & 32) ? -1.5f : 1.0f);
    const float steps[] = {0.0f, 1.0f, 7.25f, 299.5f, -3.0f, 1e9f};
    for (float step : steps) {
        player.NextFrame(step);
        player.CalcScene(mode & 128);
        for (int i = 0; i < player.GetQueueCount(); ++i) {
            const TDRAWQUEUE* q = player.GetDrawQueue(i);
            if (q->used > 1 || q->shown > 1)
                __builtin_trap();
        }
    }
    delete[] sceneBuf;
    delete[] cropBuf;
    return 0;
}
