// A module's numbered texts come from the strings.txt inside it; the English module is a file
// beside the program that anyone may replace.

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "module_image.h"

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv) {
    static QCoreApplication app(*pArgc, *pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const auto pModule = LoadModuleHolding(InputBytes(pData, nSize));
    // The ids the program asks for, and the ends of the range a text line may name.
    for (unsigned nId = 0; nId <= 200; ++nId) {
        pModule->Text(nId);
    }
    pModule->Text(0xFFFFFFFFu);
    return 0;
}
