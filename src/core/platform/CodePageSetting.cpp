#include "platform/CodePageSetting.h"

#include "platform/Platform.h"
#include "text/CodePage.h"

namespace cs {

std::string CodePageFromSettings() {
    std::string name = Platform().Settings().GetProfileString(kCodePageKey, kDefaultCodePage, 81);
    return IsKnownCodePage(name) ? name : std::string(kDefaultCodePage);
}

} // namespace cs
