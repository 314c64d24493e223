// Does nothing; it takes no arguments and returns nothing.
void controlsPlaceholder() {}
