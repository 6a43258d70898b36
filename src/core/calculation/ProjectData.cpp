#include "calculation/ProjectData.h"

#include "platform/Dialogs.h"

bool ProjectData::DoModal() {
    return Dialogs().EnterProjectData(projectName, customerReference, customer, makerReference);
}
