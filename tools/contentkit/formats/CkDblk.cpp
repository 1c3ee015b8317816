/*
 * Serialises scene and texture-crop structs into DBLK blocks and lets a caller damage the result
 * at a named field. The write functions walk the structs in stored order, and a Writer notes the
 * offset of each marked name as the bytes go in. Block then puts the 16-byte header in front and
 * shifts those marks to match. Its editing methods look a field up by mark, change the bytes in
 * place and return the block, so edits can be chained.
 */
#include "tools/contentkit/formats/CkDblk.h"

#include <cstring>
#include <stdexcept>

namespace Dblk {

void Writer::Str(const std::string& s)
{
    U8('S');
    U8('>');
    U16(static_cast<uint16_t>(s.size()));
    data_ += s;
}

// Reads exactly four characters of `section`. Marks were taken relative to the data, so they move
// by the 16 header bytes here.
Block::Block(const char* section, const Writer& data, uint32_t version)
{
    bytes_ = "DBLK";
    bytes_.append(section, 4);
    bytes_.append(reinterpret_cast<const char*>(&version), 4);
    bytes_ += Int32Bytes(static_cast<int32_t>(data.Data().size()));
    bytes_ += data.Data();
    for (const auto& [name, at] : data.Marks())
        marks_[name] = at + 16;
}

size_t Block::Offset(const std::string& field) const
{
    auto it = marks_.find(field);
    if (it == marks_.end())
        throw std::out_of_range("no field " + field);
    return it->second;
}

// The marks stay as they were, so Offset still answers for fields beyond the cut.
Block& Block::CutAt(const std::string& field)
{
    bytes_.resize(Offset(field));
    return *this;
}

Block& Block::CutAtWithSize(const std::string& field)
{
    CutAt(field);
    return SetDeclaredSize(static_cast<int32_t>(bytes_.size() - 16));
}

// Replaces as many bytes as it is given, so as long as they fit inside the block nothing after
// them shifts and the marks stay valid.
Block& Block::Poke(const std::string& field, const std::string& bytes, size_t extra)
{
    bytes_.replace(Offset(field) + extra, bytes.size(), bytes);
    return *this;
}

Block& Block::SetDeclaredSize(int32_t size)
{
    bytes_.replace(12, 4, Int32Bytes(size));
    return *this;
}

Block& Block::Remove(const std::string& field, size_t extra, size_t n)
{
    const size_t at = Offset(field) + extra;
    bytes_.erase(at, n);
    for (auto& [name, offset] : marks_) {
        // A mark exactly at the removal point stays and now names whatever follows. With 4 bytes
        // removed at 40, a mark at 40 stays and one at 44 becomes 40.
        if (offset > at)
            offset -= n;
    }
    // Works from the stored size and not the real one, so a size set wrong on purpose stays wrong
    // by the same amount.
    return SetDeclaredSize(DeclaredSize() - static_cast<int32_t>(n));
}

int32_t Block::DeclaredSize() const
{
    int32_t size;
    memcpy(&size, bytes_.data() + 12, 4);
    return size;
}

Block& Block::SetMagic(const char* four)
{
    bytes_.replace(0, 4, four, 4);
    return *this;
}

namespace {

// A cast takes 17 four-byte words, 68 bytes. The reserved values fill the words that have no named
// member, so each keeps its own recognisable content in the output.
void WriteCast(Writer& w, const std::string& n, const Cast& c)
{
    w.Mark(n);
    w.Mark(n + ".id");
    w.I32(c.id);
    w.Mark(n + ".position");
    w.F32(c.x);
    w.F32(c.y);
    w.Mark(n + ".scale");
    w.F32(c.scaleX);
    w.F32(c.scaleY);
    w.Mark(n + ".rotation");
    w.F32(c.rotation);
    w.Mark(n + ".pivot");
    w.F32(c.pivotX);
    w.F32(c.pivotY);
    w.Mark(n + ".flags");
    w.I32(c.flags);
    w.I32(c.reserved[0]);
    w.I32(c.reserved[1]);
    w.I32(c.reserved[2]);
    w.Mark(n + ".faceId");
    w.I32(c.faceId);
    w.I32(c.reserved[3]);
    w.Mark(n + ".child");
    w.I32(c.child);
    w.Mark(n + ".next");
    w.I32(c.next);
    w.Mark(n + ".last");
    w.I32(c.reserved[4]);
}

void WriteFace(Writer& w, const std::string& n, const Face& f)
{
    w.Mark(n);
    w.U8(static_cast<uint8_t>(f.kind));
    w.U8(static_cast<uint8_t>(f.shown));
    w.Mark(n + ".size");
    w.I32(f.width);
    w.I32(f.height);
    w.I32(f.cropList);
    w.I32(f.crop);
    w.Mark(n + ".oldDrawFlags");
    w.I32(f.oldDrawFlags);
    w.Mark(n + ".faceId");
    w.I32(f.faceId);
    // Five colours follow this mark, and the corner ones have no marks of their own: they are
    // reached with an `extra` of 4, 8, 12 and 16.
    w.Mark(n + ".colour");
    w.Color(f.colour);
    for (const Rgba& c : f.vertexColours)
        w.Color(c);
    w.Mark(n + ".drawFlags");
    w.I32(f.drawFlags);
    w.Mark(n + ".fontText");
    w.Str(f.fontText);
    w.Mark(n + ".fontName");
    w.Str(f.fontName);
    w.Mark(n + ".patterns");
    w.U16(static_cast<uint16_t>(f.patterns.size()));
    for (const auto& [picture, crop] : f.patterns) {
        w.U16(picture);
        w.U16(crop);
    }
}

void WriteMotion(Writer& w, const std::string& n, const Motion& m)
{
    w.Mark(n);
    w.I32(m.id);
    int k = 0;
    // Numbers the tracks as they are written, so the call order below fixes both the layout and
    // the names: x is track0, pattern track7, the corner colours 8 to 11 and the user tracks 12 to
    // 14. Moving a call renames every track between its old and new place.
    auto name = [&] { return n + ".track" + std::to_string(k++); };
    WriteTrack(w, name(), m.x);
    WriteTrack(w, name(), m.y);
    WriteTrack(w, name(), m.rotation);
    WriteTrack(w, name(), m.scaleX);
    WriteTrack(w, name(), m.scaleY);
    WriteTrack(w, name(), m.colour);
    WriteTrack(w, name(), m.hide);
    WriteTrack(w, name(), m.pattern);
    for (const Track<Rgba>& t : m.vertexColours)
        WriteTrack(w, name(), t);
    for (const Track<int>& t : m.user)
        WriteTrack(w, name(), t);
}

}  // namespace

Block WriteScene(const Scene& scene, const char* section)
{
    Writer w;
    w.U16(static_cast<uint16_t>(scene.families.size()));
    for (size_t i = 0; i < scene.families.size(); ++i) {
        const std::string fam = "family" + std::to_string(i);
        const Family& f = scene.families[i];
        w.Mark(fam);
        // Shares its offset with the family mark, as a family begins with its cast count.
        w.Mark(fam + ".casts");
        w.U16(static_cast<uint16_t>(f.casts.size()));
        for (size_t c = 0; c < f.casts.size(); ++c)
            WriteCast(w, fam + ".cast" + std::to_string(c), f.casts[c]);
        w.Mark(fam + ".faces");
        w.U16(static_cast<uint16_t>(f.faces.size()));
        for (size_t c = 0; c < f.faces.size(); ++c)
            WriteFace(w, fam + ".face" + std::to_string(c), f.faces[c]);
    }
    w.Mark("banks");
    w.U16(static_cast<uint16_t>(scene.banks.size()));
    for (size_t i = 0; i < scene.banks.size(); ++i) {
        const std::string bank = "bank" + std::to_string(i);
        const Bank& b = scene.banks[i];
        w.Mark(bank);
        w.U16(static_cast<uint16_t>(b.motions.size()));
        // The end frame comes after the motion count, so the bank's own mark points at the count.
        w.Mark(bank + ".endFrame");
        w.I32(b.endFrame);
        for (size_t m = 0; m < b.motions.size(); ++m)
            WriteMotion(w, bank + ".motion" + std::to_string(m), b.motions[m]);
    }
    return Block(section, w);
}

Block WriteTexCrops(const TexCrops& crops, const char* section)
{
    Writer w;
    w.U16(static_cast<uint16_t>(crops.lists.size()));
    for (size_t i = 0; i < crops.lists.size(); ++i) {
        const std::string n = "list" + std::to_string(i);
        const CropList& l = crops.lists[i];
        w.Mark(n);
        w.U16(static_cast<uint16_t>(l.crops.size()));
        w.Mark(n + ".pictureId");
        w.I32(l.pictureId);
        w.Mark(n + ".textureName");
        w.Str(l.textureName);
        // Marks the first crop record, not the count, which sits at the list's own mark. For an
        // empty list this is where the next list begins.
        w.Mark(n + ".crops");
        for (size_t c = 0; c < l.crops.size(); ++c) {
            const Crop& cr = l.crops[c];
            w.Mark(n + ".crop" + std::to_string(c));
            w.I32(cr.id);
            w.F32(cr.left);
            w.F32(cr.top);
            w.F32(cr.right);
            w.F32(cr.bottom);
        }
    }
    return Block(section, w);
}

}  // namespace Dblk

CkItem CkSceneItem(std::string sceneBlock) { return CkItem("HCSC", std::move(sceneBlock)); }

CkItem CkCropsItem(std::string cropsBlock) { return CkItem("HCSA", std::move(cropsBlock)); }
