/*
 * Builds the disabled-state rule for one widget's style sheet; a given frame colour is blended
 * towards a fixed ground colour, so it keeps its hue but reads dimmed.
 */
#include "DisabledLook.h"

#include <QColor>

namespace {
const QColor kGround(45, 45, 49);
const char* const kFrame = "#38383d";
const char* const kText = "#6a6a70";
constexpr double kColourShare = 0.45;

QString dimmed(const QString& colour)
{
    const QColor c(colour);
    const auto mix = [](int part, int ground) {
        // Each channel keeps 45% of its own value and takes 55% of the ground's: red 200 over
        // ground red 45 gives 90 + 24.75, truncated to 114.
        return int(part * kColourShare + ground * (1 - kColourShare));
    };
    return QColor(mix(c.red(), kGround.red()), mix(c.green(), kGround.green()),
                  mix(c.blue(), kGround.blue()))
        .name();
}
} // namespace

QString DisabledLook::rules(const QString& selector, const QString& colour)
{
    return QStringLiteral(" %1:disabled { background: transparent; border: 1px solid %2; "
                          "color: %3; }")
        .arg(selector, colour.isEmpty() ? QString::fromLatin1(kFrame) : dimmed(colour),
             QString::fromLatin1(kText));
}
