// Sets the window lock's master code or the amplifier switch code:
//   DSPTune-setcode lock|amp [--system] < file-with-six-digits
// The code is read from standard input, so that it stays out of the command line, and stored
// only as a salted digest.
#include "AccessCode.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    const bool system = args.contains(QStringLiteral("--system"));
    const QString kind = args.value(0);
    if ((kind != QLatin1String("lock") && kind != QLatin1String("amp")) ||
        args.size() != (system ? 2 : 1)) {
        err << "usage: DSPTune-setcode lock|amp [--system] (the code on standard input)\n";
        return 2;
    }
    const QString code = QTextStream(stdin).readLine().trimmed();
    if (!AccessCode::IsSixDigits(code)) {
        err << "the code must be exactly six digits\n";
        return 1;
    }
    const auto which =
        kind == QLatin1String("lock") ? AccessCode::Kind::LockMaster : AccessCode::Kind::AmpSwitch;
    if (!AccessCode::Store(which, code, system)) {
        err << "the settings could not be written\n";
        return 1;
    }
    return 0;
}
