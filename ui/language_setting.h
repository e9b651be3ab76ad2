#pragma once

class CRegistryStore;
class IMessageBox;

// The stored number unchanged; 2 (after storing 2) when the key cannot be opened for reading
// and writing; 0 (after message 89) when the value is missing, no DWORD or 0.
int ReadLanguageSetting(CRegistryStore& store, IMessageBox& messageBox);

// Shows message 87 when the store cannot be written.
void WriteLanguageSetting(CRegistryStore& store, IMessageBox& messageBox, int nLanguage);
