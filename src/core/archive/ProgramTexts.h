#pragma once
// The program's own texts (messages, captions, report and dialog labels) in the language of the data
// archive in use. A language's archive carries the member "texts.lng": one "English<TAB>translation"
// line per text, "\n" in either standing for a line break; an archive without it speaks English. The
// table is read again whenever another archive has been opened.

#include <string>
#include <vector>

namespace cs {

inline constexpr const char* kProgramTextsMember = "texts.lng";
// The table's entry that names its language with its ISO 639 code ("de"), so that the toolkit's own
// texts (standard buttons, file and colour dialogs) can follow the archive's language.
inline constexpr const char* kLanguageCodeKey = "@language";

// The translation of a whole text, else the text itself.
std::string ProgramText(const std::string& english);

// A text made of a fixed wording with values in it: the wording, with "{1}", "{2}" ... where the values
// go, is translated as a whole (its translation places them where its language needs them), then
// the values are put in. A placeholder without a value stays as it is.
std::string ProgramTextWith(const std::string& englishTemplate, const std::vector<std::string>& values);

// A message in the archive's language: the whole text when the table has it, else each line that the
// table has (a message is often put together from known lines and a file name or a reason).
std::string ProgramMessage(const std::string& english);

// Whether the archive in use brings translations of the program's texts.
bool ProgramTextsTranslated();

// The language of the archive's texts as an ISO 639 code; empty for English (no table, or a table that
// does not say).
std::string ProgramTextsLanguage();

} // namespace cs
