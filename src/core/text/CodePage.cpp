#include "text/CodePage.h"

#include "text/StringUtil.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace cs {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1. 0 marks the undefined bytes.
constexpr char32_t k1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one well-formed UTF-8 sequence at text[i]; its length, or 0 when there is none.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

char Encode1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Converts with iconv; false when the conversion cannot be opened. Sequences the target cannot hold
// become "?" (one per input character).
bool IconvConvert(std::string_view from, std::string_view to, std::string_view in, std::string& out,
                  size_t unitLength) {
    iconv_t cd = iconv_open(std::string(to).c_str(), std::string(from).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.clear();
    std::string input(in);
    char* src = input.data();
    size_t left = input.size();
    char buffer[1024];
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // A character the target cannot hold, or bytes the source cannot read: one "?" for it.
            out += '?';
            char32_t cp = 0;
            const size_t skip =
                unitLength == 0 ? std::max<size_t>(1, DecodeUtf8({src, left}, 0, cp)) : unitLength;
            src += std::min(skip, left);
            left -= std::min(skip, left);
        }
    }
    iconv_close(cd);
    return true;
}

} // namespace

bool IsWindows1252(std::string_view codePage) {
    std::string n;
    for (char c : ToLowerAscii(codePage))
        if (c != '-' && c != '_' && c != ' ')
            n += c;
    return n == "windows1252" || n == "cp1252";
}

bool IsKnownCodePage(std::string_view codePage) {
    if (IsWindows1252(codePage))
        return true;
    if (codePage.empty())
        return false;
    iconv_t cd = iconv_open("UTF-8", std::string(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

std::string CodePageToUtf8(std::string_view bytes, std::string_view codePage) {
    std::string out;
    if (!IsWindows1252(codePage) && IconvConvert(codePage, "UTF-8", bytes, out, 1))
        return out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 && k1252High[b - 0x80] ? k1252High[b - 0x80] : char32_t{b});
    }
    return out;
}

std::string Utf8ToCodePage(std::string_view utf8, std::string_view codePage) {
    if (!IsValidUtf8(utf8))
        return std::string(utf8);
    std::string out;
    if (!IsWindows1252(codePage) && IconvConvert("UTF-8", codePage, utf8, out, 0))
        return out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(utf8, i, cp);
        out += Encode1252(cp);
        i += len;
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(text, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

} // namespace cs
