#pragma once
// The code page the user's settings name for the data archive and the worksheets.

#include <string>

namespace cs {

// The code page named by the settings ("CodePage"), Windows-1252 when it is missing or unknown.
std::string CodePageFromSettings();

} // namespace cs
