// The main window's commands that open the other windows: search, random quote, print preview and
// printing, settings and the about box.
#include "manager/dialogs/search.h"
#include "manager/mainwindow/mainform.h"

namespace aphora {

void TMainForm::TBItem45Click() {
  TfSearch dialog(this, ProgramFolder, HelpFile, [this](const std::string& path) { GoToAuthorFile(path); });
  dialog.exec();
}

}  // namespace aphora
