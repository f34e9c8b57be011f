#include "labels/quPrint.h"

void quPrint::reset()
{
    *this = quPrint();
}
