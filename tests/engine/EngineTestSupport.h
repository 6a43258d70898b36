#pragma once
// Input decks for the engine tests and a reader of the output as the program's parser sees it.

#include <cstdlib>
#include <string>
#include <vector>

namespace enginetest {

/// A deck of the engine input file as lines of values (British units).
struct Deck {
    std::vector<std::string> lines;
    [[nodiscard]] std::string text(const char* eol = "\r\n") const {
        std::string t;
        for (const auto& l : lines)
            t += l + eol;
        return t;
    }
    /// Replaces value pos (1-based) of line (1-based).
    Deck& set(int line, int pos, const std::string& value) {
        std::vector<std::string> v;
        std::string& l = lines[line - 1];
        size_t p = 0;
        while (true) {
            const size_t c = l.find(',', p);
            v.push_back(l.substr(p, c == std::string::npos ? std::string::npos : c - p));
            if (c == std::string::npos)
                break;
            p = c + 1;
        }
        while (static_cast<int>(v.size()) < pos)
            v.emplace_back("0");
        v[pos - 1] = value;
        l.clear();
        for (size_t i = 0; i < v.size(); ++i)
            l += (i ? "," : "") + v[i];
        return *this;
    }
};

// 3/8 in coil, 4 rows, 24 tubes, 1 m, 6 circuits, plain aluminium fins 12 per inch
inline Deck dxDeck() {
    return {{"1,0", "0.375,0.012,1,0.866,4,24,39.37,6", "1,12,0.006,1,1,1", "3000,80,67,0", "5,40,100,10",
             "0,0,0"}};
}
inline Deck condenserDeck() {
    return {{"2,0", "0.375,0.012,1,0.866,3,24,39.37,6", "1,14,0.006,1,1,1", "5000,95,75,0", "5,115,170,10,0",
             "0,0,0"}};
}
inline Deck chilledWaterDeck() {
    return {{"3,0", "0.5,0.016,1.25,1.083,4,16,48,8", "1,10,0.0075,1,1,1", "3000,80,67,0", "40,0,45,20",
             "0,0,0"}};
}
inline Deck hotWaterDeck() {
    return {{"4,0", "0.5,0.016,1.25,1.083,2,16,48,8", "1,10,0.0075,1,1,1", "3000,50,40,0", "40,0,180,10",
             "0,0,0"}};
}

/// The output as the program reads it: CR LF read as one line feed, the text up to the first "@".
struct ParsedOutput {
    bool hasMarker = false;
    std::vector<double> numbers;
    std::string errorMessage; // text after "FIN" as shown to the user
    bool hasFin = false;
};

inline ParsedOutput parseOutput(const std::string& raw, const std::string& marker) {
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
        if (raw[i] == '@')
            break;
    }
    ParsedOutput p;
    const size_t m = text.find(marker);
    if (m == std::string::npos) {
        const size_t f = text.find("FIN");
        if (f != std::string::npos) {
            p.hasFin = true;
            p.errorMessage = f + 5 < text.size() ? text.substr(f + 5) : "";
        }
        return p;
    }
    p.hasMarker = true;
    size_t start = m + marker.size() + 2;
    if (text.find("POSSIBLE ERROR NEXT LINE") != std::string::npos)
        start += 26;
    std::string token;
    auto flush = [&] {
        if (!token.empty())
            p.numbers.push_back(std::atof(token.c_str()));
        token.clear();
    };
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] == ',')
            flush();
        else
            token += text[i];
    }
    flush();
    return p;
}

} // namespace enginetest
