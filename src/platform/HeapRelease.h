#pragma once

// Freed memory goes back to the system instead of staying with the allocator: a long session
// opens and closes large dialogs one after the other. Call once at start.
void ReturnFreedMemoryToSystem();
