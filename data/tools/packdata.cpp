// Build tool for the data archives and loose data files of the program folder.
//
//   packdata pack <manifest> <source-folder> <archive> [<translation-table> [<program-texts>]]
//       Packs the members the manifest lists into a ZIP archive. Sources are plain LF text; members
//       get CR LF line ends. A source may hold unit-system alternatives "{{British^^Metric}}"; the
//       manifest says which alternative a member takes. With a translation table, the texts a user
//       sees (labels, captions, list items, titles, result labels) are replaced cell by cell, so a
//       second interface language comes from the same definitions. The program's own texts of that
//       language ("english<TAB>translation" lines, commas allowed) become the member "texts.lng".
//   packdata text <source> <output> [crlf] [strip-last-eol]
//       Copies one loose text file, optionally with CR LF line ends.
//   packdata picture <output.bmp>
//       Draws the start-screen picture (595 x 266, 8-bit palette).
//
// Manifest lines: "<member> <source> <variant> <kind>", blank-separated; "#" starts a comment.
// variant: B (first alternative), M (second) or - (none). kind: how the translation applies:
// def, defaults (a default values file: whole cells of line 2, so combo defaults name the translated
// items), combo, options, catalogue, menu, picker, choice, plain (never translated), value (a
// comma-separated value file). Members of the kinds value, menu, catalogue and picker lose their last
// line end.

#include "text/CodePage.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <zip.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sources are small text files; anything this large is a mistake in the manifest.
constexpr size_t kMaxSourceBytes = 64u << 20;

bool ReadFile(const std::string& path, std::string& out) {
    bool truncated = false;
    return cs::ReadFileBytes(path, kMaxSourceBytes, out, &truncated) && !truncated;
}

std::string Join(const std::vector<std::string>& parts, char sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += sep;
        out += parts[i];
    }
    return out;
}

// Picks one alternative of every "{{first^^second}}" group.
bool ChooseVariant(const std::string& text, int variant, std::string& out, std::string& error) {
    out.clear();
    size_t pos = 0;
    while (true) {
        size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            return true;
        }
        size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) {
            error = "unclosed {{ group";
            return false;
        }
        out.append(text, pos, open - pos);
        std::string group = text.substr(open + 2, close - open - 2);
        size_t bar = group.find("^^");
        if (bar == std::string::npos) {
            error = "{{ group without ^^: " + group;
            return false;
        }
        out += variant == 0 ? group.substr(0, bar) : group.substr(bar + 2);
        pos = close + 2;
    }
}

// Archive members are 8-bit text (Windows-1252); sources are UTF-8. A character the code page cannot
// hold is refused rather than written as "?".
bool ToAnsi(const std::string& utf8, std::string& out, std::string& error) {
    if (!cs::IsValidUtf8(utf8)) {
        error = "not valid UTF-8";
        return false;
    }
    out = cs::Utf8ToCodePage(utf8);
    if (cs::CodePageToUtf8(out) != utf8) {
        error = "character outside Windows-1252";
        return false;
    }
    return true;
}

// Exact-cell translation table: "english<TAB>translation" per line.
class Translator {
public:
    bool Load(const std::string& path) {
        std::string text;
        if (!ReadFile(path, text))
            return false;
        for (const std::string& line : SplitString(text, '\n')) {
            if (line.empty() || line[0] == '#')
                continue;
            size_t tab = line.find('\t');
            if (tab == std::string::npos)
                continue;
            const std::string translation = line.substr(tab + 1);
            // Cells are cut at commas: a translation holding one would shift every later cell of its line.
            if (translation.find(',') != std::string::npos) {
                std::cerr << "packdata: " << path << ": the translation \"" << translation
                          << "\" holds a comma\n";
                return false;
            }
            table_[line.substr(0, tab)] = translation;
        }
        return true;
    }
    bool Active() const { return !table_.empty(); }
    std::string Cell(const std::string& cell) const {
        auto it = table_.find(cell);
        return it == table_.end() ? cell : it->second;
    }
    // Translates each part of a text cut at sep.
    std::string Parts(const std::string& cell, char sep) const {
        std::vector<std::string> parts = SplitString(cell, sep);
        for (std::string& p : parts)
            p = Cell(p);
        return Join(parts, sep);
    }

private:
    std::map<std::string, std::string> table_;
};

// Applies the translation to the user-visible cells of one member, line by line.
std::string Translate(const Translator& tr, const std::string& kind, const std::string& text) {
    if (!tr.Active() || kind == "plain" || kind == "value")
        return text;
    std::vector<std::string> lines = SplitString(text, '\n');
    if (kind == "combo") {
        // Display items are translated only where a value list keeps what the field reports.
        std::vector<std::string> sections = SplitString(text, '|');
        if (sections.size() >= 3 && SplitString(sections[1], ',').size() >= 2) {
            std::vector<std::string> items = SplitString(sections[0], ',');
            for (std::string& item : items)
                item = tr.Cell(item);
            sections[0] = Join(items, ',');
        }
        return Join(sections, '|');
    }
    if (kind == "coils") {
        // The coil table: name, fin, wave height and notes are read by the user; the reference
        // (column 0, what worksheets store) and the numbers stay.
        for (std::string& line : lines) {
            std::vector<std::string> f = SplitString(line, '|');
            for (size_t column : {1, 6, 7, 8})
                if (column < f.size())
                    f[column] = tr.Cell(f[column]);
            line = Join(f, '|');
        }
        return Join(lines, '\n');
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> f = SplitString(lines[i], ',');
        if (kind == "def") {
            if (i == 0 || f.size() < 12)
                continue; // the header is the engine input layout
            f[0] = tr.Parts(f[0], '+');
            f[2] = tr.Cell(f[2]);
            f[6] = tr.Cell(f[6]); // unit words ("rows"); physical units match no entry and stay
            f[9] = tr.Parts(f[9], '|'); // what scripts say ("Empty?|Enter ...", "CalcDef|...|now %d fpm")
            if (f.size() > 14)
                f[14] = tr.Parts(f[14], '+');
        } else if (kind == "defaults") {
            if (i != 1)
                continue;
            for (std::string& cell : f)
                cell = tr.Cell(cell);
        } else if (kind == "options") {
            if (!f.empty())
                f[0] = tr.Cell(f[0]);
        } else if (kind == "catalogue") {
            if (f.size() > 12)
                f[12] = tr.Parts(f[12], '|');
        } else if (kind == "menu") {
            if (f.size() > 1 && f[0] == "0")
                f[1] = tr.Cell(f[1]);
        } else if (kind == "picker" || kind == "choice") {
            if (!f.empty())
                f[0] = tr.Cell(f[0]);
        }
        lines[i] = Join(f, ',');
    }
    return Join(lines, '\n');
}

struct Entry {
    std::string member, source, kind;
    int variant = -1;
};

bool ReadManifest(const std::string& path, std::vector<Entry>& entries) {
    std::string text;
    if (!ReadFile(path, text)) {
        std::cerr << "packdata: cannot read manifest " << path << "\n";
        return false;
    }
    int lineNo = 0;
    for (const std::string& raw : SplitString(text, '\n')) {
        ++lineNo;
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream ss(line);
        Entry e;
        std::string variant;
        if (!(ss >> e.member))
            continue;
        if (!(ss >> e.source >> variant >> e.kind)) {
            std::cerr << path << ":" << lineNo << ": expected member, source, variant and kind\n";
            return false;
        }
        e.variant = variant == "B" ? 0 : variant == "M" ? 1 : -1;
        entries.push_back(e);
    }
    return true;
}

int Pack(const std::string& manifest, const std::string& folder, const std::string& archive,
         const std::string& tablePath, const std::string& textsPath) {
    std::vector<Entry> entries;
    if (!ReadManifest(manifest, entries))
        return 1;
    if (!textsPath.empty())
        entries.push_back({"texts.lng", textsPath, "plain", -1});
    Translator tr;
    if (!tablePath.empty() && !tr.Load(tablePath)) {
        std::cerr << "packdata: cannot read translation table " << tablePath << "\n";
        return 1;
    }
    std::string temp = archive + ".part";
    std::remove(temp.c_str());
    int err = 0;
    zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        std::cerr << "packdata: cannot create " << temp << "\n";
        return 1;
    }
    for (const Entry& e : entries) {
        std::string text;
        const std::string source = e.source.front() == '/' ? e.source : folder + "/" + e.source;
        if (!ReadFile(source, text)) {
            std::cerr << "packdata: cannot read " << e.source << "\n";
            zip_discard(z);
            return 1;
        }
        std::string chosen, error;
        if (!ChooseVariant(text, e.variant < 0 ? 0 : e.variant, chosen, error)) {
            std::cerr << e.source << ": " << error << "\n";
            zip_discard(z);
            return 1;
        }
        chosen = Translate(tr, e.kind, chosen);
        std::string ansi;
        if (!ToAnsi(chosen, ansi, error)) {
            std::cerr << e.source << ": " << error << "\n";
            zip_discard(z);
            return 1;
        }
        chosen = ansi;
        // Lists whose readers turn a final line end into an extra, empty entry.
        if (e.kind == "value" || e.kind == "menu" || e.kind == "catalogue" || e.kind == "picker")
            chosen = cs::TrimLineEnd(chosen);
        std::string bytes = cs::ToCrLf(chosen);
        void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
        if (!bytes.empty())
            std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
        if (!src || zip_file_add(z, e.member.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE) < 0) {
            std::cerr << "packdata: cannot add " << e.member << "\n";
            if (src)
                zip_source_free(src);
            zip_discard(z);
            return 1;
        }
    }
    if (zip_close(z) != 0) {
        std::cerr << "packdata: cannot write " << temp << "\n";
        zip_discard(z);
        return 1;
    }
    if (std::rename(temp.c_str(), archive.c_str()) != 0) {
        std::cerr << "packdata: cannot rename " << temp << "\n";
        return 1;
    }
    return 0;
}

int CopyText(const std::string& from, const std::string& to, bool crlf, bool stripLastEol) {
    std::string text;
    if (!ReadFile(from, text)) {
        std::cerr << "packdata: cannot read " << from << "\n";
        return 1;
    }
    if (stripLastEol)
        text = cs::TrimLineEnd(text);
    if (crlf)
        text = cs::ToCrLf(text);
    return cs::WriteFileAtomic(to, text) ? 0 : 1;
}

// ---- start-screen picture -------------------------------------------------------------------

// 5 x 7 glyphs for the few letters the picture uses; each row is 5 bits, high bit left.
const std::map<char, std::array<uint8_t, 7>>& Glyphs() {
    static const std::map<char, std::array<uint8_t, 7>> glyphs = {
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
        {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
        {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
        {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
        {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
        {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
        {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
        {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {' ', {0, 0, 0, 0, 0, 0, 0}},
    };
    return glyphs;
}

void PutLE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

int Picture(const std::string& path) {
    const int W = 595, H = 266, stride = (W + 3) & ~3;
    std::vector<uint8_t> px(static_cast<size_t>(stride) * H, 0);
    auto set = [&](int x, int y, uint8_t c) {
        if (x >= 0 && x < W && y >= 0 && y < H)
            px[static_cast<size_t>(H - 1 - y) * stride + x] = c; // bottom-up rows
    };
    // Palette: 0..127 a blue gradient, 200 white, 201 copper, 202 silver, 203 dark.
    std::vector<uint32_t> pal(256, 0);
    for (int i = 0; i < 128; ++i)
        pal[i] = static_cast<uint32_t>((20 + i / 4) << 16 | (50 + i / 2) << 8 | (110 + i));
    pal[200] = 0xFFFFFF;
    pal[201] = 0xC87533;
    pal[202] = 0xB8C4CC;
    pal[203] = 0x1A2330;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            set(x, y, static_cast<uint8_t>((x + y) * 127 / (W + H)));
    // A finned coil seen from the front: fins as thin vertical lines, staggered tube circles.
    const int cx0 = 360, cy0 = 40, cw = 210, ch = 150;
    for (int x = cx0; x < cx0 + cw; x += 4)
        for (int y = cy0; y < cy0 + ch; ++y)
            set(x, y, 202);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 8; ++col) {
            int tx = cx0 + 18 + col * 25 + (row % 2) * 12, ty = cy0 + 14 + row * 24;
            for (int dy = -8; dy <= 8; ++dy)
                for (int dx = -8; dx <= 8; ++dx) {
                    int r2 = dx * dx + dy * dy;
                    if (r2 <= 64)
                        set(tx + dx, ty + dy, r2 >= 36 ? 201 : 203);
                }
        }
    auto text = [&](const std::string& s, int x, int y, int scale, uint8_t c) {
        for (char ch : s) {
            auto it = Glyphs().find(ch);
            if (it != Glyphs().end())
                for (int r = 0; r < 7; ++r)
                    for (int b = 0; b < 5; ++b)
                        if (it->second[r] & (0x10 >> b))
                            for (int sy = 0; sy < scale; ++sy)
                                for (int sx = 0; sx < scale; ++sx)
                                    set(x + b * scale + sx, y + r * scale + sy, c);
            x += 6 * scale;
        }
    };
    text("COIL SIZING", 24, 50, 5, 200);
    text("EVAPORATORS CONDENSERS", 26, 120, 2, 200);
    text("WATER COILS", 26, 142, 2, 200);
    text("SELECT LANGUAGE OR PRESS OK", 26, 220, 2, 200);

    std::string bmp = "BM";
    const uint32_t offset = 14 + 40 + 256 * 4;
    PutLE(bmp, offset + static_cast<uint32_t>(px.size()), 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, offset, 4);
    PutLE(bmp, 40, 4);
    PutLE(bmp, W, 4);
    PutLE(bmp, H, 4);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 8, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, static_cast<uint32_t>(px.size()), 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 256, 4);
    PutLE(bmp, 0, 4);
    for (uint32_t c : pal)
        PutLE(bmp, c, 4); // B, G, R, 0 in little-endian order
    bmp.append(reinterpret_cast<const char*>(px.data()), px.size());
    return cs::WriteFileAtomic(path, bmp) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() >= 4 && a[0] == "pack")
        return Pack(a[1], a[2], a[3], a.size() > 4 ? a[4] : std::string(), a.size() > 5 ? a[5] : std::string());
    if (a.size() >= 3 && a[0] == "text") {
        bool crlf = false, strip = false;
        for (size_t i = 3; i < a.size(); ++i) {
            crlf |= a[i] == "crlf";
            strip |= a[i] == "strip-last-eol";
        }
        return CopyText(a[1], a[2], crlf, strip);
    }
    if (a.size() == 2 && a[0] == "picture")
        return Picture(a[1]);
    std::cerr << "usage: packdata pack <manifest> <folder> <archive> [<translation-table> [<program-texts>]]\n"
                 "       packdata text <source> <output> [crlf] [strip-last-eol]\n"
                 "       packdata picture <output.bmp>\n";
    return 2;
}
