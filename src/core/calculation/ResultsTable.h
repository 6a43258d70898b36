#pragma once
// The results shown below the input screens: a centred bold caption naming the coil model, then label
// and value pairs in two columns. The table holds the texts with their places and fonts; a view shows
// one static text per entry. Reports and exports read the results back from here.

#include "calculation/CircuitResults.h"
#include "controls/ControlTypes.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

class ScreenSet;
class CatalogueLine;
class IExpressionContext;

struct ResultStatic {
    static constexpr int kControlId = 3;
    std::string text;
    cs::Rect rect;
    cs::FontSpec font;
    bool bold = false;
    std::string note; // a value beyond a limit the user set: what it is beyond ("above the maximum of 550")
};

// One label and value pair of the results table, numbered from 1 in the order shown.
struct ResultPair {
    int number;
    const ResultStatic& label;
    const ResultStatic& value;
};

// One result row of the program options file as the last calculation gave it, shown or not: the CSV
// exports keep one column per row, so an undefined value leaves its cell empty instead of moving the
// values after it.
struct ResultRow {
    int slot = 0;      // the row's display slot: the same row has the same slot in every run
    std::string label; // as shown, colon included for a defined value
    std::string value; // "value\tunit" for a defined value, "\tunit" for an undefined one
    bool defined = false;
};

class ResultsTable {
public:
    // Stores the results area; the base cell becomes (50, area top, 420, area top + 20). ownerWidth is
    // the width of the window the caption is centred in.
    void Place(const cs::Rect& area, int ownerWidth);
    // Removes every entry.
    void Clear();
    // The first call after Clear adds the caption; later calls add a pair when the text holds "|||"
    // (label before it, value after it) and ignore any other text.
    void AddLine(const std::string& text);

    // The caption's text (empty before the first line).
    std::string CaptionText() const { return labels_.empty() ? std::string() : labels_.front().text; }
    // The label and value pairs in the order shown: for (const ResultPair& pair : table.Pairs()).
    // (A plain vector: clang's ranges with the GNU library reject a view of it.)
    std::vector<ResultPair> Pairs() const {
        const int count = std::min(PairCount(), std::max(static_cast<int>(labels_.size()) - 1, 0));
        std::vector<ResultPair> pairs;
        pairs.reserve(static_cast<size_t>(count));
        for (int p = 1; p <= count; ++p)
            pairs.push_back({p, labels_[static_cast<size_t>(p)], values_[static_cast<size_t>(p - 1)]});
        return pairs;
    }
    // Entry 0 is the caption, entry i (i >= 1) the label of pair i.
    const std::vector<ResultStatic>& Labels() const { return labels_; }
    // Entry i - 1 is the value of pair i.
    const std::vector<ResultStatic>& Values() const { return values_; }
    // Every value and undefined line of the last calculation, in slot order (see AddRow).
    const std::vector<ResultRow>& Rows() const { return rows_; }
    // Records the result line of a slot for the exports: "label:|||value\tunit" (defined) or
    // "label\tUndefined\tunit" (undefined); other texts are not result rows.
    void AddRow(int slot, const std::string& line);
    bool HasCaption() const { return !labels_.empty(); }
    // Marks the value of pair (1-based) as beyond a limit; note says which.
    void NoteValue(int pair, const std::string& note);
    // The engine's warnings on these results (frost, flows outside the usual ranges, ...), shown below
    // them.
    void SetNotes(std::vector<std::string> notes);
    const std::vector<std::string>& Notes() const { return notes_; }
    // The results of each circuit, when the coil was rated with its circuitry written tube by tube
    // (empty otherwise), shown below the coil's results.
    void SetCircuits(cs::CircuitTable circuits);
    const cs::CircuitTable& Circuits() const { return circuits_; }
    int PairCount() const { return static_cast<int>(values_.size()); }
    const cs::Rect& Area() const { return area_; }
    const cs::Rect& BaseCell() const { return baseCell_; }

    // Called after every change, so a view can mirror the table.
    std::function<void()> onChanged;

private:
    cs::Rect area_;
    cs::Rect baseCell_;
    int ownerWidth_ = 0;
    std::vector<ResultStatic> labels_;
    std::vector<ResultStatic> values_;
    std::vector<ResultRow> rows_;
    std::vector<std::string> notes_;
    cs::CircuitTable circuits_;
};

// The numbers of the model designation: eight entries preset to 11, 12, 12, 31, 13, 13, 12, 31.
using ModelNumbers = std::array<double, 8>;
ModelNumbers PresetModelNumbers();

// Evaluates each non-empty "|"-separated piece (cut to 79 characters) into the next entry of numbers;
// returns how many were stored. Pieces beyond the eighth number are not evaluated.
int EvaluateList(const std::string& text, ModelNumbers& numbers, IExpressionContext& context);

// The designation: blank -> blank, "d" -> next number rounded, "g" -> next number truncated, "s" -> text
// of field slot 32, any other character -> the next model letter. Numbers and letters that run out
// add nothing.
std::string FormatModel(const std::string& pattern, const std::string& letters, const ModelNumbers& numbers,
                        ScreenSet& screenSet);
// The same with the field texts given by slot.
using SlotText = std::function<std::string(int slot)>;
std::string FormatModel(const std::string& pattern, const std::string& letters, const ModelNumbers& numbers,
                        const SlotText& text);

// The caption of the results: "Coil Model: " and the designation (with the limit suffix " > v" when
// the limit field's value is below the last evaluated number); the designation alone for the pattern
// "%s" without suffix; empty for an empty designation.
std::string ModelCaption(const CatalogueLine& line, ScreenSet& screenSet);
// The same from field values given apart from the screens (a snapshot of them, say).
std::string ModelCaption(const CatalogueLine& line, IExpressionContext& values, const SlotText& text);
