#ifndef USERPROFILE_H
#define USERPROFILE_H

#include <QString>

// The user's own folder, where file dialogs start.
namespace UserProfile {
QString folder();
// Its "Desktop" folder when there is one, else the user's folder itself.
QString desktopFolder();
} // namespace UserProfile

#endif // USERPROFILE_H
