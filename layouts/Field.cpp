#include "layouts/Field.h"

OrnField::OrnField() : FType(std::make_unique<OrnFieldType>()) {}

OrnField::~OrnField() = default;

void OrnField::SetDescription(const char*) {}
void OrnField::SetAlias(const char*) {}
void OrnField::SetValue(std::string_view) {}
void OrnField::SetValue(const wchar_t*) {}
void OrnField::SetValue(const std::wstring&) {}
std::wstring OrnField::AsUnicodeString() { return FWideValue; }
std::int32_t OrnField::AsInteger() const { return 0; }
double OrnField::AsFloat() { return 0.0; }
