#include "platform/spare_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnSpareMemory() {
#if defined(__GLIBC__)
    // Unlike the trimming glibc does by itself, this also gives back whole free pages in the
    // middle of the heap, not only at its top.
    malloc_trim(0);
#endif
}
