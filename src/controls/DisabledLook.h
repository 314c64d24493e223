#pragma once

#include <QString>

// The look of a control that takes no input, for the style sheets that the code gives single
// widgets; the application's style sheet gives the same look to every other control.
namespace DisabledLook {

// "selector:disabled" drawn flat with grey text, framed quietly or, given a colour, in that
// colour dimmed towards the panels' ground.
QString rules(const QString& selector, const QString& colour = QString());

} // namespace DisabledLook
