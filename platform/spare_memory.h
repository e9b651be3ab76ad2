#pragma once

// Hands the memory the process has freed back to the system. Starting up parses settings,
// layouts and font configuration and frees most of what that took, in pieces scattered over
// the heap that the allocator keeps for later; a window that then sits on the desktop all day
// would hold them the whole time. Cheap enough to call once the window is on screen.
void ReturnSpareMemory();
