// An empty function without parameters; calling it does nothing.
void platformPlaceholder() {}
