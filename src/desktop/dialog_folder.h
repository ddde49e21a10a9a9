#pragma once

#include <QString>

namespace velmora {

// The folder the open and save dialogs start in: the folder of the route file in use, else the
// folder the user last took a file from or saved one to (kept in the settings under
// "dialogs/lastFolder"), else the install folder when a file can be made in it, else the user's
// Documents (else the home folder): a save never starts where the user cannot write, as in
// "C:\Program Files". A folder that no longer exists is passed over.
QString dialogStartFolder(const QString& fileInUse, const QString& lastFolder, const QString& installFolder);

// The folder kept from the last dialog, and keeping the folder of a path the user chose.
QString lastDialogFolder();
void rememberDialogFolder(const QString& chosenPath);

} // namespace velmora
