/*
 * Swaps the global data folder on construction and back on destruction.
 */
#include "TempDataDir.h"

#include "platform/Files.h"

TempDataDir::TempDataDir() : previous(Files::DataFolder()) {
    Files::SetDataFolder(dir.path());
}

TempDataDir::~TempDataDir() {
    Files::SetDataFolder(previous);
}
