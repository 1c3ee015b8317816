// Builds "DBLK" blocks (16-byte header: "DBLK", section tag, version, data size; then
// packed little-endian fields) for scene ("SCNE") and texture-crop ("TEXC") content
// described in plain structs, and cuts or corrupts them at a named field.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/contentkit/formats/CkManifest.h"

namespace Dblk {

struct Rgba {
    uint8_t r, g, b, a;
};

constexpr Rgba kWhite = {255, 255, 255, 255};

template <class V>
struct Key {
    int kind;  // 1 linear, 2 step, 3 Hermite
    V value;
    int frame;
    float tangentOut = 0.0f;
    float tangentIn = 0.0f;
};

template <class V>
struct Track {
    bool loop = false;
    std::vector<Key<V>> keys;
};

struct Cast {
    int id = 0;
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, pivotX = 0, pivotY = 0;
    int flags = 0;
    int faceId = 0;
    int child = -1;
    int next = -1;
    int reserved[5] = {11, 12, 13, 14, 15};  // the three after flags, one after faceId, the last
};

struct Face {
    int kind = 2;
    int shown = 1;
    int width = 0, height = 0;
    int cropList = -1, crop = -1;
    int oldDrawFlags = 0;  // the word before faceId that the draw flags replace
    int faceId = 0;
    Rgba colour = kWhite;
    Rgba vertexColours[4] = {kWhite, kWhite, kWhite, kWhite};  // TL, BL, TR, BR
    int drawFlags = 0;
    std::string fontText, fontName;
    std::vector<std::pair<uint16_t, uint16_t>> patterns;  // picture id, crop id
};

struct Motion {
    int id = 0;
    Track<float> x, y, rotation, scaleX, scaleY;
    Track<Rgba> colour;
    Track<int> hide, pattern;
    Track<Rgba> vertexColours[4];  // TL, BL, TR, BR
    Track<int> user[3];
};

struct Family {
    std::vector<Cast> casts;
    std::vector<Face> faces;
};

struct Bank {
    int endFrame = 0;
    std::vector<Motion> motions;
};

struct Scene {
    std::vector<Family> families;
    std::vector<Bank> banks;
};

struct Crop {
    int id;
    float left, top, right, bottom;
};

struct CropList {
    int pictureId = 0;
    std::string textureName;
    std::vector<Crop> crops;
};

struct TexCrops {
    std::vector<CropList> lists;
};

// Little-endian field writer that remembers where named fields begin.
class Writer {
public:
    void Mark(const std::string& name) { marks_[name] = data_.size(); }
    void U8(uint8_t v) { data_.push_back(char(v)); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void I32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void Color(Rgba c) { Raw(&c, 4); }
    // "S>", ushort length, the characters.
    void Str(const std::string& s);
    void Raw(const void* p, size_t n) { data_.append(static_cast<const char*>(p), n); }

    const std::string& Data() const { return data_; }
    const std::map<std::string, size_t>& Marks() const { return marks_; }

private:
    std::string data_;
    std::map<std::string, size_t> marks_;
};

// A whole block; field offsets count from the block's first header byte.
class Block {
public:
    Block(const char* section, const Writer& data, uint32_t version = 1);

    const std::string& Bytes() const { return bytes_; }
    const void* Ptr() const { return bytes_.data(); }
    size_t Size() const { return bytes_.size(); }
    size_t Offset(const std::string& field) const;

    // Drops every byte from `field` on; the declared size stays as it was.
    Block& CutAt(const std::string& field);
    // The same, with the declared size lowered to the bytes that are left.
    Block& CutAtWithSize(const std::string& field);
    // Overwrites the bytes at `field` (plus `extra` bytes further in).
    Block& Poke(const std::string& field, const std::string& bytes, size_t extra = 0);
    // Removes `n` bytes at `field` (plus `extra`), lowering the declared size by `n`.
    Block& Remove(const std::string& field, size_t extra, size_t n);
    Block& SetDeclaredSize(int32_t size);
    int32_t DeclaredSize() const;
    Block& SetMagic(const char* four);

private:
    std::string bytes_;
    std::map<std::string, size_t> marks_;
};

// Field names: "familyN", "familyN.casts", "familyN.castM", "familyN.castM.<field>",
// "familyN.faces", "familyN.faceM", "familyN.faceM.<field>", "banks", "bankN",
// "bankN.motionM", "bankN.motionM.trackK" (K 0..14 in stored order),
// "bankN.motionM.trackK.keyJ"; for crops "listN", "listN.crops", "listN.cropM".
Block WriteScene(const Scene& scene, const char* section = "SCNE");
Block WriteTexCrops(const TexCrops& crops, const char* section = "TEXC");

// One track record (loop char, ushort count, keys of kind char, value, frame int,
// tangents), its keys marked "<name>.keyJ".
template <class V>
void WriteTrack(Writer& w, const std::string& name, const Track<V>& t)
{
    w.Mark(name);
    w.U8(t.loop ? 1 : 0);
    w.U16(static_cast<uint16_t>(t.keys.size()));
    for (size_t j = 0; j < t.keys.size(); ++j) {
        const Key<V>& k = t.keys[j];
        w.Mark(name + ".key" + std::to_string(j));
        w.U8(static_cast<uint8_t>(k.kind));
        w.Raw(&k.value, 4);
        w.I32(k.frame);
        w.F32(k.tangentOut);
        w.F32(k.tangentIn);
    }
}

inline std::string Int32Bytes(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

}  // namespace Dblk

// Blocks as bank items: a scene is an "HCSC" item, a texture-crop table an "HCSA"
// item (the game asks for each by that kind alone).
CkItem CkSceneItem(std::string sceneBlock);
CkItem CkCropsItem(std::string cropsBlock);
