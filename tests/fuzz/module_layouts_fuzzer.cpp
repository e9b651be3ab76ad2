// Dialog layouts and menus are JSON inside a module; the English module is a file beside the
// program that anyone may replace, so its layouts must never bring the program down.

#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "module_image.h"
#include "text/language.h"
#include "ui/resources.h"

namespace {

// Bad layouts make Qt warn about geometry and fonts, which would drown libFuzzer's own output.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Quiet);
    static QApplication app(*pArgc, *pArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    g_hLanguageDll = LoadModuleHolding(InputBytes(pData, nSize));
    {
        QWidget dialog;
        LoadDialogLayout(5, &dialog);
        for (int nPopup : {0, 1, 2}) {
            LoadMenu(173, nPopup, &dialog);
        }
    }
    g_hLanguageDll.reset();
    return 0;
}
