#pragma once

// Freed memory goes back to the system instead of staying with the allocator: a long session
// opens and closes large dialogs one after the other. Call once at start.
void ReturnFreedMemoryToSystem();

// While the window is built the heap grows in one step, into memory the system may back with
// large pages: building it then takes a few thousand page faults fewer. Call once at start,
// before the toolkit, and EndStartHeap once the window is shown.
void ReserveStartHeap();

// From here on the heap grows and shrinks in small steps again.
void EndStartHeap();
