// An empty function with no parameters that does nothing and returns nothing.
void dialogsPlaceholder() {}
