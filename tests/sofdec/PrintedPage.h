// The print console over a buffer of our own, for the movie objects' screen pages.
#pragma once

#include "kf_varn/KfPrint.h"
#include "nnlib/Print/nnPrint.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The text of the queued characters read back from their quads, one string per row
// of cells.
class PrintedPage {
public:
    static constexpr int kChars = 2048;
    PrintedPage()
    {
        KfInitPrint();
        vertices_.assign(size_t(nnGetPrintBufferSize(kChars)), 0);
        line_.assign(256, '\0');
        const uint32_t font = 7; // a name of our own: no texture is made
        _KfPrintSetBuffer(vertices_.data(), line_.data(), int32_t(vertices_.size()), int32_t(line_.size()), kChars);
        nnInitPrint(vertices_.data(), kChars, &font);
    }
    ~PrintedPage() { KfFinishPrint(); }
    std::map<int, std::string> Rows(int cell) const
    {
        std::map<int, std::string> rows;
        const auto* q = reinterpret_cast<const NNS_PRINT_VERTEX*>(vertices_.data());
        for (int i = 0; i < nnGetPrintCount(); ++i, q += 4) {
            const int code = int(std::lround(q[0].u * 16)) + 16 * int(std::lround(q[0].v * 16));
            const int row = int(std::lround(q[0].y / float(cell)));
            const size_t col = size_t(std::lround(q[0].x / float(cell)));
            std::string& r = rows[row];
            if (r.size() <= col)
                r.resize(col + 1, ' ');
            r[col] = char(code);
        }
        for (auto& [row, text] : rows)
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
        return rows;
    }
    void Clear() { KfFlushPrint(); }

private:
    std::vector<uint8_t> vertices_;
    std::vector<char> line_;
};

