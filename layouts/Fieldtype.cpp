#include "layouts/Fieldtype.h"

const char FieldTypeNames[FieldTypeCount][FieldTypeNameSlot] = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord",     "ftBoolean", "ftFloat",  "ftCurrency",
    "ftBCD",     "ftDate",   "ftTime",     "ftDateTime", "ftBytes",   "ftVarBytes", "ftAutoInc",
};

void OrnFieldType::SetFromText(const char*) { FCode = ftString; }
