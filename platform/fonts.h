#pragma once

// Maps the Windows face names the resource modules use onto the installed CJK font, which holds
// both the Chinese texts and the digits. Called once at start-up.
void MapWindowsFontFaces();
