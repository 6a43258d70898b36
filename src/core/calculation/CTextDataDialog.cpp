#include "calculation/CTextDataDialog.h"

#include "platform/Dialogs.h"

bool CTextDataDialog::DoModal() {
    return Dialogs().EnterProjectData(projectName, customerReference, customer, makerReference);
}
