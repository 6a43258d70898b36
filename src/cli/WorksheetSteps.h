#pragma once
// What the commands do alike with a worksheet: tell why it did not open, what its reading found, what
// its application lacks in the data archive, and calculate it into an exit status.

#include <string>

class Worksheet;
enum class DocumentResult;

namespace cs {

// Tells why the worksheet at path did not open (unless the document told it already); the usage status.
int ReportOpenFailure(DocumentResult result, const std::string& path);

// The members the worksheet's application needs that the data archive lacks, told; false when any is.
[[nodiscard]] bool HasItsMembers(const Worksheet& doc, bool forCalculation);

// What opening the worksheet found, told on standard error: why it does not read whole, the saved
// values a field's script would change, the fields an earlier version did not have.
void TellReading(const Worksheet& doc, const std::string& path);

// Nothing is calculated from a worksheet that does not read whole (exit status 2), nor from one whose
// saved values a field's script would change (5): the worksheet would not say what was calculated.
int RefuseUnreadWorksheet(Worksheet& doc, const std::string& path);

// Names the field whose script stopped the calculation: some scripts stop it by correcting the value
// without a message of their own. Returns the stopped status.
int ReportStop(Worksheet& doc);

// Calculates; the exit status of a calculation without printing its results. Every failure has been
// told on standard error by the calculation itself.
int CalculateForOutput(Worksheet& doc);

} // namespace cs
