#ifndef USERPROFILE_H
#define USERPROFILE_H

#include <QString>

// The user's own folder, where file dialogs start.
namespace UserProfile {
QString folder();
} // namespace UserProfile

#endif // USERPROFILE_H
